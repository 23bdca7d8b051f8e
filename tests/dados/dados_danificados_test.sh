# Damaged copies of the shipped vimba.dat never crash start-up: cut at many lengths, refused; one
# byte changed, refused or (when still well formed) accepted; the music's events, the palette and
# the samples' headers changed, refused when the library could not play them; garbage, refused. Also the same for the
# file recompressed by dat, whole and object by object. Each copy is checked by carrega_dados in a
# process of its own doing start-up's data-file steps; a few go through the real game for its
# message and status.
source "$(dirname "$0")/../janela/e2e.sh"
: "${VIMBA_BUILD:?}"
CARREGA=$VIMBA_BUILD/tests/carrega_dados
ORIGINAL=${VIMBA_DADOS:-$VIMBA_FONTE/data/vimba.dat}
[ -x "$CARREGA" ] || falha "no loader at $CARREGA"
[ -s "$ORIGINAL" ] || falha "no data file at $ORIGINAL"

e2e_prepara "$ORIGINAL"
COPIA=$PASTA/copia.dat
declare -A contagem=()
copias=0
RANDOM=2024   # the same copies every run

# One loader for all copies: it starts the library once and checks each copy in a forked child.
coproc LOTE { exec "$CARREGA" --lote 2>"$PASTA/motivos.txt"; }
LOTE_ID=$LOTE_PID LOTE_ENTRA=${LOTE[1]} LOTE_SAI=${LOTE[0]}
trap 'kill "$LOTE_ID" 2>/dev/null; e2e_limpa' EXIT

# Checks $COPIA. $1: "recusa" (must be refused), "aceita" (must be accepted) or "qualquer"
# (either); $2 names the copy in a failure. A crash or a hang fails the test.
julga() {
  local r
  copias=$((copias + 1))
  { echo "$COPIA" >&"$LOTE_ENTRA"; } 2>/dev/null
  read -r r <&"$LOTE_SAI" || falha "$2: the loader stopped: $(tail -n 3 "$PASTA/motivos.txt")"
  case $r in
    0) [ "$1" = recusa ] && falha "$2: accepted"; contagem[aceitos]=$((${contagem[aceitos]:-0} + 1)) ;;
    1) [ "$1" = aceita ] && falha "$2: refused ($(tail -n 1 "$PASTA/motivos.txt"))"
       contagem[recusados]=$((${contagem[recusados]:-0} + 1)) ;;
    "sinal 14") falha "$2: the check ran past 20 s" ;;
    sinal*) falha "$2: the check crashed with SIG$(kill -l "${r#sinal }")" ;;
    *) falha "$2: the loader said: $r" ;;
  esac
}

# A copy of $1 cut to $2 bytes, which must be refused.
corta() {
  head -c "$2" "$1" >"$COPIA"
  julga recusa "$(basename "$1") cut to $2 bytes"
}

# A copy of $1 with the byte at offset $2 xor'ed with $3; $4 is what is expected of it.
troca() {
  cp "$1" "$COPIA"
  local antes
  antes=$(od -An -tu1 -j"$2" -N1 "$COPIA" | tr -d ' ')
  printf "$(printf '\\%03o' $((antes ^ $3)))" | dd of="$COPIA" bs=1 seek="$2" conv=notrunc status=none
  julga "$4" "$(basename "$1") with byte $2 xor $3"
}

# A pseudo-random offset below $1 into $SORTE (in this shell, so the sequence stays the same).
aleatorio() { SORTE=$(((RANDOM * 32768 + RANDOM) % $1)); }

# Lengths at which a cut lands on or beside a structure boundary of an uncompressed file: around
# each object's start, inside its type and size fields, around the start of its data, inside the
# first fields its loader reads, and one byte short of its end.
fronteiras() {
  "$CARREGA" --mapa "$1" | while read -r _ _ inicio cabecalho dados fim; do
    echo $((inicio - 1)) "$inicio" $((inicio + 1)) $((cabecalho + 2)) $((cabecalho + 6)) \
         $((dados - 1)) "$dados" $((dados + 1)) $((dados + 3)) $((dados + 7)) $((fim - 1))
  done | tr ' ' '\n'
}

# Every cut of $1 at the lengths read on standard input (those outside 0..size-1 are skipped).
corta_todos() {
  local arq=$1 n l
  n=$(stat -c %s "$arq")
  while read -r l; do
    if [ "$l" -ge 0 ] && [ "$l" -lt "$n" ]; then corta "$arq" "$l"; fi
  done < <(sort -nu)
}

