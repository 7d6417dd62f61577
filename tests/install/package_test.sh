#!/usr/bin/env bash
# The Debian package made by cpack from this build tree (nothing is built):
# its name and version, the installed copy's files under /usr, and run-time
# dependencies that name the Debian packages of every library the programs
# link, never a development package.
#   package_test.sh BUILD_DIR VERSION
set -uo pipefail
build=$1
version=$2
source "$(dirname "$0")/testlib.sh"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  exit 1
}
arch=$(dpkg --print-architecture)
deb=$work/out/tavrix_${version}_${arch}.deb
[ -f "$deb" ] || { echo "no $deb; made: $(ls "$work/out")" >&2; exit 1; }

for field in "Package tavrix" "Version $version" "Architecture $arch" "Section misc"; do
  expect_eq "$(dpkg-deb --field "$deb" "${field%% *}")" "${field#* }" "control field ${field%% *}"
done
[ -n "$(dpkg-deb --field "$deb" Maintainer)" ] || fail "no Maintainer"
[ -n "$(dpkg-deb --field "$deb" Description)" ] || fail "no Description"

# The files: those of an installed copy, under /usr, owned by root.
expected=$(sed 's|^|usr/|; s| 755$| -rwxr-xr-x|; s| 644$| -rw-r--r--|' <<<"$installed_files")
actual=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6, $1 }' | LC_ALL=C sort)
expect_eq "$actual" "$expected" "package contents"
expect_eq "$(dpkg-deb --contents "$deb" | awk '{ print $2 }' | sort -u)" "root/root" "file owners"

# Dependency names, without versions or alternatives' bars.
depends=$(dpkg-deb --field "$deb" Depends)
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/[[:space:]]//g' | grep -v '^$' | sort -u)
[ -n "$names" ] || fail "no dependencies"
for name in $names; do
  [[ "$name" == *-dev ]] && fail "depends on the development package $name"
  dpkg-query -W "$name" >/dev/null 2>&1 || fail "depends on $name, which is no package of this machine"
done
# The web engine runs a helper program no executable links.
grep -qx libqt6webenginecore6-bin <<<"$names" || fail "the web engine's helper process is not a dependency"

# Each library a packaged program links directly belongs to a package named
# there. The packaged executables carry no debugging sections.
dpkg-deb -x "$deb" "$work/root"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
links=()  # "program soname"
for program in maroth tavrix-cli tavrix-dataserver; do
  binary=$work/root/usr/bin/$program
  readelf -S "$binary" | grep -q '\.debug_info' && fail "$program is not stripped"
  for soname in $(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    links+=("$program $soname")
  done
done
[ ${#links[@]} -gt 0 ] || fail "no linked libraries found"
# One look-up for all of them: "package:arch: /path/soname" lines.
declare -A owners
while read -r owner path; do
  owners[${path##*/}]=${owner%%:*}
done < <(for link in "${links[@]}"; do echo "*/$multiarch/${link#* }"; done | sort -u | xargs dpkg -S 2>/dev/null)
for link in "${links[@]}"; do
  program=${link% *}
  soname=${link#* }
  owner=${owners[$soname]:-}
  if [ -z "$owner" ]; then
    fail "$program links $soname, which no package owns"
  elif ! grep -qx "$owner" <<<"$names"; then
    fail "$program links $soname of $owner, which is not a dependency"
  fi
done

finish
