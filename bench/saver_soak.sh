#!/usr/bin/env bash
# The running saver at speed 12 on a 1920x1080 and a 3840x2160 Xvfb screen,
# and on two 3840x2160 monitors side by side (Xorg's dummy driver, which only
# root may run; the row is left out otherwise): for each, `vesmar /S` runs
# RUNS times for SECONDS each and the script prints, per run, the processor
# time the saver used as a share of one core (and the X server's, which
# draws what the saver sends), its peak resident memory, its longest timer
# tick and its longest tick of a picture change (the tick that finishes a
# picture and those of the pause after it; "-" when no picture was finished:
# at the default tile size a picture takes about 37 s at 1080p and 145 s at
# 4K) -- the back end records tick durations when VESMAR_TICK_STATS names a
# file -- and the time from its exec to the first frame that is not black
# (on a server of its own, by BUILD_DIR's bench/vesmar_first_frame); then a
# table of the means (the largest value for memory and ticks, the median for
# the first frame), and what the least a saver of this pace costs on this
# machine (bench/vesmar_tick_floor, RUNS times) with how far the saver's
# 1920x1080 figure lies above it. Each run has a fresh server that picks a
# free display itself (-displayfd), so it never meets another one.
#
#   bash bench/saver_soak.sh [BUILD_DIR] [SECONDS] [RUNS] [BASELINE_DIR]
#                                              (defaults: build-linux, 60, 3, none)
#
# BASELINE_DIR, a build of the commit the figures are to be compared with
# (e.g. of main), runs in the same sitting, each run right after the same run
# of BUILD_DIR, and the table shows each figure beside the baseline's, in
# brackets. XVFB_ARGS adds options to every Xvfb server (e.g.
# "-extension MIT-SHM"); SOAK_SETTINGS adds lines to the saver's settings
# (e.g. $'size=24\n').
source "$(dirname "$0")/saver_setup.sh"
runs=${3:-3}
baseline=${4:-}
[ -x /usr/bin/time ] || { echo "error: /usr/bin/time is not installed" >&2; exit 1; }
if [ -n "$baseline" ] && [ ! -x "$baseline/src/main/vesmar" ]; then
  echo "error: $baseline/src/main/vesmar is not built" >&2
  exit 1
fi

work=$(mktemp -d)
server_pid=
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  server_pid=
}
trap 'stop_server; rm -rf "$work"' EXIT

# User plus system time of a process so far, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

wait_for_display() {
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "error: the X server did not start" >&2; exit 1; }
  display=":$(head -n1 "$work/display")"
}

two_monitors_possible() {
  [ "$(id -u)" = 0 ] && command -v Xorg >/dev/null && command -v xrandr >/dev/null &&
    [ -e /usr/lib/xorg/modules/drivers/dummy_drv.so ]
}

# Xorg's dummy driver with two 3840x2160 outputs side by side, the first
# the primary monitor.
start_two_monitors() {
  mkdir -p "$work/xorg.conf.d"
  cat >"$work/xorg.conf" <<'CONF'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
EndSection
Section "Device"
  Identifier "card"
  Driver "dummy"
  VideoRam 262144
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "card"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 7680 2160
  EndSubSection
EndSection
CONF
  Xorg -displayfd 3 -config "$work/xorg.conf" -configdir "$work/xorg.conf.d" -noreset \
    -nolisten tcp -logfile "$work/xorg.log" 3>"$work/display" 2>"$work/server.log" &
  server_pid=$!
  wait_for_display
  local x="xrandr -display $display"
  $x --newmode 3840x2160 100 3840 4080 4488 5136 2160 2163 2168 2200 -hsync +vsync
  $x --addmode DUMMY0 3840x2160
  $x --addmode DUMMY1 3840x2160
  $x --output DUMMY0 --mode 3840x2160 --pos 0x0 --primary
  $x --output DUMMY1 --mode 3840x2160 --pos 3840x0
  [ "$($x --listmonitors | head -n1)" = "Monitors: 2" ] ||
    { echo "error: Xorg did not give two monitors" >&2; exit 1; }
}

