# A virtual X display with a window manager, for the scripts that run Windows programs
# under Wine. Source it, then call display_start; display_stop ends both (the
# caller's EXIT trap should call it).
#
# The window manager is what every real desktop has. Without one, Wine waits about
# 2 s for each top-level window to be withdrawn at close, so closing times measured
# on a bare display are Wine's, not the program's.

display_xvfb_pid=
display_wm_pid=
display_dir=

# Starts Xvfb on a free display number with a screen of $1 (default 1024x768) and
# openbox on it; exports DISPLAY. Fails when either does not come up.
display_start() {
  local screen=${1:-1024x768} i
  display_dir=$(mktemp -d "${TMPDIR:-/tmp}/citrelle-display.XXXXXX")
  # Xvfb picks a free number itself and writes it once it accepts clients. Wine opens a
  # connection for each thread that has windows, and two run slots a core on 15 cores
  # took the default 256 (new desktops then never opened): room for more.
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -maxclients 2048 3>"$display_dir/number" >/dev/null 2>&1 &
  display_xvfb_pid=$!
  for ((i = 0; i < 400; i++)); do
    [[ -s $display_dir/number ]] && break
    kill -0 "$display_xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [[ ! -s $display_dir/number ]]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=:$(head -1 "$display_dir/number")
  openbox --sm-disable >"$display_dir/openbox.log" 2>&1 &
  display_wm_pid=$!
  # The manager is in charge once it has set the root window's check property.
  for ((i = 0; i < 400; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$display_wm_pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "the window manager did not start: $(cat "$display_dir/openbox.log")" >&2
  return 1
}

display_stop() {
  [[ -n $display_wm_pid ]] && kill "$display_wm_pid" 2>/dev/null && wait "$display_wm_pid" 2>/dev/null
  [[ -n $display_xvfb_pid ]] && kill "$display_xvfb_pid" 2>/dev/null && wait "$display_xvfb_pid" 2>/dev/null
  [[ -n $display_dir ]] && rm -rf "$display_dir"
  display_wm_pid= display_xvfb_pid= display_dir=
  return 0
}
