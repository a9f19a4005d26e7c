#!/usr/bin/env bash
# The dialog in a real X window (run under xvfb-run -a): type a description, press "Send error
# report" with the keyboard through the X server, and check the mail that reached the recording
# mail client. A screenshot of the dialog is left as ARTEFACTS/faultpost-dialog.png.
#   real_window_test.sh PROGRAM RECORDER ARTEFACTS
set -euo pipefail
program=$1
recorder=$2
artefacts=$3

fail() { echo "FAIL: $*" >&2; exit 1; }

# Characters are counted as characters, not bytes.
export LC_ALL=C.UTF-8

# xdotool types a character outside the keyboard map by remapping a spare key to it for a
# moment, which a busy X server can miss: such characters go one at a time, with time to settle.
type_text() {
  local text=$1 c i
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    if (($(printf '%d' "'$c") < 128)); then
      xdotool type --delay 20 -- "$c"
    else
      xdotool type --delay 200 -- "$c"
      sleep 0.3
    fi
  done
}

sandbox=$artefacts/sandbox
rm -rf "$sandbox"
mkdir -p "$sandbox"/{home/Logs,config,data,machine} "$artefacts"
export ZAVO_HOME=$sandbox/home XDG_CONFIG_HOME=$sandbox/config XDG_DATA_HOME=$sandbox/data
export ZAVO_MACHINE_CONFIG=$sandbox/machine TMPDIR=$sandbox
export MAILER=$recorder MAIL_RECORD=$sandbox/mail.txt
unset QT_QPA_PLATFORM
printf 'dump' > "$ZAVO_HOME/CRASH.DMP"
printf 'log\n' > "$ZAVO_HOME/Logs/zavo.log"

"$program" --ask &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Zavo Crash Report$' | head -n1)
[[ -n $window ]] || fail "no dialog"
xdotool windowfocus --sync "$window"

description='It froze while roaming — café, C:\temp'
type_text "$description"
# Let the text reach the screen before the picture is taken.
sleep 1
import -window "$window" "$artefacts/faultpost-dialog.png" || fail "no screenshot"

# Focus order is description, "Send error report", "Don't send": two steps back from the
# description, then press the button with the space bar.
xdotool key --delay 100 shift+Tab shift+Tab space

status=0
for _ in $(seq 600); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end after sending"
wait "$pid" || status=$?
trap - EXIT
[[ $status -eq 0 ]] || fail "exit code $status"

[[ -f $MAIL_RECORD ]] || fail "no mail reached the mail client"
uri=$(head -n1 "$MAIL_RECORD")
decode() { printf '%b' "$(sed 's/%\([0-9A-Fa-f][0-9A-Fa-f]\)/\\x\1/g' <<<"$1")"; }
field() { tr '?&' '\n\n' <<<"$uri" | sed -n "s/^$1=//p"; }
[[ $uri == mailto:support@zavo.example\?* ]] || fail "address: $uri"
[[ $(decode "$(field subject)") == "Zavo Log Files" ]] || fail "subject: $uri"
body=$(decode "$(field body)")
expected=$'Zavo Log Files - Please press Send to send to Zavo Support team\r\n'"$description"
[[ $body == "$expected" ]] || fail "body: $body"
archive=$(readlink -f "$ZAVO_HOME/Reports/Report.Zip")
[[ $(decode "$(field attach)") == "$archive" ]] || fail "attachment: $uri"
[[ ! -e $ZAVO_HOME/CRASH.DMP ]] || fail "CRASH.DMP was not taken"
echo "ok: mail handed over; screenshot in $artefacts/faultpost-dialog.png"
