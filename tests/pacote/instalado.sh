# The package unpacked into a scratch root and played through its launcher, with a scratch HOME
# and no XDG_DATA_HOME: the window opens, Esc ends the run with status 0 and the record lands in
# ~/.local/share/space-vimba; a second run (started by name, from PATH) shows that record; the
# music finds its instruments in the installed layout; the window's class is the desktop entry's
# StartupWMClass; options reach the game and F11's choice is kept in the player's folder; the
# game's own failures pass through; a folder that cannot be made stops the launcher with a clear
# message and status 1.
: "${VIMBA_DEB:?}"
source "$(dirname "$0")/../janela/e2e.sh"

RAIZ=$(mktemp -d "${TMPDIR:-/tmp}/vimba-raiz-XXXXXX")
trap 'e2e_limpa; rm -rf "$RAIZ"' EXIT
dpkg-deb -x "$VIMBA_DEB" "$RAIZ" || falha "dpkg-deb -x failed"
LANCADOR=$RAIZ/usr/games/space-vimba
DADOS=$RAIZ/usr/share/games/space-vimba/vimba.dat
PATCHES=$RAIZ/usr/lib/games/space-vimba/patches.dat
export VIMBA_BIN=$LANCADOR
unset XDG_DATA_HOME ALLEGRO
PICO_MUSICA=2000  # peak distance from silence that only the music reaches in a one-frame run

# Exact bytes of a text, for messages.
bytes() { printf '%s' "$1" | od -An -c | tr -s ' '; }

# Sends the game's sound of this HOME into a raw capture file ($CAPTURA).
captura_som() {
  CAPTURA=$PASTA/captura.raw
  printf 'pcm.!default { type file; slave.pcm "nullout"; file "%s"; format "raw" }\npcm.nullout { type null }\n' \
    "$CAPTURA" >"$HOME/.asoundrc"
}

# Peak distance from silence (32768) of the unsigned 16-bit samples in the capture; 0 when silent.
pico() {
  [ -s "$CAPTURA" ] || falha "no sound capture: was sound installed?"
  od -An -v -t u2 -w2 "$CAPTURA" | awk '{ d = $1 - 32768; if (d < 0) d = -d; if (d > m) m = d } END { print m + 0 }'
}

# A run of one frame: Esc held from the moment the window shows. The snake takes one step and
# eats only if a food item lay just there, so its length, $CORRIDA, is 5 or (rarely) 9.
corrida_de_um_quadro() {
  rm -f "$PASTA/mensagem.txt" "${CAPTURA:-}"
  e2e_inicia
  xdotool keydown Escape
  e2e_espera_fim 20
  xdotool keyup Escape
  [ "$STATUS" = 0 ] || falha "exit status $STATUS: $(cat "$PASTA/erros.txt")"
  CORRIDA=$(e2e_mensagem | grep -o -E '[0-9]+' | head -n 1)
  [ "$CORRIDA" = 5 ] || [ "$CORRIDA" = 9 ] || falha "run of length '$CORRIDA': $(bytes "$(e2e_mensagem)")"
}

# A one-frame run in which nothing was eaten (up to three tries), so that no effect played: the
# capture then holds the music alone. Sets PICO, and MAIOR: the longest of the tries, which is
# the record they leave (a try that ate leaves 9 for the next to stay below).
corrida_so_musica() {
  local tentativa
  MAIOR=0
  for tentativa in 1 2 3; do
    corrida_de_um_quadro
    [ "$CORRIDA" -gt "$MAIOR" ] && MAIOR=$CORRIDA
    if [ "$CORRIDA" = 5 ]; then
      PICO=$(pico)
      return 0
    fi
    echo "(the snake ate in its one frame: once more)"
  done
  falha "the snake ate in three one-frame runs"
}

# The record messages of the game.
msg_recorde() { printf "Voce quebrou um novo recorde !!  \n\n O tamanho maximo agora e'  %d.   \n" "$1"; }
msg_fim() { printf "Seu recorde nessa partida foi  %d.  \n\n    O tamanho maximo e'  %d.   \n" "$1" "$2"; }

