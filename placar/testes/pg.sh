#!/usr/bin/env bash
# The score server's tests' own PostgreSQL cluster, in a scratch folder, reached by its Unix
# socket alone (no TCP). As root it runs as the user postgres (initdb refuses root).
#   pg.sh inicia ESTADO   a new cluster started; ESTADO gets "FOLDER PORT"
#   pg.sh desce ESTADO    stopped, kept (the fault test)     pg.sh sobe ESTADO   started again
#   pg.sh para ESTADO     stopped by its postmaster's id and removed
set -euo pipefail
acao=$1
estado=$2
bin=/usr/lib/postgresql/15/bin
como() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
# VIMBA_PLACAR_PG_CPU: the cores the cluster may use (the load bench holds it to the server's).
liga() {
  local cpu=()
  [ -n "${VIMBA_PLACAR_PG_CPU:-}" ] && cpu=(taskset -c "$VIMBA_PLACAR_PG_CPU")
  como "${cpu[@]}" "$bin/pg_ctl" -D "$1/dados" -w -t 60 -l "$1/pg.log" \
    -o "-k $1 -p $2 -c listen_addresses= -c fsync=on -c max_connections=200" start >/dev/null
}
case "$acao" in
  inicia)
    if [ ! -x "$bin/initdb" ]; then echo "pg.sh: no PostgreSQL 15 (postgresql-15)" >&2; exit 77; fi
    # A cluster left by a run cut short is stopped first.
    [ -f "$estado" ] && bash "$0" para "$estado"
    pasta=$(mktemp -d /tmp/vimba-placar-pg.XXXXXX)
    [ "$(id -u)" -eq 0 ] && chown postgres: "$pasta"
    chmod 755 "$pasta"
    como "$bin/initdb" -D "$pasta/dados" -A trust -U postgres >"$pasta/initdb.log"
    porta=$(( 20000 + RANDOM % 20000 ))
    liga "$pasta" "$porta"
    echo "$pasta $porta" > "$estado"
    ;;
  desce|sobe|para)
    if [ ! -f "$estado" ]; then
      [ "$acao" = para ] && exit 0  # nothing started
      echo "pg.sh: no cluster ($estado)" >&2
      exit 1
    fi
    read -r pasta porta < "$estado"
    case "$acao" in
      desce) como "$bin/pg_ctl" -D "$pasta/dados" -w -m fast stop >/dev/null ;;
      sobe) liga "$pasta" "$porta" ;;
      para)
        pid=$(head -n 1 "$pasta/dados/postmaster.pid" 2>/dev/null || true)
        if [ -n "$pid" ]; then
          kill -QUIT "$pid" 2>/dev/null || true  # immediate shutdown: the cluster is thrown away
          for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
          kill -0 "$pid" 2>/dev/null && kill -KILL "$pid"
        fi
        rm -rf "$pasta" "$estado"
        ;;
    esac
    ;;
  *) echo "usage: $0 inicia|desce|sobe|para ESTADO" >&2; exit 2 ;;
esac
