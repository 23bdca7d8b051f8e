# The record file across real runs: created on a first run, left alone by a run below it and by
# a run that cannot start for want of its data file.
source "$(dirname "$0")/e2e.sh"

# Exact bytes of a file, for messages.
bytes() { od -An -c "$1" 2>/dev/null | tr -s ' '; }

# A file holding exactly the given bytes (printf format).
esperado() { printf "$1" >"$PASTA/esperado"; }

# Identity of the record file: inode, size, change time; equal means nobody touched it.
identidade() { stat -c '%i %s %Z.%z' "$PASTA/vimba.hi"; }

# The shortest run: Esc held from the moment the window shows, through the fade-in, so the game
# ends after its first frame. The snake (5 nodes) takes one step and eats only when a food item
# happened to land just there (a meal adds 4), so the run's length is 5 or, rarely, 9: $CORRIDA.
partida_curta() {
  e2e_inicia
  xdotool keydown Escape
  e2e_espera_fim 20
  xdotool keyup Escape
  [ "$STATUS" = 0 ] || falha "exit status $STATUS"
  CORRIDA=$(grep -o -E '[0-9]+' "$PASTA/mensagem.txt" | head -n 1)
  [ "$CORRIDA" = 5 ] || [ "$CORRIDA" = 9 ] || falha "run of length '$CORRIDA': $(bytes "$PASTA/mensagem.txt")"
}

# 1. First run, no record file: the record message, and the file holds exactly the run's length.
e2e_prepara
partida_curta
esperado "Voce quebrou um novo recorde !!  \n\n O tamanho maximo agora e'  $CORRIDA.   \n"
cmp -s "$PASTA/mensagem.txt" "$PASTA/esperado" || falha "first run's message: $(bytes "$PASTA/mensagem.txt")"
esperado "$CORRIDA"
cmp -s "$PASTA/vimba.hi" "$PASTA/esperado" || falha "first run's record file: $(bytes "$PASTA/vimba.hi")"
[ "$(stat -c %a "$PASTA/vimba.hi")" = "$(printf '%o' $((0666 & ~$(umask))))" ] ||
  falha "record file mode $(stat -c %a "$PASTA/vimba.hi")"
# (The run's replay is kept beside the record: ultima.vimba, and recorde.vimba for a new record.)
sobras=$(cd "$PASTA" && ls -A | grep -v -x -e vimba.hi -e vimba.dat -e bin -e casa -e mensagem.txt \
  -e saida.txt -e erros.txt -e cores.png -e esperado -e ultima.vimba -e recorde.vimba -e vimba.tab)
[ -z "$sobras" ] || falha "left in the folder: $sobras"
[ ! -s "$PASTA/saida.txt" ] || falha "the game printed: $(cat "$PASTA/saida.txt")"
rm -rf "$PASTA"

# 2. A run of 5 (or 9) below a stored 21 (with a line end): the second message, file untouched.
e2e_prepara
printf '21\n' >"$PASTA/vimba.hi"
antes=$(identidade)
partida_curta
esperado "Seu recorde nessa partida foi  $CORRIDA.  \n\n    O tamanho maximo e'  21.   \n"
cmp -s "$PASTA/mensagem.txt" "$PASTA/esperado" || falha "message below the record: $(bytes "$PASTA/mensagem.txt")"
esperado "21\n"
cmp -s "$PASTA/vimba.hi" "$PASTA/esperado" || falha "record file now: $(bytes "$PASTA/vimba.hi")"
[ "$(identidade)" = "$antes" ] || falha "record file was rewritten"
rm -rf "$PASTA"

# 3. No data file: status 1 with the missing-file message; the record file stays as it was.
e2e_prepara /nenhum/vimba.dat
[ ! -e "$PASTA/vimba.dat" ] || falha "scratch folder has a data file"
printf '3\n' >"$PASTA/vimba.hi"
antes=$(identidade)
(cd "$PASTA" && exec "$VIMBA_BIN") >"$PASTA/saida.txt" 2>"$PASTA/erros.txt" &
JOGO_PID=$!
e2e_espera_fim 20
[ "$STATUS" = 1 ] || falha "exit status without data file: $STATUS"
esperado 'O arquivo "vimba.dat" nao foi encontrado.   \n'
cmp -s "$PASTA/mensagem.txt" "$PASTA/esperado" || falha "missing-file message: $(bytes "$PASTA/mensagem.txt")"
esperado "3\n"
cmp -s "$PASTA/vimba.hi" "$PASTA/esperado" || falha "record file now: $(bytes "$PASTA/vimba.hi")"
[ "$(identidade)" = "$antes" ] || falha "record file was rewritten"
[ "$(cd "$PASTA" && ls -A | grep -c '^vimba\.hi')" = 1 ] || falha "a temporary record file was left"

echo ok
