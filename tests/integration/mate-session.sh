#!/bin/sh
# mate-session.sh FOLDER: inside a D-Bus session of its own, selects the
# vesmar theme alone for MATE's screen saver (dconf, under the caller's
# XDG_CONFIG_HOME), runs the daemon and activates it, then waits for the
# test's files FOLDER/deactivate and FOLDER/exit. Every wait is bounded, so
# that the session ends by itself whatever becomes of the test.
set -u
dir=$1
wait_for() {
  i=0
  while [ $i -lt 600 ]; do
    eval "$1" && return 0
    sleep 0.1
    i=$((i + 1))
  done
  return 1
}
gsettings set org.mate.screensaver mode single &&
  gsettings set org.mate.screensaver themes "['screensavers-vesmar']" &&
  gsettings set org.mate.screensaver lock-enabled false &&
  gsettings set org.mate.screensaver idle-activation-enabled false || exit 1
mate-screensaver --no-daemon --debug >"$dir/daemon.log" 2>&1 &
daemon=$!
if ! wait_for 'mate-screensaver-command --query >/dev/null 2>&1'; then
  echo "the screen saver never answered"
  kill $daemon
  exit 1
fi
mate-screensaver-command --activate || exit 1
touch "$dir/active"
wait_for '[ -e "$dir/deactivate" ]'
mate-screensaver-command --deactivate
wait_for '[ -e "$dir/exit" ]'
mate-screensaver-command --exit
wait $daemon
