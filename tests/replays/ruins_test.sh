# Bad replay files and bad uses: a clear message and status 3 (2 for a bad command line), never a
# crash or a hang: missing, empty, cut, zeroed, random bytes, another format version, another
# generator, frames or a stream length out of bounds, events past the end, terminal controls in the
# version or the file's name (shown escaped), another vimba.dat.
source "$(dirname "$0")/../janela/e2e.sh"
source "$(dirname "$0")/comum.sh"
e2e_prepara
ouro=$VIMBA_REPLAYS/sinal.vimba
tamanho=$(stat -c %s "$ouro")

# Writes the golden with bytes from offset $2 replaced by the hex string $3, as $1.
remenda() {
  cp "$ouro" "$1"
  printf "$(printf '%s' "$3" | sed 's/../\\x&/g')" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}
: >"$PASTA/vazio.vimba"
head -c 40 "$ouro" >"$PASTA/cortado.vimba"
head -c $((tamanho - 1)) "$ouro" >"$PASTA/sem_o_ultimo.vimba"
head -c "$tamanho" /dev/zero >"$PASTA/zeros.vimba"
head -c 5000 /dev/urandom >"$PASTA/acaso.vimba"
remenda "$PASTA/versao.vimba" 8 0300
remenda "$PASTA/gerador.vimba" 11 78
remenda "$PASTA/quadros.vimba" 42 ffffffff
remenda "$PASTA/fluxo.vimba" 55 ffffff7f
remenda "$PASTA/depois.vimba" 42 0a000000  # 10 frames: the events and checkpoints do not fit

casos=(
  "$PASTA/nenhum.vimba|nao pode ser usada"
  "$PASTA/vazio.vimba|nao e' uma partida"
  "$PASTA/cortado.vimba|cortado no cabecalho"
  "$PASTA/sem_o_ultimo.vimba|cortada"
  "$PASTA/zeros.vimba|nao e' uma partida"
  "$PASTA/acaso.vimba|nao e' uma partida"
  "$PASTA/versao.vimba|versao de formato 3"
  "$PASTA/gerador.vimba|gerador"
  "$PASTA/quadros.vimba|quadros demais"
  "$PASTA/fluxo.vimba|cortada"
  "$PASTA/depois.vimba|marcos"
)
for caso in "${casos[@]}"; do
  arq=${caso%%|*} motivo=${caso#*|}
  confere "$arq"
  [ "$STATUS" = 3 ] || falha "$(basename "$arq"): status $STATUS"
  printf '%s' "$ERROS" | grep -q "$motivo" || falha "$(basename "$arq"): message was: $ERROS"
  echo "$(basename "$arq"): $ERROS"
done

# Bytes that would drive the terminal (set its title, clear its screen): in a file's version,
# refused with status 3 and shown escaped; in a file's name, a run checked or a missing file, shown
# escaped. No control byte but the lines' ends on either stream.
[ "$(dd if="$ouro" bs=1 skip=36 count=6 status=none)" = "$(printf '\005%s' 1.0.0)" ] ||
  falha "the golden's version is not at byte 36"
{ head -c 36 "$ouro"; printf '\017\033]0;titulo\a\033[2J'; tail -c +43 "$ouro"; } >"$PASTA/versao_esc.vimba"
cp "$ouro" "$PASTA/a"$'\033]0;titulo\a\033[2J'".vimba"
casos=(
  "$PASTA/versao_esc.vimba|3|versao do jogo \"\\x1b]0;titulo\\x07\\x1b[2J\" nao e' texto ASCII imprimivel"
  "$PASTA/a"$'\033]0;titulo\a\033[2J'".vimba|0|/a\\x1b]0;titulo\\x07\\x1b[2J.vimba (versao 1.0.0"
  "$PASTA/b"$'\033[2J'".vimba|3|b\\x1b[2J.vimba\" nao pode ser usada"
)
for caso in "${casos[@]}"; do
  IFS='|' read -r arq esperado texto <<<"$caso"
  confere "$arq"
  [ "$STATUS" = "$esperado" ] || falha "$texto: status $STATUS: $ERROS"
  ! LC_ALL=C grep -q '[[:cntrl:]]' "$PASTA/confere.out" "$PASTA/confere.err" ||
    falha "a control byte printed raw: $(od -c "$PASTA/confere.out" "$PASTA/confere.err" | head -20)"
  grep -qF -- "$texto" "$PASTA/confere.out" "$PASTA/confere.err" || falha "not said: $texto; said: $SAIDA $ERROS"
  echo "control bytes shown escaped: $texto"
done

# Another data file: one byte of vimba.dat changed (its last, inside the data of the last object).
printf '\x01' | dd of="$PASTA/vimba.dat" bs=1 seek=$(($(stat -c %s "$PASTA/vimba.dat") - 1)) conv=notrunc status=none
confere "$ouro"
[ "$STATUS" = 3 ] && printf '%s' "$ERROS" | grep -q "outro vimba.dat" || falha "another data file: status $STATUS: $ERROS"
echo "another vimba.dat: $ERROS"
rm "$PASTA/vimba.dat"
confere "$ouro"
[ "$STATUS" = 3 ] && printf '%s' "$ERROS" | grep -q "vimba.dat" || falha "no data file: status $STATUS: $ERROS"

# A bad command line.
(cd "$PASTA" && exec "$VIMBA_BIN" --confere) >/dev/null 2>"$PASTA/uso.txt"
STATUS=$?
[ "$STATUS" = 2 ] && grep -q 'uso: vimba' "$PASTA/uso.txt" || falha "--confere alone: status $STATUS"
echo ok
