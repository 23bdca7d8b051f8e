# A kept run watched in the real window (vimba --assiste), set beside its recording:
# - a run recorded live (the snake steered into the wall, then on for a few seconds) is shown at
#   1x with the viewer pressing arrows, P (stopped, then on) and M: every frame's picture (a digest
#   of the back buffer, VIMBA_IMAGENS) is the recording's, from the first frame through the death
#   to the last, and the end message says what the run reached;
# - the same run shown at 4x (V twice): a frame takes less than half the time it takes at 1x;
# - Esc stops a showing part way, with status 0 (the file named alone, without --assiste);
# - the record, the replays and the settings are the same bytes and times afterwards.
# The scripted player's run (meals, a portal transit, a pause) is recorded and shown too, every
# frame compared.
source "$(dirname "$0")/../janela/e2e.sh"
JOGADOR=${VIMBA_JOGADOR:-$VIMBA_BUILD/tests/jogador}
[ -x "$JOGADOR" ] || falha "the player is not built: $JOGADOR"

# Starts the game in $PASTA with arguments (and VIMBA_IMAGENS=$1) and waits for its window, whose
# title begins "Space Vimba"; $JANELA, $JOGO_PID. The pointer is put over the window without
# xdotool's --sync, which waits for a motion that never comes when the pointer is already there
# (as it is for the second game of a test).
inicia() {
  local rastro=$1
  shift
  rm -f "$PASTA/mensagem.txt"
  (cd "$PASTA" && VIMBA_IMAGENS=$rastro exec "$VIMBA_BIN" "$@") >"$PASTA/saida.txt" 2>"$PASTA/erros.txt" &
  JOGO_PID=$!
  JANELA=""
  local i
  for i in $(seq 1 100); do
    JANELA=$(xdotool search --onlyvisible --pid "$JOGO_PID" --name '^Space Vimba' 2>/dev/null | head -n 1)
    [ -n "$JANELA" ] && break
    kill -0 "$JOGO_PID" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$JANELA" ] || falha "the game's window did not appear: $(cat "$PASTA/erros.txt")"
  xdotool mousemove 320 240 >/dev/null 2>&1
}

# Waits up to $2 s for the window's title to be $1.
espera_titulo() {
  local i
  for i in $(seq 1 $(($2 * 20))); do
    [ "$(xdotool getwindowname "$JANELA" 2>/dev/null)" = "$1" ] && return 0
    sleep 0.05
  done
  falha "the title did not become '$1' (it is '$(xdotool getwindowname "$JANELA" 2>&1)'); the game's stderr: $(cat "$PASTA/erros.txt")"
}

# Waits up to $2 s for the file $1 to reach at least $3 lines.
espera_linhas() {
  local i
  for i in $(seq 1 $(($2 * 20))); do
    [ "$(wc -l <"$1" 2>/dev/null || echo 0)" -ge "$3" ] && return 0
    sleep 0.05
  done
  falha "$1 has $(wc -l <"$1" 2>/dev/null) lines, not $3, after $2 s"
}

# Milliseconds a frame takes from now to the last frame of the trace $1 ($2 frames in all), polled
# every 50 ms; needs 30 frames or more to go.
ritmo() {
  local desde t0 i n
  desde=$(wc -l <"$1")
  [ $(($2 - desde)) -ge 30 ] || falha "only $(($2 - desde)) frames left to time"
  t0=$(date +%s%N)
  for i in $(seq 1 1200); do
    n=$(wc -l <"$1")
    [ "$n" -ge "$2" ] && break
    sleep 0.05
  done
  [ "$n" -ge "$2" ] || falha "the showing did not reach frame $2 in 60 s"
  echo $(( ($(date +%s%N) - t0) / 1000000 / ($2 - desde) ))
}

# Stat lines (size, modification time, name) and contents of the player's files.
marcas() {
  (cd "$PASTA" && stat -c '%s %Y.%y %n' vimba.hi vimba.cfg ultima.vimba recorde.vimba 2>&1 && cat vimba.hi vimba.cfg && sha256sum ultima.vimba recorde.vimba)
}

# The frames of a trace (frame, picture digest, length, meals, head x, head y) where something
# shows: a meal (the meals grew), inside a portal transit (the head off the field at 8000), the
# first frame of a new life (the head back in the entrance, x 0). Prints the first of each kind.
momentos() {
  awk 'NR > 1 && $4 > p { if (!c) print "meal", $1; c = 1 }
       $5 == 8000 { if (!t) print "transit", $1; t = 1 }
       NR > 1 && $5 == 0 && x > 0 && x != 8000 { if (!m) print "death", $1; m = 1 }
       { p = $4; x = $5 }' "$1"
}

e2e_prepara
printf '[tela]\nzoom = 1\ntela_cheia = 0\n\n[som]\nmudo = 0\n' >"$PASTA/vimba.cfg"
printf '3\n' >"$PASTA/vimba.hi"

echo "-- recording: the wall, then a few seconds of steering"
inicia "$PASTA/gravado.txt"
e2e_espera_cores
xdotool key Up
espera_linhas "$PASTA/gravado.txt" 30 60
momentos "$PASTA/gravado.txt" | grep -q '^death ' ||
  falha "the snake did not die against the wall: $(tail -n 3 "$PASTA/gravado.txt")"
