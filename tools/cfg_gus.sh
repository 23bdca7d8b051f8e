#!/bin/bash
# Rewrites timidity's freepats.cfg as the GUS default.cfg that pat2dat reads, with links to the patch folders.
#
# Usage: cfg_gus.sh FREEPATS_CFG OUT_DIR
# GUS numbers melodic programs from 1 (timidity from 0), keeps drums by note number inside a
# "129 begin_multipatch" ... "end_multipatch" block, and has no "dir" line: the patch paths are
# made reachable from OUT_DIR through symbolic links to the folders under timidity's dir.
set -euo pipefail
entrada=${1:?freepats.cfg}
saida=${2:?output folder}
mkdir -p "$saida"

dir=$(awk '$1 == "dir" { print $2; exit }' "$entrada")
[ -n "$dir" ] || dir=$(dirname "$entrada")

awk -v saida="$saida/default.cfg" '
  function fecha_bateria() { if (bateria) { drums = drums "end_multipatch\n"; bateria = 0 } }
  /^[ \t]*(#|$)/ { next }
  $1 == "dir" { next }
  $1 == "drumset" { bloco = ($2 == 0) ? "bateria" : "fora"; next }
  $1 == "bank" { bloco = ($2 == 0) ? "melodia" : "fora"; next }
  $1 ~ /^[0-9]+$/ && NF >= 2 {
    if (bloco == "melodia") tons = tons ($1 + 1) " " $2 "\n"
    else if (bloco == "bateria") {
      if (!tem_bateria) { drums = "129 begin_multipatch\n"; tem_bateria = 1; bateria = 1 }
      drums = drums $1 " " $2 "\n"
    }
  }
  END {
    fecha_bateria()
    printf "# Freepats for Allegro DIGMID (GUS numbering), made by cfg_gus.sh\n%s%s", tons, drums > saida
  }
' bloco=melodia "$entrada"

# Link every top-level folder the patch paths go through.
for pasta in $(awk '$1 ~ /^[0-9]+$/ && $2 ~ /\// { split($2, p, "/"); print p[1] }' "$entrada" | sort -u); do
  ln -sfn "$dir/$pasta" "$saida/$pasta"
done
