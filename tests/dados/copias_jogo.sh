# The real game, built with AddressSanitizer, over damaged copies of the shipped vimba.dat: each copy
# has 1 to 4 random bytes changed anywhere; the game starts on it with sound and music on and plays a
# few seconds on its own, then Esc ends it. Every copy must end with status 0 (played, ended by Esc)
# or 1 (refused): never a signal, a sanitizer report or a game that Esc no longer ends.
#
#   copias_jogo.sh N SEED    N copies, the same ones for the same SEED
source "$(dirname "$0")/../janela/e2e.sh"
: "${VIMBA_BUILD:?}"
N=${1:?usage: $0 N SEED}
RANDOM=${2:?usage: $0 N SEED}
JOGO_S=${VIMBA_COPIAS_JOGO_S:-3}   # seconds of play before Esc
AQUI=$(cd "$(dirname "$0")" && pwd)
ASAN_BUILD=${VIMBA_SOAK_BUILD:-$VIMBA_BUILD/soak-asan}

# The sanitized build the soak uses, with the music's instruments next to it.
cmake -S "$VIMBA_FONTE" -B "$ASAN_BUILD" -DVIMBA_SANITIZE=ON -DVIMBA_WARNINGS=ON -DVIMBA_TESTS=OFF \
  -DVIMBA_BENCH=OFF >"$ASAN_BUILD.copias.log" 2>&1 &&
  cmake --build "$ASAN_BUILD" --target vimba patches -j2 >>"$ASAN_BUILD.copias.log" 2>&1 ||
  { cat "$ASAN_BUILD.copias.log" >&2; falha "the sanitized build failed"; }
export VIMBA_BIN=$ASAN_BUILD/vimba

e2e_prepara
ORIGINAL=$PASTA/original.dat
cp "$VIMBA_FONTE/data/vimba.dat" "$ORIGINAL"
tamanho=$(stat -c %s "$ORIGINAL")
# Sound on, written to a file the test can read: the mixer and the music run the whole time.
CAPTURA=$PASTA/som.raw
printf 'pcm.!default { type file; slave.pcm "nulo"; file "%s"; format "raw" }\npcm.nulo { type null }\n' \
  "$CAPTURA" >"$HOME/.asoundrc"
export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:exitcode=86
export LSAN_OPTIONS=suppressions=$AQUI/../jogador/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1

# Runs the game on $PASTA/vimba.dat; sets $STATUS (status 0 when Esc ended it) and $TOCOU (the
# capture held sound). $1 names the copy in a failure.
joga() {
  rm -f "$CAPTURA" "$PASTA/vimba.hi"
  (cd "$PASTA" && exec "$VIMBA_BIN") >"$PASTA/saida.txt" 2>"$PASTA/erros.txt" &
  JOGO_PID=$!
  local i janela
  for i in $(seq 1 $((JOGO_S * 10))); do
    kill -0 "$JOGO_PID" 2>/dev/null || break
    sleep 0.1
  done
  # Still playing: Esc, held long enough to be seen, until the game ends (fade-out, message box).
  for i in $(seq 1 20); do
    kill -0 "$JOGO_PID" 2>/dev/null || break
    janela=$(xdotool search --onlyvisible --pid "$JOGO_PID" --name '^Space Vimba$' 2>/dev/null | head -n 1)
    if [ -n "$janela" ]; then
      xdotool mousemove 320 240 >/dev/null 2>&1
      e2e_segura Escape 300
    fi
    sleep 1
  done
  if kill -0 "$JOGO_PID" 2>/dev/null; then
    falha "$1: Esc did not end the game within 20 s"
  fi
  wait "$JOGO_PID"
  STATUS=$?
  JOGO_PID=""
  grep -q -E "Sanitizer|runtime error" "$PASTA/erros.txt" && falha "$1: sanitizer report: $(grep -m 3 -E "ERROR|runtime error|SUMMARY" "$PASTA/erros.txt")"
  [ "$STATUS" -lt 128 ] || falha "$1: the game ended by SIG$(kill -l $((STATUS - 128)))"
  [ "$STATUS" = 0 ] || [ "$STATUS" = 1 ] || falha "$1: status $STATUS; stderr: $(tail -n 3 "$PASTA/erros.txt")"
  # Silence is 32768 in every 16-bit sample of the capture; a stretch after the first second is looked at.
  TOCOU=$(od -An -v -tu2 -w2 -j 176400 -N 262144 "$CAPTURA" 2>/dev/null | awk '$1 > 33000 || $1 < 32500 { n++ } END { print (n > 100 ? 1 : 0) }')
}

# The shipped file first: played, ended by Esc, and the music heard.
cp "$ORIGINAL" "$PASTA/vimba.dat"
joga "the shipped file"
[ "$STATUS" = 0 ] || falha "the shipped file: status $STATUS"
[ "$TOCOU" = 1 ] || falha "the shipped file: no sound in the capture (are the patches built?)"

jogados=0 recusados=0 com_som=0
for c in $(seq 1 "$N"); do
  cp "$ORIGINAL" "$PASTA/vimba.dat"
  trocas=""
  for _ in $(seq 1 $((RANDOM % 4 + 1))); do
    o=$(((RANDOM * 32768 + RANDOM) % tamanho))
    x=$((RANDOM % 255 + 1))
    antes=$(od -An -tu1 -j"$o" -N1 "$PASTA/vimba.dat" | tr -d ' ')
    printf "$(printf '\\%03o' $((antes ^ x)))" | dd of="$PASTA/vimba.dat" bs=1 seek="$o" conv=notrunc status=none
    trocas="$trocas $o^$x"
  done
  joga "copy $c (bytes$trocas)"
  if [ "$STATUS" = 0 ]; then jogados=$((jogados + 1)); else recusados=$((recusados + 1)); fi
  com_som=$((com_som + TOCOU))
done
echo "damaged copies: $N; played and ended by Esc: $jogados (sound heard in $com_som); refused: $recusados;" \
  "signals or sanitizer reports: 0"
echo ok