xdotool key Down
espera_linhas "$PASTA/gravado.txt" 30 120
xdotool keydown Escape
e2e_espera_fim 20
xdotool keyup Escape
[ "$STATUS" = 0 ] || falha "the recording ended with status $STATUS"
[ -s "$PASTA/ultima.vimba" ] || falha "no ultima.vimba after the run"
cp "$PASTA/ultima.vimba" "$PASTA/parede.vimba"
gravados=$(wc -l <"$PASTA/gravado.txt")
momentos "$PASTA/gravado.txt"
antes=$(marcas)

echo "-- shown at 1x: arrows, P, M and the zoom keys do nothing to the run"
inicia "$PASTA/visto.txt" --assiste parede.vimba
espera_titulo "Space Vimba - replay" 5
espera_linhas "$PASTA/visto.txt" 20 20
xdotool key Left Up Right Down m
xdotool key p
espera_titulo "Space Vimba - replay (pausa)" 5
parado=$(wc -l <"$PASTA/visto.txt")
# Stopped: not one frame more is drawn while the viewer waits (half a second is eight frames).
espera_titulo "Space Vimba - replay (pausa)" 1
sleep 0.5
[ "$(wc -l <"$PASTA/visto.txt")" = "$parado" ] || falha "frames were drawn while the showing was stopped"
xdotool key p
espera_titulo "Space Vimba - replay" 5
xdotool key Down Down Left
ms1=$(ritmo "$PASTA/visto.txt" "$gravados")
e2e_espera_fim 60
[ "$STATUS" = 0 ] || falha "the 1x showing ended with status $STATUS: $(cat "$PASTA/erros.txt")"
cmp "$PASTA/gravado.txt" "$PASTA/visto.txt" || falha "the showing's pictures differ from the recording's:
$(diff "$PASTA/gravado.txt" "$PASTA/visto.txt" | head -n 6)"
mensagem=$(e2e_mensagem)
echo "message: $mensagem"
tamanho=$(awk '{ if ($3 > m) m = $3 } END { print m }' "$PASTA/gravado.txt")
printf '%s' "$mensagem" | grep -q "Tamanho maximo: $tamanho;" || falha "the end message does not give the longest snake $tamanho"

echo "-- shown at 4x"
inicia "$PASTA/rapido.txt" --assiste parede.vimba
xdotool key v
espera_titulo "Space Vimba - replay 2x" 5
xdotool key v
espera_titulo "Space Vimba - replay 4x" 5
ms4=$(ritmo "$PASTA/rapido.txt" "$gravados")
e2e_espera_fim 60
[ "$STATUS" = 0 ] || falha "the 4x showing ended with status $STATUS"
cmp -s "$PASTA/gravado.txt" "$PASTA/rapido.txt" || falha "the 4x showing's pictures differ from the recording's"
# A frame of play waits 60 ms at 1x, 15 ms at 4x (one in transit 5 and 1), plus the drawing.
echo "$gravados frames: $ms1 ms a frame at 1x, $ms4 ms at 4x"
[ $((ms4 * 2)) -lt "$ms1" ] || falha "a frame took $ms4 ms at 4x against $ms1 ms at 1x"

echo "-- Esc stops it (the file named alone, as a file manager passes it)"
inicia "$PASTA/parte.txt" parede.vimba
espera_linhas "$PASTA/parte.txt" 20 30
xdotool keydown Escape
e2e_espera_fim 20
xdotool keyup Escape
[ "$STATUS" = 0 ] || falha "a stopped showing ended with status $STATUS"
[ "$(wc -l <"$PASTA/parte.txt")" -lt "$gravados" ] || falha "Esc did not stop the showing"
cmp -s "$PASTA/parte.txt" <(head -n "$(wc -l <"$PASTA/parte.txt")" "$PASTA/gravado.txt") ||
  falha "the stopped showing's frames differ from the recording's"

[ "$(marcas)" = "$antes" ] || falha "watching changed the player's files:
$(diff <(echo "$antes") <(marcas))"

echo "-- the scripted player's run: meals, a portal transit, a pause"
inicia "$PASTA/jogador.txt"
"$JOGADOR" --dados "$PASTA/vimba.dat" --janela "$JANELA" --prazo 25 >"$PASTA/jogador.log" 2>&1 ||
  falha "the player did not reach its goals: $(tail -n 5 "$PASTA/jogador.log")"
e2e_espera_fim 20
[ "$STATUS" = 0 ] || falha "the player's run ended with status $STATUS"
cp "$PASTA/ultima.vimba" "$PASTA/jogador.vimba"
momentos "$PASTA/jogador.txt" | tee "$PASTA/momentos.txt"
grep -q '^meal ' "$PASTA/momentos.txt" && grep -q '^transit ' "$PASTA/momentos.txt" || falha "the player's run lacks a meal or a transit"
inicia "$PASTA/jogador_visto.txt" --assiste jogador.vimba
xdotool key v v
e2e_espera_fim 60
[ "$STATUS" = 0 ] || falha "the player's run's showing ended with status $STATUS"
cmp "$PASTA/jogador.txt" "$PASTA/jogador_visto.txt" || falha "the player's run's pictures differ:
$(diff "$PASTA/jogador.txt" "$PASTA/jogador_visto.txt" | head -n 6)"
echo ok
