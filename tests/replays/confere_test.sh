# The golden runs (recorded in the real window by grava.sh) check natively: status 0 and the very
# report kept beside each. Together they hold wall crashes, a self-bite, portal transits, meals,
# pauses (P, an arrow, the window's focus lost, a P just after the millisecond counter's turn)
# and each way a run ends: Esc, the close button, a signal.
source "$(dirname "$0")/../janela/e2e.sh"
source "$(dirname "$0")/comum.sh"
e2e_prepara

total=""
for ouro in "$VIMBA_REPLAYS"/*.vimba; do
  nome=$(basename "$ouro" .vimba)
  confere "$ouro"
  [ "$STATUS" = 0 ] || falha "$nome: status $STATUS: $SAIDA $ERROS"
  [ "$SAIDA" = "$(cat "$VIMBA_REPLAYS/$nome.txt")" ] || falha "$nome: report differs:
$SAIDA
-- kept:
$(cat "$VIMBA_REPLAYS/$nome.txt")"
  echo "$SAIDA"
  total+="$SAIDA"$'\n'
done

# What the goldens hold together.
soma() { printf '%s' "$total" | sed -n "s/$1/\1/p" | awk '{s += $1} END {print s + 0}'; }
[ "$(soma '^Mortes: \([0-9]*\) no muro.*')" -gt 0 ] || falha "no wall crash in the goldens"
[ "$(soma '^Mortes: .*, \([0-9]*\) mordidas.*')" -gt 0 ] || falha "no self-bite in the goldens"
[ "$(soma '^.*portais: \([0-9]*\);.*')" -gt 0 ] || falha "no portal transit in the goldens"
[ "$(soma '^.*; comida: \([0-9]*\);.*')" -gt 0 ] || falha "no meal in the goldens"
[ "$(soma '^.*pausas: \([0-9]*\)$')" -gt 0 ] || falha "no pause in the goldens"
for fim in 'Esc' 'botao de fechar' 'sinal ou fim da sessao'; do
  printf '%s' "$total" | grep -q "; fim: $fim\$" || falha "no golden ends by: $fim"
done
echo ok