echo "-- first run: Esc held once the picture is up"
e2e_prepara /nenhum/vimba.dat  # the scratch folder has no data file: the launcher brings its own
captura_som
PESSOAL=$HOME/.local/share/space-vimba
e2e_inicia
# The running window's X11 class is the one the desktop entry names, so docks match the two.
classe=$(sed -n 's/^StartupWMClass=//p' "$RAIZ/usr/share/applications/space-vimba.desktop")
[ "$(xprop -id "$JANELA" WM_CLASS)" = "WM_CLASS(STRING) = \"$classe\", \"$classe\"" ] ||
  falha "window class $(xprop -id "$JANELA" WM_CLASS), desktop entry's StartupWMClass '$classe'"
e2e_espera_cores
e2e_segura Escape 200
e2e_espera_fim 20
[ "$STATUS" = 0 ] || falha "exit status $STATUS: $(cat "$PASTA/erros.txt")"
recorde=$(cat "$PESSOAL/vimba.hi" 2>/dev/null)
[[ "$recorde" =~ ^[0-9]+$ ]] && [ "$recorde" -ge 5 ] && [ $(((recorde - 5) % 4)) = 0 ] ||
  falha "record file $PESSOAL/vimba.hi holds '$recorde'"
[ "$(e2e_mensagem)" = "$(msg_recorde "$recorde")" ] || falha "message: $(bytes "$(e2e_mensagem)")"
[ -L "$PESSOAL/vimba.dat" ] && [ "$(readlink "$PESSOAL/vimba.dat")" = "$DADOS" ] ||
  falha "vimba.dat in the player's folder: $(ls -l "$PESSOAL/vimba.dat" 2>&1)"
# The record, the data file's link and the run's replays (the last run, and the record's run).
[ "$(cd "$PESSOAL" && ls -A | tr '\n' ' ')" = "recorde.vimba ultima.vimba vimba.dat vimba.hi vimba.tab " ] ||
  falha "player's folder holds: $(ls -A "$PESSOAL")"
[ ! -e "$PASTA/vimba.hi" ] || falha "the record was written in the folder the launcher was started from"
echo "record $recorde in $PESSOAL/vimba.hi"

echo "-- second run, by name from PATH: the stored record is read; a stale link is replaced"
# A record no one-frame run reaches, so the end message must show the stored one.
printf '21\n' >"$PESSOAL/vimba.hi"
ln -sfn /nenhum/vimba.dat "$PESSOAL/vimba.dat"
export PATH="$RAIZ/usr/games:$PATH" VIMBA_BIN=space-vimba
corrida_so_musica
export VIMBA_BIN=$LANCADOR
[ "$(e2e_mensagem)" = "$(msg_fim "$CORRIDA" 21)" ] || falha "second run's message: $(bytes "$(e2e_mensagem)")"
[ "$(cat "$PESSOAL/vimba.hi")" = 21 ] || falha "record file now holds $(cat "$PESSOAL/vimba.hi")"
[ "$(readlink "$PESSOAL/vimba.dat")" = "$DADOS" ] || falha "stale link left: $(readlink "$PESSOAL/vimba.dat")"
echo "music with the installed patch set: peak $PICO"
[ "$PICO" -gt "$PICO_MUSICA" ] || falha "the music was silent (peak $PICO): patches.dat not found"
rm -rf "$PASTA"

echo "-- options reach the game; the settings file lands in the player's folder"
e2e_prepara /nenhum/vimba.dat
(cd "$PASTA" && exec timeout 30 "$LANCADOR" --zoom 9) >"$PASTA/saida.txt" 2>"$PASTA/erros.txt"
STATUS=$?
[ "$STATUS" = 2 ] && grep -q 'uso: vimba' "$PASTA/erros.txt" || falha "--zoom 9: status $STATUS, $(cat "$PASTA/erros.txt")"
e2e_inicia
e2e_espera_cores
e2e_segura F11 200
for i in $(seq 1 100); do
  grep -qx 'tela_cheia = 1' "$HOME/.local/share/space-vimba/vimba.cfg" 2>/dev/null && break
  sleep 0.1
