# The Windows installer under Wine, in one scratch prefix: usage instalador.sh LE_ATALHO ESPERA_JOGO.
# - The installer is a 64-bit GUI program with the game's icon.
# - A silent install: the files, the Start-menu shortcut (target and working folder), no desktop
#   shortcut, the uninstall key's values, the .vimba replay associated with the game for this
#   user; the uninstaller a 64-bit GUI program with the icon.
# - The game started through the shortcut: its window; Esc held brings its end message, and while
#   that is up the installer and the uninstaller refuse (status 2) and change nothing; then
#   status 0 and vimba.hi in the install folder.
# - A second install (in Brazilian Portuguese) over a damaged one repairs it and keeps the record.
# - The registered quiet uninstall removes the files, the shortcut, the key and the association,
#   and keeps vimba.hi and the replays.
source "$(dirname "$0")/../windows/wine.sh"
: "${VIMBA_FONTE:?}"
LE_ATALHO=${1:?usage: instalador.sh LE_ATALHO ESPERA_JOGO}
ESPERA_JOGO=${2:?usage: instalador.sh LE_ATALHO ESPERA_JOGO}
SETUP=$VIMBA_WINDOWS_BUILD/space-vimba-setup.exe
CHAVE='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Space Vimba'
[ -f "$SETUP" ] || falha "$SETUP is not built: run tools/windows.sh"
[ -x "$LE_ATALHO" ] && [ -x "$ESPERA_JOGO" ] || falha "le_atalho and espera_jogo are not built"
VERSAO=$(sed -n 's/^project(vimba VERSION \([0-9.]*\) .*/\1/p' "$VIMBA_FONTE/CMakeLists.txt")
[ -n "$VERSAO" ] || falha "no version in CMakeLists.txt"
inicio=$(date +%s)

# A PE file is a 64-bit GUI program whose only icon is src/vimba.ico (the icon group read back
# holds the .ico's bytes; NSIS pads the resource with zeros).
confere_pe() {
  local tipo
  tipo=$(file -b "$1")
  [[ "$tipo" == "PE32+ executable (GUI) x86-64"* ]] || falha "$(basename "$1") is: $tipo"
  [ "$(wrestool -l -t 14 "$1" | wc -l)" = 1 ] || falha "$(basename "$1") has other icons: $(wrestool -l -t 14 "$1")"
  wrestool -x -t 14 "$1" | head -c "$(stat -c %s "$VIMBA_FONTE/src/vimba.ico")" |
    cmp -s - "$VIMBA_FONTE/src/vimba.ico" || falha "$(basename "$1")'s icon is not src/vimba.ico"
  echo "$(basename "$1"): $tipo, icon src/vimba.ico"
}

# Runs an installer or uninstaller and waits for it; $STATUS is its exit status.
executa() {
  wine_roda "$@"
  wine_espera 120
}

# Runs the installed uninstaller silently, as Apps & features does. It copies itself to the
# temporary folder as Un.exe and runs from there, so that its folder can go; $STATUS is the
# status of that copy, which espera_jogo waits for.
desinstala() {
  "$ESPERA_JOGO" Un.exe wine "$INST/uninstall.exe" /S &
  WINE_PID=$!
  wine_espera 120
}

# The values of the uninstall key as "name=value" lines (missing key: no lines, status 1).
chave() {
  wine reg query "$CHAVE" 2>/dev/null | tr -d '\r' |
    sed -n 's/^    \([A-Za-z]*\)    REG_[A-Z_]*    \(.*\)$/\1=\2/p;s/^    \([A-Za-z]*\)    REG_[A-Z_]*$/\1=/p'
}

