#!/usr/bin/env bash
# The replay's figures: checking the three-minute golden run (tests/replays/tres.vimba, the
# scripted player's, as a person's stand-in) natively and under Node, in the process (reading and
# playing, median of REPETICOES checks, default 20) and as a whole `--confere` (process start,
# vimba.dat checked and loaded, the run); the speed against the time it was played (its clock's
# seconds, as the check reports them: a little less than the wall time, deaths restart it); the
# sizes of that file and of an hour's run (bench_reproducao --hora: a headless live run of the
# real recorder, a stand-in player's arrows and pauses). Node's figures need the library's web
# build (build-web/, as bench/web_quadro.sh); without it they are left out, saying so.
set -euo pipefail
source "$(dirname "$0")/comum.sh"
garante_tela "$@"
constroi vimba bench_reproducao
vezes=${REPETICOES:-20}
[ "${VIMBA_BENCH_CURTO:-}" = 1 ] && vezes=2
tres=$raiz/tests/replays/tres.vimba
cd "$raiz/data"
read -r _ quadros _ ms < <("$construcao/bench/bench_reproducao" "$tres" "$vezes")
inicio=$(date +%s%N)
relato=$("$construcao/vimba" --confere "$tres")
processo=$(( ($(date +%s%N) - inicio) / 1000 ))
JOGADA_S=$(printf '%s' "$relato" | sed -n 's/^.*; tempo: \([0-9]*\):\([0-9]*\)$/\1 \2/p' | awk '{print $1 * 60 + $2}')
echo "three-minute run: $(stat -c %s "$tres") bytes, $quadros frames"
awk -v ms="$ms" -v p="$processo" -v s="$JOGADA_S" 'BEGIN {
  printf "native check: %.2f ms in the process (%.0f times faster than played; goal: 36 ms, 5000 times); whole --confere %.1f ms\n",
    ms, s * 1000 / ms, p / 1000 }'

hora_s=3600
[ "${VIMBA_BENCH_CURTO:-}" = 1 ] && hora_s=60
read -r _ _ _ hquadros _ heventos _ hbytes < <("$construcao/bench/bench_reproducao" --hora "$hora_s")
echo "a run of $hora_s s: $hbytes bytes ($hquadros frames, $heventos events)"

web=${VIMBA_WEB_BUILD:-$raiz/build-web}
node_build=${VIMBA_WEB_BENCH:-$raiz/build-web-bench}
if [ ! -f "$web/allegro/lib/liballeg.a" ]; then
  echo "Node: skipped, no library web build in $web (tools/web.sh)"
  exit 0
fi
"$raiz/tests/web/constroi_unidade.sh" "$node_build/node" "$web"
read -r _ _ _ nms < <(node --no-experimental-fetch "$node_build/node/bench/bench_reproducao.js" "$tres" "$vezes")
inicio=$(date +%s%N)
node --no-experimental-fetch "$node_build/node/tests/vimba_confere.js" --confere "$tres" >/dev/null
nprocesso=$(( ($(date +%s%N) - inicio) / 1000 ))
awk -v ms="$nms" -v n="$ms" -v p="$nprocesso" -v s="$JOGADA_S" 'BEGIN {
  printf "Node check: %.2f ms in the process (%.0f times faster than played; %.2f x native; goal: 360 ms, 500 times); whole --confere under node %.1f ms\n",
    ms, s * 1000 / ms, ms / n, p / 1000 }'
