# Damaged copies of the shipped vimba.dat never crash start-up: cut at many lengths, refused; one
# byte changed, refused or (when still well formed) accepted; garbage, refused. Also the same for the
# file recompressed by dat, whole and object by object. Each copy is checked by carrega_dados in a
# process of its own doing start-up's data-file steps; a few go through the real game for its
# message and status.
source "$(dirname "$0")/e2e.sh"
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
for caso in ausente vazio metade quase lixo; do
  case $caso in
    ausente) rm -f "$PASTA/vimba.dat" ;;
    vazio) : >"$PASTA/vimba.dat" ;;
    metade) head -c $((tamanho / 2)) "$ORIGINAL" >"$PASTA/vimba.dat" ;;
    quase) head -c $((tamanho - 1)) "$ORIGINAL" >"$PASTA/vimba.dat" ;;
    lixo) { printf 'slh.ALL.'; lixo 8192 77; } >"$PASTA/vimba.dat" ;;
  esac
  rm -f "$PASTA/mensagem.txt"
  (cd "$PASTA" && exec timeout 30 "$VIMBA_BIN") >"$PASTA/saida.txt" 2>"$PASTA/erros.txt"
  STATUS=$?
  [ "$STATUS" = 1 ] || falha "game with a $caso file: status $STATUS; stderr: $(cat "$PASTA/erros.txt")"
  [ "$(e2e_mensagem)" = "$esperada" ] || falha "game with a $caso file: message was: $(e2e_mensagem | od -c | head -5)"
  [ "$(cat "$PASTA/vimba.hi")" = 42 ] || falha "game with a $caso file: record file now holds $(cat "$PASTA/vimba.hi")"
  [ "$(stat -c %Y "$PASTA/vimba.hi")" = "$(date -d '2001-01-01 00:00' +%s)" ] || falha "game with a $caso file: record file rewritten"
done
echo "real game: 5 unusable files, each status 1 with the missing-file message"
echo ok
