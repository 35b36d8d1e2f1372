#!/usr/bin/env bash
# Prints the lesson's workbook and a class's workbook to PDF with headless LibreOffice, as a
# teacher prints them from the spreadsheet, and checks that every visible sheet takes one A4
# page across: the spectrum sheet in portrait, the law and kinetics sheets and the class sheet
# in landscape, one page each for these small sheets. Exits 77 (skipped) where LibreOffice or
# Poppler's pdfinfo is missing.
# Usage: workbook-pages.sh <soffice or ""> <ocrelis-lesson-workbook> <ocrelis-class-workbook>
set -euo pipefail
soffice=$1
lesson_tool=$2
class_tool=$3
# The sanitizer builds make the test programs only, not the tools that write the workbooks.
if [[ ! -x "$lesson_tool" || ! -x "$class_tool" ]]; then
  echo "skipped: the workbook tools are not built in this build, the workbooks' pages are not checked"
  exit 77
fi
if [[ -z "$soffice" ]] || ! command -v pdfinfo >/dev/null; then
  echo "skipped: LibreOffice (soffice) or pdfinfo (poppler-utils) is missing, the workbooks' pages are not checked"
  exit 77
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# LibreOffice writes its profile under these: never the real home.
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" \
       XDG_DATA_HOME="$scratch/data"
mkdir -p "$HOME"
cd "$scratch"
"$lesson_tool" lecon.xlsx
groups=()
for g in $(seq 1 12); do
  "$lesson_tool" --groupe "$g" "Groupe $g.xlsx"
  groups+=("Groupe $g.xlsx")
done
"$class_tool" --reference 5.3e-6 mol/L classe.xlsx "${groups[@]}" >/dev/null
timeout -s KILL 150 "$soffice" --headless --norestore --convert-to pdf lecon.xlsx classe.xlsx \
  >soffice.log 2>&1 || { cat soffice.log; exit 1; }

# Each page's size and orientation, in order: "portrait" or "landscape", "A4" or the size.
pages() {
  pdfinfo -f 1 -l 99 "$1" | sed -nE 's/^Page +[0-9]+ size: +([0-9.]+) x ([0-9.]+) pts(.*)$/\1 \2 \3/p' |
    while read -r w h rest; do
      paper=other; [[ "$rest" == *"(A4)"* ]] && paper=A4
      if awk "BEGIN{exit !($w < $h)}"; then echo "$paper portrait"; else echo "$paper landscape"; fi
    done | paste -sd, -
}
fail=0
lesson=$(pages lecon.pdf)
if [[ "$lesson" != "A4 portrait,A4 landscape,A4 landscape" ]]; then
  echo "the lesson's workbook prints as: $lesson (want the spectrum sheet on one A4 portrait page, the law and kinetics sheets on one landscape page each)"
  fail=1
fi
class=$(pages classe.pdf)
if [[ "$class" != "A4 landscape" ]]; then
  echo "the class's workbook of twelve groups prints as: $class (want one A4 landscape page)"
  fail=1
fi
[[ $fail -eq 0 ]] && echo "every sheet prints on one A4 page across"
exit $fail
