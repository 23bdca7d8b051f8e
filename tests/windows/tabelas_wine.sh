# The tables after a run under Wine, from the players' zip: a run ended by Esc enters the empty
# table, the window comes back asking for a name, the name typed is kept in vimba.tab with the
# run, and Esc on the table screen ends the game with status 0.
source "$(dirname "$0")/wine.sh"
ZIP=$VIMBA_WINDOWS_BUILD/space-vimba-windows.zip
[ -f "$ZIP" ] || falha "$ZIP is not built: run tools/windows.sh"
janelas() { xdotool search --onlyvisible --name '^Space Vimba$' 2>/dev/null; }
tamanho() { xdotool getwindowgeometry "$1" 2>/dev/null | sed -n 's/^ *Geometry: //p'; }
mensagem() { sed -n 's/^.*trace:msgbox:MSGBOX_OnInit L"\(.*\)"$/\1/p' "$PASTA/saida.txt"; }

# Waits up to 30 s for a 640 x 480 window of the game other than $1; its id in $JANELA.
espera_jogo() {
  local i j
  for i in $(seq 1 300); do
    for j in $(janelas); do
      [ "$j" != "${1:-}" ] && [ "$(tamanho "$j")" = 640x480 ] && JANELA=$j && return 0
    done
    kill -0 "$WINE_PID" 2>/dev/null || falha "the game ended while a window was awaited"
    sleep 0.1
  done
  falha "no game window within 30 s"
}

wine_prepara
unset VIMBA_SEM_TELA_TABELAS
JOGO=$PASTA/jogo
unzip -q "$ZIP" -d "$JOGO" || falha "cannot unpack $ZIP"
(cd "$JOGO" && WINEDEBUG=-all,trace+msgbox exec wine vimba.exe) >"$PASTA/saida.txt" 2>&1 &
WINE_PID=$!
espera_jogo
xdotool mousemove 320 240 >/dev/null 2>&1
wine_espera_cores
primeira=$JANELA
xdotool keydown Escape
wine_caixa_mensagem
xdotool keyup Escape
wine_fecha_caixa
grep -q -P '^partida\t.*\tJogador\t' "$JOGO/vimba.tab" || falha "the run did not enter vimba.tab under the default name"
# The window comes back for the name, titled so once the prompt looks at the keys.
for i in $(seq 1 300); do
  JANELA=$(xdotool search --onlyvisible --name '^Space Vimba - (seu nome|your name)$' 2>/dev/null | head -n 1)
  [ -n "$JANELA" ] && break
  kill -0 "$WINE_PID" 2>/dev/null || falha "the game ended before asking for a name"
  sleep 0.1
done
[ -n "$JANELA" ] || falha "no name prompt within 30 s"
xdotool mousemove --window "$JANELA" 320 240 >/dev/null 2>&1
xdotool windowfocus --sync "$JANELA" >/dev/null 2>&1
xdotool type --delay 60 'Lia 2'
xdotool key Return
for i in $(seq 1 200); do
  grep -q -P '^nome\tLia 2$' "$JOGO/vimba.tab" && break
  sleep 0.1
done
grep -q -P '^partida\t.*\tLia 2\tU1ZJTUJBUho' "$JOGO/vimba.tab" || falha "vimba.tab: $(cut -c1-100 "$JOGO/vimba.tab")"
for i in $(seq 1 300); do
  xdotool search --onlyvisible --name '^Space Vimba - (tabelas|tables)$' >/dev/null 2>&1 && break
  sleep 0.1
done
xdotool key Escape
wine_espera 60
[ "$STATUS" = 0 ] || falha "the game ended with status $STATUS"
echo "entered as 'Lia 2' under Wine (first window $primeira, then $JANELA)"
