# Two clones of this commit in two folders, each building every download with tools/lancamento.sh,
# the second a minute after the first: the two SHA256SUMS are the same. Builds everything twice
# (the library for Windows and for the web included), so it is left out of ./check.
set -uo pipefail
: "${VIMBA_FONTE:?}"

falha() {
  echo "FALHA: $*" >&2
  exit 1
}

PASTA=$(mktemp -d "${TMPDIR:-/tmp}/vimba-clones-XXXXXX")
trap 'rm -rf "$PASTA"' EXIT
commit=$(git -C "$VIMBA_FONTE" rev-parse HEAD) || falha "$VIMBA_FONTE is not a git clone"
inicio=$(date +%s)
for lado in primeiro segundo; do
  if [ $lado = segundo ]; then
    espera=$(( inicio + 60 - $(date +%s) ))
    [ "$espera" -le 0 ] || sleep "$espera"   # a minute apart: any time that leaks in would show
  fi
  git clone -q --no-hardlinks "$VIMBA_FONTE" "$PASTA/$lado" || falha "clone $lado"
  git -C "$PASTA/$lado" checkout -q "$commit" || falha "checkout $commit in $lado"
  echo "-- $lado clone: tools/lancamento.sh"
  "$PASTA/$lado/tools/lancamento.sh" >"$PASTA/$lado.log" 2>&1 ||
    { tail -n 40 "$PASTA/$lado.log" >&2; falha "tools/lancamento.sh failed in the $lado clone"; }
done
cat "$PASTA/primeiro/build-lancamento/SHA256SUMS"
diff "$PASTA/primeiro/build-lancamento/SHA256SUMS" "$PASTA/segundo/build-lancamento/SHA256SUMS" >&2 ||
  falha "the two clones' downloads differ (above)"
echo "two clones built $(( $(date +%s) - inicio )) s in all: the same downloads"