done
grep -qx 'tela_cheia = 1' "$HOME/.local/share/space-vimba/vimba.cfg" 2>/dev/null || falha "no settings file after F11"
e2e_segura Escape 200
e2e_espera_fim 20
[ "$STATUS" = 0 ] || falha "exit status $STATUS after full screen"
rm -rf "$PASTA"

echo "-- the same without patches.dat, and with XDG_DATA_HOME set: silence, record under it"
e2e_prepara /nenhum/vimba.dat
captura_som
mv "$PATCHES" "$RAIZ/patches.fora"
export XDG_DATA_HOME=$PASTA/xdg
corrida_so_musica
mv "$RAIZ/patches.fora" "$PATCHES"
unset XDG_DATA_HOME
echo "music without a patch set: peak $PICO"
[ "$PICO" = 0 ] || falha "sound without patches.dat (peak $PICO): the capture cannot tell the music"
[ "$(cat "$PASTA/xdg/space-vimba/vimba.hi" 2>/dev/null)" = "$MAIOR" ] || falha "no record of $MAIOR under XDG_DATA_HOME"
[ ! -e "$HOME/.local" ] || falha "~/.local was made although XDG_DATA_HOME was set"
rm -rf "$PASTA"

echo "-- the game's own failure passes through: no installed data file"
e2e_prepara /nenhum/vimba.dat
mv "$DADOS" "$RAIZ/dados.fora"
(cd "$PASTA" && exec timeout -k 5 30 "$LANCADOR") >"$PASTA/saida.txt" 2>"$PASTA/erros.txt"
STATUS=$?
mv "$RAIZ/dados.fora" "$DADOS"
[ "$STATUS" = 1 ] || falha "exit status $STATUS without the data file"
[ "$(e2e_mensagem)" = "$(printf 'O arquivo "vimba.dat" nao foi encontrado.   \n')" ] ||
  falha "message: $(bytes "$(e2e_mensagem)")"
rm -rf "$PASTA"

echo "-- folders that cannot be made"
# name | XDG_DATA_HOME ("-" unset) | HOME ("-" unset) | what stderr must say
for caso in \
  "under a file|@/arquivo|@/casa|nao foi possivel criar a pasta do recorde @/arquivo/space-vimba: cannot create directory .*: Not a directory" \
  "a file in its place|@/xdg|@/casa|nao foi possivel criar a pasta do recorde @/xdg/space-vimba: cannot create directory .*: File exists" \
  "no HOME|-|-|HOME nao esta definida: sem pasta para o recorde" \
  "relative XDG_DATA_HOME, no HOME|relativo|-|HOME nao esta definida: sem pasta para o recorde"; do
  IFS='|' read -r nome xdg casa esperado <<<"$caso"
  e2e_prepara /nenhum/vimba.dat
  : >"$PASTA/arquivo"
  mkdir -p "$PASTA/xdg" && : >"$PASTA/xdg/space-vimba"
  ambiente=(env -u XDG_DATA_HOME -u HOME LC_ALL=C)
  [ "$xdg" = - ] || ambiente+=("XDG_DATA_HOME=${xdg//@/$PASTA}")
  [ "$casa" = - ] || ambiente+=("HOME=${casa//@/$PASTA}")
  (cd "$PASTA" && exec "${ambiente[@]}" timeout -k 5 30 "$LANCADOR") >"$PASTA/saida.txt" 2>"$PASTA/erros.txt"
  STATUS=$?
  esperado=${esperado//@/$PASTA}
  [ "$STATUS" = 1 ] || falha "$nome: status $STATUS"
  grep -q -x -E "Space Vimba: $esperado" "$PASTA/erros.txt" || falha "$nome: stderr was: $(cat "$PASTA/erros.txt")"
  # On a desktop the same words show in a message box.
  [ "$(e2e_mensagem)" = "$(head -n 1 "$PASTA/erros.txt")" ] || falha "$nome: message box: $(e2e_mensagem)"
  [ ! -e "$PASTA/relativo" ] && [ ! -e "$PASTA/vimba.hi" ] || falha "$nome: something was made in the starting folder"
  echo "$nome: status 1, $(head -n 1 "$PASTA/erros.txt")"
  rm -rf "$PASTA"
done
echo ok
