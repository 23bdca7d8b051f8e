# The golden runs checked by the game built for Node (emcc, the web build's core and main: the
# program given, tests/web/unidade's vimba_confere.js): each gives the very report kept beside it,
# status 0, as the native check does; a changed event fails the same way.
source "$(dirname "$0")/../janela/e2e.sh"
source "$(dirname "$0")/comum.sh"
PROGRAMA=${1:?usage: node_test.sh vimba_confere.js}
[ -f "$PROGRAMA" ] || falha "not built: $PROGRAMA (tests/web/constroi_unidade.sh)"
e2e_prepara

for ouro in "$VIMBA_REPLAYS"/*.vimba; do
  nome=$(basename "$ouro" .vimba)
  confere "$ouro" node --no-experimental-fetch "$PROGRAMA"
  [ "$STATUS" = 0 ] || falha "$nome: status $STATUS: $SAIDA $ERROS"
  [ "$SAIDA" = "$(cat "$VIMBA_REPLAYS/$nome.txt")" ] || falha "$nome: report differs:
$SAIDA
-- kept:
$(cat "$VIMBA_REPLAYS/$nome.txt")"
  echo "$nome: as natively"
done
"$VIMBA_BUILD/tests/muda_evento" "$VIMBA_REPLAYS/esc.vimba" "$PASTA/mudado.vimba" troca 3 >/dev/null
confere "$PASTA/mudado.vimba" node --no-experimental-fetch "$PROGRAMA"
esperada=$(cd "$PASTA" && "$VIMBA_BIN" --confere mudado.vimba | tail -n 1)
[ "$STATUS" = 1 ] && [ "$(printf '%s' "$SAIDA" | tail -n 1)" = "$esperada" ] || falha "changed event: status $STATUS: $SAIDA"
echo ok
