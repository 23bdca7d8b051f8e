# The replay's file type on a test desktop (GNOME's lookups, through gio, in a scratch home): the
# unpacked package's MIME type and desktop entry, their databases made as the system's triggers
# make them; a replay is recognised by its extension and by its magic alone, and the game's entry
# is the default application for it.
set -uo pipefail
: "${VIMBA_DEB:?}" "${VIMBA_FONTE:?}"

falha() {
  echo "FALHA: $*" >&2
  exit 1
}

RAIZ=$(mktemp -d "${TMPDIR:-/tmp}/vimba-tipo-XXXXXX")
trap 'rm -rf "$RAIZ"' EXIT
dpkg-deb -x "$VIMBA_DEB" "$RAIZ/raiz" || falha "dpkg-deb -x failed"
update-mime-database "$RAIZ/raiz/usr/share/mime" || falha "update-mime-database"
update-desktop-database "$RAIZ/raiz/usr/share/applications" || falha "update-desktop-database"
CASA=$RAIZ/casa
mkdir -p "$CASA"
# The first bytes of a replay (its magic and format version), under the extension and without it.
printf 'SVIMBAR\032\001\000' >"$CASA/corrida.vimba"
cp "$CASA/corrida.vimba" "$CASA/sem_extensao"
printf 'not a replay\n' >"$CASA/outro.vimba.txt"

# xdg-mime as a GNOME session would run it, seeing the package's share folder before the system's.
no_desktop() {
  env -i PATH=/usr/bin:/bin HOME="$CASA" XDG_DATA_HOME="$CASA/.local/share" XDG_CONFIG_HOME="$CASA/.config" \
    XDG_DATA_DIRS="$RAIZ/raiz/usr/share:/usr/share" XDG_CURRENT_DESKTOP=GNOME "$@"
}

tipo=application/x-space-vimba-replay
for f in corrida.vimba sem_extensao; do
  achado=$(no_desktop xdg-mime query filetype "$CASA/$f")
  echo "$f: $achado"
  [ "$achado" = "$tipo" ] || falha "$f is taken as '$achado', not $tipo"
done
achado=$(no_desktop xdg-mime query filetype "$CASA/outro.vimba.txt")
[ "$achado" != "$tipo" ] || falha "a text file is taken as a replay"
padrao=$(no_desktop xdg-mime query default "$tipo")
echo "default: $padrao"
[ "$padrao" = space-vimba.desktop ] || falha "the default application for $tipo is '$padrao'"

# Opened as a file manager opens it: the entry's Exec runs the launcher with the file, which shows
# it. A stand-in xmessage keeps the end message. The run (395 frames) is sped up with V twice.
mkdir -p "$CASA/bin"
cat >"$CASA/bin/xmessage" <<EOS
#!/bin/sh
for a; do ultimo=\$a; done
printf '%s' "\$ultimo" > "$CASA/mensagem.txt"
exit 101
EOS
chmod +x "$CASA/bin/xmessage"
cp "$VIMBA_FONTE/tests/replays/sinal.vimba" "$CASA/corrida sinal.vimba"
env -i PATH="$CASA/bin:$RAIZ/raiz/usr/games:/usr/bin:/bin" HOME="$CASA" XDG_DATA_HOME="$CASA/.local/share" \
  XDG_CONFIG_HOME="$CASA/.config" XDG_DATA_DIRS="$RAIZ/raiz/usr/share:/usr/share" XDG_CURRENT_DESKTOP=GNOME \
  DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}" gio open "$CASA/corrida sinal.vimba" || falha "gio open failed"
janela=""
for i in $(seq 1 100); do
  janela=$(xdotool search --onlyvisible --name '^Space Vimba - replay' 2>/dev/null | head -n 1)
  [ -n "$janela" ] && break
  sleep 0.1
done
[ -n "$janela" ] || falha "no window showing the replay after 10 s"
xdotool mousemove 320 240 key v v
for i in $(seq 1 600); do
  [ -s "$CASA/mensagem.txt" ] && break
  sleep 0.1
done
[ -s "$CASA/mensagem.txt" ] || falha "the replay's showing did not end within 60 s"
echo "message: $(cat "$CASA/mensagem.txt")"
grep -q "Tamanho maximo: 9;" "$CASA/mensagem.txt" || falha "the showing did not reach the kept run's end"
for i in $(seq 1 100); do
  xdotool search --name '^Space Vimba' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --name '^Space Vimba' >/dev/null 2>&1 && falha "the game's window outlived its end message"
[ ! -e "$CASA/.local/share/space-vimba/vimba.hi" ] || falha "watching wrote a record"
echo ok
