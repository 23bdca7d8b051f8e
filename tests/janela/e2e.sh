# End-to-end helpers, sourced by the *_test.sh tests: the real game in a scratch folder, driven
# through its window on the virtual display that ./check provides.
#
#   e2e_prepara [datafile]   scratch folder $PASTA with the data file and a stand-in xmessage
#   e2e_inicia               starts the game there ($JOGO_PID) and waits for its window ($JANELA)
#   e2e_espera_cores         waits until the fade-in has brought the picture up
#   e2e_segura TECLA MS      holds a key (xdotool key name) for MS milliseconds
#   e2e_toque TECLA          a quick tap: down and up 5 ms apart in one xdotool run (the controls
#                            keep a tap shorter than a frame)
#   e2e_captura ARQ.png      screenshot of the game's window
#   e2e_espera_fim [S]       waits up to S seconds for the game to end; $STATUS is its exit status
#                            (one that outlives the limit is ended by its process id, and fails)
#   e2e_termina              ends the game by its process id: SIGTERM, then SIGKILL after 5 s
#   e2e_mensagem             prints the text the game showed in its message box
#   e2e_espera_titulo RE     waits up to 20 s for a window of the game titled as the regex says
#                            ($JANELA), the pointer over it
#   e2e_ate_o_nome           a short run ended by Esc held once the picture is up, until its
#                            message; then the name's prompt (a run that entered the tables)
#   falha TEXTO              reports a failure and ends the test, with the game's stderr and a
#                            screenshot of its window (the scratch folder is kept for a look)
set -uo pipefail

: "${VIMBA_FONTE:?}" "${VIMBA_BIN:?}"
CONVERT=/usr/bin/convert
JOGO_PID=""
JANELA=""
STATUS=""
ULTIMA_CAPTURA=""   # the last screenshot e2e_captura took
FALHOU=""

falha() {
  echo "FALHA: $*" >&2
  FALHOU=1
  [ -n "${PASTA:-}" ] && [ -d "$PASTA" ] || exit 1
  # The window as it is now, while the game still runs; else the last shot the test took.
  if [ -n "$JANELA" ] && [ -n "$JOGO_PID" ] && kill -0 "$JOGO_PID" 2>/dev/null &&
     timeout 10 import -window "$JANELA" "$PASTA/falha.png" 2>/dev/null; then
    echo "screenshot at the failure: $PASTA/falha.png" >&2
  elif [ -n "$ULTIMA_CAPTURA" ] && [ -f "$ULTIMA_CAPTURA" ]; then
    echo "last screenshot: $ULTIMA_CAPTURA" >&2
  fi
  if [ -s "$PASTA/erros.txt" ]; then
    echo "the game's stderr ($PASTA/erros.txt):" >&2
    tail -n 30 "$PASTA/erros.txt" | sed 's/^/  | /' >&2
  else
    echo "the game's stderr: empty" >&2
  fi
  echo "scratch folder kept: $PASTA" >&2
  exit 1
}

# Ends the game by its process id, never waiting on it unbounded: SIGTERM, then SIGKILL for a game
# that outlives it by 5 s (hung, say, in a signal handler); $STATUS is how it ended.
e2e_termina() {
  [ -n "$JOGO_PID" ] || return 0
  local i
  kill "$JOGO_PID" 2>/dev/null
  for i in $(seq 1 50); do
    kill -0 "$JOGO_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$JOGO_PID" 2>/dev/null && kill -KILL "$JOGO_PID" 2>/dev/null
  wait "$JOGO_PID" 2>/dev/null
  STATUS=$?
  JOGO_PID=""
}

# The keys the tests hold down (e2e_segura, or keydown until the game ends). The shared display
# runs with -noreset, so a key left down by a test that stopped mid-hold would stay down for the
# tests after it: every test lets them go as it ends.
E2E_TECLAS_SEGURADAS=(Escape p m Left Right Up Down)

e2e_limpa() {
  e2e_termina
  [ -n "${DISPLAY:-}" ] && xdotool keyup "${E2E_TECLAS_SEGURADAS[@]}" >/dev/null 2>&1
  [ -n "${PASTA:-}" ] && [ -z "${VIMBA_MANTEM:-}$FALHOU" ] && rm -rf "$PASTA"
}
trap e2e_limpa EXIT

e2e_prepara() {
  PASTA=$(mktemp -d "${TMPDIR:-/tmp}/vimba-e2e-XXXXXX")
  mkdir -p "$PASTA/bin" "$PASTA/casa"
  local dados=${1:-$VIMBA_FONTE/data/vimba.dat}
  [ -n "$dados" ] && [ -e "$dados" ] && cp "$dados" "$PASTA/vimba.dat"
  # The library shows its message box by running xmessage; this one records the text and
  # answers "OK" (status 101) at once.
  cat >"$PASTA/bin/xmessage" <<EOS
#!/bin/sh
for a; do ultimo=\$a; done
printf '%s' "\$ultimo" > "$PASTA/mensagem.txt"
exit 101
EOS
  chmod +x "$PASTA/bin/xmessage"
  export PATH="$PASTA/bin:$PATH"
  # A home of its own: no player's settings, and no sound card needed.
  export HOME="$PASTA/casa"
  # A run that enters the tables asks for a name after its message: only the tables' own tests
  # answer it; the others end as the game did before the tables.
  export VIMBA_SEM_TELA_TABELAS=1
}

