#!/usr/bin/env bash
# Builds build/package/rungway_VERSION_ARCH.deb from the build in build/ (configured and built here
# if missing) and checks it with lintian. The game goes where Debian puts games: the program in
# /usr/games and its data in /usr/share/games/rungway, which the program finds relative to itself.
# The screenshots for the store listing are taken by the game into build/package/screenshots; the
# metainfo lists them once RUNGWAY_SCREENSHOT_URL names the web folder they are published in.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/common.sh

out=build/package
root=$out/debian/rungway
rm -rf "$out/debian" "$out"/*.deb
mkdir -p "$root"

if [ ! -x build/bin/rungway ]; then
  configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build -j "$jobs" --target rungway >/dev/null

# The installed tree, stripped, moved into the games layout.
cmake --install build --prefix "$root/usr" --strip >/dev/null
mkdir -p "$root/usr/games" "$root/usr/share/games"
mv "$root/usr/bin/rungway" "$root/usr/games/rungway"
rmdir "$root/usr/bin"
mv "$root/usr/share/rungway" "$root/usr/share/games/rungway"
# Debian ships one copy of a font: the package points at fonts-dejavu-core's (a dependency) where
# a plain install carries its own.
font=$root/usr/share/games/rungway/fonts/DejaVuSans-Bold.ttf
if [ -f "$font" ]; then
  ln -sf ../../../fonts/truetype/dejavu/DejaVuSans-Bold.ttf "$font"
  rm -f "$root/usr/share/games/rungway/fonts/LICENSE"
fi

version=$(build/bin/rungway --version | awk '{print $NF}')
arch=$(dpkg --print-architecture)

# The manual page, from the program's own help.
mkdir -p "$root/usr/share/man/man6"
help2man --no-info --section 6 --name "race your rivals up the ladders of a tower" \
  --version-string "$version" build/bin/rungway | gzip -9n >"$root/usr/share/man/man6/rungway.6.gz"

doc=$root/usr/share/doc/rungway
mkdir -p "$doc"
install -m 644 packaging/copyright "$doc/copyright"
gzip -9n <packaging/changelog >"$doc/changelog.gz"

# Screenshots taken by the game itself, in the window shapes a store shows.
shots=$out/screenshots
mkdir -p "$shots"
shot_data=$(mktemp -d)
trap 'rm -rf "$shot_data"' EXIT
SDL_VIDEODRIVER=offscreen build/bin/rungway --screenshot "$shots/menu.png" --data-dir "$shot_data" -q
metainfo=$root/usr/share/metainfo/io.rungway.Rungway.metainfo.xml
if [ -n "${RUNGWAY_SCREENSHOT_URL:-}" ]; then
  listing="  <screenshots>\n    <screenshot type=\"default\">\n      <caption>The crowd at the foot of the tower</caption>\n      <image>${RUNGWAY_SCREENSHOT_URL%/}/menu.png</image>\n    </screenshot>\n  </screenshots>"
  sed -i "s#  <content_rating#${listing}\n  <content_rating#" "$metainfo"
fi

# Dependencies: the shared libraries the program links, and the font its asset folder points at.
mkdir -p "$root/DEBIAN"
printf 'Source: rungway\n\nPackage: rungway\nArchitecture: any\n' >"$out/debian/control"
libs=$( (cd "$out" && dpkg-shlibdeps -O debian/rungway/usr/games/rungway) | sed 's/^shlibs:Depends=//')

mkdir -p "$root/DEBIAN"
{
  echo "Package: rungway"
  echo "Version: $version"
  echo "Architecture: $arch"
  echo "Maintainer: The Rungway developers <developers@rungway.invalid>"
  echo "Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)"
  echo "Depends: $libs, fonts-dejavu-core"
  echo "Section: games"
  echo "Priority: optional"
  echo "Description: $(head -n 1 packaging/description)"
  tail -n +2 packaging/description
} >"$root/DEBIAN/control"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
find "$root" -type d -exec chmod 755 {} +

desktop-file-validate "$root/usr/share/applications/io.rungway.Rungway.desktop"
appstreamcli validate --no-net --explain "$metainfo" >/dev/null || appstreamcli validate --no-net "$metainfo"

deb=$out/rungway_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "package: $deb ($(du -h "$deb" | cut -f1))"

# Lintian's errors and warnings fail the package; its notes are shown.
report=$(lintian --fail-on error,warning --display-info "$deb" 2>&1 | grep -v 'running with root privileges') || {
  echo "$report"
  echo "package: lintian found errors or warnings"
  exit 1
}
[ -z "$report" ] || echo "$report"
echo "package: lintian found no error and no warning"
