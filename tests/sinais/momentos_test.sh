# SIGTERM at the moments that matter: the process ends within 3 s, with status 0 and no message
# box, and the record file holds its old value or the run's, never anything else.
#   start-up     the window open, start-up held where the sound is brought up (ALSA's ~/.asoundrc
#                a pipe the test has not yet fed); the data file's check and load still follow: the
#                game ends once start-up is done, without a run, and makes no record file
#                (a second SIGTERM there ends it at once, by the signal: status 143)
#   fade-in      the new game's fade-in
#   pause        P tapped with the snake free on the field, and the pause seen taken (the snake
#                standing in its cells)
#   portal       the first frame of a portal transit, reached by the scripted player in the game
#                built with the hook that signals itself there (no_portal.cpp)
#   message box  the end message up (a stand-in xmessage that stays): the box goes with the game,
#                and the record was stored before it
source "$(dirname "$0")/comum.sh"
source "$(dirname "$0")/../janela/cobra.sh"
JOGADOR=${VIMBA_JOGADOR:-$VIMBA_BUILD/tests/jogador}
NO_PORTAL=${VIMBA_NO_PORTAL:-$VIMBA_BUILD/tests/sinais/vimba_sinal_no_portal}
JOGO=$VIMBA_BIN
JOGADOR_PID=""
trap '[ -n "$JOGADOR_PID" ] && kill "$JOGADOR_PID" 2>/dev/null; e2e_limpa' EXIT

# Mean brightness of the window now.
brilho_agora() {
  e2e_captura "$PASTA/agora.png"
  e2e_brilho "$PASTA/agora.png"
}

# Waits until the picture is lit and brightening: the fade-in is under way.
espera_fade_in() {
  local i anterior=0 agora
  for i in $(seq 1 200); do
    agora=$(brilho_agora)
    awk -v a="$anterior" -v b="$agora" 'BEGIN{exit !(a > 0.001 && b > a + 0.001)}' && return 0
    anterior=$agora
  done
  falha "no fade-in seen"
}

# Waits until start-up, the window open, waits in opening the pipe ~/.asoundrc as it brings the
# sound up (the kernel names that wait wait_for_partner).
espera_cano() {
  local i
  for i in $(seq 1 100); do
    [ "$(cat "/proc/$JOGO_PID/wchan" 2>/dev/null)" = wait_for_partner ] && return 0
    sleep 0.1
  done
  falha "$momento: the game never waited on the pipe"
}

# The common checks after a SIGTERM: status $1 (default 0), no message box, the record file as
# it was ($2) or the run's.
confere() {
  [ "$STATUS" = "${1:-0}" ] || falha "$momento: status $STATUS; stderr: $(grep -v '^ALSA' "$PASTA/erros.txt" | tail -n 3)"
  [ ! -e "$PASTA/mensagem.txt" ] || falha "$momento: a message box after the signal: $(e2e_mensagem)"
  confere_recorde_velho_ou_da_partida "$2"
  echo "$momento: ended $DURACAO_MS ms after the signal, status $STATUS, record file $(cat "$PASTA/vimba.hi" 2>/dev/null || echo absent)"
}

momento="start-up"
e2e_prepara
mkfifo "$HOME/.asoundrc"
e2e_inicia
espera_cano
desde=$(agora_ns)
kill -TERM "$JOGO_PID"
espera_sinal_tomado
# The sound's configuration comes through the pipe: no sound; a file from then on.
exec 3>"$HOME/.asoundrc"
rm "$HOME/.asoundrc"
printf 'pcm.!default { type null }\n' >&3
exec 3>&-
espera_fim_ms "$LIMITE_MS" "$desde"
confere 0 none
[ ! -e "$PASTA/vimba.hi" ] || falha "$momento: a record file was made by a run never played"
rm -rf "$PASTA"

momento="fade-in"
e2e_prepara
printf '3\n' >"$PASTA/vimba.hi"
e2e_inicia
espera_fade_in
desde=$(agora_ns)
kill -TERM "$JOGO_PID"
espera_fim_ms "$LIMITE_MS" "$desde"
confere 0 3
rm -rf "$PASTA"

momento="start-up, SIGTERM twice"
e2e_prepara
mkfifo "$HOME/.asoundrc"
e2e_inicia
espera_cano
kill -TERM "$JOGO_PID"
espera_sinal_tomado
desde=$(agora_ns)
kill -TERM "$JOGO_PID"
espera_fim_ms 1000 "$desde"
confere 143 none
rm -rf "$PASTA"

momento="pause"
e2e_prepara
prepara_cores
printf '3\n' >"$PASTA/vimba.hi"
e2e_inicia
e2e_espera_cores
# The snake whole on the field with free way ahead, then P: a try the busy machine spoilt
# (pausa_com_p) is made again, five in all, each counted.
for tentativa in 1 2 3 4 5; do
  pronta
  pausa_com_p "pausa$tentativa" && break
  [ "$tentativa" = 5 ] && falha "$momento: five tries spoilt"
done
echo "$momento: paused at try $tentativa"
desde=$(agora_ns)
kill -TERM "$JOGO_PID"
espera_fim_ms "$LIMITE_MS" "$desde"
confere 0 3
rm -rf "$PASTA"

momento="portal"
[ -x "$NO_PORTAL" ] || falha "$NO_PORTAL is not built"
[ -x "$JOGADOR" ] || falha "the player is not built: $JOGADOR"
VIMBA_BIN=$NO_PORTAL
e2e_prepara
printf '3\n' >"$PASTA/vimba.hi"
e2e_inicia
"$JOGADOR" --dados "$PASTA/vimba.dat" --janela "$JANELA" --prazo 60 >"$PASTA/jogador.txt" 2>&1 &
JOGADOR_PID=$!
for i in $(seq 1 900); do
  [ -s "$PASTA/sinal.txt" ] && break
  kill -0 "$JOGO_PID" 2>/dev/null || break
  sleep 0.1
done
[ -s "$PASTA/sinal.txt" ] || falha "$momento: the snake never reached the portal: $(tail -n 3 "$PASTA/jogador.txt")"
espera_fim_ms "$LIMITE_MS" "$(cat "$PASTA/sinal.txt")"
confere 0 3
kill "$JOGADOR_PID" 2>/dev/null
wait "$JOGADOR_PID" 2>/dev/null
JOGADOR_PID=""
VIMBA_BIN=$JOGO
rm -rf "$PASTA"

momento="message box"
e2e_prepara
# A box that stays up until it is ended, as one nobody dismisses.
cat >"$PASTA/bin/xmessage" <<EOS
#!/bin/sh
for a; do ultimo=\$a; done
printf '%s' "\$ultimo" > "$PASTA/caixa.txt"
echo \$\$ > "$PASTA/caixa.pid"
exec sleep 60
EOS
e2e_inicia
e2e_espera_cores
e2e_segura Escape 200
for i in $(seq 1 200); do
  [ -s "$PASTA/caixa.pid" ] && break
  sleep 0.1
done
[ -s "$PASTA/caixa.pid" ] || falha "$momento: the end message box never came up"
caixa=$(cat "$PASTA/caixa.pid")
desde=$(agora_ns)
kill -TERM "$JOGO_PID"
espera_fim_ms "$LIMITE_MS" "$desde"
if kill -0 "$caixa" 2>/dev/null; then
  kill "$caixa"
  falha "$momento: the message box outlived the game"
fi
confere 0 none
comprimento_valido "$(cat "$PASTA/vimba.hi")" || falha "$momento: the record was not stored before the box"
echo ok
