# vimba.exe (WinHTTP) on the online table under Wine, against the real server on the loopback
# address: --envia taken, the same run's repeat answered with the same entry; the server away,
# the run waits in fila\ (status 3); once the server is back, the next send takes the waiting run
# first, in order, and both are in the tables once.
source "$(dirname "$0")/../windows/wine.sh"
source "$(dirname "$0")/comum.sh"
trap 'online_limpa; wine_limpa' EXIT
OURO=$VIMBA_FONTE/tests/replays
wine_prepara
cp "$VIMBA_WINDOWS_BUILD/vimba.exe" "$VIMBA_FONTE/data/vimba.dat" "$PASTA/"
servidor_inicia
aponta "$PASTA"

# vimba.exe --envia $1 (copied into the folder); $STATUS, $SAIDA (stdout and stderr).
envia_exe() {
  cp "$1" "$PASTA/$(basename "$1")"
  (cd "$PASTA" && wine vimba.exe --envia "$(basename "$1")" >saida.txt 2>erros.txt)
  STATUS=$?
  SAIDA=$(cat "$PASTA/saida.txt" "$PASTA/erros.txt" | tr -d '\r')
}

envia_exe "$OURO/tres.vimba"
[ "$STATUS" = 0 ] && grep -q 'posicao 1 de todos os tempos' <<<"$SAIDA" || falha "tres.vimba: status $STATUS: $SAIDA"
envia_exe "$OURO/tres.vimba"
[ "$STATUS" = 0 ] && [ "$(no_servidor Jogador)" = 1 ] || falha "the repeat: status $STATUS, $(no_servidor Jogador) entries: $SAIDA"
echo "taken once: $SAIDA"

servidor_para
envia_exe "$OURO/diaria.vimba"
[ "$STATUS" = 3 ] && [ "$(ls "$PASTA/fila" | wc -l)" = 1 ] || falha "server away: status $STATUS, fila: $(ls "$PASTA/fila" 2>&1): $SAIDA"
servidor_inicia
envia_exe "$OURO/esc.vimba"
[ "$STATUS" = 0 ] && [ "$(ls "$PASTA/fila" | wc -l)" = 0 ] || falha "server back: status $STATUS, fila: $(ls "$PASTA/fila"): $SAIDA"
[ "$(no_servidor Jogador)" = 3 ] || falha "the tables hold $(no_servidor Jogador) runs, not 3"
echo "the waiting run went first once the server was back: $SAIDA"
