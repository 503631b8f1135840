#!/usr/bin/env bash
# Prints the web build's figures as one table (Tests/Web/measure.mjs): the package's size as served, the time
# to the first frame of lesson 1 in headless Chromium, lesson 1's frame time at each quality level in the
# browser beside the native window on one software renderer (Mesa's llvmpipe on an X display of its own,
# Xvfb, 1280x720), and the CPU time of a headless lesson as WebAssembly beside the native game. Builds
# both first (tools/build.sh, tools/web.sh --build-only). CORES pins it to those cores (e.g. CORES=0,1).
#   tools/web-figures.sh [SECONDS...]     (the game time of each CPU figure, default 120 and 3600)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh >/dev/null
tools/web.sh --build-only
(cd Tests/Web && npm ci --no-audit --no-fund --loglevel=error)
pin=()
[ -n "${CORES:-}" ] && pin=(taskset -c "$CORES")
exec "${pin[@]}" xvfb-run -a -s "-screen 0 1280x720x24" node Tests/Web/measure.mjs "$@"
