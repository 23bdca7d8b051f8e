#!/usr/bin/env bash
# The frame's drawing time against its floor at 5, 100 and 1000 segments: medians of repeated runs
# of bench_quadro (wall clock and process CPU time) and their ratios, plus allocations per frame.
#   REPETICOES (15) runs of at least MIN_TEMPO (0.2) seconds each per case.
set -euo pipefail
source "$(dirname "$0")/comum.sh"
garante_tela "$@"
constroi bench_quadro

repeticoes=${REPETICOES:-15}
# Only the frame and its floor: their CSV rows share the counter alocacoes, and Google Benchmark's
# CSV reporter stops the run when a benchmark with other counters (BM_escala's) is mixed in.
erros=$(mktemp)
trap 'rm -f "$erros"' EXIT
csv=$(VIMBA_FONTE=$raiz "$construcao/bench/bench_quadro" --benchmark_filter='^BM_(quadro|piso)/' \
  --benchmark_format=csv --benchmark_repetitions="$repeticoes" --benchmark_min_time="${MIN_TEMPO:-0.2}" \
  --benchmark_report_aggregates_only=true --benchmark_enable_random_interleaving=true 2>"$erros") ||
  { cat "$erros" >&2; echo "bench_quadro failed" >&2; exit 1; }

# name,iterations,real_time,cpu_time,time_unit,...,alocacoes (last column)
echo "$csv" | awk -F, '
  $1 ~ /_median"$/ {
    split($1, p, "/"); nome = substr(p[1], 5); n = p[2]
    real[nome, n] = $3; cpu[nome, n] = $4; aloc[nome, n] = $NF
  }
  END {
    printf "%-6s %22s %22s %16s %12s\n", "nodes", "frame ms (wall/cpu)", "floor ms (wall/cpu)", "ratio wall/cpu", "allocs/frame"
    split("5 100 1000", ns, " ")
    for (i = 1; i <= 3; i++) {
      n = ns[i]
      if (!((("quadro", n) in real) && (("piso", n) in real))) { print "missing figures for " n; bad = 1; continue }
      printf "%-6s %10.3f / %-9.3f %10.3f / %-9.3f %7.3f / %-6.3f %6s\n", n,
        real["quadro", n], cpu["quadro", n], real["piso", n], cpu["piso", n],
        real["quadro", n] / real["piso", n], cpu["quadro", n] / cpu["piso", n], aloc["quadro", n]
    }
    exit bad
  }'
echo "medians of $repeticoes runs; load average $(cut -d" " -f1-3 /proc/loadavg)"
