# The real window: titled "Space Vimba", 640 x 480; once the picture is up it shows the walls on all
# four sides with the entrance gap open, the ten food items and the score line (checked against the
# data file's own images by confere_tela).
source "$(dirname "$0")/e2e.sh"
CONFERE=$VIMBA_BUILD/tests/confere_tela
[ -x "$CONFERE" ] || falha "$CONFERE is not built"
e2e_prepara
e2e_inicia

nome=$(xdotool getwindowname "$JANELA")
[ "$nome" = "Space Vimba" ] || falha "window title: '$nome'"
tamanho=$(xdotool getwindowgeometry "$JANELA" | sed -n 's/^ *Geometry: //p')
[ "$tamanho" = 640x480 ] || falha "window size: '$tamanho'"

e2e_espera_cores
# The snake starts each life on the entrance and leaves it within half a second; the gap stays open
# for the first two seconds of a life, and with no key pressed each life ends at the right wall
# after about two seconds. Screenshots are taken until one shows the gap clear of the snake.
for tentativa in $(seq 1 40); do
  e2e_captura "$PASTA/tela.png"
  "$CONVERT" "$PASTA/tela.png" -type TrueColor "BMP3:$PASTA/tela.bmp" || falha "conversion to BMP failed"
  if "$CONFERE" "$PASTA/tela.bmp" "$PASTA/vimba.dat" >"$PASTA/confere.txt"; then
    cat "$PASTA/confere.txt"
    echo "ok (screenshot $tentativa)"
    exit 0
  fi
  sleep 0.2
done
cat "$PASTA/confere.txt"
cp "$PASTA/tela.png" "${TMPDIR:-/tmp}/vimba-janela-falhou.png" 2>/dev/null
falha "no screenshot showed the whole arena (last one kept in ${TMPDIR:-/tmp}/vimba-janela-falhou.png)"
