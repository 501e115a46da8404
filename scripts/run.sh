#!/usr/bin/env bash
# Starts the program on its embedded defaults, with the local stand-ins it talks to:
# the identity emulator and the cloud API stand-in with its sign-in origin and fake
# providers (ports as in ui/.env). They run in
# the background and stop when the program exits. VELMORA_STANDINS=0 skips them.
set -euo pipefail
cd "$(dirname "$0")/.."

CLOUD_PORT="${VELMORA_CLOUD_PORT:-48180}"
AUTH_PORT="${VELMORA_AUTH_PORT:-48181}"
PROVIDERS_PORT="${VELMORA_PROVIDERS_PORT:-48182}"
IDENTITY_PORT="${VELMORA_IDENTITY_PORT:-48199}"
READY_SECONDS="${VELMORA_STANDIN_WAIT:-60}"

up() { curl -sf -o /dev/null --max-time 1 "$1"; }

# Each stand-in prints one "listening" line once it is fully set up.
wait_for() { # name pid log
  local deadline=$((SECONDS + READY_SECONDS))
  until grep -q 'listening on' "$3" 2>/dev/null; do
    if ! kill -0 "$2" 2>/dev/null || ((SECONDS >= deadline)); then
      echo "run.sh: the $1 did not start; its output:" >&2
      cat "$3" >&2
      return 1
    fi
    sleep 0.2
  done
}

if [[ "${VELMORA_STANDINS:-1}" != 0 ]]; then
  logs="$(mktemp -d "${TMPDIR:-/tmp}/velmora-standins.XXXXXX")"
  pids=()
  stop_standins() { kill -TERM "${pids[@]}" 2>/dev/null || true; }

  identity_url="http://127.0.0.1:${IDENTITY_PORT}/"
  cloud_url="http://127.0.0.1:${CLOUD_PORT}/v2/health"
  # A stand-in that already answers (e.g. from another run) is used as it is.
  if ! up "$identity_url"; then
    node standins/identity/start.mjs --port "$IDENTITY_PORT" >"$logs/identity.log" 2>&1 &
    pids+=($!)
    started_identity=$!
  fi
  if ! up "$cloud_url"; then
    # With it: the sign-in origin and the fake Google and Apple pages, each on its own port.
    node standins/cloud/main.mjs --port "$CLOUD_PORT" --auth-port "$AUTH_PORT" --providers-port "$PROVIDERS_PORT" \
      --identity-url "http://127.0.0.1:${IDENTITY_PORT}" >"$logs/cloud.log" 2>&1 &
    pids+=($!)
    started_cloud=$!
  fi
  if [[ -n "${started_identity:-}" ]]; then
    wait_for "identity emulator" "$started_identity" "$logs/identity.log" || { stop_standins; exit 1; }
  fi
  if [[ -n "${started_cloud:-}" ]]; then
    wait_for "cloud stand-in" "$started_cloud" "$logs/cloud.log" || { stop_standins; exit 1; }
  fi

  if ((${#pids[@]})); then
    # The program replaces this shell below and keeps its process id; a watcher stops
    # the stand-ins once that process has ended.
    program_pid=$$
    (
      trap '' INT
      while kill -0 "$program_pid" 2>/dev/null; do sleep 0.5; done
      kill -TERM "${pids[@]}" 2>/dev/null || true
    ) </dev/null >/dev/null 2>&1 &
    echo "run.sh: stand-ins up (identity emulator :$IDENTITY_PORT, cloud :$CLOUD_PORT, sign-in :$AUTH_PORT, providers :$PROVIDERS_PORT; logs in $logs)" >&2
  fi
fi

# "velmora:" links opened on the desktop reach this program.
platform/plugins/deep_link/install-desktop-entry.sh "${BUILD:-build}/src/velmora" >&2 || true

exec "${BUILD:-build}/src/velmora" "$@"
