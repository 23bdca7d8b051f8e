# Window zoom on a 1920 x 1080 desktop with a window manager: --zoom 2 opens a 1280 x 960 window
# whose picture is the whole arena in 2 x 2 squares; each zoom key changes the window's size, never
# beyond what the desktop has room for (zoom 2 here); the settings file keeps the last choice and
# the next start uses it; the window's X11 class is space-vimba.
source "$(dirname "$0")/../janela/e2e.sh"
source "$(dirname "$0")/ampliacao.sh"
[ -x "$CONFERE" ] || falha "$CONFERE is not built"
amp_desktop
e2e_prepara

amp_inicia --zoom 2
classe=$(xprop -id "$JANELA" WM_CLASS)
[ "$classe" = 'WM_CLASS(STRING) = "space-vimba", "space-vimba"' ] || falha "window class: $classe"
amp_espera_tamanho 1280x960
e2e_espera_cores
amp_confere_quadro 2 0 0
[ -e "$PASTA/vimba.cfg" ] && falha "the command line alone wrote the settings file"

# Each key, and what the window's size becomes: 2 is the largest zoom that fits 1080 lines.
while read -r tecla tamanho; do
  amp_aperta "$tecla"
  amp_espera_tamanho "$tamanho"
  echo "$tecla -> $tamanho"
done <<'TECLAS'
minus 640x480
equal 1280x960
KP_Subtract 640x480
KP_Add 1280x960
F9 640x480
F10 1280x960
TECLAS
amp_aperta F10
amp_aperta plus
sleep 0.5
amp_espera_tamanho 1280x960
amp_aperta minus
amp_espera_tamanho 640x480
amp_aperta minus
amp_confere_quadro 1 0 0
grep -Eq '^zoom = 1$' "$PASTA/vimba.cfg" || falha "settings file: $(cat "$PASTA/vimba.cfg")"

# Zoom 2 chosen by key is what the next start opens with.
amp_aperta F10
amp_espera_tamanho 1280x960
xdotool keydown Escape; sleep 0.5; xdotool keyup Escape
e2e_espera_fim 30
[ "$STATUS" = 0 ] || falha "exit status $STATUS"
cat "$PASTA/vimba.cfg"
grep -Eq '^zoom = 2$' "$PASTA/vimba.cfg" && grep -Eq '^tela_cheia = 0$' "$PASTA/vimba.cfg" ||
  falha "settings file after the run"
amp_inicia
amp_espera_tamanho 1280x960
e2e_espera_cores
amp_confere_quadro 2 0 0
echo ok
