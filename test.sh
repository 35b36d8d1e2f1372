#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Non-zero on any failure.
# Usage: ./test.sh [--ci]
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps "$@"
# CI has every locale the tests run in: a missing one fails there instead of skipping.
[[ "${1:-}" == "--ci" ]] && export OCRELIS_REQUIRE_LOCALES=1
scripts/check-layers
build=${OCRELIS_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOCRELIS_WERROR=ON \
  ${OCRELIS_CMAKE_ARGS:-} >/dev/null
# OCRELIS_BUILD_TARGET builds only that target (CI's sanitizer builds: the tests alone).
cmake --build "$build" ${OCRELIS_BUILD_TARGET:+--target "$OCRELIS_BUILD_TARGET"}
# The tests run in homes of their own: nothing may appear in the user's while they run.
home_mark=$(mktemp)
trap 'rm -f "$home_mark"' EXIT
ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$(nproc)" ${OCRELIS_CTEST_ARGS:-}
written=$(find "$HOME/Documents/Ocrelis" "$HOME/.local/share/Ocrelis" -newer "$home_mark" \
  2>/dev/null || true)
if [[ -n "$written" ]]; then
  echo "test.sh: the tests wrote into the real home:" >&2
  echo "$written" >&2
  exit 1
fi
# The Win32 serial backend under Wine: required with --ci (install-deps then brings wine64 and
# MinGW), skipped with a message without them otherwise.
if [[ -z ${OCRELIS_SKIP_WINE:-} ]]; then
  if [[ "${1:-}" == "--ci" ]]; then scripts/check-wine; else scripts/check-wine --if-available; fi
fi
