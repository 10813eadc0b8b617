#!/usr/bin/env bash
# Installs what is missing, builds, runs every test on SQLite, then the database tests again on PostgreSQL 15.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
# everything, the benchmark programs too (built only, so they cannot fall behind the code; bench/run.sh runs them)
QUORVIK_BENCH=ON scripts/build.sh
export QT_QPA_PLATFORM=offscreen
BUILD_DIR="${QUORVIK_BUILD_DIR:-build}"
jobs=$(nproc)

echo "== All tests on SQLite =="
(cd "$BUILD_DIR" && env -u QUORVIK_TEST_PG ctest --output-on-failure --timeout 300 -j "$jobs")

echo "== Database tests on PostgreSQL 15 (every statement logged) =="
eval "$(scripts/pg-test-server.sh start --log-statements)"
trap 'scripts/pg-test-server.sh stop "$QUORVIK_PG_DIR"' EXIT
if ! (cd "$BUILD_DIR" && ctest --output-on-failure --timeout 300 -j "$jobs" -L db); then
  # a server process that died takes every test running beside it along: say which and why
  echo "== What the PostgreSQL server said of failing processes, and the free space =="
  grep -E -A1 "terminated by signal|exited with exit code|PANIC|No space left|out of memory" "$QUORVIK_PG_DIR/server.log" | cut -c1-300 | head -40 || true
  df -h "$QUORVIK_PG_DIR" "$BUILD_DIR" || true
  exit 1
fi

echo "== No statement on PostgreSQL carries a value in its text =="
python3 scripts/pg-log-check.py "$QUORVIK_PG_DIR/server.log"
