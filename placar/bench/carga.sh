#!/usr/bin/env bash
# The score server's load figures: N distinct runs sent by C clients at once to a server held to
# one core while the senders have the other (taskset), on SQLite and on PostgreSQL (a cluster of
# the bench's own, on the server's core). Two series: runs of a few minutes made by the bench
# player through the headless rules, and copies of a person's three-minute run (the golden
# tres.vimba, told apart by their start time), whose checks cost what a person's do. Prints, for
# each: runs accepted a second against the bound one core's checks set (1000 / one check's
# milliseconds, measured on those runs in one process), the table read's median and 99th
# percentile while the sending runs, and the server's memory (with its workers) at the start,
# the largest and the end. Loopback only, bounded by the runs' count and a deadline.
#   placar/bench/carga.sh            the long form: 5,000 runs of 3 minutes, 200 clients
#   VIMBA_BENCH_CURTO=1 ...          the short form run by ./check: 300 runs of a minute, 50 clients
# Needs the build (VIMBA_BUILD, default build/) with vimba-placar, its bench player and placar-carga.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/../.." && pwd)
construcao=${VIMBA_BUILD:-$raiz/build}
n=${N:-5000} clientes=${CLIENTES:-200} segundos=${SEGUNDOS:-180}
if [ "${VIMBA_BENCH_CURTO:-}" = 1 ]; then n=300 clientes=50 segundos=60; fi
for p in placar/vimba-placar placar/vimba-placar-jogador placar/placar-carga; do
  [ -x "$construcao/$p" ] || { echo "carga.sh: no $construcao/$p (build it first)"; exit 77; }
done
[ "$(nproc)" -ge 2 ] || { echo "carga.sh: needs two cores (one for the server, one for the senders)"; exit 77; }

pasta=$(mktemp -d "${TMPDIR:-/tmp}/vimba-placar-carga.XXXXXX")
estado=$pasta/pg.estado
servidor=""
limpa() {
  [ -n "$servidor" ] && kill "$servidor" 2>/dev/null && wait "$servidor" 2>/dev/null || true
  [ -f "$estado" ] && bash "$raiz/placar/testes/pg.sh" para "$estado" || true
  rm -rf "$pasta"
}
trap limpa EXIT
[ "$(id -u)" -eq 0 ] && chmod 755 "$pasta"

dados=$raiz/data/vimba.dat
if [ -x /usr/lib/postgresql/15/bin/initdb ]; then
  VIMBA_PLACAR_PG_CPU=0 bash "$raiz/placar/testes/pg.sh" inicia "$estado"
  read -r pg_pasta pg_porta < "$estado"
fi

# Starts the server on core 0 with the given options, its address in $porta and its id in $servidor.
inicia() {
  taskset -c 0 "$construcao/placar/vimba-placar" --porta 0 --dados "$dados" --limite 0 --conferentes 1 "$@" \
    > "$pasta/servidor.out" 2> "$pasta/servidor.err" &
  servidor=$!
  for _ in $(seq 200); do
    porta=$(sed -n 's/^vimba-placar: http:\/\/127.0.0.1:\([0-9]*\)\/.*/\1/p' "$pasta/servidor.out")
    [ -n "$porta" ] && return 0
    kill -0 "$servidor" 2>/dev/null || break
    sleep 0.05
  done
  echo "carga.sh: the server did not start"; cat "$pasta/servidor.err"; exit 1
}

mede() {
  local motor=$1
  shift
  inicia "$@"
  local linha
  linha=$(taskset -c 1 "$construcao/placar/placar-carga" --porta "$porta" --pasta "$pasta/runs" --n "$n" \
          --clientes "$clientes" --pid "$servidor" --prazo 600)
  kill "$servidor"
  wait "$servidor" || true
  servidor=""
  echo "$motor: $linha" | awk -v limite="$limite" '{
    for (i = 1; i <= NF; i++) { if ($i == "por") taxa = $(i - 1); if ($i == "p99") p99 = $(i + 1) }
    printf "%s\n  %.0f accepted a second = %.2f of the one-core bound %d (goal 0.8); table read p99 %s ms (goal 20)\n",
      $0, taxa, taxa / limite, limite, p99 }'
}

# A series: its runs made, one check of them timed in one process, then sent on each engine (a
# fresh database each time).
serie() {
  local nome=$1
  shift
  rm -rf "$pasta/runs"
  mkdir -p "$pasta/runs"
  ms=$("$construcao/placar/vimba-placar-jogador" --dados "$dados" --saida "$pasta/runs" --quantas "$n" --mede "$@" |
       sed -n 's/^conferencia_ms //p')
  limite=$(awk -v ms="$ms" 'BEGIN { printf "%.0f", 1000 / ms }')
  echo "$nome: $n runs; one check $ms ms in one process: one core's bound $limite a second"
  rm -f "$pasta"/placar.db*
  mede "  sqlite" --banco "$pasta/placar.db"
  if [ -f "$estado" ]; then
    local base="vimba_carga_$RANDOM"
    como_pg "$base"
    VIMBA_PLACAR_BANCO="host=$pg_pasta port=$pg_porta user=postgres dbname=$base" mede "  postgresql" --banco postgresql
  else
    echo "  postgresql: skipped (no postgresql-15)"
  fi
}

# A new database in the bench's cluster.
como_pg() {
  local psql=(/usr/lib/postgresql/15/bin/psql -q -h "$pg_pasta" -p "$pg_porta" -U postgres -d postgres -c "CREATE DATABASE $1")
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "${psql[@]}"; else "${psql[@]}"; fi
}

serie "the bench player's runs of $segundos s" --segundos "$segundos"
serie "a person's run (the golden three-minute run, copies told apart by their start)" --copias "$raiz/tests/replays/tres.vimba"
