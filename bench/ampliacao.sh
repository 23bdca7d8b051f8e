#!/usr/bin/env bash
# The frame's wall time at window zoom 1, 2 and 3 and in full screen, on a 1920 x 1080 24-bit
# virtual display (its own Xvfb), in one run of bench_quadro: medians of repeated runs and the
# ratios to zoom 1. The frame is atualiza without its wait (as in quadro.sh), 100 nodes.
#   REPETICOES (15) runs of at least MIN_TEMPO (0.2) seconds each per case.
set -euo pipefail
source "$(dirname "$0")/comum.sh"
if [ "${VIMBA_AMPLIACAO_TELA:-}" != 1 ]; then
  VIMBA_AMPLIACAO_TELA=1 exec xvfb-run -a -s "-noreset -screen 0 1920x1080x24 -nolisten tcp" bash "$0" "$@"
fi
constroi bench_quadro

repeticoes=${REPETICOES:-15}
erros=$(mktemp)
trap 'rm -f "$erros"' EXIT
csv=$(VIMBA_FONTE=$raiz "$construcao/bench/bench_quadro" --benchmark_filter=BM_escala --benchmark_format=csv \
  --benchmark_repetitions="$repeticoes" --benchmark_min_time="${MIN_TEMPO:-0.2}" \
  --benchmark_report_aggregates_only=true --benchmark_enable_random_interleaving=true 2>"$erros") ||
  { cat "$erros" >&2; echo "bench_quadro failed" >&2; exit 1; }

echo "$csv" | awk -F, '
  $1 ~ /_median"$/ { split($1, p, "/"); real[p[2] + 0] = $3; cpu[p[2] + 0] = $4 }
  END {
    if (!(1 in real)) { print "missing figures"; exit 1 }
    printf "%-24s %12s %12s %14s\n", "screen", "wall ms", "cpu ms", "wall / zoom 1"
    split("1 2 3 0", zs, " ")
    for (i = 1; i <= 4; i++) {
      z = zs[i]
      nome = z == 0 ? "full screen 1920x1080" : "zoom " z " (" 640 * z "x" 480 * z ")"
      if (!(z in real)) { print nome ": missing"; bad = 1; continue }
      printf "%-24s %12.3f %12.3f %14.2f\n", nome, real[z], cpu[z], real[z] / real[1]
    }
    exit bad
  }'
echo "medians of $repeticoes runs; 100 nodes; load average $(cut -d" " -f1-3 /proc/loadavg)"
