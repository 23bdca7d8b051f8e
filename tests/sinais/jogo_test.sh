# SIGTERM, SIGINT and SIGHUP sent during play each end the game through its own shutdown: within
# 3 s, status 0, no message box, the record stored when the run beat it (a stored 3) and the file
# untouched when it did not (a stored 999). SIGQUIT instead gets the system's own action: the
# process ends by it (status 131), the record file untouched.
source "$(dirname "$0")/comum.sh"

# signal | stored record | what the record file must be afterwards | status
for caso in \
  "TERM|3|run|0" "INT|3|run|0" "HUP|3|run|0" \
  "TERM|999|untouched|0" "INT|999|untouched|0" "HUP|999|untouched|0" \
  "QUIT|3|untouched|131"; do
  IFS='|' read -r sinal velho depois status <<<"$caso"
  nome="SIG$sinal, record $velho"
  e2e_prepara
  printf '%s\n' "$velho" >"$PASTA/vimba.hi"
  antes=$(identidade)
  e2e_inicia
  e2e_espera_cores
  sleep 0.5
  desde=$(agora_ns)
  kill -"$sinal" "$JOGO_PID"
  espera_fim_ms "$LIMITE_MS" "$desde"
  [ "$STATUS" = "$status" ] || falha "$nome: status $STATUS; stderr: $(grep -v '^ALSA' "$PASTA/erros.txt" | tail -n 3)"
  [ ! -e "$PASTA/mensagem.txt" ] || falha "$nome: a message box after the signal: $(e2e_mensagem)"
  if [ "$depois" = run ]; then
    n=$(cat "$PASTA/vimba.hi")
    comprimento_valido "$n" || falha "$nome: record file holds '$n'"
  else
    [ "$(identidade)" = "$antes" ] || falha "$nome: record file touched, now '$(cat "$PASTA/vimba.hi")'"
  fi
  echo "$nome: ended in $DURACAO_MS ms, status $STATUS, record file $(tr -d '\n' <"$PASTA/vimba.hi")"
  rm -rf "$PASTA"
done
echo ok
