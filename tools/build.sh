#!/usr/bin/env bash
# Configures and builds Roadwise into build/ (binaries in build/bin/); options given are passed to
# CMake's configuration and stay in build/ (tools/test.sh builds in batches: -DCMAKE_UNITY_BUILD=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build build -j"$(nproc)"
