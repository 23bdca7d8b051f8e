# Folder names outside the ANSI code page, under Wine: vimba.exe from the players' zip unpacked
# into "Игра 游戏" checks a golden replay kept in "Партии 回放" given by its whole Windows path
# (the working folder the game's, not the file's), with the golden report and status 0; a short
# real run started in that folder keeps its record and replays there; the run's replay shown with
# --assiste as Explorer opens it (the whole path, the file's folder as the working folder) and by
# its name alone in a working folder so named, each to its end message, status 0, nothing written.
# A window on the shared display: RESOURCE_LOCK tela.
source "$(dirname "$0")/wine.sh"
: "${VIMBA_FONTE:?}"
ZIP=$VIMBA_WINDOWS_BUILD/space-vimba-windows.zip
OURO=$VIMBA_FONTE/tests/replays/tres
[ -f "$ZIP" ] || falha "$ZIP is not built: run tools/windows.sh"
wine_prepara
JOGO="$PASTA/Игра 游戏"
REPLAYS="$PASTA/Партии 回放"
mkdir -p "$JOGO" "$REPLAYS"
unzip -q "$ZIP" -d "$JOGO" || falha "cannot unpack $ZIP"
cp "$OURO.vimba" "$REPLAYS/"

# A Unix path as Wine's Z: drive names it.
windows() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }

# Runs vimba.exe (from $JOGO, named by its whole Windows path, as a shortcut or Explorer starts
# it) with ARGS in the folder $1, in the background; Wine traces each message box's text into
# $PASTA/saida.txt, stderr goes there too, stdout to $PASTA/relatorio.txt.
inicia() {
  local pasta=$1
  shift
  (cd "$pasta" && WINEDEBUG=-all,trace+msgbox exec wine "$(windows "$JOGO")\\vimba.exe" "$@") \
    >"$PASTA/relatorio.txt" 2>"$PASTA/saida.txt" &
  WINE_PID=$!
}

# The game's windows and message boxes: the end message box of a replay shown carries the
# viewer's title (wine.sh's wine_caixa_mensagem looks among these).
janelas() { xdotool search --onlyvisible --name '^Space Vimba( - replay)?$' 2>/dev/null; }

# Waits for the game's window titled $1 ($JANELA) while it runs.
espera_janela() {
  local i
  JANELA=""
  for i in $(seq 1 300); do
    JANELA=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$JANELA" ] && return 0
    kill -0 "$WINE_PID" 2>/dev/null || falha "the game ended before its window '$1' showed"
    sleep 0.1
  done
  falha "the game's window '$1' did not appear"
}

echo "-- the golden replay checked by its whole path"
caminho=$(windows "$REPLAYS/tres.vimba")
inicia "$JOGO" --confere "$caminho"
wine_espera 120
esperado=$(cat "$OURO.txt")
esperado=${esperado/tres.vimba/$caminho}
relatorio=$(tr -d '\r' <"$PASTA/relatorio.txt")
[ "$STATUS" = 0 ] && [ "$relatorio" = "$esperado" ] || falha "status $STATUS, report:
$relatorio
-- expected:
$esperado"
echo "checked as the golden report: $caminho"

echo "-- a short real run in the game's folder"
inicia "$JOGO"
espera_janela "Space Vimba"
xdotool mousemove 320 240 >/dev/null 2>&1
wine_espera_cores
xdotool keydown Escape sleep 0.5 keyup Escape
wine_dispensa_mensagem
wine_espera 60
[ "$STATUS" = 0 ] || falha "exit status $STATUS"
recorde=$(cat "$JOGO/vimba.hi" 2>/dev/null)
[[ "$recorde" =~ ^[1-9][0-9]*$ ]] || falha "vimba.hi in the game's folder holds '$recorde'"
[ -s "$JOGO/ultima.vimba" ] && [ -s "$JOGO/recorde.vimba" ] || falha "no ultima.vimba and recorde.vimba beside the record: $(ls "$JOGO")"
cmp -s "$JOGO/ultima.vimba" "$JOGO/recorde.vimba" || falha "the record's run is not the last run"
echo "record $recorde, ultima.vimba and recorde.vimba in $(basename "$JOGO")"

# Shows ultima.vimba, copied as $REPLAYS/ultima.vimba, named $2 from the folder $1, to its end
# message (the record's length), status 0, the game's folder as it was.
assiste() {
  cp "$JOGO/ultima.vimba" "$REPLAYS/"
  local antes
  antes=$(cd "$JOGO" && ls -l --time-style=+%s.%N)
  inicia "$1" --assiste "$2"
  espera_janela "Space Vimba - replay"
  wine_dispensa_mensagem
  wine_espera 60
  [ "$STATUS" = 0 ] || falha "--assiste $2: exit status $STATUS"
  [[ "$(mensagem)" == "Fim do replay.  \\n\\n Tamanho maximo: $recorde;"* ]] || falha "--assiste $2: message was: $(mensagem)"
  [ "$(cd "$JOGO" && ls -l --time-style=+%s.%N)" = "$antes" ] || falha "--assiste $2 wrote in the game's folder"
  echo "shown to its end: $2 from $(basename "$1")"
}

echo "-- the run's replay opened as Explorer opens it, and by its name alone"
assiste "$REPLAYS" "$(windows "$REPLAYS/ultima.vimba")"
assiste "$REPLAYS" ultima.vimba
echo ok
