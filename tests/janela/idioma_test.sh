# The language from the environment, end to end: --help, a bad option and the end messages of a
# played run, in English and in Portuguese, each exactly the game's text.
source "$(dirname "$0")/e2e.sh"

# env's options that take every language variable away; each run then sets its own.
sem_idioma=(-u LC_ALL -u LC_MESSAGES -u LANG -u LANGUAGE)

echo "-- --help and a bad option"
# environment | first line of the usage
for caso in "LANG=en_US.UTF-8|usage: vimba [--zoom N] [--diaria] [[--assiste] FILE] | --confere FILE | --tabelas |" "LANG=pt_BR.UTF-8|uso: vimba [--zoom N] [--diaria] [[--assiste] ARQUIVO] | --confere ARQUIVO | --tabelas |" \
            "LANG=de_DE.UTF-8 LANGUAGE=de:pt|uso: vimba [--zoom N] [--diaria] [[--assiste] ARQUIVO] | --confere ARQUIVO | --tabelas |" "LANG=de_DE.UTF-8|usage: vimba [--zoom N] [--diaria] [[--assiste] FILE] | --confere FILE | --tabelas |" \
            "LANG=pt_BR LC_MESSAGES=en_US|usage: vimba [--zoom N] [--diaria] [[--assiste] FILE] | --confere FILE | --tabelas |" "LANG=C.UTF-8 LANGUAGE=en|uso: vimba [--zoom N] [--diaria] [[--assiste] ARQUIVO] | --confere ARQUIVO | --tabelas |"; do
  IFS='|' read -r ambiente primeira <<<"$caso"
  # shellcheck disable=SC2086
  saida=$(env "${sem_idioma[@]}" $ambiente "$VIMBA_BIN" --help) || falha "$ambiente --help: status $?"
  [ "$(head -n 1 <<<"$saida")" = "$primeira" ] || falha "$ambiente --help: $(head -n 1 <<<"$saida")"
  [ "$(wc -l <<<"$saida")" = 18 ] || falha "$ambiente --help: $(wc -l <<<"$saida") lines"
  echo "$ambiente: $primeira"
done
erro=$(env "${sem_idioma[@]}" LANG=en_GB "$VIMBA_BIN" --zoom 7 2>&1 >/dev/null)
[ "$(head -n 1 <<<"$erro")" = "vimba: --zoom needs a number from 1 to 4" ] || falha "--zoom 7: $erro"
erro=$(env "${sem_idioma[@]}" LANG=pt_PT "$VIMBA_BIN" --nada 2>&1 >/dev/null)
[ "$(head -n 1 <<<"$erro")" = "vimba: opcao desconhecida: --nada" ] || falha "--nada: $erro"

# Plays a run under the given language variables until Esc; $1: the record file's content before
# ("" for none), the rest: env's list. The message box's text is then in e2e_mensagem.
joga() {
  local antes=$1
  shift
  e2e_prepara
  [ -z "$antes" ] || echo "$antes" >"$PASTA/vimba.hi"
  (cd "$PASTA" && exec env "${sem_idioma[@]}" "$@" "$VIMBA_BIN") >"$PASTA/saida.txt" 2>"$PASTA/erros.txt" &
  JOGO_PID=$!
  for _ in $(seq 1 100); do
    JANELA=$(xdotool search --onlyvisible --pid "$JOGO_PID" --name '^Space Vimba$' 2>/dev/null | head -n 1)
    [ -n "$JANELA" ] && break
    sleep 0.1
  done
  [ -n "$JANELA" ] || falha "the game's window did not appear"
  xdotool mousemove 320 240 >/dev/null 2>&1
  e2e_espera_cores
  e2e_segura Escape 200
  e2e_espera_fim 20
  [ "$STATUS" = 0 ] || falha "$*: exit status $STATUS"
}

echo "-- end messages"
joga "" LANG=en_US.UTF-8
n=$(cat "$PASTA/vimba.hi")
esperada=$(printf "You broke a new record !!  \n\n The maximum length is now  %d.   \n" "$n")
[ "$(e2e_mensagem)" = "$esperada" ] || falha "English record message: $(e2e_mensagem | od -c | head)"
echo "en_US, first run: $(e2e_mensagem | head -n 1)"
rm -rf "$PASTA"

# The length the run reached, from the message's first line (five, or more if the snake ate
# before Esc was seen).
comprimento() { e2e_mensagem | head -n 1 | grep -oE '[0-9]+' | head -n 1; }

joga 999 LANG=pt_BR.UTF-8 LC_ALL=en_GB.UTF-8
n=$(comprimento)
[[ "$n" =~ ^[0-9]+$ ]] && [ "$n" -ge 5 ] && [ "$n" -lt 999 ] || falha "English end message: $(e2e_mensagem)"
esperada=$(printf "Your best in this run was  %d.  \n\n    The maximum length is  999.   \n" "$n")
[ "$(e2e_mensagem)" = "$esperada" ] || falha "English end message: $(e2e_mensagem | od -c | head)"
echo "LC_ALL en_GB over LANG pt_BR, record 999: $(e2e_mensagem | head -n 1)"
rm -rf "$PASTA"

joga 999 LANG=pt_BR.UTF-8
n=$(comprimento)
[[ "$n" =~ ^[0-9]+$ ]] && [ "$n" -ge 5 ] && [ "$n" -lt 999 ] || falha "Portuguese end message: $(e2e_mensagem)"
esperada=$(printf "Seu recorde nessa partida foi  %d.  \n\n    O tamanho maximo e'  999.   \n" "$n")
[ "$(e2e_mensagem)" = "$esperada" ] || falha "Portuguese end message: $(e2e_mensagem | od -c | head)"
echo "pt_BR, record 999: $(e2e_mensagem | head -n 1)"
echo ok
