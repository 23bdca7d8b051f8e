# A run played in the real window, steered, paused and resumed, ended by Esc: its kept file checks
# (status 0) and the check's state digest equals the live game's at every frame (VIMBA_QUADROS);
# the end message and the record file are as ever, and recorde.vimba is the same run. A second run
# that does not beat the record rewrites ultima.vimba and leaves recorde.vimba alone.
source "$(dirname "$0")/../janela/e2e.sh"
source "$(dirname "$0")/comum.sh"
e2e_prepara

export VIMBA_QUADROS=$PASTA/vivo.txt
e2e_inicia
e2e_espera_cores
for k in Down Right Up Right p p Down Left p Right Down Right Up; do
  xdotool keydown "$k" sleep 0.03 keyup "$k"
  sleep 0.35
done
e2e_segura Escape 300
e2e_espera_fim 20
[ "$STATUS" = 0 ] || falha "the game's exit status was $STATUS"
unset VIMBA_QUADROS

# The end message and the record, as before: a first run always sets the record.
mensagem=$(e2e_mensagem)
tamanho=$(printf '%s' "$mensagem" | sed -n "s/^ O tamanho maximo agora e'  \([0-9]*\)\.   $/\1/p")
[ -n "$tamanho" ] || falha "unexpected end message: $mensagem"
[ "$(cat "$PASTA/vimba.hi")" = "$tamanho" ] || falha "record file holds: $(cat "$PASTA/vimba.hi")"
[ -s "$PASTA/ultima.vimba" ] || falha "no ultima.vimba"
cmp -s "$PASTA/ultima.vimba" "$PASTA/recorde.vimba" || falha "recorde.vimba is not the run that set the record"
ls "$PASTA" | grep -q 'vimba\..*\.' && falha "a temporary file was left: $(ls "$PASTA")"

cp "$PASTA/ultima.vimba" "$PASTA/primeira.vimba"
VIMBA_QUADROS=$PASTA/conferido.txt confere "$PASTA/primeira.vimba"
[ "$STATUS" = 0 ] || falha "the check failed (status $STATUS): $SAIDA $ERROS"
echo "$SAIDA"
printf '%s' "$SAIDA" | grep -q "^Tamanho maximo: $tamanho;" || falha "the check's longest length is not $tamanho"
quadros=$(printf '%s' "$SAIDA" | sed -n 's/^Quadros: \([0-9]*\);.*/\1/p')
[ "$(wc -l <"$PASTA/vivo.txt")" = "$quadros" ] || falha "the live game wrote $(wc -l <"$PASTA/vivo.txt") frames, the file has $quadros"
# The live lines carry the wait and the clock after the frame and digest: those two compared.
cut -d ' ' -f 1,2 "$PASTA/vivo.txt" >"$PASTA/vivo2.txt"
cmp -s "$PASTA/vivo2.txt" "$PASTA/conferido.txt" || falha "the frames differ from $(diff "$PASTA/vivo2.txt" "$PASTA/conferido.txt" | head -n 3)"
echo "$quadros frames, the same state at each"

# A second run, Esc at once, against a record it cannot reach (a food beside the entrance may
# be eaten within its first frames, and a run of 9 beats one of 5): no new record.
echo 1000 >"$PASTA/vimba.hi"
e2e_inicia
e2e_espera_cores
e2e_segura Escape 300
e2e_espera_fim 20
[ "$STATUS" = 0 ] || falha "second run: exit status $STATUS"
cmp -s "$PASTA/ultima.vimba" "$PASTA/primeira.vimba" && falha "ultima.vimba was not rewritten"
cmp -s "$PASTA/recorde.vimba" "$PASTA/primeira.vimba" || falha "recorde.vimba changed though the record was not beaten"
confere "$PASTA/ultima.vimba"
[ "$STATUS" = 0 ] || falha "the second run's check failed (status $STATUS): $SAIDA"
echo ok
