# Helpers of the zoom and full-screen tests, sourced after tests/janela/e2e.sh (or tests/windows/wine.sh): a desktop of their own
# (Xvfb at 1920 x 1080 with the openbox window manager, as players have) and checks of the
# window's size and of the scaled picture.
#
#   amp_desktop             starts Xvfb on a free display and openbox on it; DISPLAY points there
#   amp_inicia [ARGS]       the game in $PASTA with ARGS; waits for its window ($JANELA)
#   amp_tamanho             the window's size and place, "WxH+X+Y" (client area)
#   amp_espera_tamanho WxH[+X+Y]  waits until the window has that size (and place)
#   amp_aperta TECLA        presses a key (xdotool name, e.g. F11, alt+Return) for 200 ms
#   amp_confere_quadro N X Y   a screenshot of the window shows the whole arena as N x N squares
#                              with the picture's corner at (X, Y) of the window
: "${VIMBA_BUILD:?}"
CONFERE=$VIMBA_BUILD/tests/confere_tela
CONVERT=/usr/bin/convert
CAPTURA_OPCOES=()   # import's options; Wine's windows need -depth 8
XVFB_PID=""
OPENBOX_PID=""
LARGURA_DESKTOP=1920
ALTURA_DESKTOP=1080

amp_limpa() {
  # The game first (through e2e.sh or wine.sh, whichever was sourced), then its desktop.
  declare -F e2e_limpa >/dev/null && e2e_limpa
  declare -F wine_limpa >/dev/null && wine_limpa
  [ -n "$OPENBOX_PID" ] && kill "$OPENBOX_PID" 2>/dev/null && wait "$OPENBOX_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  return 0
}
trap amp_limpa EXIT

amp_desktop() {
  local numero i
  numero=$(mktemp "${TMPDIR:-/tmp}/vimba-xvfb-XXXXXX")
  # Xvfb picks a free display itself and writes its number once it accepts clients. -noreset:
  # without it the server resets each time its last client leaves (the polls below, before
  # openbox is in), and a client connecting just then dies.
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "${LARGURA_DESKTOP}x${ALTURA_DESKTOP}x24" 3>"$numero" 2>/dev/null &
  XVFB_PID=$!
  for i in $(seq 1 100); do
    [ -s "$numero" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$numero" ] || { rm -f "$numero"; falha "Xvfb did not start"; }
  export DISPLAY=":$(head -n 1 "$numero")"
  rm -f "$numero"
  # openbox, its log kept for a failure; started again should it end before taking the display.
  local registro tentativa
  registro=$(mktemp "${TMPDIR:-/tmp}/vimba-openbox-XXXXXX")
  for tentativa in 1 2 3; do
    openbox >"$registro" 2>&1 &
    OPENBOX_PID=$!
    for i in $(seq 1 100); do
      if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
        rm -f "$registro"
        return 0
      fi
      kill -0 "$OPENBOX_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill "$OPENBOX_PID" 2>/dev/null
    wait "$OPENBOX_PID" 2>/dev/null
    echo "openbox did not take the display (try $tentativa):" >&2
    cat "$registro" >&2
  done
  rm -f "$registro"
  OPENBOX_PID=""
  falha "openbox did not take the display"
}

amp_inicia() {
  (cd "$PASTA" && exec "$VIMBA_BIN" "$@") >"$PASTA/saida.txt" 2>"$PASTA/erros.txt" &
  JOGO_PID=$!
  JANELA=""
  local prazo=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$prazo" ]; do
    JANELA=$(xdotool search --onlyvisible --pid "$JOGO_PID" --name "${AMP_TITULO:-^Space Vimba\$}" 2>/dev/null | head -n 1)
    [ -n "$JANELA" ] && break
    kill -0 "$JOGO_PID" 2>/dev/null || falha "the game ended before its window appeared"
    sleep 0.1
  done
  [ -n "$JANELA" ] || falha "the game's window did not appear within 20 s"
}

amp_tamanho() {
  xwininfo -id "$JANELA" 2>/dev/null | awk '
    /Absolute upper-left X:/ {x = $NF} /Absolute upper-left Y:/ {y = $NF}
    /Width:/ {w = $NF} /Height:/ {h = $NF}
    END {printf "%sx%s+%s+%s\n", w, h, x, y}'
}

amp_espera_tamanho() {
  local i agora=""
  for i in $(seq 1 100); do
    agora=$(amp_tamanho)
    # A size alone, or a size and a place.
    [ "${agora%%+*}" = "$1" ] || [ "$agora" = "$1" ] && return 0
    sleep 0.1
  done
  falha "window size: '$agora', expected $1"
}

amp_aperta() {
  xdotool keydown "$1"
  sleep 0.2
  xdotool keyup "$1"
}

amp_confere_quadro() {
  local n=$1 x=$2 y=$3 tentativa diferentes
  local w=$((640 * n)) h=$((480 * n))
  for tentativa in $(seq 1 40); do
    import -window "$JANELA" "${CAPTURA_OPCOES[@]}" "$PASTA/tela.png" 2>/dev/null || falha "screenshot failed"
    "$CONVERT" "$PASTA/tela.png" -crop "${w}x${h}+${x}+${y}" +repage "$PASTA/quadro.png"
    # Every game pixel an n x n square: shrinking and growing again by n changes nothing.
    "$CONVERT" "$PASTA/quadro.png" -sample "640x480!" "$PASTA/pequeno.png"
    "$CONVERT" "$PASTA/pequeno.png" -sample "${w}x${h}!" "$PASTA/de_novo.png"
    diferentes=$(compare -metric AE "$PASTA/quadro.png" "$PASTA/de_novo.png" null: 2>&1)
    [ "$diferentes" = 0 ] || falha "picture at $n x: $diferentes pixels are not part of an $n x $n square"
    "$CONVERT" "$PASTA/pequeno.png" -type TrueColor "BMP3:$PASTA/tela.bmp" || falha "conversion to BMP failed"
    if "$CONFERE" "$PASTA/tela.bmp" "$VIMBA_FONTE/data/vimba.dat" >"$PASTA/confere.txt"; then
      echo "picture at $n x checked (screenshot $tentativa)"
      return 0
    fi
    sleep 0.2
  done
  cat "$PASTA/confere.txt"
  cp "$PASTA/tela.png" "${TMPDIR:-/tmp}/vimba-ampliacao-falhou.png" 2>/dev/null
  falha "no screenshot at $n x showed the whole arena (last one kept in ${TMPDIR:-/tmp}/vimba-ampliacao-falhou.png)"
}

# Brightest channel value (0..1) outside the rectangle WxH+X+Y of the last screenshot.
amp_brilho_fora() {
  local w=${1%%x*} resto=${1#*x}
  local h=${resto%%+*} x y
  x=$(echo "$1" | cut -d+ -f2)
  y=$(echo "$1" | cut -d+ -f3)
  "$CONVERT" "$PASTA/tela.png" -fill black -draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))" \
    -format '%[fx:maxima]' info:
}