tamanho=$(stat -c %s "$ORIGINAL")
cp "$ORIGINAL" "$PASTA/original.dat"
"$CARREGA" --mapa "$ORIGINAL" >"$PASTA/mapa.txt" || falha "the shipped file is not an uncompressed data file"
[ "$(wc -l <"$PASTA/mapa.txt")" -ge 11 ] || falha "the shipped file has fewer than eleven objects"

# The same objects recompressed by the library's own tool: object by object, and the whole file.
# The library's dat tool, run as the project's asset script runs it (address randomisation off).
dat_() { if setarch "$(uname -m)" -R true 2>/dev/null; then setarch "$(uname -m)" -R dat "$@"; else dat "$@"; fi; }
cp "$ORIGINAL" "$PASTA/objetos.dat"
cp "$ORIGINAL" "$PASTA/inteiro.dat"
dat_ -n0 -s1 -c1 "$PASTA/objetos.dat" >/dev/null || falha "dat -c1 failed"
dat_ -n0 -s1 -c2 "$PASTA/inteiro.dat" >/dev/null || falha "dat -c2 failed"

for arq in original objetos inteiro; do
  cp "$PASTA/$arq.dat" "$COPIA"
  julga aceita "the whole $arq.dat"
done
contagem=()

# --- Cuts -----------------------------------------------------------------------------------
corta_todos "$PASTA/original.dat" < <(seq 0 16; seq 0 1024 "$tamanho"; fronteiras "$ORIGINAL")
corta_todos "$PASTA/objetos.dat" < <(seq 0 16; fronteiras "$PASTA/objetos.dat")
corta_todos "$PASTA/inteiro.dat" < <(seq 0 16; seq 0 1024 "$(stat -c %s "$PASTA/inteiro.dat")")
cortes=${contagem[recusados]:-0}
[ "${contagem[aceitos]:-0}" = 0 ] || falha "a cut copy was accepted"
echo "cut copies: $cortes, all refused"
contagem=()

# --- Changed bytes --------------------------------------------------------------------------
# Anywhere in the shipped file.
for _ in $(seq 1 100); do
  aleatorio "$tamanho"
  troca "$PASTA/original.dat" "$SORTE" $((RANDOM % 255 + 1)) qualquer
done
# In the structure: the file's magic numbers and count, each object's headers and the first fields
# of its data; a changed byte there is refused or, when still well formed, accepted.
estrutura=(0 1 2 3 4 5 6 7 8 9 10 11)
while read -r _ _ inicio cabecalho dados _; do
  for o in $(seq "$inicio" $((dados + 7))); do estrutura+=("$o"); done
done <"$PASTA/mapa.txt"
for _ in $(seq 1 150); do
  troca "$PASTA/original.dat" "${estrutura[RANDOM % ${#estrutura[@]}]}" $((RANDOM % 255 + 1)) qualquer
done
# Inside the pixels of an image or the samples of a sound: the file is still whole, so accepted.
while read -r _ tipo _ _ dados fim; do
  case $tipo in
    BMP) inicio_dados=$((dados + 6)) ;;
    SAMP) inicio_dados=$((dados + 8)) ;;
    *) continue ;;
  esac
  [ "$fim" -gt "$inicio_dados" ] || continue
  for _ in 1 2 3; do
    aleatorio $((fim - inicio_dados))
    troca "$PASTA/original.dat" $((inicio_dados + SORTE)) $((RANDOM % 255 + 1)) aceita
  done
done <"$PASTA/mapa.txt"
# The recompressed files, anywhere: packed data unpacks to garbage the checks must catch.
for arq in objetos inteiro; do
  n=$(stat -c %s "$PASTA/$arq.dat")
  for _ in $(seq 1 60); do
    aleatorio "$n"
    troca "$PASTA/$arq.dat" "$SORTE" $((RANDOM % 255 + 1)) qualquer
  done
done
echo "changed copies: ${contagem[recusados]:-0} refused, ${contagem[aceitos]:-0} accepted"
[ "${contagem[recusados]:-0}" -gt 0 ] || falha "no changed copy was refused: the changes missed the structure"
contagem=()

# --- Changed contents -----------------------------------------------------------------------
# Bytes inside what the library plays: the music's tracks, the palette, the samples' headers. A
# table of changes with a known outcome, then random changes that must only never crash.

