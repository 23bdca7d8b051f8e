# The README's recipes, so that what a contributor pastes keeps working. A recipe is a fenced block
# right below a line `<!-- receita: roda -->` (cheap: run whole) or `<!-- receita: confere -->`
# (heavy: checked here, run whole under the label longo).
#   receitas.sh          checks every recipe, and runs the `roda` ones
#   receitas.sh longo    runs the `confere` ones
# Checked: bash's syntax; every project path named exists; every --target is a target of the
# project; every -L label is a label of its tests. Run: each recipe as it is written, in bash with
# -e, from the root of a scratch copy of the source tree (what git tracks, plus new files it does
# not ignore), so that no build folder of the tree is touched.
set -uo pipefail
: "${VIMBA_FONTE:?}"
modo=${1:-curto}
LEIA_ME=$VIMBA_FONTE/README.md
PASTA=$(mktemp -d "${TMPDIR:-/tmp}/vimba-receitas-XXXXXX")
trap '[ -z "${VIMBA_MANTEM:-}" ] && rm -rf "$PASTA"' EXIT

falhas=0
falha() {
  echo "FALHA: $*" >&2
  falhas=$((falhas + 1))
}

# The recipes, one file each: $PASTA/receitas/N.KIND.sh, the README line of the fence as N.
mkdir -p "$PASTA/receitas"
awk -v saida="$PASTA/receitas" '
  /^<!-- receita: (roda|confere) -->$/ { tipo = $3; marcada = NR; next }
  marcada == NR - 1 && /^```/ { arquivo = sprintf("%s/%04d.%s.sh", saida, NR, tipo); dentro = 1; marcada = 0; next }
  dentro && /^```/ { dentro = 0; close(arquivo); next }
  dentro { print > arquivo; next }
  { marcada = 0 }
' "$LEIA_ME"
receitas=("$PASTA"/receitas/*.sh)
[ -e "${receitas[0]}" ] || { echo "FALHA: no recipe found in README.md" >&2; exit 1; }
echo "${#receitas[@]} recipes in README.md"

# The targets the project declares, and its tests' labels.
alvos=$(cat "$VIMBA_FONTE"/CMakeLists.txt "$VIMBA_FONTE"/*/CMakeLists.txt "$VIMBA_FONTE"/*/*/CMakeLists.txt \
  "$VIMBA_FONTE"/tools/*.cmake 2>/dev/null |
  sed -nE 's/^ *add_(executable|custom_target|library)\(([A-Za-z0-9_]+).*/\2/p'; echo package; echo all)
rotulos=$(cat "$VIMBA_FONTE"/*/CMakeLists.txt "$VIMBA_FONTE"/*/*/CMakeLists.txt 2>/dev/null |
  grep -oE 'LABELS +"?[a-z;]+' | sed -E 's/LABELS +"?//' | tr ';' '\n' | sort -u)

# A copy of the source tree in $PASTA/arvore.
copia_arvore() {
  mkdir -p "$PASTA/arvore"
  if git -C "$VIMBA_FONTE" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$VIMBA_FONTE" && git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
      tar --null -T - -cf -) | tar -xf - -C "$PASTA/arvore"
  else
    (cd "$VIMBA_FONTE" && tar --exclude='./build' --exclude='./build-*' -cf - .) | tar -xf - -C "$PASTA/arvore"
  fi
}

for r in "${receitas[@]}"; do
  nome=$(basename "$r" .sh)
  linha=$((10#${nome%%.*}))
  tipo=${nome#*.}
  # Checked, whatever the kind.
  bash -n "$r" || falha "README.md line $linha: the recipe is not valid bash"
  for caminho in $(grep -oE '(^|[ (=])(\./)?(tools|tests|bench|src|data|pacote)/[A-Za-z0-9_./-]*[A-Za-z0-9_]' "$r" |
      sed -E 's/^[ (=]//; s|^\./||'); do
    [ -e "$VIMBA_FONTE/$caminho" ] || falha "README.md line $linha: $caminho does not exist"
  done
  for comando in check play; do
    if grep -qE "(^|[ ;(&|])\./$comando( |$)" "$r" && [ ! -x "$VIMBA_FONTE/$comando" ]; then
      falha "README.md line $linha: ./$comando does not exist"
    fi
  done
  for alvo in $(grep -oE -- '--target( +[A-Za-z0-9_]+)+' "$r" | sed 's/--target//'); do
    grep -qx "$alvo" <<<"$alvos" || falha "README.md line $linha: no target $alvo in the project"
  done
  for rotulo in $(grep -oE -- "-L[E]? +'?[a-z|]+" "$r" | sed -E "s/-LE? +'?//" | tr '|' ' '); do
    grep -qx "$rotulo" <<<"$rotulos" || falha "README.md line $linha: no test has the label $rotulo"
  done
  # Run, by the kind and the mode.
  if { [ "$modo" = curto ] && [ "$tipo" = roda ]; } || { [ "$modo" = longo ] && [ "$tipo" = confere ]; }; then
    rm -rf "$PASTA/arvore"
    copia_arvore
    echo "--- README.md line $linha, run in $PASTA/arvore:"
    cat "$r"
    inicio=$(date +%s)
    if (cd "$PASTA/arvore" && bash -e "$r") >"$PASTA/saida.txt" 2>&1; then
      echo "--- passed in $(($(date +%s) - inicio)) s"
    else
      tail -n 40 "$PASTA/saida.txt" >&2
      falha "README.md line $linha: the recipe failed"
    fi
  fi
done
[ "$falhas" -eq 0 ] || exit 1
echo "all recipes passed"
