# The tables after a run, in the real window: a first run enters the (empty) table, the window
# asks for a name, a typed one is kept in vimba.tab, the table screen shows the run and Enter
# plays its replay in the viewer; a second run's prompt comes pre-filled with that name and Esc
# keeps it; --tabelas prints both runs under it.
source "$(dirname "$0")/e2e.sh"

# Waits up to 20 s for vimba.tab to hold a line matching the regex.
espera_linha() {
  local prazo=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$prazo" ]; do
    grep -q -P "$1" "$PASTA/vimba.tab" 2>/dev/null && return 0
    sleep 0.1
  done
  falha "vimba.tab has no line matching $1: $(cut -c1-120 "$PASTA/vimba.tab" 2>/dev/null)"
}


e2e_prepara
unset VIMBA_SEM_TELA_TABELAS

# 1. The first run: a name typed replaces the pre-filled default (ASCII: xdotool types other
# letters by remapping a key for a moment, which the library may read before or after the remap;
# the accented letters' rules are the unit tests').
e2e_ate_o_nome
espera_linha '^partida\t.*\tJogador\t'   # entered at once, under the default, before any answer
xdotool type --delay 60 'Ze Lima'
xdotool key Return
espera_linha '^nome\tZe Lima$'
espera_linha '^partida\t[0-9TZ:-]+\tlivre\t-\t[0-9]+\t[0-9]+\t[0-9]+\tZe Lima\tU1ZJTUJBUho'
# The table screen: Enter watches the marked run, the viewer's title shows; Esc gives the table back.
e2e_espera_titulo '^Space Vimba - tabelas$'
xdotool key Return
e2e_espera_titulo '^Space Vimba - replay'
e2e_segura Escape 300   # the viewer looks at Esc held, once a frame
e2e_espera_titulo '^Space Vimba - tabelas$'
xdotool key Escape
e2e_espera_fim 20
[ "$STATUS" = 0 ] || falha "the first game ended with status $STATUS"
echo "first run: entered as 'Ze Lima', watched from the table screen"

# 2. The second run: the prompt comes pre-filled with the last name; Esc keeps it.
rm -f "$PASTA/mensagem.txt"
e2e_ate_o_nome
xdotool key Escape
e2e_espera_titulo '^Space Vimba - tabelas$'
xdotool key Escape
e2e_espera_fim 20
[ "$STATUS" = 0 ] || falha "the second game ended with status $STATUS"
n=$(grep -c -P '^partida\t.*\tZe Lima\t' "$PASTA/vimba.tab")
[ "$n" = 2 ] || falha "vimba.tab holds $n runs under 'Ze Lima': $(cut -c1-100 "$PASTA/vimba.tab")"

# 3. --tabelas prints both runs in the all-time table, for scripts.
(cd "$PASTA" && "$VIMBA_BIN" --tabelas) >"$PASTA/tabelas.txt" 2>"$PASTA/erros.txt" || falha "--tabelas failed"
[ "$(grep -c -P '^[12]\tZe Lima\t[0-9]+\t[0-9]+\t00:0[0-9]\t' "$PASTA/tabelas.txt")" = 2 ] ||
  falha "--tabelas printed: $(cat "$PASTA/tabelas.txt")"
head -n 1 "$PASTA/tabelas.txt" | grep -qx 'Melhores de todos os tempos' || falha "--tabelas' title: $(head -n 1 "$PASTA/tabelas.txt")"
echo "second run: Esc kept the pre-filled name; --tabelas lists both"
