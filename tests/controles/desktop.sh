# Helpers of the controls' tests on a desktop with a window manager, sourced after cobra.sh and
# ampliacao.sh (and e2e.sh or wine.sh, whichever runs the game):
#   inicia_no_desktop   the desktop (Xvfb and openbox), the native game on it, its colours seen and
#                       the focus given to its window
#   espera_janela ARGS  waits up to 30 s for a visible window `xdotool search ARGS` finds; prints it
#   sai                 another window (xmessage, class "outra") takes the focus
#   volta               that window closed, the game's window takes the focus back
# The other window, if still open, is ended by its process id on exit, before the desktop.

OUTRA_PID=""
trap 'if [ -n "$OUTRA_PID" ]; then kill "$OUTRA_PID" 2>/dev/null; wait "$OUTRA_PID" 2>/dev/null; fi; amp_limpa' EXIT

inicia_no_desktop() {
  amp_desktop
  e2e_prepara
  prepara_cores
  amp_inicia
  e2e_espera_cores
  xdotool windowactivate --sync "$JANELA" >/dev/null 2>&1
}

espera_janela() {
  local i janela=""
  for i in $(seq 1 300); do
    janela=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -n 1)
    [ -n "$janela" ] && break
    sleep 0.1
  done
  echo "$janela"
}

sai() {
  /usr/bin/xmessage -name outra "outra janela" 2>/dev/null &
  OUTRA_PID=$!
  local outra
  outra=$(espera_janela --classname '^outra$')
  [ -n "$outra" ] || falha "the other window did not appear"
  xdotool windowactivate --sync "$outra" >/dev/null 2>&1 || falha "the other window did not take the focus"
}

volta() {
  kill "$OUTRA_PID" 2>/dev/null
  wait "$OUTRA_PID" 2>/dev/null
  OUTRA_PID=""
  xdotool windowactivate --sync "$JANELA" >/dev/null 2>&1 || falha "the game did not take the focus back"
}
