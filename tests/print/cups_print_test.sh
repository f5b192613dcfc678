#!/usr/bin/env bash
# Prints a chapter of a book program through the system's spooler: a CUPS
# daemon of the test's own (configuration, spool and socket in a temporary
# directory, no network), a queue whose device is a file, and the runner's
# printer port piped to lp. The file must hold exactly the bytes the book
# sends to a port mapped straight to a host file.
#
#   cups_print_test.sh RUNNER BOOK_PROGRAM
# Exit status 77 (skipped) only when no CUPS daemon can run here.
set -euo pipefail

runner=$1
book=$2

for tool in cupsd lpadmin lp lpstat; do
  command -v "$tool" >/dev/null || PATH=$PATH:/usr/sbin command -v "$tool" >/dev/null || {
    echo "$tool is not installed (scripts/setup.sh installs CUPS): skipped"
    exit 77
  }
done
PATH=$PATH:/usr/sbin

work=$(mktemp -d)
# The spooler runs its filters as its own user, which must reach the spool.
chmod 755 "$work"
sock=$work/cups.sock
daemon=
cleanup() {
  if [ -n "$daemon" ]; then
    kill "$daemon" 2>/dev/null || true
    wait "$daemon" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- the daemon's errors and warnings:"
  grep '^[EW] ' "$work/log/error_log" 2>/dev/null | tail -n 20 || true
  exit 1
}

mkdir -p "$work/etc/ppd" "$work/spool/tmp" "$work/cache" "$work/state" "$work/log" "$work/out"
cat >"$work/etc/cupsd.conf" <<EOF
Listen $sock
Browsing No
BrowseLocalProtocols none
WebInterface No
LogLevel debug
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
cat >"$work/etc/cups-files.conf" <<EOF
ServerRoot $work/etc
RequestRoot $work/spool
TempDir $work/spool/tmp
CacheDir $work/cache
StateDir $work/state
ErrorLog $work/log/error_log
AccessLog $work/log/access_log
PageLog $work/log/page_log
FileDevice Yes
EOF
# A queue without a driver is raw, and CUPS writes a raw queue's jobs to a
# file device only through a filter; this printer description names the
# spooler's own copying filter for raw jobs, so the bytes pass unchanged.
cat >"$work/passthrough.ppd" <<'EOF'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PASSTHRU.PPD"
*Manufacturer: "Generic"
*Product: "(Pass-through printer)"
*ModelName: "Pass-through printer"
*ShortNickName: "Pass-through printer"
*NickName: "Pass-through printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*cupsFilter: "application/vnd.cups-raw 0 gziptoany"
*OpenUI *PageSize: PickOne
*DefaultPageSize: A4
*PageSize A4: ""
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4: "595 842"
EOF

cupsd -f -c "$work/etc/cupsd.conf" -s "$work/etc/cups-files.conf" >"$work/log/stdout" 2>&1 &
daemon=$!
up=
for _ in $(seq 1 300); do
  if ! kill -0 "$daemon" 2>/dev/null; then
    echo "the CUPS daemon cannot run here: skipped"
    cat "$work/log/stdout" "$work/log/error_log" 2>/dev/null || true
    daemon=
    exit 77
  fi
  if [ -S "$sock" ] && lpstat -h "$sock" -r 2>/dev/null | grep -q "is running"; then
    up=1
    break
  fi
  sleep 0.1
done
[ -n "$up" ] || fail "the CUPS daemon did not answer on $sock within 30 seconds"

lpadmin -h "$sock" -p bookq -E -v "file://$work/out/printed.bin" -P "$work/passthrough.ppd" 2>"$work/lpadmin.err" ||
  fail "lpadmin: $(cat "$work/lpadmin.err")"

# The reader waits for the print-out to end before pressing Esc.
keys="P Enter wait:1 Esc"
run_book() {  # lpt1-target
  printf '%s\n' "$keys" | (cd "$work" && "$runner" --lpt1 "$1" --keys - --screen /dev/null "$book" 0)
}

run_book "$work/out/direct.bin" || fail "the book run with a file on LPT1 ended with status $?"
[ -s "$work/out/direct.bin" ] || fail "the book sent nothing to a file on LPT1"

run_book "|lp -h $sock -d bookq -o raw -t GARDEN" || fail "the book run with lp on LPT1 ended with status $?"

# The job ends when the daemon has written the file and lists it as done.
done_job=
for _ in $(seq 1 600); do
  if [ -z "$(lpstat -h "$sock" -o bookq 2>/dev/null)" ] &&
    lpstat -h "$sock" -W completed -o bookq 2>/dev/null | grep -q "^bookq-"; then
    done_job=1
    break
  fi
  # A job that failed stops the queue.
  if lpstat -h "$sock" -p bookq 2>/dev/null | grep -q disabled; then
    fail "the queue stopped: $(lpstat -h "$sock" -l -p bookq 2>&1)"
  fi
  sleep 0.1
done
[ -n "$done_job" ] || fail "the job did not complete within 60 seconds: $(lpstat -h "$sock" -o bookq 2>&1)"
[ -f "$work/out/printed.bin" ] || fail "the queue's device file was not written"
cmp "$work/out/direct.bin" "$work/out/printed.bin" ||
  fail "the spooler's file differs from the bytes the book sends"
echo "printed $(stat -c %s "$work/out/printed.bin") bytes through CUPS, the same as sent to LPT1"
