# In the real window: P pauses (the snake stays in its cells while the stars scroll), an arrow key
# resumes and turns the snake, found in screenshots by the colours of its segment image.
source "$(dirname "$0")/e2e.sh"
source "$(dirname "$0")/cobra.sh"

# "row first-column last-column" when the snake lies in one row, whole and out of the entrance,
# its head in columns MIN to MAX; nothing otherwise.
em_linha() {
  awk -v min="$1" -v max="$2" 'NR == 1 { r = $2; a = $1 } { if ($2 != r) bad = 1; if ($1 != a + NR - 1) bad = 1; b = $1; n++ }
       END { if (!bad && n >= 5 && a >= 1 && b >= min && b <= max) print r, a, b }'
}

# Pixels that hold the stars' colour in one shot and not in the other.
estrelas_movidas() {
  "$CONVERT" "$1" -alpha off -fill black +opaque "$BRANCO" "$PASTA/e1.png"
  "$CONVERT" "$2" -alpha off -fill black +opaque "$BRANCO" "$PASTA/e2.png"
  compare -metric AE "$PASTA/e1.png" "$PASTA/e2.png" null: 2>&1 | cut -d' ' -f1
}

# A tap of P (the controls keep a tap shorter than a frame), then a wait of up to 10 s for the
# game to be seen frozen: two shots 400 ms apart with the snake in the same cells, and the stars
# moved between them (pausa_com_p, cobra.sh: a P the game loses fails the test; false when the
# tap came after the run it was meant for). Leaves the snake's cells in $PASTA/parada.txt.
pausa_e_confere() {
  local nome=$1 movidas
  pausa_com_p "$nome" || return 1
  cp "$PASTA/$nome.txt" "$PASTA/parada.txt"
  movidas=$(estrelas_movidas "$PASTA/${nome}_a.png" "$PASTA/${nome}_b.png")
  [ "${movidas%.*}" -gt 100 ] || falha "$nome: the stars stood still while paused ($movidas pixels changed)"
}

# A tap of P, and the snake seen moving again within 10 s.
retoma_com_p() {
  e2e_toque p
  espera_cobra anda retoma
}

# True when none of the cells "column row" given on stdin lies within two cells of the portal
# seen in the shot (the hot zone reaches beyond the picture); false when no portal is seen.
longe_do_portal() {
  local caixa
  caixa=$(celulas "$1" "$PASTA/cores/portal.cores" 0 |
    awk 'NR == 1 { x0 = x1 = $1; y0 = y1 = $2 }
         { if ($1 < x0) x0 = $1; if ($1 > x1) x1 = $1; if ($2 < y0) y0 = $2; if ($2 > y1) y1 = $2 }
         END { if (NR) print x0 - 2, x1 + 2, y0 - 2, y1 + 2 }')
  [ -n "$caixa" ] || return 1
  awk -v caixa="$caixa" 'BEGIN { split(caixa, b, " ") }
       $1 >= b[1] && $1 <= b[2] && $2 >= b[3] && $2 <= b[4] { perto = 1 }
       END { exit perto }'
}

e2e_prepara
prepara_cores
e2e_inicia
e2e_espera_cores

# A try is spoilt, and another made (five in all, each counted in the output), only where the
# field is in the way: no clear stretch ahead of the head (a portal beside the row), the snake
# gone out of sight (into a portal) before it was seen stopped, or its run over before the tap
# of P came (pausa_com_p). A key the game loses fails.
virou="" motivo=""
for tentativa in 1 2 3 4 5; do
  # Wait for the snake to run right along one row, whole and in the open, its head a little
  # further right at each try (a portal beside the row blocks the turn at some columns only), and
  # far from the right wall: the pause must come before the snake gets there.
  linha=""
  for i in $(seq 1 120); do
    e2e_captura "$PASTA/procura.png"
    linha=$(cobras "$PASTA/procura.png" | em_linha $((3 * tentativa + 2)) $((3 * tentativa + 7)))
    [ -n "$linha" ] && break
  done
  [ -n "$linha" ] || falha "the snake was never seen running along a row"

  PRONTA_COLUNA=${linha##* }
  if ! pausa_e_confere "pausa$tentativa"; then
    motivo="the tap of P came after the run it was meant for"
    echo "try $tentativa spoilt: $motivo"
    continue
  fi
  r0="" c0="" c1=""
  read -r r0 c0 c1 < <(em_linha 1 30 <"$PASTA/parada.txt")
  # Turn where the head has five free cells ahead: no wall, no portal. Else resume and retry.
  seta=""
  if [ -n "$r0" ]; then
    if [ "$r0" -ge 6 ] && for k in 1 2 3 4 5; do echo "$c1 $((r0 - k))"; done |
        longe_do_portal "$PASTA/pausa${tentativa}_a.png"; then
      seta=Up; sinal=-1
    elif [ "$r0" -le 17 ] && for k in 1 2 3 4 5; do echo "$c1 $((r0 + k))"; done |
        longe_do_portal "$PASTA/pausa${tentativa}_a.png"; then
      seta=Down; sinal=1
    fi
  fi
  if [ -z "$seta" ]; then
    motivo="no clear stretch ahead of the head"
    echo "try $tentativa spoilt: $motivo"
    retoma_com_p
    continue
  fi

  # The arrow ends the pause and, from the key buffer, turns the head in the first step; P soon
  # after stops the snake again, near where it turned (taps, in one xdotool run).
  xdotool keydown "$seta" sleep 0.005 keyup "$seta" sleep 0.15 keydown p sleep 0.005 keyup p
  # Seen stopped within 10 s; a snake out of sight meanwhile went into a portal (P is kept through
  # the transit and stops it once out): that spoils the try.
  parou="" sumiu=""
  prazo=$((SECONDS + 10))
  while [ "$SECONDS" -lt "$prazo" ]; do
    parada "virada$tentativa" && { parou=1; break; }
    [ -s "$PASTA/virada$tentativa.txt" ] || sumiu=1
  done
  [ -n "$parou" ] || falha "the snake was not seen stopped within 10 s of $seta and P: a key was lost"
  if [ -n "$sumiu" ]; then
    motivo="the snake went out of sight after $seta"
    echo "try $tentativa spoilt: $motivo"
    retoma_com_p
    continue
  fi
  cp "$PASTA/virada$tentativa.txt" "$PASTA/virada.txt"
  cmp -s "$PASTA/parada.txt" "$PASTA/virada.txt" && falha "$seta did not resume the game"
  # Three or more cells in the head's column, reaching at least two rows past the old row.
  awk -v c="$c1" -v r="$r0" -v s="$sinal" '$1 == c && ($2 - r) * s >= 0 { n++; if (($2 - r) * s >= 2) longe = 1 }
       END { exit !(n >= 3 && longe) }' "$PASTA/virada.txt" ||
    falha "$seta did not turn the snake: it stood at row $r0, columns $c0-$c1, and then at $(tr '\n' ' ' <"$PASTA/virada.txt")"
  virou=$seta
  break
done
[ -n "$virou" ] || falha "five tries and no turn seen; the last: $motivo"

# Esc ends the run.
e2e_segura Escape 200
e2e_espera_fim 20
[ "$STATUS" = 0 ] || falha "exit status $STATUS"
echo "ok: paused, resumed and turned $virou (try $tentativa)"
