# A kept run that leaves its file (its first arrow removed), watched in the real window: the
# showing stops at the frame where it leaves, says so in the end message and on stderr, and ends
# with status 1 as --confere does; the player's files are not written.
source "$(dirname "$0")/../janela/e2e.sh"
e2e_prepara
quadro=$("$VIMBA_BUILD/tests/muda_evento" "$VIMBA_FONTE/tests/replays/esc.vimba" "$PASTA/mudado.vimba" tira 1) ||
  falha "the tool failed"
(cd "$PASTA" && exec "$VIMBA_BIN" --assiste mudado.vimba) >"$PASTA/saida.txt" 2>"$PASTA/erros.txt" &
JOGO_PID=$!
e2e_espera_fim 120
[ "$STATUS" = 1 ] || falha "status $STATUS (the arrow at frame $quadro removed)"
nomeado=$(sed -n 's/.*saiu do arquivo no quadro \([0-9]*\).*/\1/p' "$PASTA/mensagem.txt" | head -n 1)
[ -n "$nomeado" ] && [ "$nomeado" -ge "$quadro" ] || falha "end message: $(e2e_mensagem)"
grep -q "saiu do arquivo no quadro $nomeado" "$PASTA/erros.txt" || falha "stderr: $(cat "$PASTA/erros.txt")"
for f in vimba.hi ultima.vimba recorde.vimba vimba.cfg; do
  [ ! -e "$PASTA/$f" ] || falha "watching wrote $f"
done
echo "the arrow at frame $quadro removed; the showing left its file at frame $nomeado"
echo ok
