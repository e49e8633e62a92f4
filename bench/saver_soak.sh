#!/usr/bin/env bash
# The running saver at speed 12 on a 1920x1080 and a 3840x2160 Xvfb screen:
# for each, `vesmar /S` runs RUNS times for SECONDS each and the script
# prints, per run, the processor time the saver used as a share of one core
# (and the X server's, which draws what the saver sends), its peak resident
# memory, its longest timer tick and its longest tick of a picture change
# (the tick that finishes a picture and those of the pause after it; "-"
# when no picture was finished: at the default tile size a picture takes
# about 37 s at 1080p and 145 s at 4K) -- the back end records tick
# durations when VESMAR_TICK_STATS names a file; then a table of the means
# (the largest value for memory and ticks). Each run has a fresh Xvfb that picks
# a free display itself (-displayfd), so it never meets another server.
#
#   bash bench/saver_soak.sh [BUILD_DIR] [SECONDS] [RUNS]   (defaults: build-linux, 60, 3)
#
# XVFB_ARGS adds options to every server (e.g. "-extension MIT-SHM");
# SOAK_SETTINGS adds lines to the saver's settings (e.g. $'size=24\n').
source "$(dirname "$0")/saver_setup.sh"
runs=${3:-3}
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

# User plus system time of a process so far, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

start_xvfb() {
  rm -f "$work/display"
  exec 3>"$work/display"
  # shellcheck disable=SC2086 # XVFB_ARGS is a list of options
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset ${XVFB_ARGS:-} \
    2>"$work/xvfb.log" &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "error: Xvfb did not start" >&2; exit 1; }
}

# One run on a fresh server; appends "screen run cpu xcpu rss_mib max_ms ticks change_ms"
# to $work/rows and prints it.
run_once() {
  local screen=$1 run=$2
  start_xvfb "$screen"
  rm -rf "$work/config" "$work/run" "$work/ticks" "$work/time"
  mkdir -p "$work/config/vesmar" "$work/run"
  chmod 700 "$work/run"
  printf '[Vesmar]\nspeed=12\n%s' "${SOAK_SETTINGS:-}" >"$work/config/vesmar/control.ini"
  local hz x_before x_after
  hz=$(getconf CLK_TCK)
  x_before=$(cpu_ticks "$xvfb_pid")
  env DISPLAY=":$(head -n1 "$work/display")" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work/run" HOME="$work" NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory \
    VESMAR_TICK_STATS="$work/ticks" \
    /usr/bin/time -o "$work/time" -f '%U %S %M' \
    timeout -s TERM "$seconds" "$vesmar" /S >/dev/null 2>"$work/vesmar.err" || true
  x_after=$(cpu_ticks "$xvfb_pid")
  stop_xvfb
  local user sys rss_kib max ticks change
  read -r user sys rss_kib < <(tail -n1 "$work/time")
  max=$(awk '$1=="max_ms"{print $2}' "$work/ticks" 2>/dev/null || true)
  ticks=$(awk '$1=="ticks"{print $2}' "$work/ticks" 2>/dev/null || true)
  change=$(awk '$1=="change_ticks"{n=$2} $1=="change_max_ms"{m=$2}
                END{print (n > 0 ? m : "-")}' "$work/ticks" 2>/dev/null || true)
  if [ -z "$max" ]; then
    echo "error: the saver left no tick figures; its errors:" >&2
    cat "$work/vesmar.err" >&2
    exit 1
  fi
  awk -v scr="$screen" -v n="$run" -v u="$user" -v s="$sys" -v t="$seconds" -v r="$rss_kib" \
      -v xt=$((x_after - x_before)) -v hz="$hz" -v m="$max" -v k="$ticks" -v c="$change" \
      'BEGIN{printf "%-10s %-4s %-8.1f %-8.1f %-9.1f %-8s %-6s %s\n",
             scr, n, 100*(u+s)/t, 100*xt/hz/t, r/1024, m, k, c}' | tee -a "$work/rows"
}

echo "vesmar /S at speed 12, $runs runs of ${seconds} s per screen"
printf '%-10s %-4s %-8s %-8s %-9s %-8s %-6s %s\n' screen run cpu_% xvfb_% rss_mib tick_ms ticks \
  change_ms
: >"$work/rows"
for screen in 1920x1080 3840x2160; do
  for run in $(seq "$runs"); do run_once "$screen" "$run"; done
done

echo
echo "| screen | CPU % (mean) | Xvfb CPU % (mean) | peak RSS MiB (max) | longest tick ms (max) |" \
  "longest picture-change tick ms (max) |"
echo "|---|---|---|---|---|---|"
awk '{ n[$1]++; cpu[$1]+=$3; x[$1]+=$4;
       if ($5 > rss[$1]) rss[$1]=$5; if ($6 > tick[$1]) tick[$1]=$6;
       if ($8 != "-" && ($8 > change[$1] || !($1 in change))) change[$1]=$8;
       if (!($1 in seen)) { seen[$1]=1; order[++count]=$1 } }
     END { for (i = 1; i <= count; i++) { s = order[i];
       printf "| %s | %.1f | %.1f | %.1f | %.3f | %s |\n", s, cpu[s]/n[s], x[s]/n[s], rss[s],
              tick[s], (s in change) ? sprintf("%.3f", change[s]) : "-" } }' \
  "$work/rows"
