#!/usr/bin/env bash
# cmake --install of this build tree into a temporary prefix: exactly the files
# of the desktop program, a desktop entry that validates, the icon, programs
# that find their libraries and print the project's version.
#   install_test.sh BUILD_DIR VERSION
set -uo pipefail
build=$1
version=$2
source "$(dirname "$0")/testlib.sh"

prefix=$work/prefix
install_copy "$build" "$prefix"

expect_eq "$(cd "$prefix" && find . -type f -printf '%P %m\n' | LC_ALL=C sort)" "$installed_files" "installed files"
expect_eq "$(cd "$prefix" && find . -type l -printf '%P\n')" "" "symbolic links"

# The desktop entry: valid without a single warning or hint, and pointing at
# the launcher and the icon that were installed.
entry=$prefix/share/applications/tavrix.desktop
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate failed: $report"
expect_eq "$report" "" "desktop-file-validate output"
for line in "Type=Application" "Name=Tavrix" "Exec=tavrix" "Icon=tavrix" "Terminal=false" \
            "Categories=Office;Finance;"; do
  grep -qxF "$line" "$entry" || fail "desktop entry lacks the line $line"
done
grep -qx 'Comment=..*' "$entry" || fail "desktop entry has no comment"
[ -x "$prefix/bin/$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")" ] || fail "the desktop entry's program is not in bin/"

# The 256 px icon is a real picture of that size, not an empty canvas.
png=$prefix/share/icons/hicolor/256x256/apps/tavrix.png
expect_eq "$(identify -format '%m %w %h' "$png" 2>&1)" "PNG 256 256" "PNG icon"
colours=$(convert "$png" -format '%k' info: 2>/dev/null || echo 0)
[ "$colours" -gt 64 ] || fail "PNG icon has only $colours colours"
expect_eq "$(identify -format '%m' "$prefix/share/icons/hicolor/scalable/apps/tavrix.svg" 2>&1)" "SVG" "SVG icon"

# Each program finds every library it links, and answers --version before
# anything else: no display and no platform plugin are there to be found.
for program in maroth tavrix-cli tavrix-dataserver; do
  missing=$(ldd "$prefix/bin/$program" | grep 'not found')
  expect_eq "$missing" "" "$program libraries not found"
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/$program" --version 2>&1)
  expect_eq "$?:$out" "0:$program $version" "$program --version"
done
help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/maroth" --help 2>&1)
expect_eq "$?:$(head -n 1 <<<"$help")" "0:Usage: maroth [--version] [--help] [Qt options]" "maroth --help"
expect_has "$help" "TAVRIX_SERVER" "maroth --help"

finish
