# The scripted player plays a first run of the real game: meals, portal, pause, then Esc.
#
# It must grow one snake by at least three meals, see the portal take the snake and move, and see
# the pause hold the snake still while the stars move; the run ends with status 0, the record
# message and the record stored.
source "$(dirname "$0")/../janela/e2e.sh"
JOGADOR=${VIMBA_JOGADOR:-$VIMBA_BUILD/tests/jogador}
[ -x "$JOGADOR" ] || falha "the player is not built: $JOGADOR"

e2e_prepara
inicio=$(date +%s.%N)
e2e_inicia
"$JOGADOR" --dados "$PASTA/vimba.dat" --janela "$JANELA" --prazo 45 >"$PASTA/jogador.txt" 2>&1
jogador_status=$?
e2e_espera_fim 20
fim=$(date +%s.%N)
cat "$PASTA/jogador.txt"
echo "run took $(awk -v a="$inicio" -v b="$fim" 'BEGIN{printf "%.1f", b-a}') s"

[ "$jogador_status" = 0 ] || falha "the player did not reach its goals (status $jogador_status)"
[ "$STATUS" = 0 ] || falha "the game's exit status was $STATUS"

# The portal: seen to take the head and to be drawn at a new place when the snake came out.
grep -q '^\[.*\] portal moved (' "$PASTA/jogador.txt" || falha "the player never saw the portal move"
# The pause: the snake held still while the stars moved on.
grep -q '^\[.*\] paused: the snake held still' "$PASTA/jogador.txt" || falha "the player never saw a pause"

# The record message with the longest snake, at least 5 + 3 meals of 4.
mensagem=$(e2e_mensagem)
tamanho=$(printf '%s' "$mensagem" | sed -n "s/^ O tamanho maximo agora e'  \([0-9]*\)\.   $/\1/p")
[ -n "$tamanho" ] || falha "unexpected end message: $(printf '%s' "$mensagem" | od -c | head)"
esperada=$(printf "Voce quebrou um novo recorde !!  \n\n O tamanho maximo agora e'  %d.   \n" "$tamanho")
[ "$mensagem" = "$esperada" ] || falha "message was: $(printf '%s' "$mensagem" | od -c | head)"
[ "$tamanho" -ge 17 ] || falha "the longest snake was $tamanho: fewer than three meals"
[ "$(cat "$PASTA/vimba.hi")" = "$tamanho" ] || falha "record file holds: $(cat "$PASTA/vimba.hi")"
# What the player read off the score line agrees with the game's report (a meal in the frames
# between its last look and Esc may add one more).
lido=$(sed -n 's/^.*result: .* longest=\([0-9]*\) .*$/\1/p' "$PASTA/jogador.txt")
[ -n "$lido" ] && [ "$lido" -ge 17 ] && [ "$lido" -le "$tamanho" ] && [ $((tamanho - lido)) -le 4 ] ||
  falha "the player read a longest length of ${lido:-nothing}, the game reported $tamanho"
echo ok
