# Esc held ends a first run (no record file) with status 0, the record message and the record stored.
source "$(dirname "$0")/e2e.sh"
e2e_prepara
e2e_inicia
e2e_espera_cores
e2e_segura Escape 200
e2e_espera_fim 20
[ "$STATUS" = 0 ] || falha "exit status $STATUS"
esperada=$(printf "Voce quebrou um novo recorde !!  \n\n O tamanho maximo agora e'  5.   \n")
[ "$(e2e_mensagem)" = "$esperada" ] || falha "message was: $(e2e_mensagem | od -c | head)"
[ "$(cat "$PASTA/vimba.hi")" = 5 ] || falha "record file holds: $(cat "$PASTA/vimba.hi")"
echo ok
