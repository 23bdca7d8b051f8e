# The desktop game on the online table, against the real server on the loopback address: --envia
# (taken, the same run again, a run that does not check refused in the player's language, the
# server away: the run waits in fila/); the queue sent at the next start once the server is back;
# E on the table screen after a run sends it; a server that never answers holds nothing: the
# table screen still takes Esc at once and the game ends.
source "$(dirname "$0")/../janela/e2e.sh"
source "$(dirname "$0")/comum.sh"
trap 'online_limpa; e2e_limpa' EXIT
OURO=$VIMBA_FONTE/tests/replays

e2e_prepara
servidor_inicia
aponta "$PASTA"
envia() { (cd "$PASTA" && "$VIMBA_BIN" --envia "$1") >"$PASTA/saida.txt" 2>"$PASTA/erros.txt"; STATUS=$?; }

echo "-- --envia"
envia "$OURO/tres.vimba"
[ "$STATUS" = 0 ] && grep -q 'No placar online: posicao 1 de todos os tempos' "$PASTA/saida.txt" ||
  falha "tres.vimba: status $STATUS, $(cat "$PASTA/saida.txt" "$PASTA/erros.txt")"
envia "$OURO/tres.vimba"
[ "$STATUS" = 0 ] && [ "$(no_servidor Jogador)" = 1 ] || falha "sent twice: status $STATUS, $(no_servidor Jogador) entries"
# One arrow turned: the server's check refuses it, said in Portuguese.
"$VIMBA_BUILD/tests/muda_evento" "$OURO/esc.vimba" "$PASTA/mudado.vimba" troca 3 >/dev/null || falha "muda_evento"
envia "$PASTA/mudado.vimba"
[ "$STATUS" = 1 ] && grep -q 'O placar online recusou' "$PASTA/erros.txt" || falha "a changed run: status $STATUS, $(cat "$PASTA/erros.txt")"
echo "taken once, a changed run refused: $(cat "$PASTA/erros.txt")"

echo "-- the server away: the run waits, and goes at the next start"
servidor_para
envia "$OURO/diaria.vimba"
[ "$STATUS" = 3 ] && [ "$(ls "$PASTA/fila" | wc -l)" = 1 ] || falha "server away: status $STATUS, fila: $(ls "$PASTA/fila" 2>&1)"
grep -q 'esperando' "$PASTA/erros.txt" || falha "server away: $(cat "$PASTA/erros.txt")"
servidor_inicia
export VIMBA_SEM_TELA_TABELAS=1
e2e_inicia
prazo=$((SECONDS + 30))
until [ "$(ls "$PASTA/fila" 2>/dev/null | wc -l)" = 0 ] || [ "$SECONDS" -ge "$prazo" ]; do sleep 0.1; done
[ "$(ls "$PASTA/fila" | wc -l)" = 0 ] || falha "the queue was not sent at the start"
e2e_termina
curl -sf "$ENDERECO/v1/tables/daily/2026-12-18" | grep -q '"length":73' || falha "the daily run is not in its table"
echo "the waiting run went at the next start"

echo "-- E on the table screen"
unset VIMBA_SEM_TELA_TABELAS
antes=$(no_servidor 'Ana')
e2e_ate_o_nome
xdotool type --delay 60 'Ana'
xdotool key Return
e2e_espera_titulo '^Space Vimba - tabelas$'
grep -q -P '^nome\tAna$' "$PASTA/vimba.tab" || falha "the name was not kept: $(cut -c1-80 "$PASTA/vimba.tab")"
xdotool key e
prazo=$((SECONDS + 20))
until [ "$(no_servidor Ana)" -gt "$antes" ] || [ "$SECONDS" -ge "$prazo" ]; do sleep 0.2; done
[ "$(no_servidor Ana)" -gt "$antes" ] || falha "E did not send the run"
xdotool key Tab
sleep 0.5
xdotool key Escape
e2e_espera_fim 20
[ "$STATUS" = 0 ] || falha "the game ended with status $STATUS"
echo "E sent the run under 'Ana'"

echo "-- a server that never answers"
servidor_para
mudo_inicia
aponta "$PASTA"
e2e_ate_o_nome
xdotool key Return
e2e_espera_titulo '^Space Vimba - tabelas$'
xdotool key e
sleep 0.3
inicio=$SECONDS
xdotool key Escape
# The window goes at once, though the request still waits for its answer.
prazo=$((SECONDS + 3))
while xdotool search --onlyvisible --pid "$JOGO_PID" --name '^Space Vimba' >/dev/null 2>&1 && [ "$SECONDS" -lt "$prazo" ]; do sleep 0.1; done
xdotool search --onlyvisible --pid "$JOGO_PID" --name '^Space Vimba' >/dev/null 2>&1 && falha "the window stayed while the server was silent"
e2e_espera_fim 20
[ "$STATUS" = 0 ] || falha "the game ended with status $STATUS"
[ "$(ls "$PASTA/fila" | wc -l)" = 1 ] || falha "the run sent to a silent server does not wait in fila/"
echo "a silent server: the window went at once, the game ended in $((SECONDS - inicio)) s, the run waits"
