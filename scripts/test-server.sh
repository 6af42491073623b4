#!/bin/sh
# A private PostgreSQL 15 for the tests:   test-server.sh start|stop|status DIR
#                                          test-server.sh halt|resume DIR
#
# The cluster lives in DIR/data and listens only on a Unix socket in DIR
# (never on a network address), as role "sa". Durability is switched off:
# the tests' data is thrown away anyway. "start" when it runs already does
# nothing; otherwise the cluster is made afresh, so databases left by an
# earlier run never outlive the server. "stop" removes the cluster, and does
# nothing when it is not running.
#
# "halt" stops it at once, as a crash or a power cut does, and keeps the
# cluster; "resume" starts the cluster kept so, with what it held (the last
# commits only where they waited for their log: synchronous_commit on).
# Tests of what the desks do when their server goes away use them, on a
# server of their own.
set -e

usage() { echo "usage: $0 start|stop|status|halt|resume DIR" >&2; exit 2; }
[ $# -eq 2 ] || usage
action=$1
case "$2" in
  /*) dir=$2 ;;
  *) dir=$(pwd)/$2 ;;
esac

bindir=$(ls -d /usr/lib/postgresql/15/bin 2>/dev/null || true)
[ -n "$bindir" ] || bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bindir/pg_ctl" ] || { echo "$0: PostgreSQL server programs not found (scripts/setup-deps.sh installs them)" >&2; exit 1; }

# The server refuses to run as root: then it runs as the postgres system user.
if [ "$(id -u)" -eq 0 ]; then
  owner=postgres
  as_owner() { runuser -u postgres -- "$@"; }
else
  owner=$(id -un)
  as_owner() { "$@"; }
fi

# The socket's path must fit a sockaddr_un (107 bytes).
sock="$dir/.s.PGSQL.5432"
[ ${#sock} -le 107 ] || { echo "$0: $dir is too long a path for the server's socket" >&2; exit 1; }

# The data folder by its real path: the owner may not pass through DIR (below).
data() { readlink -f "$dir/data"; }
running() { [ -f "$dir/data/postmaster.pid" ] && as_owner "$bindir/pg_ctl" -D "$(data)" status >/dev/null 2>&1; }

case "$action" in
  start)
    mkdir -p "$dir"
    # Concurrent starts of one server wait for each other.
    exec 9>"$dir/.script.lock"
    flock 9
    running && exit 0
    # The owner may be kept out of DIR by a parent folder (root's home, when
    # CI runs as root): then the cluster lives in a folder of its own under
    # /tmp and DIR links to it, so the clients still find the socket in DIR.
    home="$dir"
    if [ "$owner" = postgres ] && ! runuser -u postgres -- test -w "$dir" 2>/dev/null; then
      chown postgres "$dir" 2>/dev/null || true
      if ! runuser -u postgres -- test -w "$dir" 2>/dev/null; then
        [ -L "$dir/home" ] && home=$(readlink "$dir/home") || home=""
        if [ -z "$home" ] || [ ! -d "$home" ]; then
          home=$(mktemp -d /tmp/salon-test-pg-home.XXXXXX)
          ln -sfn "$home" "$dir/home"
        fi
        chown postgres "$home"
        ln -sfn "$home/.s.PGSQL.5432" "$sock"
        ln -sfn "$home/data" "$dir/data"
      fi
    fi
    rm -rf "$home/data"
    [ "$home" = "$dir" ] || rm -f "$home/.s.PGSQL.5432" "$home/.s.PGSQL.5432.lock"
    as_owner "$bindir/initdb" -D "$home/data" -U sa --locale=C -E UTF8 --auth=trust >"$dir/initdb.log" 2>&1 \
      || { cat "$dir/initdb.log" >&2; exit 1; }
    cat >>"$home/data/postgresql.conf" <<EOF
listen_addresses = ''
unix_socket_directories = '$home'
port = 5432
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 200
shared_buffers = 32MB
max_wal_size = 1GB
checkpoint_timeout = 30min
log_min_messages = warning
log_min_error_statement = panic
EOF
    as_owner "$bindir/pg_ctl" -D "$home/data" -l "$home/data/server.log" -w -t 60 start >/dev/null 9>&- \
      || { cat "$home/data/server.log" >&2; exit 1; }
    ;;
  stop)
    [ -d "$dir" ] || exit 0
    exec 9>"$dir/.script.lock"
    flock 9
    running || exit 0
    data=$(data)
    as_owner "$bindir/pg_ctl" -D "$data" -m fast -w stop >/dev/null
    # The next start makes the cluster afresh: nothing in it is worth the room.
    if [ -f "$data/PG_VERSION" ]; then rm -rf "$data"; fi
    if [ -L "$dir/home" ]; then rm -rf "$(readlink "$dir/home")"; rm -f "$dir/home" "$dir/data" "$sock"; fi
    ;;
  status)
    running
    ;;
  halt)
    exec 9>"$dir/.script.lock"
    flock 9
    running || exit 0
    as_owner "$bindir/pg_ctl" -D "$(data)" -m immediate -w stop >/dev/null
    ;;
  resume)
    exec 9>"$dir/.script.lock"
    flock 9
    running && exit 0
    [ -f "$dir/data/PG_VERSION" ] || { echo "$0: no cluster kept in $dir" >&2; exit 1; }
    as_owner "$bindir/pg_ctl" -D "$(data)" -l "$(data)/server.log" -w -t 60 start >/dev/null 9>&- \
      || { cat "$(data)/server.log" >&2; exit 1; }
    ;;
  *) usage ;;
esac