start_server() {
  rm -f "$work/display"
  if [ "$1" = 2x3840x2160 ]; then
    start_two_monitors
    return
  fi
  # shellcheck disable=SC2086 # XVFB_ARGS is a list of options
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset ${XVFB_ARGS:-} \
    3>"$work/display" 2>"$work/server.log" &
  server_pid=$!
  wait_for_display
}

fresh_settings() {
  rm -rf "$work/config" "$work/run"
  mkdir -p "$work/config/vesmar" "$work/run"
  chmod 700 "$work/run"
  printf '[Vesmar]\nspeed=12\n%s' "${SOAK_SETTINGS:-}" >"$work/config/vesmar/control.ini"
}

saver_env() {
  env DISPLAY="$display" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" HOME="$work" \
    NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory "$@"
}

# Milliseconds from the saver's exec to its first frame that is not black,
# on a fresh server, by the probe of BUILD_DIR (a baseline may have none);
# "-" when there is none.
first_frame() {
  local screen=$1 dir=$2 probe=$build/bench/vesmar_first_frame
  [ -x "$probe" ] || { echo -; return; }
  start_server "$screen"
  fresh_settings
  saver_env "$probe" -- "$dir/src/main/vesmar" /S 2>>"$work/vesmar.err" || echo -
  stop_server
}

# One run on a fresh server; appends "screen build run cpu xcpu rss_mib max_ms ticks change_ms
# first_ms" to $work/rows and prints it.
run_once() {
  local screen=$1 label=$2 dir=$3 run=$4
  start_server "$screen"
  fresh_settings
  rm -f "$work/ticks" "$work/time"
  local hz x_before x_after
  hz=$(getconf CLK_TCK)
  x_before=$(cpu_ticks "$server_pid")
  saver_env VESMAR_TICK_STATS="$work/ticks" \
    /usr/bin/time -o "$work/time" -f '%U %S %M' \
    timeout -s TERM "$seconds" "$dir/src/main/vesmar" /S >/dev/null 2>"$work/vesmar.err" || true
  x_after=$(cpu_ticks "$server_pid")
  stop_server
  local user sys rss_kib max ticks change first
  read -r user sys rss_kib < <(tail -n1 "$work/time")
  max=$(awk '$1=="max_ms"{print $2}' "$work/ticks" 2>/dev/null || true)
  ticks=$(awk '$1=="ticks"{print $2}' "$work/ticks" 2>/dev/null || true)
  change=$(awk '$1=="change_ticks"{n=$2} $1=="change_max_ms"{m=$2}
                END{print (n > 0 ? m : "-")}' "$work/ticks" 2>/dev/null || true)
  if [ -z "$max" ]; then
    echo "error: the saver of $dir left no tick figures; its errors:" >&2
    cat "$work/vesmar.err" >&2
    exit 1
  fi
  first=$(first_frame "$screen" "$dir")
  awk -v scr="$screen" -v b="$label" -v n="$run" -v u="$user" -v s="$sys" -v t="$seconds" \
      -v r="$rss_kib" -v xt=$((x_after - x_before)) -v hz="$hz" -v m="$max" -v k="$ticks" \
      -v c="$change" -v f="$first" \
      'BEGIN{printf "%-12s %-5s %-4s %-8.2f %-8.2f %-9.1f %-8s %-6s %-10s %s\n",
             scr, b, n, 100*(u+s)/t, 100*xt/hz/t, r/1024, m, k, c, f}' | tee -a "$work/rows"
}

# The processor time of BUILD_DIR's bench/vesmar_tick_floor over SECONDS on
# a fresh 1920x1080 server, as a share of one core: what a saver of this
# pace costs that only wakes and writes (see bench/probe/TickFloor.cpp);
# "-" without the probe.
tick_floor() {
  local probe=$build/bench/vesmar_tick_floor user sys
  [ -x "$probe" ] || { echo -; return; }
  start_server 1920x1080
  /usr/bin/time -o "$work/floor" -f '%U %S' env DISPLAY="$display" "$probe" "$seconds" \
    2>>"$work/vesmar.err" || { stop_server; echo -; return; }
  stop_server
  read -r user sys < <(tail -n1 "$work/floor")
  awk -v u="$user" -v s="$sys" -v t="$seconds" 'BEGIN{printf "%.2f", 100*(u+s)/t}'
}

