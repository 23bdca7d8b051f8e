# Wine helpers, sourced by the Windows tests: each test in a scratch folder with a Wine prefix of
# its own, copied from the one tools/windows.sh made for this build, and all its Windows processes
# ended through that prefix's wineserver when it stops.
#
#   wine_prepara        scratch folder $PASTA and prefix $WINEPREFIX (exported, Wine kept quiet)
#   wine_roda ARGS...   runs a Windows program in the background ($WINE_PID)
#   wine_espera [S]     waits up to S seconds for it to end; $STATUS is its exit status
#   janelas             the visible windows titled "Space Vimba", one id a line
#   tamanho ID          a window's width x height
#   mensagem            the text of the message boxes Wine traced into $PASTA/saida.txt (run with
#                       WINEDEBUG=-all,trace+msgbox; new lines as \n, quotes as \")
#   wine_caixa_mensagem [PID]  waits for the end message box ($CAIXA) while PID runs
#   wine_fecha_caixa    dismisses $CAIXA with Return
#   wine_dispensa_mensagem  both, for $WINE_PID
#   falha TEXTO         reports a failure and ends the test, with the game's output ($PASTA/saida.txt,
#                       where the test keeps it) and a screenshot of its window ($JANELA, where
#                       there is one); the scratch folder is kept for a look
set -uo pipefail

: "${VIMBA_WINDOWS_BUILD:?}"
# Without the Windows build there is nothing to run: the test is skipped (ctest's SKIP_RETURN_CODE).
if [ ! -f "$VIMBA_WINDOWS_BUILD/vimba.exe" ]; then
  echo "SKIPPED: no Windows build in $VIMBA_WINDOWS_BUILD: run tools/windows.sh" >&2
  exit 77
fi
MODELO_PREFIXO=$VIMBA_WINDOWS_BUILD/wine-prefixo
PASTA=""
WINE_PID=""
STATUS=""
JANELA=""
CAIXA=""
FALHOU=""

falha() {
  echo "FALHA: $*" >&2
  FALHOU=1
  [ -n "$PASTA" ] && [ -d "$PASTA" ] || exit 1
  if [ -n "$JANELA" ] && timeout 10 import -window "$JANELA" "$PASTA/falha.png" 2>/dev/null; then
    echo "screenshot at the failure: $PASTA/falha.png" >&2
  fi
  if [ -s "$PASTA/saida.txt" ]; then
    echo "the game's output ($PASTA/saida.txt):" >&2
    tail -n 30 "$PASTA/saida.txt" | sed 's/^/  | /' >&2
  fi
  echo "scratch folder kept: $PASTA" >&2
  exit 1
}

