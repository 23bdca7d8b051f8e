#!/usr/bin/env bash
# The snake's steps per second under Wine against the Linux build, measured in the same run, and
# where a step's time goes. Each game is started with no key pressed (the snake runs into the
# wall and starts again: one step per running frame, each ended by the game's 60 ms wait) and its
# waits are timed over SEGUNDOS (10) s from 3 s after the first one. A step is the frame's work
# (drawing it and showing it) and then the wait. Linux: bench/conta_passos.c preloaded. Wine:
# vimba.exe from the players' zip under Wine's relay trace of Sleep alone (the library's rest()
# is a Sleep on Windows), time-stamped. Needs the Windows build (tools/windows.sh).
set -uo pipefail  # no -e: the helpers of tests/janela/e2e.sh test their own failures
source "$(dirname "$0")/comum.sh"
garante_tela "$@"
segundos=${SEGUNDOS:-10}
export VIMBA_WINDOWS_BUILD=${VIMBA_WINDOWS_BUILD:-$raiz/build-windows}
zip=$VIMBA_WINDOWS_BUILD/space-vimba-windows.zip
[ -f "$zip" ] || { echo "SKIPPED: no Windows build in $VIMBA_WINDOWS_BUILD: run tools/windows.sh" >&2; exit 77; }
medidas=$(mktemp -d)
trap 'rm -rf "$medidas"' EXIT
gcc -shared -fPIC -O2 -o "$medidas/conta_passos.so" "$raiz/bench/conta_passos.c" -ldl || exit 1

# Linux: the native game, its waits timed by the preloaded rest().
(
  export VIMBA_PASSOS=$medidas/linux.txt
  LD_PRELOAD=$medidas/conta_passos.so inicia_partida
  sleep $((3 + segundos + 1))
  e2e_segura Escape 300
  e2e_espera_fim 30
) || { echo "the Linux game failed" >&2; exit 1; }

# Wine: each Sleep's call and return, "seconds.milliseconds:thread:Call KERNEL32.Sleep(0000003c)".
(
  source "$raiz/tests/windows/wine.sh"
  wine_prepara
  unzip -q "$zip" -d "$PASTA/jogo" || falha "cannot unpack $zip"
  wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /d 'kernel32.Sleep;kernelbase.Sleep' /f \
    >/dev/null 2>&1 || falha "cannot set Wine's relay trace"
  (cd "$PASTA/jogo" && WINEDEBUG=-all,+timestamp,+relay exec wine vimba.exe) >/dev/null 2>"$medidas/wine.txt" &
  WINE_PID=$!
  for i in $(seq 1 1800); do   # Wine's start and the fade-in: up to 3 minutes on a loaded machine
    grep -q 'Call [A-Za-z0-9]*\.Sleep(0000003c)' "$medidas/wine.txt" && break
    kill -0 "$WINE_PID" 2>/dev/null || falha "vimba.exe ended"
    sleep 0.1
  done
  grep -q 'Call [A-Za-z0-9]*\.Sleep(0000003c)' "$medidas/wine.txt" || falha "vimba.exe never made a step"
  sleep $((3 + segundos + 1))
) || { echo "the Wine game failed" >&2; exit 1; }
sed -n 's/^ *\([0-9.]*\):\([0-9a-f]*\):Call [A-Za-z0-9]*\.Sleep(0000003c).*/\2 c \1/p;
        s/^ *\([0-9.]*\):\([0-9a-f]*\):Ret  [A-Za-z0-9]*\.Sleep().*/\2 r \1/p' "$medidas/wine.txt" |
  awk '$2 == "c" { c[$1] = $3 * 1000 } $2 == "r" && ($1 in c) { printf "%.3f %.3f\n", c[$1], $3 * 1000; delete c[$1] }' \
  >"$medidas/wine_passos.txt"

# Steps per second and the mean work and wait of a step over the window: "steps/s work wait".
resumo() {
  awk -v s="$segundos" 'NR == 1 { t0 = $1 + 3000; t1 = t0 + s * 1000 }
    $1 >= t0 && $1 < t1 { n++; espera += $2 - $1; if (fim != "") trabalho += $1 - fim; fim = $2 }
    $1 >= t1 { exit }
    END { if (n < 2) exit 1; printf "%.2f %.1f %.1f\n", n / s, trabalho / (n - 1), espera / n }' "$1"
}
read -r linux trabalho_linux espera_linux < <(resumo "$medidas/linux.txt") || { echo "no Linux steps counted" >&2; exit 1; }
read -r wine trabalho_wine espera_wine < <(resumo "$medidas/wine_passos.txt") || { echo "no Wine steps counted" >&2; exit 1; }
printf '%-8s %10s %14s %14s\n' build "steps/s" "work ms/step" "wait ms/step"
printf '%-8s %10s %14s %14s\n' Linux "$linux" "$trabalho_linux" "$espera_linux" Wine "$wine" "$trabalho_wine" "$espera_wine"
echo "Wine/Linux $(awk -v w="$wine" -v l="$linux" 'BEGIN { printf "%.3f", w / l }') over $segundos s;" \
  "$(wine --version 2>/dev/null); load average $(cut -d' ' -f1-3 /proc/loadavg)"
