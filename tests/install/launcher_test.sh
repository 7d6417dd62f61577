#!/usr/bin/env bash
# The launcher of an installed copy: it starts the local data service when
# nothing answers on its port and stops it when the program exits, leaves a
# service that was already there alone, and hands over the program's
# arguments and exit code.
#   launcher_test.sh BUILD_DIR
set -uo pipefail
build=$1
source "$(dirname "$0")/testlib.sh"

# The installed copy, with the real program.
real=$work/real
install_copy "$build" "$real"

# A second copy whose program is a stand-in: it reports its server, its
# arguments and whether the service answers while it runs, then ends with
# $FAKE_EXIT or, with FAKE_SLEEP set, waits to be stopped.
fake=$work/fake
install_copy "$build" "$fake"
# Whatever a faulty launcher leaves running from these copies ends with the test.
at_exit "pgrep -f '$work/' | xargs -r kill 2>/dev/null"
cat >"$fake/bin/maroth" <<'SCRIPT'
#!/usr/bin/env bash
echo "server=${TAVRIX_SERVER:-} args=$*"
port=${TAVRIX_SERVER##*:}
if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then echo "service answers"; fi
if [ -n "${FAKE_SLEEP:-}" ]; then echo "pid=$$"; exec sleep 600; fi
exit "${FAKE_EXIT:-0}"
SCRIPT

# A data service started by the test itself, on a port of its choice.
start_own_service() {
  local fifo=$work/service.out
  mkfifo "$fifo"
  "$real/bin/tavrix-dataserver" --port 0 >"$fifo" &
  own_service=$!
  at_exit "kill $own_service 2>/dev/null"
  exec {own_out}<"$fifo"
  read -r -t 20 line <&"$own_out"
  own_port=${line##*:}
  answers "$own_port" || { echo "the test's own data service did not start: $line" >&2; exit 1; }
}

# Nothing answers: the real program gets a service, reaches its ready main
# window, and the service is gone once the program has ended.
port=$(free_port)
out=$(TAVRIX_PORT=$port TAVRIX_READY_EXIT=1 "$real/bin/tavrix" 2>"$work/real.err")
status=$?
[[ "$status:$out" == 0:"ready "* ]] || fail "real program: status $status, output '$out'; $(tail -n 5 "$work/real.err")"
answers "$port" && fail "the service the launcher started still answers on $port"

# Nothing answers, stand-in program: the service answers while the program
# runs; arguments and exit code pass through; the service is gone afterwards.
port=$(free_port)
out=$(TAVRIX_PORT=$port FAKE_EXIT=3 "$fake/bin/tavrix" --one "two words" 2>"$work/fake.err")
status=$?
expect_eq "$status" 3 "exit code through the launcher"
expect_eq "$out" "server=http://127.0.0.1:$port args=--one two words
service answers" "stand-in program output"
answers "$port" && fail "the service the launcher started still answers on $port"

# A service already answers: the launcher starts none (a second one could not
# listen there and would say so) and leaves that one running.
start_own_service
out=$(TAVRIX_PORT=$own_port "$fake/bin/tavrix" 2>"$work/existing.err")
status=$?
expect_eq "$status:$out" "0:server=http://127.0.0.1:$own_port args=
service answers" "with a service already running"
expect_eq "$(cat "$work/existing.err")" "" "launcher errors with a service already running"
answers "$own_port" || fail "the launcher stopped a service it had not started"
kill -0 "$own_service" 2>/dev/null || fail "the test's own service has ended"

# TAVRIX_SERVER names the server: no service is started, not even one that
# could not start on an impossible port.
out=$(TAVRIX_SERVER="http://127.0.0.1:$own_port" TAVRIX_PORT=70000 "$fake/bin/tavrix" 2>&1)
expect_eq "$?:$out" "0:server=http://127.0.0.1:$own_port args=
service answers" "with TAVRIX_SERVER set"

# The service cannot start: the launcher says so, fails, and never starts the
# program.
out=$(TAVRIX_PORT=70000 "$fake/bin/tavrix" 2>&1)
status=$?
expect_eq "$status" 1 "exit code when the service cannot start"
expect_has "$out" "tavrix: the data service did not start on port 70000" "message when the service cannot start"
[[ "$out" == *"server="* ]] && fail "the program ran without its service"

# The launcher is told to stop (session end): the program and the service end.
port=$(free_port)
TAVRIX_PORT=$port FAKE_SLEEP=1 "$fake/bin/tavrix" >"$work/stopped.out" 2>&1 &
launcher=$!
at_exit "kill $launcher 2>/dev/null"
for _ in $(seq 200); do
  grep -q "^pid=" "$work/stopped.out" && break
  sleep 0.05
done
program=$(sed -n 's/^pid=//p' "$work/stopped.out")
if [ -z "$program" ]; then
  fail "the stand-in program did not start: $(cat "$work/stopped.out")"
else
  at_exit "kill $program 2>/dev/null"
  grep -qx "service answers" "$work/stopped.out" || fail "no service while the program ran: $(cat "$work/stopped.out")"
  kill -TERM "$launcher"
  for _ in $(seq 200); do
    kill -0 "$launcher" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$launcher" 2>/dev/null && fail "the launcher did not end on SIGTERM"
  kill -0 "$program" 2>/dev/null && fail "the program outlived the launcher"
  answers "$port" && fail "the service outlived the launcher"
fi

finish
