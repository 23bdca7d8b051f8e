# Runs the data file fuzzer (build with clang and -DVIMBA_FUZZ=ON): its arguments go to libFuzzer
# (-runs=N or -max_total_time=S). Seeds: the shipped file and the corpus' small file, each also
# recompressed by the library's dat tool object by object and whole, and the committed regression
# corpus; the corpus grown is kept in $VIMBA_BUILD/fuzz_dados between runs. A crash leaves its
# input there as falha-*.
set -euo pipefail
: "${VIMBA_FONTE:?}" "${VIMBA_BUILD:?}"
# The library needs an X display: a virtual one when none is given.
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-noreset -screen 0 1024x768x24" bash "$0" "$@"; fi
ALVO=$VIMBA_BUILD/tests/fuzz_dados
[ -x "$ALVO" ] || ALVO=$VIMBA_BUILD/fuzz_dados
[ -x "$ALVO" ] || { echo "FALHA: no fuzz_dados in $VIMBA_BUILD" >&2; exit 1; }
TRABALHO=$VIMBA_BUILD/fuzz_dados
mkdir -p "$TRABALHO/sementes" "$TRABALHO/corpus"
# The library's dat tool, with address randomisation off as the asset script runs it.
dat_() { if setarch "$(uname -m)" -R true 2>/dev/null; then setarch "$(uname -m)" -R dat "$@"; else dat "$@"; fi; }
cp "$VIMBA_FONTE/data/vimba.dat" "$TRABALHO/sementes/original.dat"
cp "$VIMBA_FONTE/data/vimba.dat" "$TRABALHO/sementes/objetos.dat"
cp "$VIMBA_FONTE/data/vimba.dat" "$TRABALHO/sementes/inteiro.dat"
dat_ -n0 -s1 -c1 "$TRABALHO/sementes/objetos.dat" >/dev/null
dat_ -n0 -s1 -c2 "$TRABALHO/sementes/inteiro.dat" >/dev/null
# The corpus' small file (tiny images and samples, the shipped music and palette) compressed the
# same two ways: small inputs where most changes land in the music.
for c in 1 2; do
  cp "$VIMBA_FONTE/tests/dados/corpus_dados/pequeno.dat" "$TRABALHO/sementes/pequeno-c$c.dat"
  dat_ -n0 -s1 -c$c "$TRABALHO/sementes/pequeno-c$c.dat" >/dev/null
done
cd "$TRABALHO"
# Inside the sanitized library (when the build uses one) every report but the known harmless ones
# ends the run.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$VIMBA_FONTE/tests/dados/fuzz_dados.supp
echo "fuzzing with $ALVO $*"
# One process on one core; an input that runs past 30 s counts as a hang.
"$ALVO" "$TRABALHO/corpus" "$TRABALHO/sementes" "$VIMBA_FONTE/tests/dados/corpus_dados" \
  -dict="$VIMBA_FONTE/tests/dados/fuzz_dados.dict" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$TRABALHO/falha-" "$@" 2>&1 | tee "$TRABALHO/ultimo.log" | grep -v "^#[0-9]*\s*\(NEW\|REDUCE\)"
exit "${PIPESTATUS[0]}"