# The replay's association as "name=value" lines: the extension's type and content type, the
# type's open command and icon (status 1 when the extension is not registered).
associacao() {
  local classes='HKCU\Software\Classes' linha
  linha=$(wine reg query "$classes\.vimba" /ve 2>/dev/null | tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p')
  [ -n "$linha" ] || return 1
  echo "extensao=$linha"
  echo "conteudo=$(wine reg query "$classes\.vimba" /v "Content Type" 2>/dev/null | tr -d '\r' | sed -n 's/^ *Content Type *REG_SZ *//p')"
  echo "comando=$(wine reg query "$classes\SpaceVimba.Replay\shell\open\command" /ve 2>/dev/null | tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p')"
  echo "icone=$(wine reg query "$classes\SpaceVimba.Replay\DefaultIcon" /ve 2>/dev/null | tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p')"
}

# One value of the key as read into $PASTA/chave.txt.
valor() {
  sed -n "s/^$1=//p" "$PASTA/chave.txt"
}

# A section's title with the seconds since the test began.
secao() {
  echo "-- $* ($(( $(date +%s) - inicio )) s)"
}

secao "the installer"
confere_pe "$SETUP"

secao "silent install"
wine_prepara
# Without Wine's menu builder, which mirrors every new shortcut into Linux menus at some cost.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
usuario=""
for d in "$WINEPREFIX"/drive_c/users/*; do
  [ "$(basename "$d")" = Public ] || usuario=$(basename "$d")
done
[ -n "$usuario" ] || falha "no user folder in the prefix"
CASA=$WINEPREFIX/drive_c/users/$usuario
# Wine links the user's desktop to the Linux home; this prefix gets a desktop of its own.
rm -f "$CASA/Desktop" && mkdir -p "$CASA/Desktop" || falha "cannot make the prefix's desktop"
INST=$CASA/AppData/Local/Programs/Space\ Vimba
INST_WIN="C:\\users\\$usuario\\AppData\\Local\\Programs\\Space Vimba"
ATALHO=$CASA/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/Space\ Vimba.lnk
# Wine takes the system's language from the locale: English here, Brazilian Portuguese later.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
executa "$SETUP" /S
[ "$STATUS" = 0 ] || falha "the silent install ended with status $STATUS"
arquivos=$(cd "$INST" && ls | tr '\n' ' ')
[ "$arquivos" = "LEIA-ME.txt LICENSE.txt uninstall.exe vimba.dat vimba.exe " ] || falha "the install folder holds: $arquivos"
cmp -s "$INST/vimba.exe" "$VIMBA_WINDOWS_BUILD/vimba.exe" || falha "vimba.exe is not the build's"
cmp -s "$INST/vimba.dat" "$VIMBA_FONTE/data/vimba.dat" || falha "vimba.dat is not data/vimba.dat"
sed 's/$/\r/' "$VIMBA_FONTE/LICENSE" | cmp -s - "$INST/LICENSE.txt" || falha "LICENSE.txt is not LICENSE with CRLF"
sed 's/$/\r/' "$VIMBA_FONTE/tools/LEIA-ME.txt" | cmp -s - "$INST/LEIA-ME.txt" || falha "LEIA-ME.txt is not tools/LEIA-ME.txt with CRLF"
[ -z "$(ls -A "$CASA/Desktop")" ] || falha "the desktop holds: $(ls -A "$CASA/Desktop")"
confere_pe "$INST/uninstall.exe"

"$LE_ATALHO" "$ATALHO" >"$PASTA/atalho.txt" || falha "no readable Start-menu shortcut"
cat "$PASTA/atalho.txt"
grep -qxF "target=$INST_WIN\\vimba.exe" "$PASTA/atalho.txt" || falha "the shortcut's target is wrong"
grep -qxF "workdir=$INST_WIN" "$PASTA/atalho.txt" || falha "the shortcut's working folder is wrong"
grep -qxF "description=Arcade snake game set in space" "$PASTA/atalho.txt" || falha "the shortcut's description is not in English"
# The daily run's shortcut beside it: the same game, with --diaria.
"$LE_ATALHO" "$(dirname "$ATALHO")/Space Vimba - daily run.lnk" >"$PASTA/diaria.txt" || falha "no readable daily run shortcut"
grep -qxF "target=$INST_WIN\vimba.exe" "$PASTA/diaria.txt" && grep -qxF "arguments=--diaria" "$PASTA/diaria.txt" &&
  grep -qxF "workdir=$INST_WIN" "$PASTA/diaria.txt" || falha "the daily run's shortcut: $(cat "$PASTA/diaria.txt")"

chave >"$PASTA/chave.txt" || falha "no uninstall key"
cat "$PASTA/chave.txt"
esperado=(
  "DisplayName=Space Vimba"
  "DisplayIcon=$INST_WIN\\vimba.exe,0"
  "DisplayVersion=$VERSAO"
  "Publisher=The Space Vimba developers"
  "InstallLocation=$INST_WIN"
  "UninstallString=\"$INST_WIN\\uninstall.exe\""
  "QuietUninstallString=\"$INST_WIN\\uninstall.exe\" /S"
  "NoModify=0x1"
  "NoRepair=0x1")
for linha in "${esperado[@]}"; do
  grep -qxF "$linha" "$PASTA/chave.txt" || falha "the key lacks $linha"
done
# A replay opens with the game: the extension names the type, whose open command is the
# installed game watching the file.
associacao >"$PASTA/associacao.txt" || falha "no file association for .vimba"
cat "$PASTA/associacao.txt"
for linha in "extensao=SpaceVimba.Replay" "conteudo=application/x-space-vimba-replay" \
  "comando=\"$INST_WIN\\vimba.exe\" --assiste \"%1\"" "icone=$INST_WIN\\vimba.exe,0"; do
  grep -qxF "$linha" "$PASTA/associacao.txt" || falha "the association lacks $linha"
done
# The size in KB: the folder's files, to a kilobyte (each file's rounding aside).
kb=$(( $(valor EstimatedSize) ))
bytes=$(cat "$INST"/* | wc -c)
(( kb * 1024 <= bytes && bytes < (kb + 6) * 1024 )) || falha "EstimatedSize $kb KB for $bytes bytes"

secao "the game from the Start-menu shortcut"
# `wine start` returns at once; espera_jogo adopts the game's process and ends with its status.
(WINEDEBUG=-all,trace+msgbox exec "$ESPERA_JOGO" vimba.exe wine start /unix "$ATALHO") >"$PASTA/saida.txt" 2>&1 &
JOGO_PID=$!
JANELA=""
for i in $(seq 1 300); do
  JANELA=$(janelas | head -n 1)
  [ -n "$JANELA" ] && break
  kill -0 "$JOGO_PID" 2>/dev/null || break
  sleep 0.1
done
[ -n "$JANELA" ] || falha "the game's window did not appear: $(cat "$PASTA/saida.txt")"
[ "$(tamanho "$JANELA")" = 640x480 ] || falha "client area: $(tamanho "$JANELA")"

secao "Esc held ends the game"
xdotool mousemove --window "$JANELA" 320 240 >/dev/null 2>&1
# The game sees no key during its fade-in (about 10 s under Wine): Esc is held again until the
# end message is traced.
for vez in $(seq 1 60); do
  xdotool keydown Escape sleep 0.5 keyup Escape
  for i in $(seq 1 10); do
    [ -n "$(mensagem)" ] && break 2
    sleep 0.1
  done
done
[ -n "$(mensagem)" ] || falha "Esc held did not end the game"
wine_caixa_mensagem "$JOGO_PID"

secao "while it runs (its end message up), the installer and the uninstaller refuse"
antes=$(cd "$INST" && stat -c '%n %s %y' *)
executa "$SETUP" /S
[ "$STATUS" = 2 ] || falha "the installer ended with status $STATUS while the game ran"
desinstala
[ "$STATUS" = 2 ] || falha "the uninstaller ended with status $STATUS while the game ran"
[ "$(cd "$INST" && stat -c '%n %s %y' *)" = "$antes" ] || falha "the install folder changed while the game ran"
[ -f "$ATALHO" ] || falha "the shortcut went while the game ran"
kill -0 "$JOGO_PID" 2>/dev/null || falha "the game ended"

wine_fecha_caixa
for i in $(seq 1 600); do
  kill -0 "$JOGO_PID" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$JOGO_PID" 2>/dev/null && falha "the game did not end"
wait "$JOGO_PID"
status=$?
[ "$status" = 0 ] || falha "the game ended with status $status"
recorde=$(cat "$INST/vimba.hi" 2>/dev/null)
[[ "$recorde" =~ ^[0-9]+$ ]] || falha "vimba.hi in the install folder holds '$recorde'"
echo "played: $vez Esc presses, message '$(mensagem)', record $recorde"

secao "a second install, in Brazilian Portuguese, repairs the program and keeps the record"
desinstalador=$(stat -c %y "$INST/uninstall.exe")
# A damaged install: the data file emptied, the read-me gone.
: >"$INST/vimba.dat"
rm "$INST/LEIA-ME.txt"
LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 wine "$SETUP" /S &
WINE_PID=$!
wine_espera 120
[ "$STATUS" = 0 ] || falha "the second install ended with status $STATUS"
[ "$(cat "$INST/vimba.hi")" = "$recorde" ] || falha "vimba.hi holds '$(cat "$INST/vimba.hi")' after the second install"
[ "$(stat -c %y "$INST/uninstall.exe")" != "$desinstalador" ] || falha "the second install did not write the program anew"
cmp -s "$INST/vimba.dat" "$VIMBA_FONTE/data/vimba.dat" || falha "the second install did not repair vimba.dat"
[ -f "$INST/LEIA-ME.txt" ] || falha "the second install did not put LEIA-ME.txt back"
"$LE_ATALHO" "$ATALHO" | grep -qxF "description=Jogo de cobrinha arcade no espaço" ||
  falha "the shortcut's description is not in Portuguese: $("$LE_ATALHO" "$ATALHO" | grep description)"
[ -f "$(dirname "$ATALHO")/Space Vimba - partida diária.lnk" ] && [ ! -e "$(dirname "$ATALHO")/Space Vimba - daily run.lnk" ] ||
  falha "the daily run's shortcut is not the Portuguese one alone: $(ls "$(dirname "$ATALHO")")"

secao "the quiet uninstall as registered"
chave >"$PASTA/chave.txt" || falha "no uninstall key after the second install"
comando=$(valor QuietUninstallString)
[ "$comando" = "\"$INST_WIN\\uninstall.exe\" /S" ] || falha "QuietUninstallString: $comando"
desinstala
[ "$STATUS" = 0 ] || falha "the uninstaller ended with status $STATUS"
arquivos=$(cd "$INST" && ls | tr '\n' ' ')
# The player's own files stay: the record and the replays of the runs played.
[ "$arquivos" = "recorde.vimba ultima.vimba vimba.hi vimba.tab " ] || falha "after the uninstall the install folder holds: $arquivos"
[ "$(cat "$INST/vimba.hi")" = "$recorde" ] || falha "vimba.hi changed in the uninstall"
[ ! -e "$ATALHO" ] || falha "the shortcut is still there"
[ -z "$(ls -A "$(dirname "$ATALHO")" | grep -i 'vimba')" ] || falha "the Start menu still holds: $(ls -A "$(dirname "$ATALHO")")"
chave >"$PASTA/chave.txt" && falha "the uninstall key is still there: $(cat "$PASTA/chave.txt")"
associacao >"$PASTA/associacao.txt" && falha "the .vimba association is still there: $(cat "$PASTA/associacao.txt")"
wine reg query 'HKCU\Software\Classes\SpaceVimba.Replay' >/dev/null 2>&1 && falha "the replay's file type is still there"
[ -z "$(ls -A "$CASA/Desktop")" ] || falha "the desktop holds: $(ls -A "$CASA/Desktop")"
echo "ok in $(( $(date +%s) - inicio )) s"
