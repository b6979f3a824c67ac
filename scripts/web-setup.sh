#!/usr/bin/env bash
# Installs what the browser build and its test need, beyond scripts/setup.sh: Debian's emscripten
# and chromium, the tools to fetch Debian source packages (with a deb-src line for the suite this
# system runs, added once), and npm. Idempotent and non-interactive.
set -euo pipefail

packages=(emscripten chromium dpkg-dev fonts-dejavu-core gzip python3)
if ! command -v npm >/dev/null 2>&1; then
  packages+=(npm)
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
updated=0
update() {
  if [ "$updated" -eq 0 ]; then
    "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
    updated=1
  fi
}

# Source packages come from the suite the binary packages come from, so versions match.
src_list=/etc/apt/sources.list.d/rungway-web-src.sources
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  echo "web-setup: adding a deb-src line for $codename ($src_list)"
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$codename" | "${sudo_cmd[@]}" tee "$src_list" >/dev/null
  update
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "web-setup: installing ${missing[*]}"
  update
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
fi
