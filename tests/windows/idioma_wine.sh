# The language under Wine, whose user language follows LC_ALL: vimba.exe speaks English under an
# English and a German Windows, Portuguese under a Brazilian one (the end message and the missing
# data file's message, as the message box shows them); and it carries its version resource in
# English and Brazilian Portuguese.
source "$(dirname "$0")/wine.sh"
: "${VIMBA_BUILD:?}"
FECHA=$VIMBA_BUILD/tests/fecha_janela
EXE=$VIMBA_WINDOWS_BUILD/vimba.exe
[ -x "$FECHA" ] || falha "fecha_janela is not built"

echo "-- the version resource"
versao=$(wrestool -x --raw -t 16 "$EXE" | iconv -f UTF-16LE -t UTF-8 -c | tr '\000-\037' '|')
for texto in "040904B0" "041604B0" "FileVersion||1.0.0" "ProductName||Space Vimba" \
             "Space Vimba, an arcade snake game set in space" "Space Vimba, jogo de cobrinha arcade no espaço" \
             "Os desenvolvedores do Space Vimba"; do
  grep -qF "$texto" <<<"$versao" || falha "the version resource lacks '$texto': $versao"
done
echo "version resource: English and Portuguese blocks, FileVersion 1.0.0"

# A fresh prefix and folder with the game and, unless $1 is "sem-dados", its data file.
prepara() {
  wine_limpa
  wine_prepara
  JOGO=$PASTA/jogo
  mkdir -p "$JOGO"
  cp "$EXE" "$JOGO/"
  [ "${1:-}" = sem-dados ] || cp "$VIMBA_FONTE/data/vimba.dat" "$JOGO/"
}

# Starts vimba.exe under the locale $1 (Wine's user language) in the background.
inicia() {
  (cd "$JOGO" && export LC_ALL=$1 2>/dev/null && WINEDEBUG=-all,trace+msgbox exec wine vimba.exe) >"$PASTA/saida.txt" 2>&1 &
  WINE_PID=$!
}

# Waits for the game's 640 x 480 window ($JANELA) and for its fade-in to end.
espera_jogo() {
  local i
  JANELA=""
  for i in $(seq 1 300); do
    for j in $(janelas); do [ "$(tamanho "$j")" = 640x480 ] && JANELA=$j; done
    [ -n "$JANELA" ] && break
    kill -0 "$WINE_PID" 2>/dev/null || falha "the game ended before its window"
    sleep 0.1
  done
  [ -n "$JANELA" ] || falha "the game's window did not appear"
  wine_espera_cores
}

# Dismisses the end message box and waits for the game to end.
dispensa() {
  wine_dispensa_mensagem
  wine_espera 60
}

echo "-- no vimba.dat under an English Windows"
prepara sem-dados
inicia en_US.UTF-8
dispensa
[ "$STATUS" = 1 ] || falha "exit status $STATUS"
[ "$(mensagem)" = 'The file \"vimba.dat\" was not found.   ' ] || falha "message was: $(mensagem)"
echo "en_US: $(mensagem)"

# locale | the end message of a first run closed by its close button, %d the record
for caso in "en_US.UTF-8|You broke a new record !!  \\n\\n The maximum length is now  %d.   " \
            "de_DE.UTF-8|You broke a new record !!  \\n\\n The maximum length is now  %d.   " \
            "pt_BR.UTF-8|Voce quebrou um novo recorde !!  \\n\\n O tamanho maximo agora e'  %d.   "; do
  IFS='|' read -r local modelo <<<"$caso"
  echo "-- a run under $local"
  prepara
  inicia "$local"
  espera_jogo
  "$FECHA" "$JANELA" || falha "could not send the close message"
  dispensa
  [ "$STATUS" = 0 ] || falha "$local: exit status $STATUS"
  recorde=$(cat "$JOGO/vimba.hi" 2>/dev/null)
  [[ "$recorde" =~ ^[0-9]+$ ]] || falha "$local: vimba.hi holds '$recorde'"
  # shellcheck disable=SC2059
  esperada=$(printf "${modelo//\\/\\\\}" "$recorde")
  [ "$(mensagem)" = "$esperada" ] || falha "$local: message was: $(mensagem), not $esperada"
  echo "$local: $(mensagem)"
done
echo ok
