# The replay's file type on a test desktop (GNOME's lookups, through gio, in a scratch home): the
# unpacked package's MIME type and desktop entry, their databases made as the system's triggers
# make them; a replay is recognised by its extension and by its magic alone, and the game's entry
# is the default application for it.
set -uo pipefail
: "${VIMBA_DEB:?}"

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
echo ok
