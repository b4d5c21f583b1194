#!/usr/bin/env bash
# Sourced after tests/lib.sh: a Wayland compositor of its own, nested in a virtual X screen of
# its own with software rendering, for a test that runs the real program under it.
#
#   start_compositor NAME FOLDER [--no-xwayland]
#                          NAME is weston, mutter, kwin or sway. Starts a virtual X screen
#                          ($display, ":N", whose screen the compositor's output fills but a
#                          strip at the right and bottom, where the pointer can go out of it) and
#                          the compositor on it, with XWayland unless --no-xwayland. Its home,
#                          XDG folders and runtime folder lie in FOLDER (FOLDER/home).
#                          Sets compositor_pid, the leader of the compositor's process group,
#                          and rest_x, rest_y: a point of the output where no window goes.
#   in_compositor COMMAND...  runs COMMAND as a client: WAYLAND_DISPLAY names the compositor,
#                          DISPLAY its XWayland (unset without one), XDG_RUNTIME_DIR and HOME
#                          are the compositor's; under sway as the user sway runs as
#   client_command COMMAND...  sets the array client to what in_compositor runs, for a client
#                          started in the background, whose $! is then its own process
#   stop_compositor        ends the compositor's whole process group, as the script's exit
#                          does (on_exit); the X screen ends with the next start_compositor or
#                          at exit
#
# None of the four lets one choose the XWayland display number: each takes the first free one
# from :0 by the lock files in /tmp, then binds an abstract socket and one in /tmp/.X11-unix,
# and Weston removes a socket file it finds there first. So each compositor runs in a network
# namespace of its own, where no other server's abstract socket is, and a mount namespace whose
# /tmp/.X11-unix is its own (FOLDER/x11-unix), holding only the virtual X screen's socket, as
# :99 there: XWayland then takes :0 or the next number free of lock files in /tmp, which stay
# shared so that compositors started at the same time take numbers apart.
#
# Quirks it deals with:
# - kwin_wayland carries a file capability (cap_sys_resource) that a sandbox's bounding set
#   may lack, and then it does not start ("Operation not permitted"): a plain copy of it, which
#   has none, runs. Its OpenGL scene shows nothing on Xvfb: KWIN_COMPOSE=Q draws with QPainter.
# - sway refuses to run as root: it runs as nobody (65534), with the x11 backend and pixman.
#   Its XWayland refuses a root client, so its clients run as nobody too.
# - Ending dbus-run-session leaves KWin running: the whole process group is ended.

compositor_pid=""
compositor_exit_added=""
compositor_name=""
compositor_log=""
compositor_folder=""
compositor_xwayland=""
compositor_user=()
compositor_width=1000
compositor_height=740
# Where the pointer rests, over no window: the compositors draw it into their output. Weston
# places each window at random anywhere on the output, but never over its panel.
rest_x=$((compositor_width - 12))
rest_y=$((compositor_height - 12))
wayland_socket=qorvel-wayland

# The uid sway and its clients run as, when the test runs as root.
nobody=65534

need_compositor_tools() {
  case $1 in
    weston) need_tools test weston ;;
    mutter) need_tools test mutter dbus-run-session ;;
    kwin) need_tools test kwin_wayland dbus-run-session ;;
    sway) need_tools test sway swaymsg setpriv ;;
    *) fail "no such compositor: $1 (weston, mutter, kwin, sway)" ;;
  esac
  need_tools test Xvfb unshare nsenter setsid
  if [ "$(id -u)" -ne 0 ]; then
    # ctest counts exit code 77 as skipped.
    echo "$_lib_name: skipped: it needs root, to run $1 in a network and mount namespace of its own (CI runs it as root)" >&2
    exit 77
  fi
  local refused
  if ! refused=$(unshare --net --mount --propagation private true 2>&1); then
    # A container that withholds CAP_SYS_ADMIN even from root.
    echo "$_lib_name: skipped: no network and mount namespace can be made here for $1 ($refused)" >&2
    exit 77
  fi
}

