#!/usr/bin/env bash
# Start-up benchmark: under one Xvfb, side by side in one run, the applet (with
# its event service running on a temporary machine), a bare Xlib window (the
# floor), xmessage and zenity --info. For each: the median time from exec to
# the window being mapped and painted, and the resident memory then (VmRSS).
#   bench/startup.sh [runs]      (default 9 runs of each, interleaved)
# Needs a build in build/ (or BUILD=<dir>) with VUZUreraravav, reg,
# quarl-event-service, libKrvUtils.so, startup_probe and startup_bare_window.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD:-$ROOT/build}"
RUNS="${1:-9}"
BIN="$BUILD/bin"
for tool in VUZUreraravav reg quarl-event-service startup_probe startup_bare_window; do
  [ -x "$BIN/$tool" ] || { echo "missing $BIN/$tool: build it first" >&2; exit 1; }
done

WORK="$(mktemp -d)"
XVFB_PID=""
SERVICE_PID=""
cleanup() {
  [ -n "$SERVICE_PID" ] && kill "$SERVICE_PID" 2>/dev/null && wait "$SERVICE_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# A temporary machine with the applet's settings and the service running.
export MACHINE_ROOT="$WORK/machine"
mkdir -p "$MACHINE_ROOT"
KEY='HKLM\Software\Korvane Corporation\Quarl Event Service'
"$BIN/reg" add "$KEY\\Settings\\KupStorageProtect" /v Enable /t REG_DWORD /d 1 /f >/dev/null
"$BIN/reg" add "$KEY\\Features" /v KupStorageProtect /t REG_DWORD /d 1 /f >/dev/null
"$BIN/reg" add 'HKLM\Software\Korvane Corporation\Shared Info\Shared Dlls' /v KrvUtils.dll /t REG_SZ \
  /d "$BUILD/lib/libKrvUtils.so" /f >/dev/null
"$BIN/quarl-event-service" /RegServer
"$BIN/quarl-event-service" 2>"$WORK/service.log" &
SERVICE_PID=$!
for _ in $(seq 200); do
  [ -S "$MACHINE_ROOT/com/{301AB3CF-48BA-4234-9D63-3378BE356C6C}.sock" ] && break
  sleep 0.05
done

# One Xvfb for every program; it picks a free display number itself.
exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null & echo "pid $!")
read -r XVFB_PID_LINE <&3
XVFB_PID="${XVFB_PID_LINE#pid }"
read -r NUMBER <&3
export DISPLAY=":$NUMBER"

declare -A TIMES RSS
NAMES=(applet bare xmessage zenity)
command_of() {
  case "$1" in
    applet) echo "$BIN/VUZUreraravav" ;;
    bare) echo "$BIN/startup_bare_window" ;;
    xmessage) echo "xmessage Quarl" ;;
    zenity) echo "zenity --info --text=Quarl" ;;
  esac
}

# Interleaved, so that every program sees the same state of the machine.
for _ in $(seq "$RUNS"); do
  for name in "${NAMES[@]}"; do
    # shellcheck disable=SC2046
    if result="$("$BIN/startup_probe" $(command_of "$name") 2>/dev/null)"; then
      TIMES[$name]+="${result% *} "
      RSS[$name]+="${result#* } "
    fi
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{a[NR]=$1} END {if (NR==0) print "nan"; else if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }

printf '%-10s %12s %12s %8s\n' program "median ms" "median RSS" runs
declare -A MED MEDRSS
for name in "${NAMES[@]}"; do
  MED[$name]="$(echo "${TIMES[$name]:-}" | median)"
  MEDRSS[$name]="$(echo "${RSS[$name]:-}" | median)"
  n="$(echo "${TIMES[$name]:-}" | wc -w)"
  printf '%-10s %12s %9s kB %8s\n' "$name" "${MED[$name]}" "${MEDRSS[$name]}" "$n"
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "nan" }'; }
echo
echo "applet / bare window:  $(ratio "${MED[applet]}" "${MED[bare]}")x   (goal: at most 4x)"
echo "xmessage / applet:     $(ratio "${MED[xmessage]}" "${MED[applet]}")x   (goal: at least 5x)"
echo "zenity / applet:       $(ratio "${MED[zenity]}" "${MED[applet]}")x"
echo "applet resident:       ${MEDRSS[applet]} kB   (goal: under 10240 kB)"
