# vimba.exe from the players' zip under Wine, on a desktop with openbox: another window activated,
# the snake stands (the library's Windows driver reports the window deactivated), and stays so
# once the game has the focus back; P resumes it.
source "$(dirname "$0")/../windows/wine.sh"
: "${VIMBA_BUILD:?}" "${VIMBA_FONTE:?}"
source "$(dirname "$0")/../ampliacao/ampliacao.sh"
source "$(dirname "$0")/../janela/cobra.sh"
ZIP=$VIMBA_WINDOWS_BUILD/space-vimba-windows.zip
[ -f "$ZIP" ] || falha "$ZIP is not built: run tools/windows.sh"
source "$(dirname "$0")/desktop.sh"

# The game's window as 8-bit PNG (Wine's windows give 16 bits a channel).
e2e_captura() {
  import -window "$JANELA" -depth 8 "$1" 2>/dev/null || falha "screenshot failed"
}

amp_desktop
wine_prepara
JOGO=$PASTA/jogo
unzip -q "$ZIP" -d "$JOGO" || falha "cannot unpack $ZIP"
cp "$JOGO/vimba.dat" "$PASTA/vimba.dat"
prepara_cores

(cd "$JOGO" && exec wine vimba.exe) >"$PASTA/saida.txt" 2>&1 &
WINE_PID=$!
JANELA=$(espera_janela --name '^Space Vimba$')
[ -n "$JANELA" ] || falha "the game's window did not appear"
# The fade-in takes about 10 s under Wine: wait for the snake to be seen.
for i in $(seq 1 300); do
  e2e_captura "$PASTA/inicio.png"
  [ "$(cobras "$PASTA/inicio.png" | wc -l)" -ge 5 ] && break
  sleep 0.1
done
xdotool windowactivate --sync "$JANELA" >/dev/null 2>&1
espera_cobra anda inicio

sai
espera_cobra para fora
volta
parada ainda || falha "the run went on once the game had the focus back"
xdotool keydown p sleep 0.05 keyup p
espera_cobra anda retomada
echo "ok: paused away, stayed paused, resumed by P"
