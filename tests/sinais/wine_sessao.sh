# vimba.exe under Wine, its session ended (wineboot --end-session sends every window
# WM_QUERYENDSESSION and WM_ENDSESSION, as Windows does at a logout or shutdown) while a run beats a
# stored record of 3: the record is stored, no message box is shown, and the game ends.
source "$(dirname "$0")/../windows/wine.sh"
ZIP=$VIMBA_WINDOWS_BUILD/space-vimba-windows.zip
CONVERT=/usr/bin/convert
[ -f "$ZIP" ] || falha "$ZIP is not built: run tools/windows.sh"

wine_prepara
JOGO=$PASTA/jogo
unzip -q "$ZIP" -d "$JOGO" || falha "cannot unpack $ZIP"
printf '3' >"$JOGO/vimba.hi"
# Wine traces the text of each message box it shows into saida.txt.
(cd "$JOGO" && WINEDEBUG=-all,trace+msgbox exec wine vimba.exe) >"$PASTA/saida.txt" 2>&1 &
WINE_PID=$!
JANELA=""
for i in $(seq 1 300); do
  JANELA=$(xdotool search --onlyvisible --name '^Space Vimba$' 2>/dev/null | head -n 1)
  [ -n "$JANELA" ] && break
  kill -0 "$WINE_PID" 2>/dev/null || break
  sleep 0.1
done
[ -n "$JANELA" ] || falha "the game's window did not appear"
# The fade-in (about 10 s under Wine) over: the mean brightness stops rising.
anterior=""
for i in $(seq 1 300); do
  import -window "$JANELA" -depth 8 "$PASTA/cores.png" 2>/dev/null || falha "screenshot failed"
  agora=$("$CONVERT" "$PASTA/cores.png" -colorspace Gray -format '%[fx:mean]' info:)
  if [ -n "$anterior" ] && awk -v a="$anterior" -v b="$agora" 'BEGIN{exit !(b > 0.02 && b - a < 0.002 && a - b < 0.002)}'; then
    break
  fi
  anterior=$agora
  sleep 0.1
done
sleep 1
inicio=$(date +%s%N)
timeout -k 5 60 wineboot --end-session >"$PASTA/wineboot.txt" 2>&1
echo "wineboot --end-session: status $? after $(( ($(date +%s%N) - inicio) / 1000000 )) ms"
wine_espera 30
echo "the game ended $(( ($(date +%s%N) - inicio) / 1000000 )) ms after the session's end began, status $STATUS"
recorde=$(cat "$JOGO/vimba.hi" 2>/dev/null)
[[ "$recorde" =~ ^[0-9]+$ ]] && [ "$recorde" -ge 5 ] && [ $(((recorde - 5) % 4)) = 0 ] ||
  falha "vimba.hi holds '$recorde' after the session's end"
grep -q 'trace:msgbox' "$PASTA/saida.txt" && falha "a message box at the session's end: $(grep 'trace:msgbox' "$PASTA/saida.txt")"
echo "ok: record $recorde stored"
