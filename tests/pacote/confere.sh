# The built package itself: lintian finds no error and no warning, the desktop entry and the
# AppStream file validate, each file sits where the launcher and the library look for it, the
# dependencies come from the binary, the versions agree and the icons are the window icon's art.
set -uo pipefail
: "${VIMBA_FONTE:?}" "${VIMBA_BUILD:?}" "${VIMBA_DEB:?}"

falha() {
  echo "FALHA: $*" >&2
  exit 1
}

[ -f "$VIMBA_DEB" ] || falha "no package at $VIMBA_DEB"
RAIZ=$(mktemp -d "${TMPDIR:-/tmp}/vimba-pacote-XXXXXX")
trap 'rm -rf "$RAIZ"' EXIT
dpkg-deb -x "$VIMBA_DEB" "$RAIZ" || falha "dpkg-deb -x failed"
ID=invalid.spacevimba.space_vimba
campo() { dpkg-deb -f "$VIMBA_DEB" "$1"; }

echo "-- lintian"
lintian --fail-on error,warning --display-info "$VIMBA_DEB" 2>&1 | grep -v 'running with root privileges'
[ "${PIPESTATUS[0]}" = 0 ] || falha "lintian reports errors or warnings (above)"

echo "-- desktop entry and AppStream file"
desktop-file-validate "$RAIZ/usr/share/applications/space-vimba.desktop" || falha "desktop-file-validate"
appstreamcli validate --no-net "$RAIZ/usr/share/metainfo/$ID.metainfo.xml" || falha "appstreamcli validate"
grep -qx 'Categories=Game;ArcadeGame;' "$RAIZ/usr/share/applications/space-vimba.desktop" || falha "desktop entry's categories"
# Portuguese for every Portuguese desktop: each [pt_BR] key has a [pt] twin (a pt_PT menu falls back to
# [pt], never to [pt_BR]), Keywords among them; the metainfo's Portuguese summary and description.
ENTRADA=$RAIZ/usr/share/applications/space-vimba.desktop
grep -q '^Keywords\[pt_BR\]=' "$ENTRADA" || falha "desktop entry without Portuguese keywords"
while IFS= read -r linha; do
  grep -qxF "${linha/\[pt_BR\]=/[pt]=}" "$ENTRADA" || falha "desktop entry: no [pt] beside '$linha'"
done < <(grep '\[pt_BR\]=' "$ENTRADA")
for lingua in pt_BR pt; do
  for marca in summary p keyword caption; do
    grep -q "<$marca xml:lang=\"$lingua\">" "$RAIZ/usr/share/metainfo/$ID.metainfo.xml" ||
      falha "metainfo without a $lingua <$marca>"
  done
done
# Docks match the running window (X11 class space-vimba) to this entry.
grep -qx 'StartupWMClass=space-vimba' "$RAIZ/usr/share/applications/space-vimba.desktop" || falha "desktop entry's StartupWMClass"
# A replay opens with the game: the entry takes a file and names the replay's type.
grep -qx 'Exec=space-vimba %f' "$RAIZ/usr/share/applications/space-vimba.desktop" || falha "desktop entry's Exec"
# The entry's second action starts the daily run.
grep -qx 'Exec=space-vimba --diaria' "$RAIZ/usr/share/applications/space-vimba.desktop" || falha "desktop entry's daily run action"
grep -qx 'MimeType=application/x-space-vimba-replay;' "$RAIZ/usr/share/applications/space-vimba.desktop" ||
  falha "desktop entry's MimeType"
xmllint --noout "$RAIZ/usr/share/mime/packages/space-vimba.xml" || falha "the MIME type's file is not well formed"
# The screenshot the metainfo names is the one committed with the package's files.
imagem=$(sed -n 's:.*<image>\(.*\)</image>.*:\1:p' "$RAIZ/usr/share/metainfo/$ID.metainfo.xml")
[ -f "$VIMBA_FONTE/pacote/$(basename "$imagem")" ] || falha "screenshot $imagem is not pacote/$(basename "$imagem")"

