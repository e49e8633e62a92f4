#!/usr/bin/env bash
# The running saver at speed 12 on a 1920x1080 and a 3840x2160 Xvfb screen:
# for each, `vesmar /S` runs for a while and the script prints the processor
# time it used as a share of one core, its peak resident memory and its
# longest timer tick (the back end records tick durations when
# VESMAR_TICK_STATS names a file). Each screen is a fresh Xvfb that picks a
# free display itself (-displayfd), so it never meets another server.
#
#   bash bench/saver_soak.sh [BUILD_DIR] [SECONDS]     (defaults: build-linux, 60)
source "$(dirname "$0")/saver_setup.sh"
[ -x /usr/bin/time ] || { echo "error: /usr/bin/time is not installed" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  xvfb_pid=
}
trap 'stop_xvfb; rm -rf "$work"' EXIT

printf '%-10s %-8s %-12s %-14s %-12s %s\n' screen seconds cpu_percent peak_rss_mib max_tick_ms ticks
for screen in 1920x1080 3840x2160; do
  rm -f "$work/display" "$work/ticks"
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 2>"$work/xvfb.log" &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "error: Xvfb did not start" >&2; exit 1; }
  mkdir -p "$work/config/vesmar" "$work/run"
  chmod 700 "$work/run"
  printf '[Vesmar]\nspeed=12\n' >"$work/config/vesmar/control.ini"
  env DISPLAY=":$(head -n1 "$work/display")" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work/run" HOME="$work" NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory \
    VESMAR_TICK_STATS="$work/ticks" \
    /usr/bin/time -o "$work/time" -f '%U %S %M' \
    timeout -s TERM "$seconds" "$vesmar" /S >/dev/null 2>"$work/vesmar.err" || true
  read -r user sys rss_kib < <(tail -n1 "$work/time")
  max=$(awk '$1=="max_ms"{print $2}' "$work/ticks" 2>/dev/null || echo "?")
  ticks=$(awk '$1=="ticks"{print $2}' "$work/ticks" 2>/dev/null || echo "?")
  awk -v scr="$screen" -v u="$user" -v s="$sys" -v t="$seconds" -v r="$rss_kib" \
      -v m="${max:-?}" -v n="${ticks:-?}" \
      'BEGIN{printf "%-10s %-8s %-12.1f %-14.1f %-12s %s\n", scr, t, 100*(u+s)/t, r/1024, m, n}'
  stop_xvfb
done
