# The command line and the settings file's faults: a bad option or --zoom value ends at once with
# the usage and status 2; a damaged or out-of-range vimba.cfg means the defaults (the 640 x 480
# window) and the game runs; one that cannot be written leaves the game playing; the record file
# vimba.hi is never touched.
source "$(dirname "$0")/../janela/e2e.sh"
source "$(dirname "$0")/ampliacao.sh"
amp_desktop
e2e_prepara

# Options: status, and what stderr must hold.
while read -r status opcoes; do
  # shellcheck disable=SC2086
  (cd "$PASTA" && timeout 20 "$VIMBA_BIN" $opcoes) >"$PASTA/saida.txt" 2>"$PASTA/erros.txt"
  obtido=$?
  [ "$obtido" = "$status" ] || falha "'$opcoes': status $obtido, expected $status"
  grep -q 'uso: vimba \[--zoom N\]' "$PASTA/erros.txt" "$PASTA/saida.txt" || falha "'$opcoes': no usage shown"
  echo "'$opcoes' -> $obtido"
done <<'OPCOES'
2 --zoom 0
2 --zoom 5
2 --zoom x
2 --zoom 22
2 --zoom=
2 --zoom
2 --janela
2 -z 2
0 --help
OPCOES
[ -e "$PASTA/vimba.cfg" ] && falha "an option wrote the settings file"

printf '77\n' >"$PASTA/vimba.hi"
recorde=$(sha256sum <"$PASTA/vimba.hi")

# Each damaged settings file: the game opens the plain window and plays.
danificado() {
  amp_inicia
  amp_espera_tamanho 640x480
  e2e_espera_cores
  amp_confere_quadro 1 0 0
  xdotool keydown Escape; sleep 0.5; xdotool keyup Escape
  e2e_espera_fim 30
  [ "$STATUS" = 0 ] || falha "exit status $STATUS"
  [ "$(sha256sum <"$PASTA/vimba.hi")" = "$recorde" ] || falha "the record file changed"
}
for caso in binario zoom_fora cheia_fora zoom_texto longo utf8; do
  case $caso in
    binario) head -c 3000 /dev/urandom >"$PASTA/vimba.cfg" ;;
    zoom_fora) printf '[tela]\nzoom = 9\ntela_cheia = 0\n' >"$PASTA/vimba.cfg" ;;
    cheia_fora) printf '[tela]\nzoom = 2\ntela_cheia = 7\n' >"$PASTA/vimba.cfg" ;;
    zoom_texto) printf '[tela]\nzoom = muito\ntela_cheia = 1\n' >"$PASTA/vimba.cfg" ;;
    longo) { printf '[tela]\nzoom = 2\ntela_cheia = 1\n'; head -c 9000 /dev/zero | tr '\0' '#'; } >"$PASTA/vimba.cfg" ;;
    # A six-byte UTF-8 sequence at the end of a 254-byte line: the library's line reader would
    # write it past its 256-byte buffer; the game must not hand such text to it.
    utf8) { printf '[tela]\nzoom = 2\n'; head -c 254 /dev/zero | tr '\0' 'a'; printf '\374\204\200\200\200\200\n'; } >"$PASTA/vimba.cfg" ;;
  esac
  danificado
  echo "damaged settings file ($caso): defaults"
done

# A damaged file is replaced by a good one at the player's first change.
amp_inicia
amp_espera_tamanho 640x480
e2e_espera_cores
amp_aperta F10
amp_espera_tamanho 1280x960
grep -Eq '^zoom = 2$' "$PASTA/vimba.cfg" || falha "the damaged settings file was not replaced"
xdotool keydown Escape; sleep 0.5; xdotool keyup Escape
e2e_espera_fim 30

# A settings file that cannot be written (a folder of that name, not empty): zoom and full screen
# still work, and the game ends normally.
rm -f "$PASTA/vimba.cfg"
mkdir -p "$PASTA/vimba.cfg/dentro"
amp_inicia --zoom 2
amp_espera_tamanho 1280x960
e2e_espera_cores
amp_aperta F11
amp_espera_tamanho 1920x1080+0+0
amp_confere_quadro 2 320 60
amp_aperta F11
amp_espera_tamanho 1280x960
amp_aperta minus
amp_espera_tamanho 640x480
xdotool keydown Escape; sleep 0.5; xdotool keyup Escape
e2e_espera_fim 30
[ "$STATUS" = 0 ] || falha "exit status $STATUS"
[ -d "$PASTA/vimba.cfg/dentro" ] || falha "the folder in the settings file's place was changed"
[ "$(sha256sum <"$PASTA/vimba.hi")" = "$recorde" ] || falha "the record file changed"
echo ok
