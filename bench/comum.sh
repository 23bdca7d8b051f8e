# Shared by the measurement scripts: where the build is, building what is missing, a display.
#   VIMBA_BUILD   build folder (default: build/ in the source tree); configured with the benchmarks
#                 and the tests (the scripted player) every time, whatever ./play or ./check left
raiz=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
construcao=${VIMBA_BUILD:-$raiz/build}
#   VIMBA_BENCH_CURTO=1  the shortest run that still goes through every step of a script (two
#                 repetitions, for a median; 2 s of play; one round), in a build already made; the
#                 tests (label bench) use it to show each script still runs; its figures mean nothing
if [ "${VIMBA_BENCH_CURTO:-}" = 1 ]; then
  export REPETICOES=${REPETICOES:-2} MIN_TEMPO=${MIN_TEMPO:-0.01} SEGUNDOS=${SEGUNDOS:-2} RODADAS=${RODADAS:-1}
fi

# Runs the script again under a virtual X display when there is none.
garante_tela() {
  if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-noreset -screen 0 1024x768x24" bash "$0" "$@"
  fi
}

# Builds the given targets in the build folder, configured first with the options the benches
# need (./play turns the benchmarks and the tests off in the same folder).
constroi() {
  if [ "${VIMBA_BENCH_CURTO:-}" = 1 ]; then
    cmake --build "$construcao" -j2 --target "$@" >/dev/null
    return
  fi
  cmake -S "$raiz" -B "$construcao" -DVIMBA_BENCH=ON -DVIMBA_TESTS=ON >/dev/null || return 1
  cmake --build "$construcao" -j2 --target "$@" >/dev/null 2>&1 || cmake --build "$construcao" -j2 --target "$@"
}

# Median of the numbers on standard input, one a line.
mediana() {
  sort -g | awk '{v[NR]=$1} END {if (NR == 0) exit 1; if (NR % 2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'
}

# CPU ticks (user + system) the process has used so far.
ticks() {
  sed 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'
}

# Share of one core, in per cent, that process $1 uses over the next $2 seconds; given a file $3,
# also how fast it grew meanwhile, in seconds of 44100 Hz 16-bit stereo sound per second.
cpu_do_processo() {
  local pid=$1 segundos=$2 arquivo=${3:-/dev/null} t0 t1 r0 r1 b0 b1
  t0=$(ticks "$pid"); r0=$(date +%s.%N); b0=$(stat -c %s "$arquivo" 2>/dev/null || echo 0)
  sleep "$segundos"
  t1=$(ticks "$pid"); r1=$(date +%s.%N); b1=$(stat -c %s "$arquivo" 2>/dev/null || echo 0)
  awk -v a="$t0" -v b="$t1" -v r0="$r0" -v r1="$r1" -v b0="$b0" -v b1="$b1" -v hz="$(getconf CLK_TCK)" \
    'BEGIN {printf "%.2f %.2f\n", 100 * (b - a) / hz / (r1 - r0), (b1 - b0) / 176400 / (r1 - r0)}'
}

# Starts the game in a scratch folder (tests/janela/e2e.sh) and waits out its fade-in: $JOGO_PID, $JANELA.
# With "som", ALSA's default device writes what the game plays to $PASTA/som.raw (16-bit stereo
# 44100 Hz), so effects and music are mixed as with a sound card; that sink does not keep time.
inicia_partida() {
  constroi vimba || exit 1
  constroi patches >/dev/null 2>&1   # the music's instruments, next to the game
  export VIMBA_FONTE=$raiz VIMBA_BIN=$construcao/vimba
  source "$raiz/tests/janela/e2e.sh"
  e2e_prepara
  # VIMBA_ZOOM: the game starts at that window zoom (through its settings file).
  if [ -n "${VIMBA_ZOOM:-}" ]; then
    printf '[tela]\nzoom = %s\ntela_cheia = 0\n' "$VIMBA_ZOOM" >"$PASTA/vimba.cfg"
  fi
  if [ "${1:-}" = som ]; then
    printf 'pcm.!default { type file; slave.pcm "nulo"; file "%s"; format "raw" }\npcm.nulo { type null }\n' \
      "$PASTA/som.raw" >"$HOME/.asoundrc"
  fi
  e2e_inicia
  e2e_espera_cores
}

# Steers the snake round a small square near the entrance (about four steps a side) until killed.
# Key timing drifts against the game's frames, so now and then the snake dies and a new life
# starts at the entrance, as in play.
guia_em_quadrado() {
  sleep 0.3
  while :; do
    for tecla in Down Left Up Right; do
      xdotool key "$tecla"
      sleep 0.24
    done
  done
}

# The scripted player, when it is built (or can be): tests/jogador's jogador. Empty otherwise,
# or when VIMBA_GUIA=quadrado asks for the square.
jogador() {
  [ "${VIMBA_GUIA:-}" = quadrado ] && return 0
  local j
  for j in "${VIMBA_JOGADOR:-}" "$construcao/tests/jogador"; do
    [ -n "$j" ] && [ -x "$j" ] && { echo "$j"; return 0; }
  done
  constroi jogador >/dev/null 2>&1 && [ -x "$construcao/tests/jogador" ] && echo "$construcao/tests/jogador"
  return 0
}

# Starts the steering for about $1 seconds in the background: the scripted player (which holds
# Esc itself when its time is up) or else the square. $GUIA_PID, and $GUIA names which.
inicia_guia() {
  local j
  j=$(jogador)
  if [ -n "$j" ]; then
    GUIA="scripted player"
    "$j" --dados "$PASTA/vimba.dat" --janela "$JANELA" --soak "$(( $1 + 3 ))" >"$PASTA/jogador.txt" 2>&1 &
  else
    GUIA="square"
    guia_em_quadrado >/dev/null 2>&1 &
  fi
  GUIA_PID=$!
}

# Ends the play (the player ends it itself; the square is stopped and Esc held) and waits for
# the game to end: $STATUS.
termina_partida() {
  if [ "$GUIA" = square ]; then
    kill "$GUIA_PID" 2>/dev/null; wait "$GUIA_PID" 2>/dev/null
    e2e_segura Escape 300
  else
    wait "$GUIA_PID" || echo "the scripted player reported a failure: $(tail -n 2 "$PASTA/jogador.txt")" >&2
  fi
  e2e_espera_fim 30
}
