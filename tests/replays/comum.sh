# Helpers of the replay tests, sourced after ../janela/e2e.sh (which makes the scratch folder):
#   confere ARQ [PROGRAMA...]  runs the check of ARQ in $PASTA (where vimba.dat is), by default
#                              with the native game; $STATUS its exit status, $SAIDA its standard
#                              output (the file's folder left out of the names), $ERROS its errors
: "${VIMBA_REPLAYS:?}"

confere() {
  local arq=$1
  shift
  [ $# -gt 0 ] || set -- "$VIMBA_BIN"
  (cd "$PASTA" && exec "$@" --confere "$arq") >"$PASTA/confere.out" 2>"$PASTA/confere.err"
  STATUS=$?
  SAIDA=$(tr -d '\r' <"$PASTA/confere.out" | sed "s|$(dirname "$arq")/||")
  ERROS=$(tr -d '\r' <"$PASTA/confere.err")
}
