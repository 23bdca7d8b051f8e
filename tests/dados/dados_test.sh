#!/usr/bin/env bash
# The committed assets are reproducible: the generator rewrites data/fontes and the icons byte for
# byte, and tools/faz_dat.sh rebuilds data/vimba.dat from data/fontes byte for byte.
set -uo pipefail
: "${VIMBA_FONTE:?}" "${VIMBA_BUILD:?}"

falha() {
  echo "FALHA: $*" >&2
  exit 1
}

tmp=$(mktemp -d "${TMPDIR:-/tmp}/vimba-dados-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/fontes" "$tmp/src"

gerador="$VIMBA_BUILD/gerar_recursos"
[ -x "$gerador" ] || falha "generator not built: $gerador"
"$gerador" "$tmp/fontes" "$tmp/src" || falha "generator failed"

# Every generated source matches the committed one, and nothing committed is left ungenerated.
for f in "$tmp"/fontes/*; do
  cmp -s "$f" "$VIMBA_FONTE/data/fontes/$(basename "$f")" || falha "data/fontes/$(basename "$f") differs from the generator's output"
done
for f in "$VIMBA_FONTE"/data/fontes/*; do
  [ -e "$tmp/fontes/$(basename "$f")" ] || falha "data/fontes/$(basename "$f") is not made by the generator"
done
for f in vimba.ico icone.xpm icone32.png icone128.png icone192.png icone512.png; do
  cmp -s "$tmp/src/$f" "$VIMBA_FONTE/src/$f" || falha "src/$f differs from the generator's output"
done

# The data file rebuilt from the committed sources, in the scratch folder.
bash "$VIMBA_FONTE/tools/faz_dat.sh" "$tmp/vimba.dat" "$VIMBA_FONTE/data/fontes" || falha "faz_dat.sh failed"
cmp "$tmp/vimba.dat" "$VIMBA_FONTE/data/vimba.dat" || falha "data/vimba.dat differs from a rebuild of data/fontes"

# And dat lists the eleven objects in the game's order.
nomes=$(dat -l "$VIMBA_FONTE/data/vimba.dat" | awk '$1 == "-" { print $4 }' | tr '\n' ' ')
[ "$nomes" = "SOM_COMER BMP_MURO BMP_SEGMENTO BMP_COMIDA BMP_FUNDO BMP_PORTAL SOM_MURO SOM_MORDIDA MUSICA PALETA SOM_PORTAL " ] \
  || falha "dat -l lists: $nomes"
