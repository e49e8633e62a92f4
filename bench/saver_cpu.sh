#!/usr/bin/env bash
# CPU cost of the running saver: runs `vesmar /S` on a 1920x1080 Xvfb screen
# for a while at speed 1 and at speed 12 and reports the processor time it
# used (user + system) and its longest timer tick, a picture change included
# (the back end records tick durations when VESMAR_TICK_STATS names a file).
#
#   bash bench/saver_cpu.sh [BUILD_DIR] [SECONDS] [BASELINE_DIR]
#                                           (defaults: build-linux, 60, none)
#
# BASELINE_DIR, a build of the commit to compare with (e.g. of main), runs
# on the same server right after BUILD_DIR at each speed, one row each.
source "$(dirname "$0")/saver_setup.sh"
baseline=${3:-}
if [ -n "$baseline" ] && [ ! -x "$baseline/src/main/vesmar" ]; then
  echo "error: $baseline/src/main/vesmar is not built" >&2
  exit 1
fi

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 2>"$work/xvfb.log" &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "error: Xvfb did not start" >&2; exit 1; }
display=":$(head -n1 "$work/display")"

printf '%-6s %-6s %-8s %-10s %-10s %-12s %-12s %s\n' speed build seconds user_s sys_s cpu_percent \
  max_tick_ms ticks
# One run of `vesmar /S` of the build in $2 at speed $1, labelled $3.
run_once() {
  local speed=$1 program=$2/src/main/vesmar label=$3
  mkdir -p "$work/config/vesmar" "$work/run"
  chmod 700 "$work/run"
  printf '[Vesmar]\nspeed=%s\n' "$speed" >"$work/config/vesmar/control.ini"
  rm -f "$work/ticks"
  TIMEFORMAT='%U %S'
  cpu=$( { time env DISPLAY="$display" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" \
             HOME="$work" NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory VESMAR_TICK_STATS="$work/ticks" \
             timeout -s TERM "$seconds" "$program" /S >/dev/null 2>"$work/vesmar.err" || true; } 2>&1 )
  local user sys max ticks percent
  read -r user sys <<<"$cpu"
  max=$(awk '$1=="max_ms"{print $2}' "$work/ticks" 2>/dev/null || echo "?")
  ticks=$(awk '$1=="ticks"{print $2}' "$work/ticks" 2>/dev/null || echo "?")
  percent=$(awk -v u="$user" -v s="$sys" -v t="$seconds" 'BEGIN{printf "%.2f", 100*(u+s)/t}')
  printf '%-6s %-6s %-8s %-10s %-10s %-12s %-12s %s\n' "$speed" "$label" "$seconds" "$user" "$sys" \
    "$percent" "${max:-?}" "${ticks:-?}"
}
for speed in 1 12; do
  run_once "$speed" "$build" new
  [ -z "$baseline" ] || run_once "$speed" "$baseline" base
done
