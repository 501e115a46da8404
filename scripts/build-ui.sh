#!/usr/bin/env bash
# Builds the interface into out/, which the program embeds, unless out/ already holds the
# build of the same inputs: the interface's files (tests aside), its settings, the package
# files and Node's version. An unchanged out/ leaves the asset table and the program as they
# are, so `make run` after `make test` rewrites neither.
set -euo pipefail
cd "$(dirname "$0")/.."

stamp=node_modules/.cache/velmora/ui-inputs.sha256
inputs() {
  {
    find ui -type f ! -name '*.test.ts' ! -name '*.test.tsx' ! -path 'ui/test/*' -print0 | LC_ALL=C sort -z | xargs -0 sha256sum
    sha256sum package.json package-lock.json
    node --version
  } | sha256sum | cut -d' ' -f1
}

wanted=$(inputs)
if [[ -f out/index.html && -f "$stamp" && "$(cat "$stamp")" == "$wanted" ]]; then
  echo "build-ui.sh: out/ is the build of the interface as it is; not built again" >&2
  exit 0
fi
rm -f "$stamp"
npm run --silent build:ui
mkdir -p "$(dirname "$stamp")"
echo "$wanted" >"$stamp"
