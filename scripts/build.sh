#!/usr/bin/env bash
# Configures and builds into build/ (or $QUORVIK_BUILD_DIR). A new build folder gets build type CI (-O1, no debug
# information) unless $QUORVIK_BUILD_TYPE names another (RelWithDebInfo for a debugger); $QUORVIK_BENCH=ON adds the
# benchmark programs. An existing folder keeps what it was configured with unless one of the two is set and
# differs, so ./run.sh and ./test.sh build the same way whichever came first. Arguments name the targets to build
# (run.sh: the program alone); without any, everything is built, tests included.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${QUORVIK_BUILD_DIR:-build}"
opts=()
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  echo "First build in $BUILD_DIR: everything is compiled once (the program alone: about 6 minutes on 2 cores; with the tests about 2.5 times that)."
  opts+=(-G Ninja -DCMAKE_BUILD_TYPE="${QUORVIK_BUILD_TYPE:-CI}" -DQUORVIK_BENCH="${QUORVIK_BENCH:-OFF}")
else
  cached() { sed -n "s/^$1:[A-Z]*=//p" "$BUILD_DIR/CMakeCache.txt"; }
  if [ -n "${QUORVIK_BUILD_TYPE:-}" ] && [ "$(cached CMAKE_BUILD_TYPE)" != "$QUORVIK_BUILD_TYPE" ]; then
    opts+=(-DCMAKE_BUILD_TYPE="$QUORVIK_BUILD_TYPE")
  fi
  if [ -n "${QUORVIK_BENCH:-}" ] && [ "$(cached QUORVIK_BENCH)" != "$QUORVIK_BENCH" ]; then
    opts+=(-DQUORVIK_BENCH="$QUORVIK_BENCH")
  fi
fi
[ ${#opts[@]} -eq 0 ] || cmake -S . -B "$BUILD_DIR" "${opts[@]}"
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" -j "$(nproc)" "${targets[@]}"
