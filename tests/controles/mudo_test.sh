# M mutes all sound and brings it back, the music going on meanwhile; the choice is kept in
# vimba.cfg and is there at the next start. The sound is what the game mixes, captured through
# ALSA's file plugin (HOME's .asoundrc), with the music's patch set where the library finds it.
source "$(dirname "$0")/../janela/e2e.sh"
PATCHES=$VIMBA_BUILD/patches.dat
[ -f "$PATCHES" ] || falha "$PATCHES is not built"

# The loudest sample (distance from silence, 0..32768) captured since byte BYTE.
pico_desde() {
  od -An -v -tu2 -w2 -j "$1" "$PASTA/captura.raw" |
    awk 'BEGIN { p = 0 } { d = $1 - 32768; if (d < 0) d = -d; if (d > p) p = d } END { print p }'
}
tamanho() { stat -c %s "$PASTA/captura.raw"; }

# The loudest sample of the next second of captured sound.
um_segundo() {
  local desde
  desde=$(tamanho)
  sleep 1
  pico_desde "$desde"
}

# Waits up to 10 s for a second of captured sound with its peak above 1000 (som) or at 0
# (silencio): what was mixed before the key came is past after a second or two. For silence the
# second after it must be silent as well: the sound stopped, not a rest in the tune.
espera() {
  local prazo=$((SECONDS + 10)) p=""
  while [ "$SECONDS" -lt "$prazo" ]; do
    p=$(um_segundo)
    if [ "$1" = som ] && [ "$p" -gt 1000 ]; then return 0; fi
    if [ "$1" = silencio ] && [ "$p" = 0 ]; then
      p=$(um_segundo)
      [ "$p" = 0 ] && return 0
      falha "$2 (silent for one second, then a peak of $p)"
    fi
  done
  falha "$2 (last second's peak $p, after 10 s)"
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
espera som "the music is not heard before M"
e2e_toque m
espera silencio "M did not mute the sound"
e2e_toque m
espera som "M again did not bring the sound back"
echo "ok: M muted, M brought the sound back"
e2e_toque m
espera silencio "M did not mute the sound before the end"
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
e2e_toque m
espera som "M did not bring the sound back after the muted start"
e2e_segura Escape 200
e2e_espera_fim 20
grep -A1 '^\[som\]' "$PASTA/vimba.cfg" | grep -q '^mudo = 0' || falha "vimba.cfg does not keep the sound back on"
echo "ok: kept muted across a restart, and back on"
