# Shared by the install tests (sourced): checks that count failures, a work
# folder removed at exit, and the files an installed copy consists of.

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# expect_eq ACTUAL EXPECTED WHAT
expect_eq() { [ "$1" == "$2" ] || fail "$3: expected '$2', got '$1'"; }
# expect_has TEXT PART WHAT
expect_has() { [[ "$1" == *"$2"* ]] || fail "$3: '$2' not in '$1'"; }
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}

work=$(mktemp -d "${TMPDIR:-/tmp}/tavrix-install-test.XXXXXX")
cleanups=("rm -rf '$work'")
at_exit() { cleanups+=("$1"); }
run_cleanups() {
  local i
  for ((i = ${#cleanups[@]} - 1; i >= 0; i--)); do eval "${cleanups[i]}"; done
}
trap run_cleanups EXIT

# Every file of an installed copy, relative to the prefix, with its mode.
installed_files="bin/maroth 755
bin/tavrix 755
bin/tavrix-cli 755
bin/tavrix-dataserver 755
share/applications/tavrix.desktop 644
share/doc/tavrix/README.md 644
share/icons/hicolor/256x256/apps/tavrix.png 644
share/icons/hicolor/scalable/apps/tavrix.svg 644"

# install_copy BUILD_DIR PREFIX: cmake --install of the build tree (nothing is built).
install_copy() {
  cmake --install "$1" --prefix "$2" >/dev/null || {
    echo "cmake --install $1 --prefix $2 failed" >&2
    exit 1
  }
}

# True when something accepts connections on the loopback port.
answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# A loopback port nothing listens on right now.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
