#!/bin/bash
# Builds vimba.dat from data/fontes: eleven objects in the order the game reads them.
#
# Usage: faz_dat.sh OUT.dat [FONTES_DIR]
# -n0 on every call keeps the command-line order, -s1 leaves out the grabber's info object
# (file paths and times), -t names each object's type. dat leaves a byte of every palette entry
# uninitialised, so it runs with address randomisation off, which makes its output repeatable.
set -euo pipefail
saida=${1:?output .dat}
fontes=${2:-"$(cd "$(dirname "$0")/.." && pwd)/data/fontes"}

dat() {
  if setarch "$(uname -m)" -R true 2>/dev/null; then
    setarch "$(uname -m)" -R dat "$@"
  else
    command dat "$@"
  fi
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$fontes"
{
  dat -a -n0 -s1 -t SAMP "$tmp/saida.dat" comer.wav
  dat -a -n0 -s1 -t BMP -bpp 8 "$tmp/saida.dat" muro.pcx segmento.pcx comida.pcx fundo.pcx portal.pcx
  dat -a -n0 -s1 -t SAMP "$tmp/saida.dat" muro.wav mordida.wav
  dat -a -n0 -s1 -t MIDI "$tmp/saida.dat" musica.mid
  dat -a -n0 -s1 -t PAL "$tmp/saida.dat" paleta.pcx
  dat -a -n0 -s1 -t SAMP "$tmp/saida.dat" portal.wav
  # dat names objects after their files; give them the game's names.
  for par in COMER_WAV:SOM_COMER MURO_PCX:BMP_MURO SEGMENTO_PCX:BMP_SEGMENTO COMIDA_PCX:BMP_COMIDA \
             FUNDO_PCX:BMP_FUNDO PORTAL_PCX:BMP_PORTAL MURO_WAV:SOM_MURO MORDIDA_WAV:SOM_MORDIDA \
             MUSICA_MID:MUSICA PALETA_PCX:PALETA PORTAL_WAV:SOM_PORTAL; do
    dat -n0 -s1 "$tmp/saida.dat" "${par%%:*}" "NAME=${par#*:}"
  done
} >"$tmp/dat.log" 2>&1 || { cat "$tmp/dat.log" >&2; exit 1; }
cd - >/dev/null
cp "$tmp/saida.dat" "$saida"
