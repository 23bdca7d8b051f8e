# The golden runs checked by vimba.exe (the Windows build) under Wine: each gives the very report
# kept beside it, status 0, as the native check does; a changed event fails the same way. No
# window is opened.
source "$(dirname "$0")/../windows/wine.sh"
: "${VIMBA_REPLAYS:?}" "${VIMBA_BUILD:?}" "${VIMBA_FONTE:?}"
wine_prepara
cp "$VIMBA_WINDOWS_BUILD/vimba.exe" "$VIMBA_FONTE/data/vimba.dat" "$PASTA/"

# The check of $1 (copied into the folder) by vimba.exe; $STATUS, $SAIDA.
confere_exe() {
  cp "$1" "$PASTA/partida.vimba"
  (cd "$PASTA" && wine vimba.exe --confere partida.vimba >saida.txt 2>erros.txt)
  STATUS=$?
  SAIDA=$(tr -d '\r' <"$PASTA/saida.txt" | sed "s|partida.vimba|$(basename "$1")|")
}

for ouro in "$VIMBA_REPLAYS"/*.vimba; do
  nome=$(basename "$ouro" .vimba)
  confere_exe "$ouro"
  [ "$STATUS" = 0 ] || falha "$nome: status $STATUS: $SAIDA $(cat "$PASTA/erros.txt")"
  [ "$SAIDA" = "$(cat "$VIMBA_REPLAYS/$nome.txt")" ] || falha "$nome: report differs:
$SAIDA
-- kept:
$(cat "$VIMBA_REPLAYS/$nome.txt")"
  echo "$nome: as natively"
done
"$VIMBA_BUILD/tests/muda_evento" "$VIMBA_REPLAYS/esc.vimba" "$PASTA/mudado.vimba" troca 3 >/dev/null
confere_exe "$PASTA/mudado.vimba"
esperada=$(cd "$VIMBA_FONTE/data" && "$VIMBA_BUILD/vimba" --confere "$PASTA/mudado.vimba" | tail -n 1)
[ "$STATUS" = 1 ] && [ "$(printf '%s' "$SAIDA" | tail -n 1)" = "$esperada" ] || falha "changed event: status $STATUS: $SAIDA"
echo ok
