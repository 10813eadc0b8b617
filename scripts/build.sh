#!/usr/bin/env bash
# Configures and builds into build/ (or $QUORVIK_BUILD_DIR); build type RelWithDebInfo unless
# $QUORVIK_BUILD_TYPE names another (test.sh: CI, without debug information). Arguments name the targets
# to build (run.sh: the program alone); without any, everything is built, tests included.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${QUORVIK_BUILD_DIR:-build}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  echo "First build in $BUILD_DIR: everything is compiled once (the program alone: about 16 minutes on 2 cores, 8 on 8; with the tests about 2.5 times that)."
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${QUORVIK_BUILD_TYPE:-RelWithDebInfo}"
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" -j "$(nproc)" "${targets[@]}"