start_compositor() {
  local name=$1 folder=$2 xwayland=yes log=$2/$1.log
  [ "${3:-}" = --no-xwayland ] && xwayland=""
  need_compositor_tools "$name"
  compositor_name=$name
  compositor_xwayland=$xwayland
  rest_x=$((compositor_width - 12))
  rest_y=$((compositor_height - 12))
  [ "$name" = weston ] && rest_x=$((compositor_width / 2)) rest_y=10
  stop_compositor
  mkdir -p "$folder"
  screen_session "$folder/screen"
  # At exit the compositor ends before its screen.
  [ -n "$compositor_exit_added" ] || { on_exit stop_compositor; compositor_exit_added=yes; }
  if [ "$name" = sway ] && ! setpriv --reuid="$nobody" --regid="$nobody" --clear-groups test -x "$folder"; then
    # The user sway runs as cannot reach FOLDER (a build tree in root's home): its home and
    # runtime folder go to a folder of their own, which the script removes at exit.
    folder=$(mktemp -d "${TMPDIR:-/tmp}/qorvel-sway.XXXXXX")
    chmod 755 "$folder"
    on_exit "rm -rf '$folder'"
    ln -sfn "$folder" "$2/sway-folder"
  fi
  compositor_folder=$folder
  compositor_log=$log
  local number=${display#:}
  # What the virtual X screen is called inside the compositor's namespaces.
  inner_display=:99

  private_home "$folder/home" >/dev/null
  # Its own /tmp/.X11-unix: the X screen's socket, and room for XWayland's.
  mkdir -p "$folder/x11-unix"
  chmod 1777 "$folder/x11-unix"
  : >"$folder/x11-unix/X${inner_display#:}"

  local command=() environment=(HOME="$HOME" XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_CACHE_HOME="$XDG_CACHE_HOME"
    XDG_DATA_HOME="$XDG_DATA_HOME" XDG_STATE_HOME="$XDG_STATE_HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR"
    DISPLAY="$inner_display" PATH="$PATH" LANG=C.UTF-8 LIBGL_ALWAYS_SOFTWARE=1 XDG_SESSION_TYPE=wayland)
  compositor_user=()
  case $name in
    weston)
      cat >"$folder/weston.ini" <<EOF
[core]
idle-time=0
$([ -n "$xwayland" ] && echo xwayland=true)
[shell]
panel-position=top
locking=false
background-color=0xff404040
animation=none
close-animation=none
startup-animation=none
focus-animation=none
[launcher]
path=/bin/true
EOF
      command=(weston --backend=x11-backend.so --socket="$wayland_socket" --width="$compositor_width"
        --height="$compositor_height" --config="$folder/weston.ini")
      [ -n "$xwayland" ] && command+=(--xwayland)
      ;;
    mutter)
      environment+=(MUTTER_DEBUG_DUMMY_MODE_SPECS="${compositor_width}x$compositor_height")
      command=(dbus-run-session -- mutter --nested --wayland --wayland-display="$wayland_socket")
      [ -n "$xwayland" ] || command+=(--no-x11)
      ;;
    kwin)
      # A copy without the file capability (see the top).
      cp /usr/bin/kwin_wayland "$folder/kwin_wayland"
      environment+=(KWIN_COMPOSE=Q QT_QPA_PLATFORM=wayland)
      command=(dbus-run-session -- "$folder/kwin_wayland" --x11-display "$inner_display" --width "$compositor_width"
        --height "$compositor_height" --socket "$wayland_socket" --no-lockscreen --no-global-shortcuts
        --no-kactivities)
      [ -n "$xwayland" ] && command+=(--xwayland)
      ;;
    sway)
      mkdir -p "$folder/home/config/sway"
      cat >"$folder/home/config/sway/config" <<EOF
