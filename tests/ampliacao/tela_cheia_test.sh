# Full screen on a 1920 x 1080 desktop with a window manager: F11 (and Alt+Enter) turns the
# 640 x 480 window into one covering the whole screen, in the EWMH full-screen state, with the
# whole arena at the largest whole scale that fits (2: 1280 x 960) centred on black; the same keys
# bring the window back at its zoom; the next start remembers full screen.
source "$(dirname "$0")/../janela/e2e.sh"
source "$(dirname "$0")/ampliacao.sh"
[ -x "$CONFERE" ] || falha "$CONFERE is not built"
amp_desktop
e2e_prepara

# The picture centred in the full screen: checked, and the borders black.
confere_cheia() {
  amp_espera_tamanho 1920x1080+0+0
  xprop -id "$JANELA" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN || falha "not in the full-screen state"
  amp_confere_quadro 2 320 60
  local fora
  fora=$(amp_brilho_fora 1280x960+320+60)
  [ "$fora" = 0 ] || falha "the border around the picture is not black (brightest $fora)"
}

amp_inicia
amp_espera_tamanho 640x480
e2e_espera_cores
antes=$(amp_tamanho)
amp_aperta F11
confere_cheia
amp_aperta F11
amp_espera_tamanho 640x480
xprop -id "$JANELA" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN && falha "still in the full-screen state"
amp_confere_quadro 1 0 0
echo "window $antes, then full screen, then $(amp_tamanho)"

amp_aperta alt+Return
confere_cheia
amp_aperta alt+Return
amp_espera_tamanho 640x480

# Full screen chosen last: the next start opens in it, and F11 then gives the zoom-1 window.
amp_aperta F11
confere_cheia
grep -Eq '^tela_cheia = 1$' "$PASTA/vimba.cfg" || falha "settings file: $(cat "$PASTA/vimba.cfg")"
xdotool keydown Escape; sleep 0.5; xdotool keyup Escape
e2e_espera_fim 30
[ "$STATUS" = 0 ] || falha "exit status $STATUS"
amp_inicia
e2e_espera_cores
confere_cheia
amp_aperta F11
amp_espera_tamanho 640x480
echo ok
