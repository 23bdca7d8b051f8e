# M mutes all sound and brings it back, the music going on meanwhile; the choice is kept in
# vimba.cfg and is there at the next start. The sound is what the game mixes, captured through
# ALSA's file plugin (HOME's .asoundrc), with the music's patch set where the library finds it.
source "$(dirname "$0")/../janela/e2e.sh"
PATCHES=$VIMBA_BUILD/patches.dat
[ -f "$PATCHES" ] || falha "$PATCHES is not built"

toque() { xdotool keydown "$1" sleep 0.005 keyup "$1"; }

# The loudest sample (distance from silence, 0..32768) captured since byte BYTE.
pico_desde() {
  od -An -v -tu2 -w2 -j "$1" "$PASTA/captura.raw" |
    awk 'BEGIN { p = 0 } { d = $1 - 32768; if (d < 0) d = -d; if (d > p) p = d } END { print p }'
}
tamanho() { stat -c %s "$PASTA/captura.raw"; }

# The loudest sample of the second after a pause of 0.3 s (what was mixed before is past).
ouve() {
  sleep 0.3
  local desde
  desde=$(tamanho)
  sleep 1
  pico_desde "$desde"
}

e2e_prepara
cp "$PATCHES" "$HOME/patches.dat"
cat >"$HOME/.asoundrc" <<EOS
pcm.!default { type file; slave.pcm "nullout"; file "$PASTA/captura.raw"; format "raw" }
pcm.nullout { type null }
EOS

e2e_inicia
e2e_espera_cores
[ -s "$PASTA/captura.raw" ] || falha "nothing was captured: no sound driver?"
p=$(ouve)
[ "$p" -gt 1000 ] || falha "the music is not heard before M (peak $p)"
toque m
p=$(ouve)
[ "$p" = 0 ] || falha "M did not mute the sound (peak $p)"
toque m
p=$(ouve)
[ "$p" -gt 1000 ] || falha "M again did not bring the sound back (peak $p)"
echo "ok: M muted, M brought the sound back"
toque m
sleep 0.3
e2e_segura Escape 200
e2e_espera_fim 20
[ "$STATUS" = 0 ] || falha "exit status $STATUS"
grep -A1 '^\[som\]' "$PASTA/vimba.cfg" | grep -q '^mudo = 1' || falha "vimba.cfg does not keep the mute: $(cat "$PASTA/vimba.cfg")"

# The next start is muted from the first sound, and M brings the music back.
rm -f "$PASTA/captura.raw"
e2e_inicia
e2e_espera_cores
p=$(pico_desde 0)
[ "$p" = 0 ] || falha "the muted choice was not there at the next start (peak $p)"
toque m
p=$(ouve)
[ "$p" -gt 1000 ] || falha "M did not bring the sound back after the muted start (peak $p)"
e2e_segura Escape 200
e2e_espera_fim 20
grep -A1 '^\[som\]' "$PASTA/vimba.cfg" | grep -q '^mudo = 0' || falha "vimba.cfg does not keep the sound back on"
echo "ok: kept muted across a restart, and back on"