output * mode ${compositor_width}x$compositor_height position 0 0
xwayland $([ -n "$xwayland" ] && echo force || echo disable)
default_border normal
for_window [title=".*"] floating enable
EOF
      chown -R "$nobody:$nobody" "$folder/home"
      environment+=(WLR_BACKENDS=x11 WLR_RENDERER=pixman WLR_X11_OUTPUTS=1)
      compositor_user=(setpriv --reuid="$nobody" --regid="$nobody" --clear-groups)
      command=("${compositor_user[@]}" sway -c "$folder/home/config/sway/config")
      ;;
  esac

  # The namespaces, then their /tmp/.X11-unix, then the compositor in a process group of its own.
  setsid unshare --net --mount --propagation private -- bash -c '
    set -e
    mount --bind "/tmp/.X11-unix/X$1" "$2/x11-unix/X$3"
    mount --rbind "$2/x11-unix" /tmp/.X11-unix
    shift 3
    exec env -i "$@"' unshare "$number" "$folder" "${inner_display#:}" "${environment[@]}" "${command[@]}" \
    >"$log" 2>&1 </dev/null &
  compositor_pid=$!

  local socket_path
  [ "$name" = sway ] && socket_path=$XDG_RUNTIME_DIR/wayland-1 || socket_path=$XDG_RUNTIME_DIR/$wayland_socket
  for _ in $(seq 150); do
    [ -S "$socket_path" ] && break
    kill -0 "$compositor_pid" 2>/dev/null || fail "$name ended at start (see $log)"
    sleep 0.1
  done
  [ -S "$socket_path" ] || fail "$name did not start in 15 s (see $log)"
  # sway names its socket itself.
  [ "$name" = sway ] && ln -sf wayland-1 "$XDG_RUNTIME_DIR/$wayland_socket"
  if [ -n "$xwayland" ]; then
    for _ in $(seq 150); do
      [ -n "$(xwayland_display)" ] && break
      kill -0 "$compositor_pid" 2>/dev/null || fail "$name ended at start (see $log)"
      sleep 0.1
    done
    [ -n "$(xwayland_display)" ] || fail "$name's XWayland did not start in 15 s (see $log)"
  fi
  # Its output shows on the X screen.
  for _ in $(seq 150); do
    [ "$(DISPLAY=$display xdotool search --onlyvisible --name '' 2>/dev/null | wc -l)" -gt 0 ] && break
    sleep 0.1
  done
  sleep 1
  # Weston's X11 backend does not know where the pointer is until it has left the output once
  # and come back: clicks land elsewhere until then. The others take it as it comes.
  DISPLAY=$display xdotool mousemove $((compositor_width + 10)) $((compositor_height + 10)) sleep 0.2 \
    mousemove $((compositor_width / 2)) $((compositor_height / 2)) sleep 0.2 \
    mousemove $((compositor_width + 10)) $((compositor_height + 10))
}

# The XWayland display, ":N" as its clients inside the namespaces name it: the socket in the
# compositor's /tmp/.X11-unix that is not the virtual X screen's. mutter makes two, the one its
# clients use and one for its own services, and says which is which.
xwayland_display() {
  local socket
  if [ "$compositor_name" = mutter ]; then
    sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$compositor_log" | head -n 1
    return
  fi
  for socket in "$compositor_folder"/x11-unix/X*; do
    [ -S "$socket" ] && [ "${socket##*/X}" != "${inner_display#:}" ] && { echo ":${socket##*/X}"; return; }
  done
  return 0
}

in_compositor() { client_command "$@"; "${client[@]}"; }

# Sets client to the command line in_compositor runs, for a caller that starts it in the
# background: "${client[@]}" & leaves in $! the client's own process, which execs COMMAND.
client_command() {
  local x=() user=()
  if [ -n "$compositor_xwayland" ]; then x=(DISPLAY="$(xwayland_display)"); else x=(-u DISPLAY); fi
  # mutter's XWayland lets in only the clients with its cookie.
  [ "$compositor_name" = mutter ] && x+=(XAUTHORITY="$(echo "$compositor_folder"/home/runtime/.mutter-Xwaylandauth.*)")
  [ "$compositor_name" = sway ] && user=("${compositor_user[@]}")
  client=(nsenter -t "$compositor_pid" -n -m -- env "${x[@]}" WAYLAND_DISPLAY="$wayland_socket"
    XDG_RUNTIME_DIR="$compositor_folder/home/runtime" HOME="$compositor_folder/home" "${user[@]}" "$@")
}

stop_compositor() {
  if [ -n "$compositor_pid" ]; then
    # The XWayland lock files its group holds: mutter, ended, leaves its own behind.
    local lock holder locks=()
    for lock in /tmp/.X*-lock; do
      [ -f "$lock" ] || continue
      holder=$(tr -dc '0-9' <"$lock")
      [ -n "$holder" ] && [ "$(ps -o pgid= -p "$holder" 2>/dev/null | tr -d ' ')" = "$compositor_pid" ] && locks+=("$lock:$holder")
    done
    kill -TERM -- "-$compositor_pid" 2>/dev/null || true
    for _ in $(seq 30); do
      kill -0 -- "-$compositor_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$compositor_pid" 2>/dev/null || true
    wait "$compositor_pid" 2>/dev/null || true
    for lock in "${locks[@]}"; do
      kill -0 "${lock##*:}" 2>/dev/null || rm -f "${lock%:*}"
    done
    compositor_pid=""
  fi
}
