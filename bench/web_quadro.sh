#!/usr/bin/env bash
# The frame's drawing time in the web build against the native one, measured in the same run:
# bench_quadro (BM_quadro at 5, 100 and 1000 segments) built natively and with emcc (run under
# Node), alternated RODADAS (5) times, each run REPETICOES (5) repetitions of at least MIN_TEMPO
# (0.2) s; medians of all and their ratio web / native. Needs tools/web.sh's library (build-web/).
set -euo pipefail
source "$(dirname "$0")/comum.sh"
garante_tela "$@"
constroi bench_quadro
web=${VIMBA_WEB_BUILD:-$raiz/build-web}
node_build=${VIMBA_WEB_BENCH:-$raiz/build-web-bench}
"$raiz/bench/fonte_benchmark.sh" "$node_build"
# The Node build: the web unit tests' own (VIMBA_WEB_UNIDADE, which CTest names once
# web.prepara_unidade has built it) with the benchmark added, so that its library and the game's
# code are compiled once; else a folder of this script's own.
programas=${VIMBA_WEB_UNIDADE:-$node_build/node}
"$raiz/tests/web/constroi_unidade.sh" "$programas" "$web" \
  -DVIMBA_BENCHMARK_FONTE="$node_build/benchmark-1.7.1" --target bench_quadro

rodadas=${RODADAS:-5}
opcoes=(--benchmark_filter=BM_quadro --benchmark_format=csv --benchmark_repetitions="${REPETICOES:-5}"
  --benchmark_min_time="${MIN_TEMPO:-0.2}")
tabela=$(mktemp)
trap 'rm -rf "$tabela"' EXIT
# One run of the Node build. Its start-up check (rest(60) returns at once without the timer) times
# the first yield to Node, which on a busy machine can pass its 30 ms: up to six tries.
roda_web() {
  local tentativa saida
  for tentativa in 1 2 3 4 5 6; do
    if saida=$(cd "$node_build" && VIMBA_FONTE=$raiz node --no-experimental-fetch \
                 "$programas/bench/bench_quadro.js" "${opcoes[@]}" 2>/dev/null); then
      echo "$saida"
      return 0
    fi
    echo "bench_quadro.js: try $tentativa failed its start-up check" >&2
  done
  echo "bench_quadro.js failed six times" >&2
  return 1
}
for i in $(seq 1 "$rodadas"); do
  VIMBA_FONTE=$raiz "$construcao/bench/bench_quadro" "${opcoes[@]}" 2>/dev/null | sed 's/^/nativo,/' >>"$tabela"
  roda_web | sed 's/^/web,/' >>"$tabela"
done

# build,name,iterations,real_time,cpu_time,time_unit,...: every repetition's wall time.
awk -F, '
  $2 ~ /^"BM_quadro\/[0-9]+(\/real_time)?"$/ {
    split($2, p, "/"); n = p[2] + 0
    k = $1 SUBSEP n; c[k]++; v[k, c[k]] = $4
  }
  function mediana(k,    i, j, t, m) {
    m = c[k]
    for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (v[k, j] < v[k, i]) { t = v[k, i]; v[k, i] = v[k, j]; v[k, j] = t }
    return m % 2 ? v[k, (m + 1) / 2] : (v[k, m / 2] + v[k, m / 2 + 1]) / 2
  }
  END {
    printf "%-6s %16s %16s %12s\n", "nodes", "native ms", "web (Node) ms", "web/native"
    split("5 100 1000", ns, " ")
    for (i = 1; i <= 3; i++) {
      n = ns[i]
      if (!(("nativo" SUBSEP n) in c) || !(("web" SUBSEP n) in c)) { print "missing figures for " n; bad = 1; continue }
      a = mediana("nativo" SUBSEP n); b = mediana("web" SUBSEP n)
      printf "%-6s %16.3f %16.3f %12.2f\n", n, a, b, b / a
    }
    exit bad
  }' "$tabela"
echo "wall-time medians of $rodadas alternated runs of each build; node $(node --version), emcc $(emcc --version | head -n 1 | grep -o "[0-9]*\.[0-9]*\.[0-9]*" | head -n 1)"
echo "load average $(cut -d" " -f1-3 /proc/loadavg)"
