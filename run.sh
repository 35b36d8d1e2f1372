#!/usr/bin/env bash
# Installs what is missing, builds (incrementally) and starts Ocrelis.
# Arguments are passed to the application (see ./run.sh --help).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
for arg in "$@"; do
  [[ "$arg" == "--help" || "$arg" == "-h" ]] && exec build/ocrelis "$@"
done
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "Ocrelis is a desktop application and needs a display (none found: DISPLAY is not set)." >&2
  echo "Start it from a desktop session, or under Xvfb: xvfb-run -s '-screen 0 1920x1080x24' ./run.sh" >&2
  exit 1
fi
exec build/ocrelis "$@"
