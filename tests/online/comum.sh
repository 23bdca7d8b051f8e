# Helpers of the online table's client tests: the real score server (vimba-placar) on the loopback
# address with a scratch SQLite file, and a folder whose vimba.cfg points the game at it.
#
#   servidor_inicia        starts the server on a free port ($SERVIDOR_PID, $ENDERECO)
#   servidor_para          ends it by its process id (its file stays: a restart keeps the table)
#   mudo_inicia            a server that takes connections and never answers ($ENDERECO)
#   aponta PASTA           PASTA/vimba.cfg names $ENDERECO
#   no_servidor NOME       how many runs the server's all-time table and today's daily table list
#                          under NOME
: "${VIMBA_PLACAR:?the server vimba-placar}"
SERVIDOR_PID=""
MUDO_PID=""
BANCO=""

servidor_inicia() {
  [ -n "$BANCO" ] || BANCO=$(mktemp -d "${TMPDIR:-/tmp}/vimba-online-XXXXXX")
  "$VIMBA_PLACAR" --porta "${PORTA:-0}" --banco "$BANCO/placar.db" --dados "$VIMBA_FONTE/data/vimba.dat" --limite 0 \
    >"$BANCO/servidor.txt" 2>&1 &
  SERVIDOR_PID=$!
  local prazo=$((SECONDS + 20)) linha
  while [ "$SECONDS" -lt "$prazo" ]; do
    linha=$(grep -o -m1 'http://127\.0\.0\.1:[0-9]*' "$BANCO/servidor.txt" 2>/dev/null)
    if [ -n "$linha" ]; then
      ENDERECO=$linha
      PORTA=${linha##*:}
      curl -sf "$ENDERECO/health" >/dev/null && return 0
    fi
    kill -0 "$SERVIDOR_PID" 2>/dev/null || { cat "$BANCO/servidor.txt" >&2; falha "the server ended at start"; }
    sleep 0.1
  done
  falha "the server did not answer within 20 s: $(cat "$BANCO/servidor.txt")"
}

servidor_para() {
  [ -n "$SERVIDOR_PID" ] || return 0
  kill "$SERVIDOR_PID" 2>/dev/null
  local i
  for i in $(seq 1 100); do kill -0 "$SERVIDOR_PID" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$SERVIDOR_PID" 2>/dev/null
  wait "$SERVIDOR_PID" 2>/dev/null
  SERVIDOR_PID=""
}

# A port that takes connections and never says a word.
mudo_inicia() {
  python3 -c '
import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(16)
print(s.getsockname()[1], flush=True)
conexoes = []
while True:
    c, _ = s.accept(); conexoes.append(c)
' >"$BANCO/mudo.txt" &
  MUDO_PID=$!
  local prazo=$((SECONDS + 10))
  until [ -s "$BANCO/mudo.txt" ] || [ "$SECONDS" -ge "$prazo" ]; do sleep 0.1; done
  ENDERECO="http://127.0.0.1:$(head -n 1 "$BANCO/mudo.txt")"
}

aponta() {
  printf '[placar]\nendereco = %s\n' "$ENDERECO" >"$1/vimba.cfg"
}

no_servidor() {
  local hoje
  hoje=$(date -u +%F)
  { curl -sf "$ENDERECO/v1/tables/all-time?n=100"; curl -sf "$ENDERECO/v1/tables/daily/$hoje?n=100"; } |
    grep -o "\"name\":\"$1\"" | wc -l
}

online_limpa() {
  servidor_para
  [ -n "$MUDO_PID" ] && kill "$MUDO_PID" 2>/dev/null && wait "$MUDO_PID" 2>/dev/null
  [ -n "$BANCO" ] && [ -z "${VIMBA_MANTEM:-}${FALHOU:-}" ] && rm -rf "$BANCO"
}
