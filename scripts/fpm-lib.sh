# nginx in front of Debian's PHP-FPM (php8.2-fpm), as most PHP sites run:
# servers of our own for the FPM test stage, the FPM mode of serve.sh and
# the FPM benchmark, sourced after lib.sh and apache-lib.sh. Each server has
# its own folder (configuration, pid files, socket, logs), listens on
# 127.0.0.1 only and talks to its pool through a unix socket (over TCP with
# kept connections, delayed acknowledgements cost every request about
# 40 ms); the system's /etc/nginx, /etc/php and their services are never
# used.
# shellcheck shell=bash

qz_fpm_binary=/usr/sbin/php-fpm8.2
qz_nginx_binary=/usr/sbin/nginx

# The folder for the servers' files and the pages and catalogs they serve,
# chosen as the Apache servers' is: build-fpm/ when the workers (www-data,
# when started as root) can read the repository.
qz_fpm_work_dir() {
  local apache
  apache=$(qz_apache_work_dir)
  case $apache in
    */build-apache) echo "${apache%build-apache}build-fpm" ;;
    *) echo "$apache-fpm" ;;
  esac
}

# Writes <dir>/php-fpm.conf (a static pool of <workers> processes),
# <dir>/php.ini and <dir>/nginx.conf for a server of nginx and PHP-FPM
# serving <docroot> on 127.0.0.1:<port>; the remaining arguments are php.ini
# lines. Run as root, the workers of both run as www-data.
#   qz_fpm_configure <dir> <port> <workers> <docroot> [ini line...]
qz_fpm_configure() {
  local dir=$1 port=$2 workers=$3 docroot=$4
  shift 4
  rm -rf "$dir"
  mkdir -p "$dir/run" "$dir/logs" "$dir/tmp"
  local pool_user="" nginx_user=""
  if [ "$(id -u)" = 0 ]; then
    pool_user=$'user = www-data\ngroup = www-data\nlisten.owner = www-data\nlisten.group = www-data\nlisten.mode = 0600'
    nginx_user='user www-data www-data;'
    chown www-data:www-data "$dir/logs"
  fi
  cat >"$dir/php-fpm.conf" <<EOF
[global]
pid = $dir/run/fpm.pid
error_log = $dir/logs/fpm.log
log_level = notice
; In the foreground of a session of its own (qz_fpm_start): a daemon forks
; again after every USR2 reload, and would change its pid each time.
daemonize = no
process_control_timeout = 10s

[www]
$pool_user
listen = $dir/run/fpm.sock
listen.backlog = 511
pm = static
pm.max_children = $workers
pm.max_requests = 0
catch_workers_output = yes
decorate_workers_output = no
clear_env = yes
EOF
  cat >"$dir/nginx.conf" <<EOF
$nginx_user
worker_processes 1;
daemon on;
pid $dir/run/nginx.pid;
error_log $dir/logs/nginx.log warn;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $dir/tmp/body;
  fastcgi_temp_path $dir/tmp/fastcgi;
  proxy_temp_path $dir/tmp/proxy;
  uwsgi_temp_path $dir/tmp/uwsgi;
  scgi_temp_path $dir/tmp/scgi;
  keepalive_requests 100000000;
  keepalive_timeout 30s;
  server {
    listen 127.0.0.1:$port;
    root $docroot;
    index index.php;
    location ~ \.php\$ {
      include /etc/nginx/fastcgi_params;
      fastcgi_param SCRIPT_FILENAME \$document_root\$fastcgi_script_name;
      fastcgi_pass unix:$dir/run/fpm.sock;
    }
  }
}
EOF
  {
    printf '%s\n' 'display_errors = Off' 'log_errors = On' 'html_errors = Off' \
      'error_reporting = E_ALL' 'memory_limit = 256M' "error_log = $dir/logs/php.log"
    printf '%s\n' "$@"
  } >"$dir/php.ini"
}

qz_fpm_port() { sed -n 's/^ *listen 127.0.0.1:\([0-9]*\);/\1/p' "$1/nginx.conf"; }
qz_fpm_master_pid() { cat "$1/run/fpm.pid"; }

# The pool's worker processes, one pid a line.
qz_fpm_workers() { pgrep -P "$(qz_fpm_master_pid "$1")"; }

# Starts the pool and nginx of <dir> and waits until every worker is up and
# nginx answers on its port.
qz_fpm_start() {
  local dir=$1 port workers i
  port=$(qz_fpm_port "$dir")
  workers=$(sed -n 's/^pm.max_children = //p' "$dir/php-fpm.conf")
  # Only the php.ini given: no scan of the distribution's conf.d.
  setsid -f env PHP_INI_SCAN_DIR= "$qz_fpm_binary" -c "$dir/php.ini" -y "$dir/php-fpm.conf" \
    </dev/null >>"$dir/logs/fpm-output.log" 2>&1
  "$qz_nginx_binary" -c "$dir/nginx.conf" -p "$dir" -e "$dir/logs/nginx.log"
  for ((i = 0; i < 100; i++)); do
    if [ -s "$dir/run/fpm.pid" ] && [ -s "$dir/run/nginx.pid" ] && [ -S "$dir/run/fpm.sock" ] &&
      kill -0 "$(qz_fpm_master_pid "$dir")" 2>/dev/null &&
      [ "$(qz_fpm_workers "$dir" | wc -l)" -ge "$workers" ] &&
      (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      return 0
    fi
    sleep 0.1
  done
  echo "fpm: the server of $dir did not start; its logs:" >&2
  tail -n 20 "$dir/logs/fpm.log" "$dir/logs/nginx.log" >&2
  return 1
}

# Stops nginx and the pool of <dir> by their pids and waits (20 s at most)
# for them to be gone.
qz_fpm_stop() {
  local dir=$1 file pid status=0
  for file in nginx.pid fpm.pid; do
    [ -s "$dir/run/$file" ] || continue
    pid=$(cat "$dir/run/$file")
    kill -QUIT "$pid" 2>/dev/null || continue
    qz_wait_for_exit "$pid" 20 || { echo "fpm: $file $pid still running after 20 s" >&2; status=1; }
  done
  return "$status"
}

# The proportional set size of the pool (the master and its workers),
# summed, in KiB: what the pool costs the machine, shared pages counted
# once in all.
qz_fpm_pss_kib() {
  local pid total=0 p
  pid=$(qz_fpm_master_pid "$1")
  for p in "$pid" $(pgrep -P "$pid"); do
    total=$((total + $(awk '/^Pss:/ { print $2 }' "/proc/$p/smaps_rollup" 2>/dev/null || echo 0)))
  done
  echo "$total"
}

# Lines of the logs (the pool's from line <first>, default 1) that tell of
# a crashed or killed worker or of a PHP error.
#   qz_fpm_log_problems <dir> [first]
qz_fpm_log_problems() {
  {
    tail -n +"${2:-1}" "$1/logs/fpm.log"
    cat "$1/logs/php.log" 2>/dev/null || true
  } | grep -E 'SIGSEGV|SIGBUS|SIGABRT|signal [0-9]|exited on|core dumped|PHP (Fatal|Warning|Notice|Deprecated)|zend_mm_heap|leak' || true
}