# A copy of $1 with the bytes from offset $2 set to the values in $3 (decimal, space-separated);
# $4 is what is expected of it, $5 names it.
poe() {
  cp "$1" "$COPIA"
  local o=$2 v
  for v in $3; do
    printf "$(printf '\\%03o' "$v")" | dd of="$COPIA" bs=1 seek="$o" conv=notrunc status=none
    o=$((o + 1))
  done
  julga "$4" "$5"
}
# The byte at offset $1 of the shipped file, in decimal.
byte_em() { od -An -tu1 -j"$1" -N1 "$PASTA/original.dat" | tr -d ' '; }
# The data offset of the shipped file's object of type $1 (the first one from line $2 of the map).
dados_de() { awk -v t="$1" '$2 == t { print $5 }' "$PASTA/mapa.txt" | sed -n "${2:-1}p"; }

MUSICA=$(dados_de MIDI)
PALETA=$(dados_de PAL)
# The music's tracks as the loader reads them: a 16-bit division, then 32 times a 32-bit length
# and that many bytes. TRILHA[k] and TAM[k]: offset and length of track k.
TRILHA=() TAM=()
p=$((MUSICA + 2))
for k in $(seq 0 31); do
  TAM[k]=$(od -An -tu1 -j"$p" -N4 "$PASTA/original.dat" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
  TRILHA[k]=$((p + 4))
  p=$((p + 4 + TAM[k]))
done
[ "${TAM[1]}" -gt 8 ] && [ "${TAM[6]}" -gt 8 ] || falha "the shipped music has not the tracks this table expects"
# The shipped music, as the table below relies on: track 0 opens with a text meta event, track 1
# with a controller then a program change, track 6 (the drums) with a controller then a drum note.
[ "$(od -An -tx1 -j"${TRILHA[0]}" -N3 "$PASTA/original.dat" | tr -d ' ')" = 00ff03 ] || falha "track 0 changed"
[ "$(od -An -tx1 -j"${TRILHA[1]}" -N7 "$PASTA/original.dat" | tr -d ' ' | cut -c1-4,11-12)" = 00b0c0 ] || falha "track 1 changed"
[ "$(od -An -tx1 -j$((TRILHA[6] + 6)) -N1 "$PASTA/original.dat" | tr -d ' ')" = 99 ] || falha "track 6 changed"
# The first tempo event of track 0 (ff 51 03): the offset of its length byte.
ANDAMENTO=$(od -An -v -tx1 -w1 -j"${TRILHA[0]}" -N"${TAM[0]}" "$PASTA/original.dat" | tr -d ' ' |
  awk '{ b[NR] = $1 } END { for (i = 1; i + 2 <= NR; i++) if (b[i] == "ff" && b[i+1] == "51" && b[i+2] == "03") { print i + 1; exit } }')
[ -n "$ANDAMENTO" ] || falha "track 0 has no tempo event"
ANDAMENTO=$((TRILHA[0] + ANDAMENTO))
FIM2=$((TRILHA[2] + TAM[2]))   # track 2 ends in ff 2f 00

O=$PASTA/original.dat
while read -r offset valores esperado nome; do
  poe "$O" "$offset" "${valores//,/ }" "$esperado" "$nome"
done <<EOS
$MUSICA 0,0 recusa music: division 0
$((TRILHA[1] + 1)) 48 recusa music: running status before any status byte
$((TRILHA[1] + 6)) 222 recusa music: program number above 127
$((TRILHA[6] + 7)) 170 recusa music: drum note above 127
$((TRILHA[0] + 3)) 123 recusa music: meta length past the track
$((FIM2 - 2)) 1 recusa music: no end-of-track event
$((FIM2 - 1)) 5 recusa music: end-of-track length past the track
$((TRILHA[3])) 129 recusa music: first delta time of two bytes
$ANDAMENTO 2 recusa music: tempo event of two bytes
$((TRILHA[1] + 1)) 240 qualquer music: a controller made a sysex
$PALETA $(($(byte_em "$PALETA") | 64)) recusa palette: red of colour 0 above 63
$((PALETA + 1023 - 1)) $(($(byte_em $((PALETA + 1022))) | 128)) recusa palette: blue of colour 255 above 63
$((PALETA + 3)) 255 aceita palette: the padding byte of colour 0
EOS
contagem=()
# Every sample's header: length 0, rates 0, 999 and 1000 Hz, and a depth of 12 bits.
while read -r _ tipo _ _ dados _; do
  [ "$tipo" = SAMP ] || continue
  poe "$O" $((dados + 4)) "0 0 0 0" recusa "sample at $dados: length 0"
  poe "$O" $((dados + 2)) "0 0" recusa "sample at $dados: rate 0"
  poe "$O" $((dados + 2)) "3 231" recusa "sample at $dados: rate 999 Hz"
  poe "$O" $((dados + 2)) "3 232" aceita "sample at $dados: rate 1000 Hz"
  poe "$O" "$dados" "0 12" recusa "sample at $dados: 12 bits"
  for _ in 1 2 3 4 5 6; do
    troca "$O" $((dados + RANDOM % 8)) $((RANDOM % 255 + 1)) qualquer
  done
done <"$PASTA/mapa.txt"
[ "${contagem[aceitos]:-0}" -ge 4 ] || falha "the samples at 1000 Hz were not all accepted"
# Anywhere in the music's tracks and in the palette.
for _ in $(seq 1 150); do
  aleatorio $((p - MUSICA))
  troca "$O" $((MUSICA + SORTE)) $((RANDOM % 255 + 1)) qualquer
done
for _ in $(seq 1 30); do
  aleatorio 1024
  troca "$O" $((PALETA + SORTE)) $((RANDOM % 255 + 1)) qualquer
done
echo "changed contents: ${contagem[recusados]:-0} refused, ${contagem[aceitos]:-0} accepted"
contagem=()

# --- Garbage --------------------------------------------------------------------------------
# Pseudo-random bytes behind each of the headers a reader might get past.
lixo() { LC_ALL=C awk -v n="$1" -v s="$2" 'BEGIN { srand(s); for (i = 0; i < n; i++) printf "%c", int(rand() * 256) }'; }
cabecalhos=("" "slh." "slh.ALL." 'slh.ALL.\0\0\0\013' "slh!" 'slh.ALL.\0\0\0\013BMP \0\0\0\020')
for i in "${!cabecalhos[@]}"; do
  for semente in 1 2; do
    { printf "${cabecalhos[i]}"; lixo 4096 $((semente * 10 + i)); } >"$COPIA"
    julga recusa "garbage after header $i (seed $semente)"
  done
done
echo "garbage copies: ${contagem[recusados]:-0}, all refused"
echo "copies checked in all: $copias, none crashed or hung"

# --- The real game --------------------------------------------------------------------------
# Missing, empty, cut and garbage files: the missing-file message, status 1, the record untouched.
esperada=$(printf 'O arquivo "vimba.dat" nao foi encontrado.   \n')
echo 42 >"$PASTA/vimba.hi"
touch -d '2001-01-01 00:00' "$PASTA/vimba.hi"
for caso in ausente vazio metade quase lixo musica paleta; do
  case $caso in
    ausente) rm -f "$PASTA/vimba.dat" ;;
    vazio) : >"$PASTA/vimba.dat" ;;
    metade) head -c $((tamanho / 2)) "$ORIGINAL" >"$PASTA/vimba.dat" ;;
    quase) head -c $((tamanho - 1)) "$ORIGINAL" >"$PASTA/vimba.dat" ;;
    lixo) { printf 'slh.ALL.'; lixo 8192 77; } >"$PASTA/vimba.dat" ;;
    musica) poe "$O" $((TRILHA[1] + 6)) 222 recusa "music for the game"; cp "$COPIA" "$PASTA/vimba.dat" ;;
    paleta) poe "$O" "$PALETA" 255 recusa "palette for the game"; cp "$COPIA" "$PASTA/vimba.dat" ;;
  esac
  rm -f "$PASTA/mensagem.txt"
  (cd "$PASTA" && exec timeout -k 5 30 "$VIMBA_BIN") >"$PASTA/saida.txt" 2>"$PASTA/erros.txt"
  STATUS=$?
  [ "$STATUS" = 1 ] || falha "game with a $caso file: status $STATUS; stderr: $(cat "$PASTA/erros.txt")"
  [ "$(e2e_mensagem)" = "$esperada" ] || falha "game with a $caso file: message was: $(e2e_mensagem | od -c | head -5)"
  [ "$(cat "$PASTA/vimba.hi")" = 42 ] || falha "game with a $caso file: record file now holds $(cat "$PASTA/vimba.hi")"
  [ "$(stat -c %Y "$PASTA/vimba.hi")" = "$(date -d '2001-01-01 00:00' +%s)" ] || falha "game with a $caso file: record file rewritten"
done
echo "real game: 7 unusable files, each status 1 with the missing-file message"
echo ok
