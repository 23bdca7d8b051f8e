# Records the golden replays of this folder by playing the real game in its window, on a desktop
# with a window manager (Xvfb and openbox, as the controls' tests have), and writes each run's
# ultima.vimba and the check's report of it into the folder given. Not a test: run by hand when
# the rules or the file format change (the README says how), then commit what it wrote.
#
#   VIMBA_FONTE=. VIMBA_BIN=build/vimba VIMBA_BUILD=build bash tests/replays/grava.sh tests/replays [NAME...]
#
# (all of them by default, or those named):
# esc:    a wall crash, a self-bite, a focus pause left by an arrow, P pressed every 110 ms for
#         8.5 s (so one press falls just after the pause's millisecond counter turns over), then
#         the scripted player (meals, portal transits, pauses) for 25 s, ending with Esc.
# fechar: the scripted player for 10 s killed, then the window's close button.
# sinal:  a few arrows, then SIGTERM.
# tres:   three minutes of the scripted player, ending with Esc (the bench's run of a person).
# diaria: the daily run (--diaria): a few arrows, the scripted player for 8 s, ending with Esc.
set -uo pipefail
source "$(dirname "$0")/../janela/e2e.sh"
source "$(dirname "$0")/../ampliacao/ampliacao.sh"
source "$(dirname "$0")/../controles/desktop.sh"
DESTINO=$(cd "${1:?folder for the goldens}" && pwd)
shift
NOMES=${*:-esc fechar sinal tres diaria}
quer() { [[ " $NOMES " == *" $1 "* ]]; }
JOGADOR=$VIMBA_BUILD/tests/jogador
FECHA=$VIMBA_BUILD/tests/fecha_janela

# Taps a key (xdotool name) and waits ms milliseconds.
toca() {
  xdotool keydown "$1" sleep 0.02 keyup "$1"
  sleep "$(awk -v ms="$2" 'BEGIN{print ms/1000}')"
}

# The game started on the desktop in a fresh folder, its picture up and its window focused.
comeca() {
  e2e_prepara
  amp_inicia "$@"
  e2e_espera_cores
  xdotool windowactivate --sync "$JANELA" >/dev/null 2>&1
  xdotool mousemove --window "$JANELA" --sync 320 240 >/dev/null 2>&1
}

# Keeps the run's file as NAME.vimba with the check's report as NAME.txt.
guarda() {
  [ -s "$PASTA/ultima.vimba" ] || falha "$1: no ultima.vimba"
  cp "$PASTA/ultima.vimba" "$DESTINO/$1.vimba"
  (cd "$VIMBA_FONTE/data" && "$VIMBA_BIN" --confere "$DESTINO/$1.vimba") | sed "s|$DESTINO/||" >"$DESTINO/$1.txt"
  cat "$DESTINO/$1.txt"
  rm -rf "$PASTA"
}

amp_desktop

# esc
if quer esc; then
comeca
sleep 0.6
toca Up 2500                                  # up into the top wall; the next life begins
toca Down 110; toca Right 110; toca Up 400    # once out of the entrance: round and into the body
sleep 1.5
toca Down 900
sai; sleep 1; volta; sleep 0.5; toca Up 600   # away: paused; an arrow resumes
for i in $(seq 1 77); do toca p 90; done      # P over a whole turn of the millisecond counter
toca Right 300
"$JOGADOR" --dados "$PASTA/vimba.dat" --janela "$JANELA" --soak 25 >"$PASTA/jogador.txt" 2>&1
e2e_espera_fim 20
guarda esc
fi

# fechar
if quer fechar; then
comeca
"$JOGADOR" --dados "$PASTA/vimba.dat" --janela "$JANELA" --soak 60 >"$PASTA/jogador.txt" 2>&1 &
JOGADOR_PID=$!
sleep 10
kill "$JOGADOR_PID"; wait "$JOGADOR_PID" 2>/dev/null
"$FECHA" "$JANELA"
e2e_espera_fim 20
guarda fechar
fi

# sinal
if quer sinal; then
comeca
sleep 0.6
for k in Down Right Up Right Down Left Down Right; do toca $k 400; done
kill -TERM "$JOGO_PID"
e2e_espera_fim 20
guarda sinal
fi

# tres
if quer tres; then
comeca
"$JOGADOR" --dados "$PASTA/vimba.dat" --janela "$JANELA" --soak 180 >"$PASTA/jogador.txt" 2>&1
e2e_espera_fim 20
guarda tres
fi

# diaria
if quer diaria; then
AMP_TITULO='^Space Vimba - (partida diaria|daily run) [0-9-]+$' comeca --diaria
sleep 0.6
for k in Down Right Up Right; do toca $k 400; done
"$JOGADOR" --dados "$PASTA/vimba.dat" --janela "$JANELA" --soak 8 >"$PASTA/jogador.txt" 2>&1
e2e_espera_fim 20
guarda diaria
fi