E2E_PRAZO_JANELA=20   # seconds a started game has to show its window

e2e_inicia() {
  (cd "$PASTA" && exec "$VIMBA_BIN") >"$PASTA/saida.txt" 2>"$PASTA/erros.txt" &
  JOGO_PID=$!
  JANELA=""
  local prazo=$((SECONDS + E2E_PRAZO_JANELA))
  while [ "$SECONDS" -lt "$prazo" ]; do
    JANELA=$(xdotool search --onlyvisible --pid "$JOGO_PID" --name '^Space Vimba$' 2>/dev/null | head -n 1)
    [ -n "$JANELA" ] && break
    if ! kill -0 "$JOGO_PID" 2>/dev/null; then
      wait "$JOGO_PID"
      STATUS=$?
      JOGO_PID=""
      falha "the game ended (status $STATUS) before its window appeared"
    fi
    sleep 0.1
  done
  [ -n "$JANELA" ] || falha "the game's window did not appear within $E2E_PRAZO_JANELA s"
  # Keyboard focus follows the pointer on a bare X server: keep the pointer over the game. Not
  # --sync: it waits for a motion, and a pointer already there (left by the test before, on a
  # display that no longer resets) never moves, so the wait never ended and the keys that
  # followed came seconds late (a one-frame run went on for 218 frames).
  xdotool mousemove 320 240 >/dev/null 2>&1
}

e2e_captura() {
  import -window "$JANELA" "$1" 2>/dev/null || falha "screenshot failed"
  ULTIMA_CAPTURA=$1
}

# Mean brightness (0..1) of a screenshot.
e2e_brilho() {
  "$CONVERT" "$1" -colorspace Gray -format '%[fx:mean]' info:
}

e2e_espera_cores() {
  local i anterior="" agora
  for i in $(seq 1 100); do
    e2e_captura "$PASTA/cores.png"
    agora=$(e2e_brilho "$PASTA/cores.png")
    # Brightness stops rising once the fade-in is over.
    if [ -n "$anterior" ] && awk -v a="$anterior" -v b="$agora" 'BEGIN{exit !(b > 0.02 && b - a < 0.002 && a - b < 0.002)}'; then
      return 0
    fi
    anterior=$agora
    sleep 0.1
  done
  falha "the picture never came up"
}

e2e_segura() {
  xdotool keydown "$1"
  sleep "$(awk -v ms="$2" 'BEGIN{print ms/1000}')"
  xdotool keyup "$1"
}

e2e_toque() {
  xdotool keydown "$1" sleep 0.005 keyup "$1"
}

e2e_espera_fim() {
  local limite=${1:-20} i
  for i in $(seq 1 $((limite * 10))); do
    kill -0 "$JOGO_PID" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$JOGO_PID" 2>/dev/null; then
    e2e_termina
    falha "the game did not end within $limite s (ended by its process id: status $STATUS)"
  fi
  wait "$JOGO_PID"
  STATUS=$?
  JOGO_PID=""
}

e2e_mensagem() {
  cat "$PASTA/mensagem.txt" 2>/dev/null
}

e2e_espera_titulo() {
  local prazo=$((SECONDS + 20)) w
  JANELA=""
  while [ "$SECONDS" -lt "$prazo" ]; do
    JANELA=$(xdotool search --onlyvisible --pid "$JOGO_PID" --name "$1" 2>/dev/null | head -n 1)
    if [ -n "$JANELA" ]; then
      xdotool mousemove 320 240 >/dev/null 2>&1
      return 0
    fi
    kill -0 "$JOGO_PID" 2>/dev/null || falha "the game ended while waiting for a window titled $1"
    sleep 0.1
  done
  # What the game shows instead: its windows and their titles, and the whole screen.
  for w in $(xdotool search --pid "$JOGO_PID" '' 2>/dev/null); do
    echo "the game's window $w: '$(xdotool getwindowname "$w" 2>/dev/null)'" >&2
  done
  import -window root "$PASTA/tela.png" 2>/dev/null && echo "the screen: $PASTA/tela.png" >&2
  falha "no window titled $1 within 20 s"
}

e2e_ate_o_nome() {
  rm -f "$PASTA/mensagem.txt"
  e2e_inicia
  e2e_espera_cores
  xdotool keydown Escape
  local prazo=$((SECONDS + 20))
  until [ -s "$PASTA/mensagem.txt" ] || [ "$SECONDS" -ge "$prazo" ]; do sleep 0.1; done
  xdotool keyup Escape
  [ -s "$PASTA/mensagem.txt" ] || falha "Esc held did not end the run within 20 s"
  # The window comes back for the name, titled so once the prompt has looked at the keys.
  e2e_espera_titulo '^Space Vimba - seu nome$'
}
