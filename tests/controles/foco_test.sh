# The window losing the focus pauses the run, on a desktop with a window manager (Xvfb and
# openbox): another window activated, the snake stands, and stays so once the game has the focus
# back; P resumes it, and after a second time away an arrow does.
source "$(dirname "$0")/../janela/e2e.sh"
source "$(dirname "$0")/../janela/cobra.sh"
source "$(dirname "$0")/../ampliacao/ampliacao.sh"
source "$(dirname "$0")/desktop.sh"

inicia_no_desktop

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
