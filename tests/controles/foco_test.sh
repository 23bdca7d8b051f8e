# The window losing the focus pauses the run, on a desktop with a window manager (Xvfb and
# openbox): another window activated, the snake stands, and stays so once the game has the focus
# back; P resumes it, and after a second time away an arrow does.
source "$(dirname "$0")/../janela/e2e.sh"
source "$(dirname "$0")/../janela/cobra.sh"
source "$(dirname "$0")/../ampliacao/ampliacao.sh"
OUTRA_PID=""
trap 'if [ -n "$OUTRA_PID" ]; then kill "$OUTRA_PID" 2>/dev/null; wait "$OUTRA_PID" 2>/dev/null; fi; amp_limpa' EXIT

amp_desktop
e2e_prepara
prepara_cores
amp_inicia
e2e_espera_cores
xdotool windowactivate --sync "$JANELA" >/dev/null 2>&1

# Another window takes the focus; the game's window gets it back.
sai() {
  /usr/bin/xmessage -name outra "outra janela" 2>/dev/null &
  OUTRA_PID=$!
  local i outra=""
  for i in $(seq 1 100); do
    outra=$(xdotool search --onlyvisible --classname "^outra$" 2>/dev/null | head -n 1)
    [ -n "$outra" ] && break
    sleep 0.1
  done
  [ -n "$outra" ] || falha "the other window did not appear"
  xdotool windowactivate --sync "$outra" >/dev/null 2>&1 || falha "the other window did not take the focus"
}
volta() {
  kill "$OUTRA_PID" 2>/dev/null
  wait "$OUTRA_PID" 2>/dev/null
  OUTRA_PID=""
  xdotool windowactivate --sync "$JANELA" >/dev/null 2>&1 || falha "the game did not take the focus back"
}

espera_cobra anda inicio
sai
espera_cobra para fora1
volta
parada ainda1 || falha "the run went on once the game had the focus back"
xdotool keydown p sleep 0.01 keyup p
espera_cobra anda retomada1
echo "ok: paused away, stayed paused, resumed by P"

sai
espera_cobra para fora2
volta
parada ainda2 || falha "the run went on once the game had the focus back (second time)"
xdotool keydown Up sleep 0.01 keyup Up
espera_cobra anda retomada2
echo "ok: paused away again, resumed by an arrow"
