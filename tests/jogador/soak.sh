# Soak: the scripted player keeps a sanitized build of the game alive for ten minutes.
#
# The build has AddressSanitizer and LeakSanitizer; sound and music run into a null ALSA device.
# VIMBA_SOAK_S sets the length in seconds. The run must end with status 0, no error or leak
# report, and the game's resident memory flat after the first minute (sampled from /proc every
# 30 s and printed).
set -uo pipefail
: "${VIMBA_FONTE:?}" "${VIMBA_BUILD:?}"
DURACAO=${VIMBA_SOAK_S:-600}
AMOSTRA=${VIMBA_SOAK_AMOSTRA_S:-30}
FOLGA_KB=${VIMBA_SOAK_FOLGA_KB:-1024}
JOGADOR=${VIMBA_JOGADOR:-$VIMBA_BUILD/tests/jogador}
AQUI=$(cd "$(dirname "$0")" && pwd)
ASAN_BUILD=${VIMBA_SOAK_BUILD:-$VIMBA_BUILD/soak-asan}

[ -x "$JOGADOR" ] || { echo "FALHA: the player is not built: $JOGADOR" >&2; exit 1; }
echo "building the game with AddressSanitizer in $ASAN_BUILD"
cmake -S "$VIMBA_FONTE" -B "$ASAN_BUILD" -DVIMBA_SANITIZE=ON -DVIMBA_WARNINGS=ON -DVIMBA_TESTS=OFF \
  -DVIMBA_BENCH=OFF >"$ASAN_BUILD.log" 2>&1 &&
  cmake --build "$ASAN_BUILD" --target vimba -j2 >>"$ASAN_BUILD.log" 2>&1 ||
  { cat "$ASAN_BUILD.log" >&2; echo "FALHA: the sanitized build failed" >&2; exit 1; }
# The music's instruments, next to the game, when the asset pipeline can build them.
cmake --build "$ASAN_BUILD" --target patches -j2 >>"$ASAN_BUILD.log" 2>&1 ||
  echo "no patch set for the music: it will be silent"
export VIMBA_BIN=$ASAN_BUILD/vimba

source "$AQUI/../janela/e2e.sh"
e2e_prepara
# Sound on, into a device that throws it away: the mixer and the music run the whole time.
printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"
# The library and Xlib allocate and free a little in every frame; the sanitizer's quarantine of
# freed blocks (256 MB by default) would show that as growth. A 1 MB quarantine still catches
# use after free of recent blocks and fills within the first minute.
export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:abort_on_error=0:quarantine_size_mb=1
export ASAN_OPTIONS=$ASAN_OPTIONS:thread_local_quarantine_size_kb=64
export LSAN_OPTIONS=suppressions=$AQUI/lsan.supp:print_suppressions=0

e2e_inicia
"$JOGADOR" --dados "$PASTA/vimba.dat" --janela "$JANELA" --soak "$DURACAO" >"$PASTA/jogador.txt" 2>&1 &
JOGADOR_PID=$!
# On the way out the player goes too, then the game and the scratch folder.
trap 'kill "$JOGADOR_PID" 2>/dev/null; e2e_limpa' EXIT
inicio=$(date +%s)
amostras=()
proxima=$AMOSTRA
while kill -0 "$JOGADOR_PID" 2>/dev/null; do
  agora=$(($(date +%s) - inicio))
  if [ "$agora" -ge "$proxima" ]; then
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$JOGO_PID/status" 2>/dev/null)
    if [ -n "$rss" ]; then
      echo "rss t=${proxima}s ${rss} kB"
      amostras+=("$proxima:$rss")
    fi
    proxima=$((proxima + AMOSTRA))
  fi
  sleep 1
done
wait "$JOGADOR_PID"
jogador_status=$?
e2e_espera_fim 120
grep -E 'portal moved|paused:|new life|result' "$PASTA/jogador.txt"

[ "$jogador_status" = 0 ] || { cat "$PASTA/jogador.txt"; falha "the player lost the game's window (status $jogador_status)"; }
if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|SUMMARY: AddressSanitizer' "$PASTA/erros.txt"; then
  grep -vE '^ALSA lib' "$PASTA/erros.txt" | head -80 >&2
  falha "the sanitizers reported errors or leaks"
fi
[ "$STATUS" = 0 ] || { tail -40 "$PASTA/erros.txt" >&2; falha "the game's exit status was $STATUS"; }
case "$(e2e_mensagem)" in
  "Voce quebrou um novo recorde !!  "*) ;;
  *) falha "unexpected end message: $(e2e_mensagem)" ;;
esac

# Memory: every sample from the first minute on within FOLGA_KB of the one-minute sample.
base=""
for a in "${amostras[@]}"; do
  t=${a%%:*} kb=${a#*:}
  [ "$t" -lt 60 ] && continue
  [ -z "$base" ] && base=$kb && continue
  [ $((kb - base)) -le "$FOLGA_KB" ] || falha "resident memory grew from $base kB to $kb kB by ${t}s"
done
[ -n "$base" ] || falha "no memory sample after the first minute"
echo "ok: ${DURACAO}s played, memory flat within ${FOLGA_KB} kB after the first minute"
