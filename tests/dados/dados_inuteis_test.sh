# Data files that load but the game cannot use (too few objects, an object of the wrong type, a wall
# tile too big or empty, a segment of no width) make the real game leave graphics mode, name the
# problem in its message box and end with status 1, the record file untouched. The files are made
# here with the library's dat tool from small generated sources; some then get one field patched.
source "$(dirname "$0")/../janela/e2e.sh"
: "${VIMBA_BUILD:?}"
CARREGA=$VIMBA_BUILD/tests/carrega_dados
[ -x "$CARREGA" ] || falha "no loader at $CARREGA"
command -v dat >/dev/null || falha "the library's dat tool is missing"

e2e_prepara "$VIMBA_FONTE/data/vimba.dat"
FONTES=$PASTA/fontes
mkdir -p "$FONTES"

# The message-box stand-in also notes whether the game's window is still shown when the box is.
cat >"$PASTA/bin/xmessage" <<EOS
#!/bin/sh
for a; do ultimo=\$a; done
printf '%s' "\$ultimo" > "$PASTA/mensagem.txt"
xdotool search --onlyvisible --name '^Space Vimba\$' > "$PASTA/janelas.txt" 2>&1
exit 101
EOS

# --- Sources --------------------------------------------------------------------------------
byte() { printf "\\$(printf %03o "$1")"; }
le16() { byte $(($1 & 255)); byte $((($1 >> 8) & 255)); }
le32() { le16 $(($1 & 65535)); le16 $((($1 >> 16) & 65535)); }
# An 8-bit mono 8000 Hz PCM sound of $2 silent samples.
wav() {
  { printf RIFF; le32 $((36 + $2)); printf 'WAVEfmt '; le32 16; le16 1; le16 1; le32 8000; le32 8000
    le16 1; le16 8; printf data; le32 "$2"; head -c "$2" /dev/zero | tr '\0' '\200'; } >"$FONTES/$1"
}
# An 8-bit palette PCX picture of size $2 in one colour $3.
pcx() { /usr/bin/convert -size "$2" "xc:$3" -type Palette -colors 256 "PCX:$FONTES/$1" || falha "convert $1"; }

wav comer.wav 800; wav muro.wav 900; wav mordida.wav 1000; wav portal.wav 1100; wav outro.wav 1200
# A tune of one beat: the game refuses one that ends in its first tick (looped, it never yields).
printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk\0\0\0\4\140\377\57\0' >"$FONTES/musica.mid"
pcx muro.pcx 20x20 'rgb(200,40,40)'
pcx segmento.pcx 20x20 'rgb(40,200,40)'
pcx comida.pcx 20x20 'rgb(220,220,40)'
pcx fundo.pcx 64x48 'rgb(10,10,60)'
pcx portal.pcx 40x40 'rgb(120,40,200)'
pcx paleta.pcx 16x16 'rgb(90,90,90)'
pcx muro320.pcx 320x20 'rgb(200,40,40)'
pcx muro160.pcx 20x160 'rgb(200,40,40)'
pcx muro319.pcx 319x159 'rgb(200,40,40)'

