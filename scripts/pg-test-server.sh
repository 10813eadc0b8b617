#!/usr/bin/env bash
# A throw-away PostgreSQL 15 server for the tests: initdb in a temporary folder, run as the
# postgres user on a free port of 127.0.0.1.
#   scripts/pg-test-server.sh start   -> prints "export QUORVIK_TEST_PG=..." and "export QUORVIK_PG_DIR=..."
#   scripts/pg-test-server.sh start --log-statements
#                                     -> the same, every statement logged to DIR/server.log for
#                                        scripts/pg-log-check.py (bound values cut to a few characters)
#   scripts/pg-test-server.sh stop DIR
set -euo pipefail
PGBIN=/usr/lib/postgresql/15/bin
case "${1:-}" in
start)
  logging=""
  # the values of bound statements are not what the check reads: a line, not a copy of every value
  [ "${2:-}" = "--log-statements" ] && logging="-c log_statement=all -c log_parameter_max_length=16 -c log_min_error_statement=panic -c log_line_prefix='%m [%p] %a: '"
  dir=$(mktemp -d /tmp/quorvik-pg.XXXXXX)
  chmod 755 "$dir"
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()')
  run() { if [ "$(id -u)" -eq 0 ]; then su postgres -s /bin/sh -c "$*"; else sh -c "$*"; fi; }
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
  run "$PGBIN/initdb -D '$dir/data' -U postgres -A trust -E UTF8 --locale=C.UTF-8" >"$dir/initdb.log" 2>&1
  run "$PGBIN/pg_ctl -D '$dir/data' -l '$dir/server.log' -w -o \"-p $port -k '$dir' -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=100 -c max_wal_size=256MB -c min_wal_size=64MB $logging\" start" >/dev/null
  "$PGBIN/../bin/psql" -h 127.0.0.1 -p "$port" -U postgres -q -c "CREATE DATABASE quorvik_test" postgres >/dev/null 2>&1 \
    || psql -h 127.0.0.1 -p "$port" -U postgres -q -c "CREATE DATABASE quorvik_test" postgres >/dev/null
  echo "export QUORVIK_PG_DIR='$dir'"
  echo "export QUORVIK_TEST_PG='host=127.0.0.1 port=$port dbname=quorvik_test user=postgres'"
  ;;
stop)
  dir="${2:?folder}"
  [ -d "$dir/data" ] || exit 0
  if [ "$(id -u)" -eq 0 ]; then
    su postgres -s /bin/sh -c "$PGBIN/pg_ctl -D '$dir/data' -m immediate stop" >/dev/null 2>&1 || true
  else
    "$PGBIN/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
*) echo "usage: $0 start | stop DIR" >&2; exit 2 ;;
esac
