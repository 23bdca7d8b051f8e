# Without an X display (DISPLAY unset, or naming a display no server answers) the game says why on
# stderr and ends with status 1: no crash, no message box, the record file untouched or not made.
source "$(dirname "$0")/e2e.sh"
e2e_prepara "$VIMBA_FONTE/data/vimba.dat"

# A display number no server listens on.
livre=""
for n in $(seq 97 199); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then livre=$n; break; fi
done
[ -n "$livre" ] || falha "no free display number"

# Runs the game with the environment changes given as arguments; sets STATUS.
roda() {
  rm -f "$PASTA/mensagem.txt"
  (cd "$PASTA" && exec env "$@" timeout -k 5 30 "$VIMBA_BIN") >"$PASTA/saida.txt" 2>"$PASTA/erros.txt"
  STATUS=$?
}

# name | environment | with a record file
for caso in "unset|-u DISPLAY|sim" "nowhere|DISPLAY=:$livre|sim" "unset-first-run|-u DISPLAY|nao"; do
  IFS='|' read -r nome ambiente recorde <<<"$caso"
  rm -f "$PASTA/vimba.hi"
  if [ "$recorde" = sim ]; then
    echo 42 >"$PASTA/vimba.hi"
    touch -d '2001-01-01 00:00' "$PASTA/vimba.hi"
  fi
  # shellcheck disable=SC2086
  roda $ambiente
  [ "$STATUS" = 1 ] || falha "$nome: status $STATUS$([ "$STATUS" -gt 128 ] && echo " (SIG$(kill -l $((STATUS - 128))))")"
  grep -q 'Space Vimba:.*tela X' "$PASTA/erros.txt" || falha "$nome: stderr was: $(cat "$PASTA/erros.txt")"
  [ -e "$PASTA/mensagem.txt" ] && falha "$nome: a message box was tried: $(e2e_mensagem)"
  if [ "$recorde" = sim ]; then
    [ "$(cat "$PASTA/vimba.hi")" = 42 ] && [ "$(stat -c %Y "$PASTA/vimba.hi")" = "$(date -d '2001-01-01 00:00' +%s)" ] ||
      falha "$nome: the record file was touched"
  else
    [ -e "$PASTA/vimba.hi" ] && falha "$nome: a record file was made"
  fi
  echo "$nome: status 1, stderr: $(head -n 1 "$PASTA/erros.txt")"
done
echo ok
