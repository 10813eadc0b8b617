#!/usr/bin/env bash
# Configures and builds into build/ (or $QUORVIK_BUILD_DIR); build type RelWithDebInfo unless
# $QUORVIK_BUILD_TYPE names another (test.sh: CI, without debug information).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${QUORVIK_BUILD_DIR:-build}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${QUORVIK_BUILD_TYPE:-RelWithDebInfo}" "$@"
fi
cmake --build "$BUILD_DIR" -j "$(nproc)"
