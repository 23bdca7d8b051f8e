# A gamepad, as Linux gives it (the stand-in pad_falso: /dev/input/js0 is a FIFO the test writes
# the kernel's joystick events into): a tap of A pauses, one of Start resumes, the D-pad and the
# left stick each resume from the pause and turn the snake, Back held ends the run.
source "$(dirname "$0")/../janela/e2e.sh"
source "$(dirname "$0")/../janela/cobra.sh"
PAD=$VIMBA_BUILD/tests/pad_falso.so
[ -f "$PAD" ] || falha "$PAD is not built"

# One joystick event as printf's format: TYPE 1 a button, 2 an axis; NUMBER; VALUE
# (-32767..32767), in the kernel's 8 bytes (time, value, type, number), little-endian.
evento() {
  local v=$(( $3 & 0xffff ))
  printf '\\0\\0\\0\\0\\%03o\\%03o\\%03o\\%03o' $((v & 0xff)) $((v >> 8)) "$1" "$2"
}
# Waits S seconds inside the shell (read on a FIFO nobody writes), with no program started.
espera_aqui() { read -r -t "$1" -u 8 || true; }
# A button's tap: its press and release in one write, so the game reads both at once, as it does
# whenever a tap falls between two of its looks at the pad (a busy machine can hold them up for
# longer than a tap). It must still count: a driver that keeps only the last state it read sees
# the button never pressed.
botao() {
  printf "$(evento 1 "$1" 1)$(evento 1 "$1" 0)" >&7
}
# An axis pushed to VALUE and held for 150 ms, as a thumb does, then back to the middle. Both
# events are made before the push and the release is written by the shell itself, so that the
# hold is not stretched by programs started in between.
eixo() {
  local empurra solta
  empurra=$(evento 2 "$1" "$2")
  solta=$(evento 2 "$1" 0)
  printf "$empurra" >&7
  espera_aqui 0.15
  printf "$solta" >&7
}

e2e_prepara
prepara_cores
mkfifo "$PASTA/pad" "$PASTA/nada"
exec 7<>"$PASTA/pad" 8<>"$PASTA/nada"
cat >"$PASTA/bin/vimba_com_pad" <<EOS
#!/bin/sh
VIMBA_PAD_FIFO="$PASTA/pad" LD_PRELOAD="$PAD" exec "$VIMBA_BIN" "\$@"
EOS
chmod +x "$PASTA/bin/vimba_com_pad"
VIMBA_BIN=$PASTA/bin/vimba_com_pad
e2e_inicia
e2e_espera_cores

# A try the busy machine spoilt (the press after the run pronta saw: pausa_com_p) is made again,
# five in all, each counted.
for tentativa in 1 2 3 4 5; do
  pronta
  pausa_com_p "a$tentativa" botao 0 && break
  [ "$tentativa" = 5 ] && falha "A: five tries spoilt"
done
botao 7
espera_cobra anda start
echo "ok: A paused, Start resumed"

# Each steering control, from the pause: it resumes and turns the snake; A soon after stops it.
# The turn shows as cells off the row the snake stood in, in its head's column. A snake beside
# the portal, or a busy machine slow to take the shots (the snake then runs on past the five cells
# looked at, or is not seen standing), spoils a try; five are given to each, and each spoilt one
# is said.
while read -r nome numero valor sinal; do
  virou=""
  for vez in 1 2 3 4 5; do
    pronta
    botao 0
    espera_cobra para antes_$nome$vez
    read -r c0 r0 < <(sort -k2,2n -k1,1n "$PASTA/antes_$nome$vez.txt" | awk 'NR == 1 { r = $2 } $2 == r { c = $1 } END { print c, r }')
    eixo "$numero" "$valor"
    sleep 0.05
    botao 0
    if parada depois_$nome$vez; then
      if awk -v c="$c0" -v r="$r0" -v s="$sinal" '$1 == c && ($2 - r) * s > 0 && ($2 - r) * s <= 5 { n++ } END { exit !(n >= 2) }' \
          "$PASTA/depois_$nome$vez.txt"; then
        virou=$vez
        break
      fi
      botao 7
      espera_cobra anda segue_$nome$vez
    fi
    echo "$nome: try $vez spoiled: $(tr '\n' ' ' <"$PASTA/antes_$nome$vez.txt")/ $(tr '\n' ' ' <"$PASTA/depois_$nome$vez.txt")"
    sleep 0.5
  done
  [ -n "$virou" ] || falha "$nome never turned the snake"
  echo "ok: $nome resumed and turned the snake (try $virou)"
  botao 7
  espera_cobra anda fim_$nome
done <<'CONTROLES'
dpad_baixo 7 32767 1
alavanca_cima 1 -32767 -1
CONTROLES

# Back held ends the run, as Esc does.
aperta=$(evento 1 6 1)
printf "$aperta" >&7
e2e_espera_fim 20
[ "$STATUS" = 0 ] || falha "exit status $STATUS"
echo "ok: Back ended the run"
