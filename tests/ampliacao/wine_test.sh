# vimba.exe from the players' zip under Wine, on a 1920 x 1080 desktop with openbox: --zoom 2
# opens a 1280 x 960 client area showing the whole arena in 2 x 2 squares; vimba.cfg beside
# vimba.exe with full screen chosen opens a window covering the whole screen with the picture
# centred on black. On Windows the screen is chosen at start-up only: the zoom and full-screen keys
# leave the window as it is and the game plays on (reopening it while playing deadlocked inside
# the library).
source "$(dirname "$0")/../windows/wine.sh"
: "${VIMBA_BUILD:?}" "${VIMBA_FONTE:?}"
source "$(dirname "$0")/ampliacao.sh"
ZIP=$VIMBA_WINDOWS_BUILD/space-vimba-windows.zip
[ -f "$ZIP" ] || falha "$ZIP is not built: run tools/windows.sh"
[ -x "$CONFERE" ] || falha "$CONFERE is not built"
CAPTURA_OPCOES=(-depth 8)
amp_desktop
wine_prepara
JOGO=$PASTA/jogo
unzip -q "$ZIP" -d "$JOGO" || falha "cannot unpack $ZIP"

# Starts vimba.exe with ARGS from its folder and waits for its window ($JANELA).
inicia() {
  (cd "$JOGO" && exec wine vimba.exe "$@") >"$PASTA/saida.txt" 2>&1 &
  WINE_PID=$!
  JANELA=""
  local i
  for i in $(seq 1 300); do
    JANELA=$(xdotool search --onlyvisible --name '^Space Vimba$' 2>/dev/null | head -n 1)
    [ -n "$JANELA" ] && break
    kill -0 "$WINE_PID" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$JANELA" ] || falha "the game's window did not appear"
}

# Ends the game and every other Windows process of this prefix.
termina() {
  wineserver -k 2>/dev/null
  wait "$WINE_PID" 2>/dev/null
  WINE_PID=""
}

# Waits until the fade-in (about 10 s under Wine) is over: the brightness stops rising.
espera_cores() {
  local i anterior="" agora
  for i in $(seq 1 300); do
    import -window "$JANELA" -depth 8 "$PASTA/cores.png" 2>/dev/null || falha "screenshot failed"
    agora=$("$CONVERT" "$PASTA/cores.png" -colorspace Gray -format '%[fx:mean]' info:)
    if [ -n "$anterior" ] && awk -v a="$anterior" -v b="$agora" 'BEGIN{exit !(b > 0.02 && b - a < 0.002 && a - b < 0.002)}'; then
      return 0
    fi
    anterior=$agora
    sleep 0.1
  done
  falha "the picture never came up"
}

confere_cheia() {
  amp_espera_tamanho 1920x1080+0+0
  amp_confere_quadro 2 320 60
  local fora
  fora=$(amp_brilho_fora 1280x960+320+60)
  [ "$fora" = 0 ] || falha "the border around the picture is not black (brightest $fora)"
}

inicia --zoom 2
amp_espera_tamanho 1280x960
espera_cores
amp_confere_quadro 2 0 0
for tecla in F9 minus F11 alt+Return; do
  amp_aperta "$tecla"
done
sleep 1
amp_espera_tamanho 1280x960
amp_confere_quadro 2 0 0
[ -e "$JOGO/vimba.cfg" ] && falha "the keys wrote a settings file on Windows"
termina

printf '[tela]\r\nzoom = 2\r\ntela_cheia = 1\r\n' >"$JOGO/vimba.cfg"
inicia
espera_cores
confere_cheia
termina

printf '[tela]\nzoom = 7\ntela_cheia = 1\n' >"$JOGO/vimba.cfg"
inicia
amp_espera_tamanho 640x480
espera_cores
amp_confere_quadro 1 0 0
echo ok
