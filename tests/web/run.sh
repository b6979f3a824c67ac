#!/usr/bin/env bash
# The browser stage of scripts/test.sh: builds the browser version (scripts/web.sh), installs
# playwright-core from npm into the library cache once, and drives the page in Debian's headless
# Chromium with tests/web/drive.mjs. Needs the native program in build/bin (the save check and the
# simulator run it). Fails, saying why, when a tool cannot be installed.
set -euo pipefail
cd "$(dirname "$0")/../.."

if [ ! -x build/bin/rungway ]; then
  echo "web test: build/bin/rungway is missing (build the native program first)" >&2
  exit 1
fi
bash scripts/web.sh
source scripts/web-deps.sh

playwright_version=1.66.1
modules=$web_cache_root/node-$playwright_version
if [ ! -f "$modules/node_modules/playwright-core/package.json" ]; then
  if ! command -v npm >/dev/null 2>&1; then
    echo "web test: npm is missing and could not be installed (scripts/web-setup.sh)" >&2
    exit 1
  fi
  mkdir -p "$modules"
  if ! npm install --prefix "$modules" --no-audit --no-fund --no-save "playwright-core@$playwright_version" >&2; then
    echo "web test: playwright-core $playwright_version could not be installed from npm" >&2
    exit 1
  fi
fi
if [ ! -x /usr/bin/chromium ]; then
  echo "web test: /usr/bin/chromium is missing (Debian's chromium package, scripts/web-setup.sh)" >&2
  exit 1
fi
node tests/web/drive.mjs --site build/web/bin --native build/bin/rungway --out build/web/test \
  --modules "$modules"
