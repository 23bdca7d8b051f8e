# vimba.exe from the players' zip, under Wine on the virtual display, unpacked in a scratch folder:
# the window "Space Vimba" with a 640 x 480 client area and the resource's icon, showing the whole
# arena; the arrows steer; Esc held ends the run, the end message box is shown and dismissed with
# Return, status 0 and the record stored; the close button ends a run the same way; without
# vimba.dat its message, status 1 and no record written. With VIMBA_WM=openbox all of it on a
# desktop of its own with a window manager, as players have (tests/ampliacao's helpers).
source "$(dirname "$0")/wine.sh"
: "${VIMBA_BUILD:?}"
if [ "${VIMBA_WM:-}" = openbox ]; then
  source "$(dirname "$0")/../ampliacao/ampliacao.sh"
  amp_desktop
fi
ZIP=$VIMBA_WINDOWS_BUILD/space-vimba-windows.zip
CONFERE=$VIMBA_BUILD/tests/confere_tela
FECHA=$VIMBA_BUILD/tests/fecha_janela
CONVERT=/usr/bin/convert
[ -f "$ZIP" ] || falha "$ZIP is not built: run tools/windows.sh"
[ -x "$CONFERE" ] && [ -x "$FECHA" ] || falha "confere_tela and fecha_janela are not built"
conteudo=$(unzip -Z1 "$ZIP" | LC_ALL=C sort | tr '\n' ' ')
[ "$conteudo" = "LEIA-ME.txt LICENSE.txt vimba.dat vimba.exe " ] || falha "the zip holds: $conteudo"

# A fresh scratch folder and prefix with the zip unpacked in $JOGO.
prepara() {
  wine_limpa
  wine_prepara
  JOGO=$PASTA/jogo
  unzip -q "$ZIP" -d "$JOGO" || falha "cannot unpack $ZIP"
}

# Starts vimba.exe from its folder and waits for its window ($JANELA). Wine traces the text of
# each message box it shows into $PASTA/saida.txt.
inicia() {
  (cd "$JOGO" && WINEDEBUG=-all,trace+msgbox exec wine vimba.exe) >"$PASTA/saida.txt" 2>&1 &
  WINE_PID=$!
  JANELA=""
  local i
  for i in $(seq 1 300); do
    JANELA=$(janelas | head -n 1)
    [ -n "$JANELA" ] && break
    kill -0 "$WINE_PID" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$JANELA" ] || falha "the game's window did not appear"
  xdotool mousemove 320 240 >/dev/null 2>&1
}

# Screenshot of the game's window as an 8-bit PNG (Wine's windows come out at 16 bits a channel).
captura() {
  import -window "$JANELA" -depth 8 "$1" 2>/dev/null || falha "screenshot failed"
}

# The window's 32 x 32 icon (_NET_WM_ICON: width, height, then ARGB values) against the first image
# of src/vimba.ico, the resource compiled into vimba.exe: nearly every pixel the same colour.
confere_icone() {
  xprop -notype -id "$JANELA" -f _NET_WM_ICON 32c _NET_WM_ICON | sed 's/^[^=]*= //' | tr ',' '\n' |
    awk 'NR == 1 { w = $1 } NR == 2 { h = $1 } NR > 2 && NR <= 2 + w * h && w == 32 && h == 32 {
           v = $1; printf "%d %d %d\n", int(v / 65536) % 256, int(v / 256) % 256, v % 256 }' >"$PASTA/icone_janela.txt"
  "$CONVERT" "$VIMBA_FONTE/src/vimba.ico[0]" -depth 8 rgb:- | od -An -v -tu1 -w3 |
    awk '{ print $1, $2, $3 }' >"$PASTA/icone_rc.txt"
  local iguais
  iguais=$(paste -d' ' "$PASTA/icone_janela.txt" "$PASTA/icone_rc.txt" |
    awk 'NF == 6 && ($1 - $4) ^ 2 + ($2 - $5) ^ 2 + ($3 - $6) ^ 2 < 300 { n++ } END { print n + 0 }')
  [ "$iguais" -ge 1000 ] || falha "the window's icon is not vimba.ico ($iguais of 1024 pixels match)"
  echo "window icon: $iguais of 1024 pixels as in vimba.ico"
}

# The segment's own colours in a screenshot (colours no other image, text or star uses), from the
# data file's images, into $PASTA/segmento.cores.
cores_do_segmento() {
  local dat=$JOGO/vimba.dat d=$PASTA/cores i
  mkdir -p "$d"
  mapfile -t nomes < <(dat -l "$dat" 2>/dev/null | awk '/^- /{print $4}')
  [ "${#nomes[@]}" -ge 11 ] || falha "cannot list the data file"
  # Objects by position: 1 wall, 2 segment, 3 food, 4 background, 5 portal, 9 palette.
  for i in 1 2 3 4 5; do
    dat -e "$dat" "${nomes[$i]}" -pal "${nomes[9]}" -o "$d/$i.pcx" </dev/null >/dev/null 2>&1 || falha "cannot export object $i"
    "$CONVERT" "$d/$i.pcx" -format %c histogram:info: | grep -o '#[0-9A-F]\{6\}' | sort -u >"$d/$i.cores"
  done
  identify -verbose "$d/2.pcx" | awk '/^ +(0|25|35|45|55|255): /{print $3}' >"$d/paleta.cores"
  BRANCO=$(awk 'NR == 6' "$d/paleta.cores")
  sort -u "$d/1.cores" "$d/3.cores" "$d/4.cores" "$d/5.cores" "$d/paleta.cores" >"$d/outros.cores"
  grep -vxFf "$d/outros.cores" "$d/2.cores" >"$PASTA/segmento.cores" || falha "the segment has no colour of its own"
}

