# Quick presses (down and up 5 ms apart, well inside one frame) each count, on a desktop with a
# window manager (Xvfb and openbox): every tap of a zoom key changes the window's size, every tap
# of P toggles the pause, and S (WASD) resumes from the pause and turns the snake down.
source "$(dirname "$0")/../janela/e2e.sh"
source "$(dirname "$0")/../janela/cobra.sh"
source "$(dirname "$0")/../ampliacao/ampliacao.sh"
source "$(dirname "$0")/desktop.sh"

toque() { xdotool keydown "$1" sleep 0.005 keyup "$1"; }

inicia_no_desktop

# Zoom 2 is the largest that fits 1080 lines: + and - alternate between the two sizes.
for vez in 1 2 3; do
  toque equal
  amp_espera_tamanho 1280x960
  toque minus
  amp_espera_tamanho 640x480
done
echo "ok: six taps of the zoom keys, six changes"
espera_cobra anda correndo   # and the screen's changes did not pause the run

for vez in 1 2; do
  # A try the busy machine spoilt (the tap after the run pronta saw: pausa_com_p) is made again,
  # five in all, each counted.
  for tentativa in 1 2 3 4 5; do
    pronta
    pausa_com_p "pausa$vez-$tentativa" && break
    [ "$tentativa" = 5 ] && falha "pause $vez: five tries spoilt"
  done
  toque p
  espera_cobra anda retomada$vez
done
echo "ok: four taps of P, four toggles"

# S ends the pause and, from the key buffer, turns the head down in the first step; P soon after
# stops it again. The turn shows as cells below the row the snake stood in, in its head's column
# (the last column of that row). A snake that goes into the portal below (and is not seen), or a
# tap of P after the run pronta saw (pausa_com_p), spoils a try; five are given, each counted.
virou=""
for vez in 1 2 3 4 5; do
  pronta
  pausa_com_p "antes$vez" || continue
  read -r c0 r0 < <(sort -k2,2n -k1,1n "$PASTA/antes$vez.txt" | awk 'NR == 1 { r = $2 } $2 == r { c = $1 } END { print c, r }')
  xdotool keydown s sleep 0.005 keyup s sleep 0.2 keydown p sleep 0.005 keyup p
  if parada depois$vez; then
    if awk -v c="$c0" -v r="$r0" '$1 == c && $2 > r && $2 <= r + 5 { n++ } END { exit !(n >= 2) }' "$PASTA/depois$vez.txt"; then
      virou=$vez
      break
    fi
    cmp -s "$PASTA/antes$vez.txt" "$PASTA/depois$vez.txt" && falha "S did not resume the game"
    toque p
    espera_cobra anda segue$vez
  fi
  echo "try $vez spoiled: $(tr '\n' ' ' <"$PASTA/antes$vez.txt")/ $(tr '\n' ' ' <"$PASTA/depois$vez.txt")"
  sleep 0.5
done
[ -n "$virou" ] || falha "S never turned the snake down"
echo "ok: S resumed and turned the snake down (try $virou)"
toque p
espera_cobra anda fim
e2e_segura Escape 200
e2e_espera_fim 20
[ "$STATUS" = 0 ] || falha "exit status $STATUS"
