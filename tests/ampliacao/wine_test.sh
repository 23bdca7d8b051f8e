# vimba.exe from the players' zip under Wine, on a 1920 x 1080 desktop with openbox. The keys
# while playing, as on Linux: + and - (F10, F9) zoom the window, F11 and Alt+Enter go to full
# screen and back; after each the window's size, a picture of whole squares and a game that still
# moves; the last choice is in vimba.cfg and opens the next start. vimba.cfg with full screen opens
# a window covering the whole screen, the picture centred on black; a value out of range opens
# 640 x 480. With Wine's display scale at 192 DPI (LogPixels) and no vimba.cfg the first start
# opens at zoom 2; the exe's manifest declares per-monitor DPI awareness.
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

# The game's window: the visible window titled "Space Vimba" (Wine may make a new X window when
# the frame comes off or back), in $JANELA.
acha_janela() {
  JANELA=$(xdotool search --onlyvisible --name '^Space Vimba$' 2>/dev/null | head -n 1)
}

# Starts vimba.exe with ARGS from its folder and waits for its window ($JANELA).
inicia() {
  (cd "$JOGO" && exec wine vimba.exe "$@") >"$PASTA/saida.txt" 2>&1 &
  WINE_PID=$!
  JANELA=""
  local i
  for i in $(seq 1 300); do
    acha_janela
    [ -n "$JANELA" ] && break
    kill -0 "$WINE_PID" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$JANELA" ] || falha "the game's window did not appear"
}

# Presses a key and waits for the window to take size (and place) $2 (found again each look),
# then for the game to move again: a key pressed while the screen is being changed is not seen.
# Held 0.5 s: the game looks at the keys once a frame, and under Wine on a loaded machine a
# frame can outlast the 0.2 s the Linux tests hold a key.
aperta_e_espera() {
  xdotool keydown "$1"
  sleep 0.5
  xdotool keyup "$1"
  local i agora=""
  for i in $(seq 1 100); do
    kill -0 "$WINE_PID" 2>/dev/null || falha "the game ended after $1"
    acha_janela
    if [ -n "$JANELA" ]; then
      agora=$(amp_tamanho)
      [ "${agora%%+*}" = "$2" ] || [ "$agora" = "$2" ] && { echo "$1: $agora"; anda; return 0; }
    fi
    sleep 0.1
  done
  falha "after $1 the window is '$agora', expected $2 (focus on $(xdotool getwindowfocus 2>&1), game $JANELA)"
}

# The game still runs: the scrolling stars change the picture between two screenshots.
anda() {
  local i
  import -window "$JANELA" -depth 8 "$PASTA/anda1.png" 2>/dev/null || falha "screenshot failed"
  for i in $(seq 1 30); do
    sleep 0.1
    import -window "$JANELA" -depth 8 "$PASTA/anda2.png" 2>/dev/null || falha "screenshot failed"
    [ "$(compare -metric AE "$PASTA/anda1.png" "$PASTA/anda2.png" null: 2>&1)" != 0 ] && return 0
  done
  falha "the picture stands still: the game no longer runs"
}

# Ends the game and every other Windows process of this prefix.
termina() {
  wineserver -k 2>/dev/null
  wait "$WINE_PID" 2>/dev/null
  WINE_PID=""
}


confere_cheia() {
  amp_espera_tamanho 1920x1080+0+0
  amp_confere_quadro 2 320 60
  local fora
  fora=$(amp_brilho_fora 1280x960+320+60)
  [ "$fora" = 0 ] || falha "the border around the picture is not black (brightest $fora)"
}

echo "-- the keys while playing"
inicia
amp_espera_tamanho 640x480
wine_espera_cores
amp_confere_quadro 1 0 0
aperta_e_espera F10 1280x960
amp_confere_quadro 2 0 0
aperta_e_espera minus 640x480
aperta_e_espera F11 1920x1080+0+0
confere_cheia
aperta_e_espera F11 640x480
aperta_e_espera alt+Return 1920x1080+0+0
aperta_e_espera alt+Return 640x480
aperta_e_espera plus 1280x960
amp_confere_quadro 2 0 0
tr -d '\r' <"$JOGO/vimba.cfg" | grep -qx 'zoom = 2' && tr -d '\r' <"$JOGO/vimba.cfg" | grep -qx 'tela_cheia = 0' ||
  falha "vimba.cfg holds: $(cat "$JOGO/vimba.cfg" 2>/dev/null)"
termina
inicia
amp_espera_tamanho 1280x960
wine_espera_cores
amp_confere_quadro 2 0 0
termina

echo "-- full screen and a damaged value from vimba.cfg"
printf '[tela]\r\nzoom = 2\r\ntela_cheia = 1\r\n' >"$JOGO/vimba.cfg"
inicia
wine_espera_cores
confere_cheia
termina

printf '[tela]\nzoom = 7\ntela_cheia = 1\n' >"$JOGO/vimba.cfg"
inicia
amp_espera_tamanho 640x480
wine_espera_cores
amp_confere_quadro 1 0 0
termina

echo "-- the first start at 192 DPI"
# Wine 8 gives the display's DPI to programs that do not declare themselves aware too, so the
# manifest is checked in the exe itself (Windows stretches an unaware program's window).
grep -aq '<dpiAwareness[^>]*>PerMonitorV2' "$JOGO/vimba.exe" || falha "vimba.exe declares no per-monitor DPI awareness"
rm -f "$JOGO/vimba.cfg"
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1 ||
  falha "cannot set LogPixels"
wineserver -w
inicia
amp_espera_tamanho 1280x960
wine_espera_cores
amp_confere_quadro 2 0 0
echo ok
