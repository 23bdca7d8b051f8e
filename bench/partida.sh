#!/usr/bin/env bash
# Start-up time: from exec of the game to its first frame in the window (the fade-in that follows
# is not counted), timed by bench/primeiro_quadro; prints each run and the median of RODADAS (10).
set -uo pipefail  # no -e: the helpers of tests/janela/e2e.sh test their own failures
source "$(dirname "$0")/comum.sh"
garante_tela "$@"
constroi vimba primeiro_quadro || exit 1
export VIMBA_FONTE=$raiz VIMBA_BIN=$construcao/vimba
source "$raiz/tests/janela/e2e.sh"
e2e_prepara

rodadas=${RODADAS:-10}
tempos=()
for i in $(seq 1 "$rodadas"); do
  ms=$(cd "$PASTA" && "$construcao/bench/primeiro_quadro" "$VIMBA_BIN" 20 2>>"$PASTA/erros.txt") ||
    falha "run $i: no first frame: $(tail -n 3 "$PASTA/erros.txt")"
  tempos+=("$ms")
done
echo "runs (ms): ${tempos[*]}"
echo "start-up to first frame: median $(printf '%s\n' "${tempos[@]}" | mediana) ms of $rodadas runs" \
  "(load average $(cut -d' ' -f1-3 /proc/loadavg))"
