# The snake found in screenshots of the game, sourced after e2e.sh by the tests that watch it:
#
#   prepara_cores          the colours of the data file's images, in $PASTA/cores ($BRANCO: the stars')
#   celulas IMG CORES N    the 20-pixel cells of a shot holding more than N (0..255) of those colours
#   cobras IMG             the cells of the snake in a shot, "column row" lines
#   parada NOME            true when two shots 400 ms apart show the snake, in the same cells
#                          (left in $PASTA/NOME.txt)
#   espera_cobra para|anda NOME   waits up to 10 s for the snake to be seen standing or running
#   pronta                 waits until the snake runs right along one row, whole on the field, with
#                          free way ahead: a pause asked now is taken ($PRONTA_COLUNA: its head's column)
#   pausa_com_p NOME [CMD] after pronta: taps P (or runs CMD, another press that pauses) and waits for
#                          the snake seen standing; false when the press came too late for that run

# Colours as a screenshot shows them, taken from the data file: the segment's own colours (those
# no other image, text or star uses) and the portal's.
prepara_cores() {
  local dat=$PASTA/vimba.dat d=$PASTA/cores i nome
  mkdir -p "$d"
  # Objects by position: 1 wall, 2 segment, 3 food, 4 background, 5 portal, 9 palette.
  mapfile -t nomes < <(dat -l "$dat" 2>/dev/null | awk '/^- /{print $4}')
  [ "${#nomes[@]}" -ge 11 ] || falha "cannot list the data file"
  for i in 1 2 3 4 5; do
    dat -e "$dat" "${nomes[$i]}" -pal "${nomes[9]}" -o "$d/$i.pcx" </dev/null >/dev/null 2>&1 ||
      falha "cannot export object $i"
    "$CONVERT" "$d/$i.pcx" -format %c histogram:info: | grep -o '#[0-9A-F]\{6\}' | sort -u >"$d/$i.cores"
  done
  # Transparent 0, the score texts 25, 35, 45, 55 and the stars 255, from the palette.
  identify -verbose "$d/2.pcx" | awk '/^ +(0|25|35|45|55|255): /{print $3}' >"$d/paleta.cores"
  BRANCO=$(awk 'NR == 6' "$d/paleta.cores")
  sort -u "$d/1.cores" "$d/3.cores" "$d/4.cores" "$d/5.cores" "$d/paleta.cores" >"$d/nao_segmento.cores"
  sort -u "$d/1.cores" "$d/2.cores" "$d/3.cores" "$d/4.cores" "$d/paleta.cores" >"$d/nao_portal.cores"
  grep -vxFf "$d/nao_segmento.cores" "$d/2.cores" >"$d/segmento.cores" || true
  grep -vxFf "$d/nao_portal.cores" "$d/5.cores" >"$d/portal.cores" || true
  [ -s "$d/segmento.cores" ] && [ -s "$d/portal.cores" ] || falha "no colour of its own for segment or portal"
}

# The 20-pixel cells of a screenshot holding at least LIMITE (0..255) of pixels in the listed
# colours, as "column row" lines.
celulas() {
  local img=$1 cores=$2 limite=$3 args=() c
  while read -r c; do args+=(-opaque "$c"); done <"$cores"
  "$CONVERT" "$img" -alpha off -fill black -opaque "$BRANCO" -fill white "${args[@]}" \
    -fill black +opaque white -scale 32x24\! -colorspace Gray -depth 8 txt:- |
    awk -v l="$limite" 'NR > 1 { split($1, p, /[,:]/); v = $2; gsub(/[^0-9,]/, "", v); split(v, g, ",")
                                 if (g[1] + 0 > l) print p[1], p[2] }' | sort -n -k2 -k1
}

# A segment covers about 40% of its cell; count a cell as the snake's from a fifth.
cobras() { celulas "$1" "$PASTA/cores/segmento.cores" 50; }

parada() {
  e2e_captura "$PASTA/$1_a.png"
  sleep 0.4
  e2e_captura "$PASTA/$1_b.png"
  cobras "$PASTA/$1_a.png" >"$PASTA/$1.txt"
  [ -s "$PASTA/$1.txt" ] && cmp -s "$PASTA/$1.txt" <(cobras "$PASTA/$1_b.png")
}

# Waits until a shot shows the snake whole on the field along one row (not turned since its life
# began), its head at most in column 14 and no portal within two rows and six columns ahead of it:
# the wall is a second away and the portal a third of one, time enough for a busy machine to ask for the pause before the
# snake dies (P does nothing while the tail is in the entrance) or goes out of sight.
pronta() {
  local i linha r c
  for i in $(seq 1 100); do
    e2e_captura "$PASTA/pronta.png"
    linha=$(cobras "$PASTA/pronta.png" | awk 'NR == 1 { r = $2 } { n++; c = $1; if ($1 < 1 || $1 > 14 || $2 != r) fora = 1 }
                                               END { if (n >= 5 && !fora) print r, c }')
    [ -n "$linha" ] || continue
    read -r r c <<<"$linha"
    PRONTA_COLUNA=$c
    celulas "$PASTA/pronta.png" "$PASTA/cores/portal.cores" 0 |
      awk -v r="$r" -v c="$c" '$2 >= r - 2 && $2 <= r + 2 && $1 >= c && $1 <= c + 6 { perto = 1 } END { exit perto }' &&
      return 0
  done
  falha "the snake was never seen running free on the field"
}

# Taps P once pronta has seen the snake free, and waits up to 10 s for it seen standing (shots
# named after NOME). The snake has about a second to the wall; a busy machine can take longer
# than that between pronta's shot and the tap, and a tap that lands in the next run's first frames
# is refused, as it should be (P does nothing while the tail is in the entrance). So when the
# first shot after the tap shows the snake set back (its head left of where pronta saw it: a new
# run, or a portal), and the snake runs on, the try is spoilt: the function says so and is false,
# and the caller tries again, counting. A snake still running on in the same run fails the test: the tap was lost.
pausa_com_p() {
  local nome=$1 prazo=$((SECONDS + 10)) primeira=1 cabeca
  shift
  if [ $# -gt 0 ]; then "$@"; else e2e_toque p; fi
  while [ "$SECONDS" -lt "$prazo" ]; do
    parada "$nome" && return 0
    if [ -n "$primeira" ]; then
      primeira=""
      cabeca=$(awk 'NR == 1 || $1 > c { c = $1 } END { print c + 0 }' "$PASTA/$nome.txt")
      if [ ! -s "$PASTA/$nome.txt" ] || [ "$cabeca" -lt "$PRONTA_COLUNA" ]; then
        # The tap may have landed just as the new run's tail left the entrance, and paused it
        # between the two shots: a snake then seen standing is the pause taken.
        parada "$nome-depois" && return 0
        echo "$nome: the tap came after the run pronta saw (head at column $PRONTA_COLUNA, then ${cabeca:-out of sight}): spoilt"
        espera_cobra anda "$nome-segue"
        return 1
      fi
    fi
  done
  falha "$nome: ${*:-P} did not pause the game (the snake ran on from column $PRONTA_COLUNA)"
}

# Waits up to 10 s for the snake to be seen standing (para) or running (anda); the shots are named
# after NOME.
espera_cobra() {
  local i
  for i in $(seq 1 20); do
    if parada "$2"; then [ "$1" = para ] && return 0; else [ "$1" = anda ] && return 0; fi
  done
  falha "$2: the snake was not seen to $1r"
}