screens="1920x1080 3840x2160"
if two_monitors_possible; then
  screens="$screens 2x3840x2160"
else
  echo "(two 3840x2160 monitors left out: Xorg's dummy driver needs root, Xorg, xrandr and" \
    "the driver)"
fi
echo "vesmar /S at speed 12, $runs runs of ${seconds} s per screen" \
  "(build: $build${baseline:+; baseline: $baseline})"
printf '%-12s %-5s %-4s %-8s %-8s %-9s %-8s %-6s %-10s %s\n' screen build run cpu_% server_% \
  rss_mib tick_ms ticks change_ms first_ms
: >"$work/rows"
for screen in $screens; do
  for run in $(seq "$runs"); do
    run_once "$screen" new "$build" "$run"
    [ -z "$baseline" ] || run_once "$screen" base "$baseline" "$run"
  done
done

echo
if [ -n "$baseline" ]; then
  echo "Each figure of $build, and in brackets the same of $baseline."
fi
echo "| screen | CPU % (mean) | server CPU % (mean) | peak RSS MiB (max) | longest tick ms (max) |" \
  "longest picture-change tick ms (max) | exec to first frame ms (median) |"
echo "|---|---|---|---|---|---|---|"
awk -v compare="${baseline:+1}" '
  function median(list,    n, a, i, j, t) {
    n = split(list, a, " ")
    if (n == 0) return "-"
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] + 0 < a[i] + 0) {
      t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : sprintf("%.1f", (a[n / 2] + a[n / 2 + 1]) / 2)
  }
  { k = $1 SUBSEP $2; n[k]++; cpu[k] += $4; x[k] += $5;
    if ($6 > rss[k]) rss[k] = $6; if ($7 > tick[k]) tick[k] = $7;
    if ($9 != "-" && ($9 > change[k] || !(k in change))) change[k] = $9;
    if ($10 != "-") first[k] = first[k] " " $10;
    if (!($1 in seen)) { seen[$1] = 1; order[++count] = $1 } }
  function cell(fmt, table, s,    a, b) {
    a = ((s SUBSEP "new") in table) ? sprintf(fmt, table[s SUBSEP "new"]) : "-"
    if (!compare) return a
    b = ((s SUBSEP "base") in table) ? sprintf(fmt, table[s SUBSEP "base"]) : "-"
    return a " (" b ")"
  }
  END { for (i = 1; i <= count; i++) { s = order[i]
    for (k in n) { mcpu[k] = cpu[k] / n[k]; mx[k] = x[k] / n[k]; mfirst[k] = median(first[k]) }
    printf "| %s | %s | %s | %s | %s | %s | %s |\n", s, cell("%.2f", mcpu, s), cell("%.2f", mx, s),
           cell("%.1f", rss, s), cell("%.3f", tick, s), cell("%.3f", change, s),
           cell("%s", mfirst, s) } }' "$work/rows"
floors=
for run in $(seq "$runs"); do floors="$floors $(tick_floor)"; done
echo
echo "The least a saver of this pace costs on this machine (a 40 ms timer putting nine" \
  "27 x 27 squares a tick through shared memory, bench/vesmar_tick_floor, 1920x1080):" \
  "CPU %:$floors"
# What the saver's own work costs at 1920x1080 beyond that floor: the part of
# its figure that drawing and presenting the tiles add, which moves far less
# from one sitting to the next than the figure itself.
awk -v floors="$floors" -v compare="${baseline:+1}" '
  $1 == "1920x1080" && $4 != "-" { sum[$2] += $4; n[$2]++ }
  END {
    m = split(floors, f, " "); total = 0; k = 0
    for (i = 1; i <= m; i++) if (f[i] != "-") { total += f[i]; k++ }
    if (k == 0 || !("new" in n)) exit
    floor = total / k
    line = sprintf("Above that floor, 1920x1080: CPU %% %.2f", sum["new"] / n["new"] - floor)
    if (compare && ("base" in n)) line = line sprintf(" (%.2f)", sum["base"] / n["base"] - floor)
    print line
  }' "$work/rows"
