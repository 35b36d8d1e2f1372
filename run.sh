#!/usr/bin/env bash
# Installs what is missing, builds (incrementally) and starts Ocrelis.
# Without arguments it starts on the virtual instrument, so that it can be used at once
# without hardware. ./run.sh --scan looks for a real instrument on the serial ports;
# ./run.sh --port DEVICE opens a given port; ./run.sh --help lists the options.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
[[ $# -eq 0 ]] && set -- --simulate
for arg in "$@"; do
  [[ "$arg" == "--help" || "$arg" == "-h" ]] && exec build/ocrelis "$@"
done
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "Ocrelis is a desktop application and needs a display (DISPLAY is not set)." >&2
  echo "Start it from a desktop session, or under Xvfb:" >&2
  echo "  xvfb-run -s '-screen 0 1920x1080x24' ./run.sh" >&2
  exit 1
fi
exec build/ocrelis "$@"
