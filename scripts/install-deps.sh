#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test the program.
set -euo pipefail
cd "$(dirname "$0")/.."

# Node.js with npm comes from outside Debian 12, whose own nodejs is 18 without npm.
# Vite needs 20.19 or later (on 22: 22.12 or later); checked before anything is installed.
node_fits() {
  command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1 || return 1
  local version major minor
  version="$(node -p 'process.versions.node' 2>/dev/null)" || return 1
  [[ "$version" =~ ^[0-9]+\.[0-9]+ ]] || return 1
  major="${version%%.*}"
  minor="${version#*.}"
  minor="${minor%%.*}"
  ((major == 20 && minor >= 19 || major == 22 && minor >= 12 || major >= 23))
}
if ! node_fits; then
  found="$(node --version 2>/dev/null || echo 'no node')"
  command -v npm >/dev/null 2>&1 || found="$found, no npm"
  cat >&2 <<MESSAGE
install-deps.sh: Node.js 20.19 or later with npm is needed (found: $found).
  Debian 12's own nodejs package is 18 and has no npm. Install Node.js 20 LTS (20.19+)
  or 22.12+ with npm, e.g. the nodejs package from NodeSource's Debian repository, then
  run this again.
MESSAGE
  exit 1
fi

mapfile -t wanted < <(grep -v '^\s*#' scripts/apt-packages.txt | sed '/^\s*$/d')
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if ((${#missing[@]})); then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi
