#!/usr/bin/env bash
# Starts the program on its embedded defaults, with the local stand-ins it talks to:
# the identity emulator and the cloud API stand-in with its sign-in origin and fake
# providers (ports as in ui/.env). They run in the background and stop when the program
# exits; their logs go to $BUILD/logs/standins, their data (patients, scans, reports,
# accounts) to $BUILD/standin-data, where the next run finds it again. One already answering
# on its port is used; another program there stops this script. VELMORA_STANDINS=0 skips them.
set -euo pipefail
cd "$(dirname "$0")/.."

CLOUD_PORT="${VELMORA_CLOUD_PORT:-48180}"
AUTH_PORT="${VELMORA_AUTH_PORT:-48181}"
PROVIDERS_PORT="${VELMORA_PROVIDERS_PORT:-48182}"
IDENTITY_PORT="${VELMORA_IDENTITY_PORT:-48199}"
READY_SECONDS="${VELMORA_STANDIN_WAIT:-60}"

listening() { timeout 2 bash -c "exec 3<>/dev/tcp/127.0.0.1/$1" 2>/dev/null; }

# Whether the JSON answer of GET $1 passes the test $2 (a JavaScript expression on `a`).
answers() {
  node -e "fetch(process.argv[1], { signal: AbortSignal.timeout(2000) }).then((r) => r.json())
    .then((a) => process.exit(($2) ? 0 : 1), () => process.exit(1))" "$1"
}

# "start" when nothing listens on the port, "reuse" when the stand-in itself does;
# fails, naming the port, when another program holds it.
claim() { # name port health-url test
  if ! listening "$2"; then
    echo start
  elif answers "$3" "$4"; then
    echo reuse
  else
    echo "run.sh: port $2, where the $1 belongs, is taken by another program (its answer at $3 is not the $1's); stop that program or run with VELMORA_STANDINS=0" >&2
    return 1
  fi
}

# A stand-in is up once its own health answer says so (its log may still hold an earlier
# start's lines).
wait_for() { # name pid log health-url test
  local deadline=$((SECONDS + READY_SECONDS))
  until answers "$4" "$5"; do
    if ! kill -0 "$2" 2>/dev/null || ((SECONDS >= deadline)); then
      echo "run.sh: the $1 did not start; its output:" >&2
      cat "$3" >&2
      return 1
    fi
    sleep 0.2
  done
}

if [[ "${VELMORA_STANDINS:-1}" != 0 ]]; then
  logs="${BUILD:-build}/logs/standins"
  data="${BUILD:-build}/standin-data"
  mkdir -p "$logs" "$data"
  # The emulator's export holds the local accounts' passwords as it keeps them: owner only.
  chmod 700 "$data"
  identity_health="http://127.0.0.1:${IDENTITY_PORT}/"
  identity_ready='a?.authEmulator?.ready === true'
  cloud_health="http://127.0.0.1:${CLOUD_PORT}/v2/health"
  cloud_ready="a?.service === 'velmora cloud stand-in'"
  pids=()
  reused=()
  started=()
  stop_standins() { kill -TERM "${pids[@]}" 2>/dev/null || true; }

  # Two locks tell an earlier run's state: its program holds .program.lock while it runs, the
  # stand-ins it started hold .lock until they have ended (the emulator writes its accounts out
  # as it stops). While an earlier program runs, its stand-ins are used as they are; while only
  # its stand-ins are still stopping, this run waits for them.
  exec 9>"$data/.lock" 8>"$data/.program.lock"
  deadline=$((SECONDS + READY_SECONDS))
  until flock -n 9; do
    if ! flock -n 8; then
      exec 8>&- 9>&-
      break
    fi
    if ((SECONDS >= deadline)); then
      echo "run.sh: the stand-ins of an earlier run still hold $data/.lock; stop them and try again" >&2
      exit 1
    fi
    sleep 0.2
  done
  { flock -n 8 || true; } 2>/dev/null

  # A service already on a stand-in's port (e.g. from another run) is used only if its
  # health answer says it is that stand-in; anything else there is reported.
  identity=$(claim "identity emulator" "$IDENTITY_PORT" "$identity_health" "$identity_ready") || exit 1
  cloud=$(claim "cloud stand-in" "$CLOUD_PORT" "$cloud_health" "$cloud_ready") || exit 1
  if [[ "$identity" == start ]]; then
    node standins/identity/start.mjs --port "$IDENTITY_PORT" --data "$data/identity" >"$logs/identity.log" 2>&1 8>&- &
    pids+=($!)
    started_identity=$!
    started+=("identity emulator :$IDENTITY_PORT")
  else
    reused+=("identity emulator :$IDENTITY_PORT")
  fi
  # The cloud stand-in makes the demo accounts on the emulator as it starts: emulator first.
  if [[ -n "${started_identity:-}" ]]; then
    wait_for "identity emulator" "$started_identity" "$logs/identity.log" "$identity_health" "$identity_ready" ||
      { stop_standins; exit 1; }
  fi
  if [[ "$cloud" == start ]]; then
    # With it: the sign-in origin and the fake Google and Apple pages, each on its own port;
    # the demo clinics (README); the codes it "e-mails" go to the log and to this terminal.
    node standins/cloud/main.mjs --port "$CLOUD_PORT" --auth-port "$AUTH_PORT" --providers-port "$PROVIDERS_PORT" \
      --identity-url "http://127.0.0.1:${IDENTITY_PORT}" --demo --print-codes --data "$data/cloud.json" \
      > >(exec 8>&-; tee "$logs/cloud.log" | grep --line-buffered '^code: ' | sed -u 's/^/run.sh: e-mailed /' >&2) 2>&1 8>&- &
    pids+=($!)
    started_cloud=$!
    started+=("cloud :$CLOUD_PORT")
  else
    reused+=("cloud stand-in :$CLOUD_PORT")
  fi
  if [[ -n "${started_cloud:-}" ]]; then
    wait_for "cloud stand-in" "$started_cloud" "$logs/cloud.log" "$cloud_health" "$cloud_ready" || { stop_standins; exit 1; }
  fi

  if ((${#pids[@]})); then
    # The program replaces this shell below and keeps its process id; a watcher stops
    # the stand-ins once that process has ended.
    program_pid=$$
    (
      exec 8>&- 9>&-
      trap '' INT
      while kill -0 "$program_pid" 2>/dev/null; do sleep 0.5; done
      kill -TERM "${pids[@]}" 2>/dev/null || true
    ) </dev/null >/dev/null 2>&1 &
    printf -v list '%s, ' "${started[@]}"
    echo "run.sh: stand-ins up (${list%, }; logs in $logs)" >&2
    echo "run.sh: their data (patients, scans, reports, accounts) is kept in $data across restarts;" \
      "to start afresh, quit the program and remove that folder: rm -rf $data" >&2
  fi
  if ((${#reused[@]})); then
    printf -v list '%s, ' "${reused[@]}"
    echo "run.sh: using the stand-ins already running (${list%, })" >&2
  fi
fi

# The program keeps .program.lock (fd 8) while it runs; only the stand-ins keep .lock.
exec 9>&-

# "velmora:" links opened on the desktop reach this program.
platform/plugins/deep_link/install-desktop-entry.sh "${BUILD:-build}/src/velmora" >&2 || true

exec "${BUILD:-build}/src/velmora" "$@"
