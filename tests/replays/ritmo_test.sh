# Recording changes nothing of the pace: the snake's steps per second with the recorder and
# without it (VIMBA_SEM_GRAVACAO=1, a switch for this measurement only), runs taken in turns,
# are within 10 % of each other; without the recorder no file is kept.
source "$(dirname "$0")/../janela/e2e.sh"
source "$(dirname "$0")/comum.sh"
e2e_prepara
SEGUNDOS=${VIMBA_RITMO_S:-5}

# One run of $SEGUNDOS seconds after the fade-in, no key; $RITMO its steps per second: 1000 over
# the median time between two frames that both waited the long time (running, on the field),
# from the steady clock the game writes beside each frame (VIMBA_QUADROS).
ritmo() {
  rm -f "$PASTA/ultima.vimba" "$PASTA/quadros.txt"
  export VIMBA_QUADROS=$PASTA/quadros.txt
  e2e_inicia
  e2e_espera_cores
  sleep "$SEGUNDOS"
  e2e_segura Escape 200
  e2e_espera_fim 20
  unset VIMBA_QUADROS
  [ "$STATUS" = 0 ] || falha "exit status $STATUS"
  RITMO=$(awk 'NR > 1 && $3 == 0 && curta == 0 {print $4 - antes} {antes = $4; curta = $3}' "$PASTA/quadros.txt" |
    sort -n | awk '{v[NR] = $1} END {if (NR < 20) exit 1; printf "%.2f", 1000 / v[int((NR + 1) / 2)]}') ||
    falha "too few running frames: $(wc -l <"$PASTA/quadros.txt")"
}

com=() sem=()
for volta in 1 2; do
  ritmo
  com+=("$RITMO")
  [ -s "$PASTA/ultima.vimba" ] || falha "no file kept with the recorder"
  export VIMBA_SEM_GRAVACAO=1
  ritmo
  unset VIMBA_SEM_GRAVACAO
  sem+=("$RITMO")
  [ -e "$PASTA/ultima.vimba" ] && falha "a file was kept without the recorder"
done
echo "steps per second with the recorder: ${com[*]}; without: ${sem[*]}"
awk -v a="${com[0]}" -v b="${com[1]}" -v c="${sem[0]}" -v d="${sem[1]}" 'BEGIN {
  x = (a + b) / 2; y = (c + d) / 2; r = x / y
  printf "ratio %.3f\n", r
  exit !(r > 0.9 && r < 1.1)
}' || falha "the pace differs by more than 10 %"
echo ok