# The 20-pixel cells of a screenshot that hold the snake, as "column row" lines.
cobra() {
  local args=() c
  while read -r c; do args+=(-opaque "$c"); done <"$PASTA/segmento.cores"
  "$CONVERT" "$1" -alpha off -fill black -opaque "$BRANCO" -fill white "${args[@]}" \
    -fill black +opaque white -scale 32x24\! -colorspace Gray -depth 8 txt:- |
    awk 'NR > 1 { split($1, p, /[,:]/); v = $2; gsub(/[^0-9,]/, "", v); split(v, g, ",")
                  if (g[1] + 0 > 50) print p[1], p[2] }' | sort -n -k2 -k1
}

# Down held a moment turns the snake as it runs right along the entrance row (row 12): seen as
# a cell below a cell of that row in one column. Tried while the snake is whole on that row.
confere_direcao() {
  cores_do_segmento
  local vez i
  for vez in $(seq 1 40); do
    captura "$PASTA/antes.png"
    # Whole on the entrance row and out of the entrance, with room to turn before the wall.
    if cobra "$PASTA/antes.png" | awk 'NR == 1 { a = $1 } { if ($2 != 12 || $1 != a + NR - 1) bad = 1; b = $1; n++ }
                                       END { exit !(!bad && n >= 5 && a >= 1 && b <= 20) }'; then
      xdotool keydown Down sleep 0.15 keyup Down
      for i in 1 2 3 4; do
        captura "$PASTA/depois.png"
        if cobra "$PASTA/depois.png" | awk '{ c[$1 " " $2] = 1 } END { for (k in c) { split(k, p, " ");
                 if (p[2] == 12 && ((p[1] " " 13) in c)) exit 0 } exit 1 }'; then
          echo "the snake turned down (try $vez)"
          return 0
        fi
        sleep 0.1
      done
    fi
    sleep 0.1
  done
  falha "the Down arrow never turned the snake"
}

echo "-- played: window, picture, steering, Esc, end message, record"
prepara
inicia
nome=$(xdotool getwindowname "$JANELA")
[ "$nome" = "Space Vimba" ] || falha "window title: '$nome'"
[ "$(tamanho "$JANELA")" = 640x480 ] || falha "client area: $(tamanho "$JANELA")"
confere_icone
wine_espera_cores
# The same screenshot check as the Linux window test, until a shot shows the gap clear of the snake.
arena=""
for tentativa in $(seq 1 40); do
  captura "$PASTA/tela.png"
  "$CONVERT" "$PASTA/tela.png" -type TrueColor "BMP3:$PASTA/tela.bmp" || falha "conversion to BMP failed"
  if "$CONFERE" "$PASTA/tela.bmp" "$JOGO/vimba.dat" >"$PASTA/confere.txt"; then
    arena=$tentativa
    break
  fi
  sleep 0.2
done
cat "$PASTA/confere.txt"
[ -n "$arena" ] || falha "no screenshot showed the whole arena"
echo "whole arena in screenshot $arena"
confere_direcao
xdotool keydown Escape sleep 0.5 keyup Escape
wine_dispensa_mensagem
wine_espera 60
[ "$STATUS" = 0 ] || falha "exit status $STATUS"
recorde=$(cat "$JOGO/vimba.hi" 2>/dev/null)
[[ "$recorde" =~ ^[0-9]+$ ]] && [ "$recorde" -ge 5 ] || falha "vimba.hi holds '$recorde'"
esperada="Voce quebrou um novo recorde !!  \\n\\n O tamanho maximo agora e'  $recorde.   "
[ "$(mensagem)" = "$esperada" ] || falha "message was: $(mensagem)"
echo "record stored: $recorde"
# The run's replay, kept beside the record, is the same run on Linux: the native check agrees
# and reaches the record's length.
[ -s "$JOGO/ultima.vimba" ] || falha "no ultima.vimba beside the record"
relatorio=$(cd "$VIMBA_FONTE/data" && LC_ALL=C.UTF-8 "$VIMBA_BUILD/vimba" --confere "$JOGO/ultima.vimba") ||
  falha "the Linux check of the run played on Windows: $relatorio"
grep -q "^Tamanho maximo: $recorde;" <<<"$relatorio" || falha "the Linux check reached another length: $relatorio"
echo "the run played on Windows checks on Linux: $(grep '^Quadros' <<<"$relatorio")"

echo "-- the close button ends the run the same way"
prepara
inicia
wine_espera_cores
"$FECHA" "$JANELA" || falha "could not send the close message"
wine_dispensa_mensagem
wine_espera 60
[ "$STATUS" = 0 ] || falha "exit status $STATUS"
recorde=$(cat "$JOGO/vimba.hi" 2>/dev/null)
[ "$(mensagem)" = "Voce quebrou um novo recorde !!  \\n\\n O tamanho maximo agora e'  $recorde.   " ] ||
  falha "message was: $(mensagem) (record '$recorde')"

echo "-- no vimba.dat: its message, status 1, no record"
prepara
rm "$JOGO/vimba.dat"
inicia
JANELA=""
wine_dispensa_mensagem
wine_espera 60
[ "$STATUS" = 1 ] || falha "exit status $STATUS"
[ "$(mensagem)" = 'O arquivo \"vimba.dat\" nao foi encontrado.   ' ] || falha "message was: $(mensagem)"
[ ! -e "$JOGO/vimba.hi" ] || falha "a record file was written"
echo ok
