# Sourced by bench/step/measure.sh: the desktops people run, each started
# on the private Xvfb the script has just started (DISPLAY set), in the
# folder DIR, with a private session bus and Mesa's software GL, and ended
# with every process it started, also those started for it (xfconfd through
# the bus, the shell's helpers): each carries STEP_DESKTOP_TAG in its
# environment, and stop_strays ends whatever still has it.
#
#   start_session_bus DIR        bus_pid; DBUS_SESSION_BUS_ADDRESS exported
#   start_named_wm NAME DIR      wm_pid; NAME: mutter, gnome-shell, kwin,
#                                xfwm4, xfwm4-nocomp, openbox, fluxbox
#   start_named_cm NAME          cm_pid; NAME: xcompmgr, picom, picom-glx
#   stop_strays                  ends the tagged processes still running
step_tag=step-desktop-$$
bus_pid= sysbus_pid=

# "${tagged[@]}" CMD...: CMD with the tag, software GL and settings kept in
# memory; env execs CMD, so $! after a "&" is CMD's own pid.
tagged=(env STEP_DESKTOP_TAG="$step_tag" LIBGL_ALWAYS_SOFTWARE=1 GSETTINGS_BACKEND=memory)

# private_bus PATH: a bus daemon listening on PATH, in the background.
private_bus() {
  "${tagged[@]}" dbus-daemon --session --nofork --nopidfile --address="unix:path=$1" >/dev/null 2>&1 &
  local pid=$!
  for _ in $(seq 100); do [ -S "$1" ] && break; sleep 0.05; done
  [ -S "$1" ] || { echo "dbus-daemon did not start" >&2; return 1; }
  echo "$pid"
}

start_session_bus() {
  local dir=$1
  mkdir -p "$dir/runtime" "$dir/home" "$dir/config" "$dir/cache" "$dir/data"
  chmod 700 "$dir/runtime"
  export HOME=$dir/home XDG_CONFIG_HOME=$dir/config XDG_CACHE_HOME=$dir/cache XDG_DATA_HOME=$dir/data \
    XDG_RUNTIME_DIR=$dir/runtime
  private_bus "$dir/runtime/bus" > "$dir/bus.pid" || return 1
  bus_pid=$(cat "$dir/bus.pid")
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/runtime/bus
}

# The window manager is up once it has set its check window on the root; a
# compositing one also once it owns the compositing selection.
wait_wm() {
  local name=$1 composites=$2
  for _ in $(seq 400); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.05; done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || { echo "$name did not start" >&2; return 1; }
  [ "$composites" = 1 ] || return 0
  for _ in $(seq 400); do "$probe" owned _NET_WM_CM_S0 && return 0; sleep 0.05; done
  echo "$name did not start compositing" >&2
  return 1
}

start_named_wm() {
  local name=$1 dir=$2 composites=1
  case "$name" in
    mutter) "${tagged[@]}" mutter --x11 --replace >"$dir/wm.log" 2>&1 & wm_pid=$! ;;
    gnome-shell)
      # Its login-manager look-up goes to the system bus: a private one.
      private_bus "$dir/runtime/system_bus" > "$dir/sysbus.pid" || return 1
      sysbus_pid=$(cat "$dir/sysbus.pid")
      DBUS_SYSTEM_BUS_ADDRESS=unix:path=$dir/runtime/system_bus "${tagged[@]}" gnome-shell --x11 --replace >"$dir/wm.log" 2>&1 &
      wm_pid=$!
      ;;
    kwin) QT_QPA_PLATFORM=xcb "${tagged[@]}" kwin_x11 --replace >"$dir/wm.log" 2>&1 & wm_pid=$! ;;
    xfwm4) "${tagged[@]}" xfwm4 --compositor=on >"$dir/wm.log" 2>&1 & wm_pid=$! ;;
    xfwm4-nocomp) composites=0; "${tagged[@]}" xfwm4 --compositor=off >"$dir/wm.log" 2>&1 & wm_pid=$! ;;
    openbox) composites=0; "${tagged[@]}" openbox --sm-disable >"$dir/wm.log" 2>&1 & wm_pid=$! ;;
    fluxbox)
      composites=0
      # Its toolbar without the clock, which ticks every second and so would
      # never let the screen stand still. An init of the current version is
      # kept as it is (an older or missing one is replaced by the defaults).
      mkdir -p "$dir/home/.fluxbox"
      printf '%s\n' "session.configVersion: 13" \
        "session.screen0.toolbar.tools: prevworkspace, workspacename, nextworkspace, prevwindow, nextwindow, iconbar" \
        > "$dir/home/.fluxbox/init"
      # No wallpaper: fbsetbg would put up a message window without a program to set one.
      echo "background: unset" > "$dir/home/.fluxbox/overlay"
      "${tagged[@]}" fluxbox >"$dir/wm.log" 2>&1 &
      wm_pid=$!
      ;;
    *) echo "unknown window manager $name" >&2; return 1 ;;
  esac
  wait_wm "$name" "$composites"
}

start_named_cm() {
  case "$1" in
    xcompmgr) "${tagged[@]}" xcompmgr >/dev/null 2>&1 & cm_pid=$! ;;
    picom) "${tagged[@]}" picom --backend xrender --config /dev/null >/dev/null 2>&1 & cm_pid=$! ;;
    picom-glx) "${tagged[@]}" picom --backend glx --config /dev/null >/dev/null 2>&1 & cm_pid=$! ;;
    *) echo "unknown compositing manager $1" >&2; return 1 ;;
  esac
  for _ in $(seq 200); do "$probe" owned _NET_WM_CM_S0 && return 0; sleep 0.05; done
  echo "$1 did not start" >&2
  return 1
}

# The tagged processes still running, one pid a line.
tagged_pids() {
  grep -lsxz "STEP_DESKTOP_TAG=$step_tag" /proc/[0-9]*/environ | sed 's|^/proc/||; s|/environ$||' || true
}

# Ends what is left of the desktop: a TERM, then after 5 s a KILL; says so
# when anything survives both.
stop_strays() {
  local left
  left=$(tagged_pids)
  [ -n "$left" ] || return 0
  kill $left 2>/dev/null || true
  for _ in $(seq 50); do
    left=$(tagged_pids)
    [ -n "$left" ] || return 0
    sleep 0.1
  done
  kill -KILL $left 2>/dev/null || true
  sleep 0.2
  left=$(tagged_pids)
  [ -z "$left" ] || echo "left running after the desktop: $left" >&2
}