wine_limpa() {
  [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null
  [ -n "$WINE_PID" ] && wait "$WINE_PID" 2>/dev/null
  [ -n "$PASTA" ] && [ -z "${VIMBA_MANTEM:-}$FALHOU" ] && rm -rf "$PASTA"
}
trap wine_limpa EXIT
trap 'exit 1' INT TERM

wine_prepara() {
  [ -f "$MODELO_PREFIXO/system.reg" ] || falha "no Wine prefix in $MODELO_PREFIXO: run tools/windows.sh"
  PASTA=$(mktemp -d "${TMPDIR:-/tmp}/vimba-wine-XXXXXX")
  # The prefix is large (Wine's libraries); they are only read, so they are shared as hard links
  # where the file system allows it, and every other file gets a copy of its own.
  if cp -al "$MODELO_PREFIXO" "$PASTA/prefixo" 2>/dev/null; then
    find "$PASTA/prefixo" -type f -links +1 ! -path '*/system32/*' ! -path '*/syswow64/*' ! -path '*/winsxs/*' |
      while read -r f; do cp -p "$f" "$f.copia" && mv "$f.copia" "$f"; done
  else
    rm -rf "$PASTA/prefixo"
    cp -a "$MODELO_PREFIXO" "$PASTA/prefixo" || falha "cannot copy the Wine prefix"
  fi
  export WINEPREFIX=$PASTA/prefixo WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # Wine's user language follows LC_ALL: Brazilian Portuguese, the language the game's tests read
  # (a test of another language sets its own). The shell's own warning that this machine may lack
  # the locale is not shown: Wine reads the name alone.
  export LC_ALL=pt_BR.UTF-8 2>/dev/null
  # Wine takes the Unix side's code set from the locale: where this machine lacks pt_BR.UTF-8,
  # the copy tools/windows.sh compiled (else one compiled here), so that names outside ASCII reach
  # Windows programs whole, as on a player's desktop.
  if ! locale -a 2>/dev/null | grep -qix 'pt_BR\.utf-\?8'; then
    if [ -f "$VIMBA_WINDOWS_BUILD/localidade/pt_BR.UTF-8/LC_CTYPE" ]; then
      export LOCPATH=$VIMBA_WINDOWS_BUILD/localidade
    else
      mkdir -p "$PASTA/localidade"
      localedef -i pt_BR -f UTF-8 "$PASTA/localidade/pt_BR.UTF-8" 2>/dev/null ||
        falha "localedef cannot make pt_BR.UTF-8"
      export LOCPATH=$PASTA/localidade
    fi
  fi
  # No sound card here: Wine's sound goes to ALSA's null device, set in a home of the test's own.
  mkdir -p "$PASTA/casa"
  echo 'pcm.!default { type null }' >"$PASTA/casa/.asoundrc"
  export HOME=$PASTA/casa
  # No name asked after a run (the tables' own tests unset it).
  export VIMBA_SEM_TELA_TABELAS=1
}

wine_roda() {
  wine "$@" &
  WINE_PID=$!
}

wine_espera() {
  local limite=${1:-60} i
  for i in $(seq 1 $((limite * 10))); do
    kill -0 "$WINE_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$WINE_PID" 2>/dev/null && falha "the Windows program did not end within $limite s"
  wait "$WINE_PID"
  STATUS=$?
  WINE_PID=""
}

# Waits until the fade-in of the game's window $JANELA (about 10 s under Wine) is over: the mean
# brightness of its screenshots ($PASTA/cores.png) stops rising. For the tests that find the
# window themselves.
wine_espera_cores() {
  local i anterior="" agora
  for i in $(seq 1 300); do
    import -window "$JANELA" -depth 8 "$PASTA/cores.png" 2>/dev/null || falha "screenshot failed"
    agora=$(/usr/bin/convert "$PASTA/cores.png" -colorspace Gray -format '%[fx:mean]' info:)
    if [ -n "$anterior" ] && awk -v a="$anterior" -v b="$agora" 'BEGIN{exit !(b > 0.02 && b - a < 0.002 && a - b < 0.002)}'; then
      return 0
    fi
    anterior=$agora
    sleep 0.1
  done
  falha "the picture never came up"
}

janelas() { xdotool search --onlyvisible --name '^Space Vimba$' 2>/dev/null; }
tamanho() { xdotool getwindowgeometry "$1" 2>/dev/null | sed -n 's/^ *Geometry: //p'; }
mensagem() { sed -n 's/^.*trace:msgbox:MSGBOX_OnInit L"\(.*\)"$/\1/p' "$PASTA/saida.txt"; }

# Waits for the end message box ($CAIXA) while the process PID (by default $WINE_PID) runs: Wine
# traces its text as it sets it up, then a second window titled "Space Vimba" shows, smaller than
# the game's (and not the small one the library leaves behind it).
wine_caixa_mensagem() {
  local pid=${1:-$WINE_PID} i j t
  CAIXA=""
  for i in $(seq 1 300); do
    if [ -n "$(mensagem)" ]; then
      for j in $(janelas); do
        [ "$j" = "${JANELA:-}" ] && continue
        t=$(tamanho "$j")
        [ -n "$t" ] && [ "$t" != 640x480 ] && [ "${t#*x}" -ge 40 ] && CAIXA=$j
      done
    fi
    [ -n "$CAIXA" ] && return 0
    kill -0 "$pid" 2>/dev/null || falha "the game ended without a message box"
    sleep 0.1
  done
  falha "no message box appeared"
}

# Dismisses the message box $CAIXA with Return.
wine_fecha_caixa() {
  xdotool mousemove --window "$CAIXA" 10 10 >/dev/null 2>&1
  xdotool windowfocus --sync "$CAIXA" >/dev/null 2>&1
  xdotool key Return
}

# Waits for the end message box and dismisses it.
wine_dispensa_mensagem() {
  wine_caixa_mensagem
  echo "message box $(tamanho "$CAIXA")"
  wine_fecha_caixa
}