echo "-- contents"
# Every file with its mode: the launcher and the game executable, nothing else runnable.
conteudo=$(dpkg-deb -c "$VIMBA_DEB" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | sort -k3)
esperado=$(sort -k3 <<EOF
-rwxr-xr-x root/root ./usr/games/space-vimba
-rwxr-xr-x root/root ./usr/lib/games/space-vimba/vimba
-rw-r--r-- root/root ./usr/lib/games/space-vimba/patches.dat
-rw-r--r-- root/root ./usr/share/games/space-vimba/vimba.dat
-rw-r--r-- root/root ./usr/share/applications/space-vimba.desktop
-rw-r--r-- root/root ./usr/share/mime/packages/space-vimba.xml
-rw-r--r-- root/root ./usr/share/icons/hicolor/32x32/apps/space-vimba.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/128x128/apps/space-vimba.png
-rw-r--r-- root/root ./usr/share/metainfo/$ID.metainfo.xml
-rw-r--r-- root/root ./usr/share/man/man6/space-vimba.6.gz
-rw-r--r-- root/root ./usr/share/doc/space-vimba/copyright
-rw-r--r-- root/root ./usr/share/doc/space-vimba/changelog.gz
EOF
)
[ "$conteudo" = "$esperado" ] || falha "package contents differ:
$(diff <(echo "$esperado") <(echo "$conteudo"))"
cmp -s "$RAIZ/usr/share/games/space-vimba/vimba.dat" "$VIMBA_FONTE/data/vimba.dat" || falha "vimba.dat is not data/vimba.dat"
cmp -s "$RAIZ/usr/lib/games/space-vimba/patches.dat" "$VIMBA_BUILD/patches.dat" || falha "patches.dat is not the build's"
file "$RAIZ/usr/lib/games/space-vimba/vimba" | grep -q ', stripped' || falha "the game is not stripped"
grep -q '^License: GPL-2+ with freepats exception' "$RAIZ/usr/share/doc/space-vimba/copyright" &&
  grep -q '^License: MIT' "$RAIZ/usr/share/doc/space-vimba/copyright" || falha "copyright lacks a licence"

echo "-- control fields"
for c in Package Version Architecture Section Depends Recommends; do echo "$c: $(campo "$c")"; done
[ "$(campo Package)" = space-vimba ] || falha "package name"
[ "$(campo Section)" = games ] || falha "section"
# Worked out by dpkg-shlibdeps from the executable: the game library and the C/C++ runtime.
campo Depends | grep -q 'liballegro4\.4 (>= ' || falha "Depends lacks the Allegro library"
campo Depends | grep -q 'libc6 (>= ' || falha "Depends lacks libc6"

# One version everywhere: the project's (in the file name), the changelog's, the man page's and
# the latest AppStream release.
versao=$(campo Version)
[ "$(basename "$VIMBA_DEB")" = "space-vimba_${versao}_$(campo Architecture).deb" ] || falha "file name vs version $versao"
[ "$(dpkg-parsechangelog -l "$VIMBA_FONTE/pacote/changelog" -S Version)" = "$versao" ] || falha "changelog's version"
zcat "$RAIZ/usr/share/man/man6/space-vimba.6.gz" | grep -q "^\.TH .*\"Space Vimba $versao\"" || falha "man page's version"
grep -o '<release version="[^"]*"' "$RAIZ/usr/share/metainfo/$ID.metainfo.xml" | head -n 1 |
  grep -qF "\"$versao\"" || falha "AppStream release is not $versao"

echo "-- icons"
icones=$RAIZ/usr/share/icons/hicolor
for t in 32 128; do
  [ "$(identify -format '%m %wx%h' "$icones/${t}x$t/apps/space-vimba.png")" = "PNG ${t}x$t" ] || falha "icon ${t}x$t"
done
# The small one is the window icon, pixel for pixel.
diferentes=$(compare -metric AE "$VIMBA_FONTE/src/icone.xpm" "$icones/32x32/apps/space-vimba.png" null: 2>&1)
[ "$diferentes" = 0 ] || falha "the 32 x 32 icon differs from the window icon in $diferentes pixels"
echo ok
