# Starting and stopping the local quote site (the native build's citrelle-quotesite)
# for one run, in a folder of the run's own. Set site_exe (use_build of
# wine-program.sh does) before calling. The folder gets site.pid, port, requests.log
# and site.out.

# Starts a quote site for the run in folder $1 with the site's flags after it; prints
# its base address, or fails.
site_start() {
  local dir=$1 i
  shift
  rm -f "$dir/port"
  # A site left behind by a killed script ends by itself (site_lifetime=0: never).
  local lifetime=()
  ((${site_lifetime:-900} > 0)) && lifetime=(--lifetime "${site_lifetime:-900}")
  "$site_exe" --port 0 --port-file "$dir/port" --log "$dir/requests.log" "${lifetime[@]}" "$@" \
    >"$dir/site.out" 2>&1 &
  echo $! >"$dir/site.pid"
  for ((i = 0; i < 200; i++)); do
    [[ -s $dir/port ]] && { echo "http://127.0.0.1:$(<"$dir/port")"; return 0; }
    kill -0 "$(<"$dir/site.pid")" 2>/dev/null || break
    sleep 0.05
  done
  echo "the quote site did not start: $(cat "$dir/site.out")" >&2
  return 1
}

# Writes settings.ini in folder $1 for the site at $2; further arguments are lines
# added under [program]. The home page is the site's, or $program_home when set (a
# fixed address keeps an exported page the same whatever port the site has).
program_settings() {
  local dir=$1 base=$2
  shift 2
  {
    printf '[program]\r\nsite_url=%s\r\nhome_url=%s\r\nupdate_url=%s/ver.txt\r\n' \
      "$base" "${program_home:-$base/}" "$base"
    local line
    for line in "$@"; do printf '%s\r\n' "$line"; done
  } >"$dir/settings.ini"
}

# Ends the site of folder $1 and waits until it has gone. It is asked to quit, so that
# it logs the requests still running (an endless answer is logged when it ends); a site
# that does not answer is killed.
site_stop() {
  local dir=$1 pid i
  [[ -f $dir/site.pid ]] || return 0
  pid=$(<"$dir/site.pid")
  # A site that ended by itself (its lifetime) is gone, or a zombie that cannot answer.
  process_gone "$pid" && return 0
  if [[ -s $dir/port ]] && { exec 3<>"/dev/tcp/127.0.0.1/$(<"$dir/port")"; } 2>/dev/null; then
    printf 'GET /_control/quit HTTP/1.0\r\n\r\n' >&3
    exec 3>&-
  else
    kill "$pid" 2>/dev/null
  fi
  # Started by a command substitution or another shell: not a child to wait for.
  for ((i = 0; i < 200; i++)); do
    process_gone "$pid" && return 0
    sleep 0.05
  done
  kill "$pid" 2>/dev/null
  return 0
}

# Whether the process $1 has ended. A process started in a command substitution or a
# subshell that has ended is an orphan that init reaps: until then it lingers as a
# zombie, which `kill -0` still finds (on some machines for seconds).
process_gone() {
  local state
  { read -r _ _ state _ <"/proc/$1/stat"; } 2>/dev/null || return 0
  [[ $state == Z ]]
}

# Ends every site still running whose folder lies under $1 (for an EXIT trap).
site_stop_all() {
  local pid
  for pid in "$1"/*/site.pid "$1"/*/*/site.pid; do
    [[ -f $pid ]] && kill "$(<"$pid")" 2>/dev/null
  done
  return 0
}
