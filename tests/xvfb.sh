# Sourced by the test scripts: starts a virtual X screen of their own, on a display number it
# picks itself, and waits until it is ready. The caller defines fail() and stops it by
# xvfb_pid when done.
#   start_xvfb FOLDER   sets xvfb_pid and xvfb_display (":N"); the log goes to FOLDER/xvfb.log
start_xvfb() {
  local folder=$1
  exec 3>"$folder/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$folder/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$folder/display" ] && break; sleep 0.1; done
  [ -s "$folder/display" ] || fail "Xvfb did not start (see $folder/xvfb.log)"
  xvfb_display=":$(cat "$folder/display")"
}
