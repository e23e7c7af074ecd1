# Apache httpd servers of our own for the server test, the demo server and
# the benchmarks, sourced after lib.sh. Each server has its own ServerRoot
# folder (configuration, pid file, runtime files, error log) and listens on
# 127.0.0.1 only; the system's /etc/apache2 and port 80 are never used.
# shellcheck shell=bash

qz_apache_modules=/usr/lib/apache2/modules

# The folder for the servers' files and the pages and catalogs they serve:
# build-apache/ when the server's children (www-data, when started as root)
# can read the repository, else a folder of their own under /tmp.
qz_apache_work_dir() {
  if [ "$(id -u)" != 0 ] || runuser -u www-data -- test -r "$qz_root/scripts/apache-lib.sh" 2>/dev/null; then
    echo "$qz_root/build-apache"
  else
    echo "${TMPDIR:-/tmp}/qzgettext-apache-$(printf %s "$qz_root" | md5sum | cut -c1-8)"
  fi
}

# A free TCP port on 127.0.0.1.
qz_free_port() {
  php -n -r '$s = stream_socket_server("tcp://127.0.0.1:0"); echo explode(":", stream_socket_get_name($s, false))[1], "\n";'
}

# Writes <dir>/httpd.conf and <dir>/php/php.ini for a server of the given
# MPM (event or prefork) with the given mod_php, serving <docroot> on
# 127.0.0.1:<port>; the remaining arguments are php.ini lines.
#   qz_apache_configure <dir> <port> <event|prefork> <libphp.so> <docroot> [ini line...]
qz_apache_configure() {
  local dir=$1 port=$2 mpm=$3 libphp=$4 docroot=$5
  shift 5
  rm -rf "$dir"
  mkdir -p "$dir/run" "$dir/logs" "$dir/php"
  local user=""
  [ "$(id -u)" = 0 ] && user=$'User www-data\nGroup www-data'
  local workers
  if [ "$mpm" = event ]; then
    # ServerLimit leaves room for the children of older generations that
    # finish their requests during graceful restarts under load.
    workers='StartServers 4
ServerLimit 16
ThreadLimit 25
ThreadsPerChild 25
MinSpareThreads 25
MaxSpareThreads 100
MaxRequestWorkers 100
MaxConnectionsPerChild 0'
  else
    # A fixed number of processes (QZ_APACHE_PREFORK_PROCESSES, default 16),
    # as a static FPM pool has: none started or stopped during a load.
    local processes=${QZ_APACHE_PREFORK_PROCESSES:-16}
    workers="StartServers $processes
MinSpareServers 1
MaxSpareServers $processes
ServerLimit $processes
MaxRequestWorkers $processes
MaxConnectionsPerChild 0"
  fi
  cat >"$dir/httpd.conf" <<EOF
ServerRoot "$dir"
ServerName 127.0.0.1
Listen 127.0.0.1:$port
PidFile "$dir/run/httpd.pid"
DefaultRuntimeDir "$dir/run"
Mutex file:$dir/run default
ErrorLog "$dir/logs/error.log"
LogLevel warn
$user
LoadModule mpm_${mpm}_module $qz_apache_modules/mod_mpm_$mpm.so
LoadModule authz_core_module $qz_apache_modules/mod_authz_core.so
LoadModule dir_module $qz_apache_modules/mod_dir.so
LoadModule php_module $libphp
PHPINIDir "$dir/php"
$workers
Timeout 30
KeepAlive On
MaxKeepAliveRequests 0
KeepAliveTimeout 5
EnableSendfile Off
DocumentRoot "$docroot"
DirectoryIndex index.php
<Directory "$docroot">
  Require all granted
</Directory>
<FilesMatch "\.php\$">
  SetHandler application/x-httpd-php
</FilesMatch>
EOF
  {
    printf '%s\n' 'display_errors = Off' 'log_errors = On' 'html_errors = Off' \
      'error_reporting = E_ALL' 'memory_limit = 256M'
    printf '%s\n' "$@"
  } >"$dir/php/php.ini"
}

# Starts the server of <dir> and waits until it answers on its port.
qz_apache_start() {
  local dir=$1 port i
  port=$(sed -n 's/^Listen 127.0.0.1://p' "$dir/httpd.conf")
  # Only the php.ini of PHPINIDir: no scan of a distribution's conf.d.
  env PHP_INI_SCAN_DIR= /usr/sbin/apache2 -f "$dir/httpd.conf" -k start
  for ((i = 0; i < 100; i++)); do
    if [ -s "$dir/run/httpd.pid" ] && (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      return 0
    fi
    sleep 0.1
  done
  echo "apache: the server of $dir did not start; its error log:" >&2
  tail -n 20 "$dir/logs/error.log" >&2
  return 1
}

qz_apache_pid() { cat "$1/run/httpd.pid"; }

# Stops the server of <dir> by its pid and waits (20 s at most) for it to
# be gone.
qz_apache_stop() {
  local dir=$1 pid
  [ -s "$dir/run/httpd.pid" ] || return 0
  pid=$(qz_apache_pid "$dir")
  kill -TERM "$pid" 2>/dev/null || return 0
  qz_wait_for_exit "$pid" 20 || { echo "apache: server $pid still running after 20 s" >&2; return 1; }
}

# The proportional set size of the server's processes (the parent and its
# children), summed, in KiB.
qz_apache_pss_kib() {
  local pid total=0 p
  pid=$(qz_apache_pid "$1")
  for p in "$pid" $(pgrep -P "$pid"); do
    total=$((total + $(awk '/^Pss:/ { print $2 }' "/proc/$p/smaps_rollup" 2>/dev/null || echo 0)))
  done
  echo "$total"
}

# Lines of the error log (from line <first>, default 1) that tell of a
# crash, of children killed by a signal (AH10392), or of a PHP error.
#   qz_apache_log_problems <dir> [first]
qz_apache_log_problems() {
  tail -n +"${2:-1}" "$1/logs/error.log" |
    grep -E 'exit signal|Segmentation fault|AH00052|AH10392|AH00060|PHP (Fatal|Warning|Notice|Deprecated)|zend_mm_heap|leak' || true
}

# The reload check's probe: requests <url>/qz/worker.php for one second, a
# connection each, so that they spread over every process of the server,
# and prints probe.lua's line of the answers ("responses=N processes=N
# old=N new=N other=N status=N errors=N").
qz_probe_processes() {
  wrk -t8 -c8 -d1s --timeout 5s -s "$qz_root/extension/tests/apache/probe.lua" "$1" -- /qz/worker.php close |
    sed -n 's/^probe: //p'
}