# A data file $1 made by dat from TYPE:source pairs, in order.
monta() {
  local saida=$PASTA/$1 par tipo fonte bpp
  shift
  rm -f "$saida"
  for par; do
    tipo=${par%%:*} fonte=${par#*:} bpp=()
    [ "$tipo" = BMP ] && bpp=(-bpp 8)
    (cd "$FONTES" && dat -a -n0 -s1 -t "$tipo" "${bpp[@]}" "$saida" "$fonte") >/dev/null 2>&1 \
      || falha "dat could not add $fonte to $1"
  done
}

# The eleven objects in the game's order, each slot overridable by the arguments (index=TYPE:source).
objetos() {
  local o=(SAMP:comer.wav BMP:muro.pcx BMP:segmento.pcx BMP:comida.pcx BMP:fundo.pcx BMP:portal.pcx
           SAMP:muro.wav SAMP:mordida.wav MIDI:musica.mid PAL:paleta.pcx SAMP:portal.wav) a
  for a; do o[${a%%=*}]=${a#*=}; done
  printf '%s\n' "${o[@]}" | grep -v '^-$'
}

# Sets the 16-bit big-endian field at byte $3 of object $2's data in data file $1 to $4.
remenda() {
  local dados
  dados=$("$CARREGA" --mapa "$PASTA/$1" | awk -v i="$2" '$1 == i { print $5 }')
  [ -n "$dados" ] || falha "object $2 not found in $1"
  { byte $((($4 >> 8) & 255)); byte $(($4 & 255)); } |
    dd of="$PASTA/$1" bs=1 seek=$((dados + $3)) conv=notrunc status=none
}

mapfile -t base < <(objetos)
monta base.dat "${base[@]}"
mapfile -t l < <(objetos 10=-); monta dez.dat "${l[@]}"
mapfile -t l < <(objetos 8=SAMP:outro.wav); monta tipo8.dat "${l[@]}"
mapfile -t l < <(objetos 9=BMP:paleta.pcx); monta tipo9.dat "${l[@]}"
mapfile -t l < <(objetos 1=SAMP:outro.wav); monta tipo1.dat "${l[@]}"
mapfile -t l < <(objetos 1=BMP:muro320.pcx); monta muro320.dat "${l[@]}"
mapfile -t l < <(objetos 1=BMP:muro160.pcx); monta muro160.dat "${l[@]}"
mapfile -t l < <(objetos 1=BMP:muro319.pcx); monta muro319.dat "${l[@]}"
# A stored bitmap is: depth, width, height (16-bit each), then the pixels.
cp "$PASTA/base.dat" "$PASTA/muro0w.dat"; remenda muro0w.dat 1 2 0
cp "$PASTA/base.dat" "$PASTA/muro0h.dat"; remenda muro0h.dat 1 4 0
cp "$PASTA/base.dat" "$PASTA/seg0.dat"; remenda seg0.dat 2 2 0

# The files that must be taken: the base set, and the largest wall tile the game allows.
for f in base muro319; do
  "$CARREGA" "$PASTA/$f.dat" || falha "$f.dat was refused: the fixtures themselves are wrong"
done

# --- The real game on each unusable file ----------------------------------------------------
# name | what the message must hold (grep -F patterns separated by ";")
casos=(
  "dez|vimba.dat;10 objetos"
  "tipo8|objeto 8;MIDI"
  "tipo9|objeto 9;PAL"
  "tipo1|objeto 1;BMP"
  "muro320|muro;320 x 20"
  "muro160|muro;20 x 160"
  "muro0w|muro;0 x 20"
  "muro0h|muro;20 x 0"
  "seg0|segmento;largura 0"
)
echo 42 >"$PASTA/vimba.hi"
touch -d '2001-01-01 00:00' "$PASTA/vimba.hi"
hora=$(stat -c %Y "$PASTA/vimba.hi")
for caso in "${casos[@]}"; do
  nome=${caso%%|*}
  cp "$PASTA/$nome.dat" "$PASTA/vimba.dat"
  rm -f "$PASTA/mensagem.txt" "$PASTA/janelas.txt"
  (cd "$PASTA" && exec timeout -k 5 30 "$VIMBA_BIN") >"$PASTA/saida.txt" 2>"$PASTA/erros.txt"
  STATUS=$?
  [ "$STATUS" = 1 ] || falha "$nome: status $STATUS; stderr: $(cat "$PASTA/erros.txt")"
  [ -f "$PASTA/mensagem.txt" ] || falha "$nome: no message box; stdout: $(cat "$PASTA/saida.txt")"
  IFS=';' read -ra partes <<<"${caso#*|}"
  for p in "${partes[@]}"; do
    grep -qF -- "$p" "$PASTA/mensagem.txt" || falha "$nome: the message lacks \"$p\": $(e2e_mensagem)"
  done
  grep -qF 'nao foi encontrado' "$PASTA/mensagem.txt" && falha "$nome: told as missing: $(e2e_mensagem)"
  [ -s "$PASTA/janelas.txt" ] && falha "$nome: the game's window was still open under the message box: $(cat "$PASTA/janelas.txt")"
  [ "$(cat "$PASTA/vimba.hi")" = 42 ] && [ "$(stat -c %Y "$PASTA/vimba.hi")" = "$hora" ] ||
    falha "$nome: the record file was touched"
  echo "$nome: $(e2e_mensagem)"
done
echo ok
