#!/usr/bin/env bash
# Prints the pupil's sheet to PDF with headless Chromium, as a teacher prints it from the
# browser, and checks that it takes one A4 page. Exits 77 (skipped) where Chromium is missing.
# Usage: sheet-pages.sh <chromium or ""> <fiche-eleve.html>
set -euo pipefail
chromium=$1
page=$2
if [[ -z "$chromium" ]]; then
  echo "skipped: Chromium is not installed (Debian package chromium), the sheet's page count is not checked"
  exit 77
fi
[[ -f "$page" ]] || { echo "the sheet $page was not built (cmark-gfm missing?)"; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Chromium writes its profile, caches and crash reports under these: never the real home.
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" \
       XDG_DATA_HOME="$scratch/data"
mkdir -p "$HOME"
pdf="$scratch/fiche-eleve.pdf"
set +e
timeout -s KILL 120 "$chromium" --headless --no-sandbox --disable-gpu \
  --disable-background-networking --disable-component-update --disable-sync --no-first-run \
  --user-data-dir="$scratch/profile" --no-pdf-header-footer --print-to-pdf="$pdf" \
  "file://$(cd "$(dirname "$page")" && pwd)/$(basename "$page")" >"$scratch/chromium.log" 2>&1
rc=$?
set -e
if [[ $rc -ne 0 || ! -s "$pdf" ]]; then
  echo "Chromium did not print the sheet (exit code $rc):"
  cat "$scratch/chromium.log"
  exit 1
fi
# One page object per printed page ("/Type /Page", not the "/Type /Pages" tree).
pages=$(grep -aoE '/Type ?/Page([^A-Za-z]|$)' "$pdf" | wc -l)
# A4 is 595 x 842 points, whatever the printer's default paper.
if ! grep -aqE 'MediaBox \[0 0 59[45](\.[0-9]+)? 84[12](\.[0-9]+)?\]' "$pdf"; then
  echo "the sheet does not print on A4: $(grep -aoE 'MediaBox \[[^]]*\]' "$pdf" | head -1)"
  exit 1
fi
if [[ $pages -ne 1 ]]; then
  echo "the pupil's sheet prints on $pages pages instead of one A4 page"
  exit 1
fi
echo "the pupil's sheet prints on one page"
