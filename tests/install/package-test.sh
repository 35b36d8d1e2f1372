#!/usr/bin/env bash
# Builds the Debian package of the build tree given, unpacks it into a scratch root, and starts
# the unpacked program offscreen on the virtual instrument, as the menu's "Instrument virtuel"
# action does, from an unrelated folder. It must
# find its pictures and fonts (it stops at once with a message when one is missing) and keep
# running until it is ended.
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

(cd "$build" && cpack -G DEB -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1) || {
  cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/pkg/ocrelis_*.deb)
echo "package: $(basename "$deb")"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || {
  echo "the package's dependencies were not computed:"; dpkg-deb -f "$deb" Depends; exit 1; }
# The workbook reader's import filters.
dpkg-deb -f "$deb" Depends | grep -q 'liborcus-0.17-0' || {
  echo "the package does not depend on liborcus:"; dpkg-deb -f "$deb" Depends; exit 1; }

# The description as apt shows it: the summary, then one paragraph that CMake did not split
# with a ";", saying what a teacher gets.
info=$(dpkg-deb -I "$deb")
description=$(dpkg-deb -f "$deb" Description)
for words in "Beer-Lambert" "instrument virtuel" "classeur" "guide de l'enseignant"; do
  grep -qF "$words" <<<"$description" || {
    echo "the package's description does not mention \"$words\":"; echo "$info"; exit 1; }
done
if grep -q '^ ;' <<<"$description"; then
  echo "the package's description holds a line starting with \";\":"; echo "$info"; exit 1
fi
[[ $(grep -c '' <<<"$description") -eq 2 ]] || {
  echo "the package's description is not a summary and one paragraph:"; echo "$info"; exit 1; }

root="$scratch/root"
dpkg -x "$deb" "$root"
for f in usr/bin/ocrelis usr/share/ocrelis/images/logo.png usr/share/ocrelis/fonts/Roboto-Bold.ttf \
         usr/share/ocrelis/images/ocrelis-data.txt usr/share/ocrelis/fonts/ocrelis-data.txt \
         usr/share/applications/io.github.ocrelis.Ocrelis.desktop \
         usr/share/metainfo/io.github.ocrelis.Ocrelis.metainfo.xml \
         usr/share/icons/hicolor/256x256/apps/io.github.ocrelis.Ocrelis.png \
         usr/lib/udev/rules.d/60-ocrelis.rules usr/share/doc/ocrelis/guide.html \
         usr/share/doc/ocrelis/fiche-eleve.html; do
  [[ -e "$root/$f" ]] || { echo "missing from the package: /$f"; exit 1; }
done

# Every picture the HTML guide shows is in the package beside it.
guide="$root/usr/share/doc/ocrelis/guide.html"
pictures=$(grep -o '<img src="[^"]*"' "$guide" | sed 's/<img src="//; s/"$//')
[[ -n "$pictures" ]] || { echo "the HTML guide shows no picture"; exit 1; }
for picture in $pictures; do
  [[ -f "$root/usr/share/doc/ocrelis/$picture" ]] || {
    echo "the HTML guide shows $picture, missing from the package"; exit 1; }
done

# The guide leads to the pupil's sheet installed beside it.
grep -q 'href="fiche-eleve.html"' "$guide" || {
  echo "the HTML guide does not link to the pupil's sheet fiche-eleve.html"; exit 1; }

# The menu's "Instrument virtuel" action is what is started below, from the installed entry.
entry="$root/usr/share/applications/io.github.ocrelis.Ocrelis.desktop"
action=$(sed -n '/^\[Desktop Action instrument-virtuel\]/,/^\[/{s/^Exec=//p}' "$entry")
[[ "$action" == ocrelis\ * ]] || {
  echo "the desktop entry has no \"Instrument virtuel\" action starting ocrelis: '$action'"; exit 1; }
read -r -a arguments <<<"${action#ocrelis }"
# And "Résultats de la classe" opens the class's window alone.
classe=$(sed -n '/^\[Desktop Action resultats-classe\]/,/^\[/{s/^Exec=//p}' "$entry")
[[ "$classe" == "ocrelis --classe"* ]] || {
  echo "the desktop entry has no \"Résultats de la classe\" action starting ocrelis --classe: '$classe'"
  exit 1; }

mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere"
# The program keeps its lesson under the user's data folder: a scratch home, never the real one.
mkdir -p "$scratch/home" && mkdir -m 700 "$scratch/runtime"
set +e
HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share" \
  XDG_CACHE_HOME="$scratch/home/.cache" XDG_RUNTIME_DIR="$scratch/runtime" \
  XDG_DATA_DIRS="$root/usr/share" QT_QPA_PLATFORM=offscreen \
  timeout -s TERM 8 "$root/usr/bin/ocrelis" "${arguments[@]}" >"$scratch/run.log" 2>&1
rc=$?
set -e
cat "$scratch/run.log"
# 124: still running when the time was up, as a started application is.
if [[ $rc -ne 124 ]]; then
  echo "the installed program ended with code $rc instead of running"
  exit 1
fi
if grep -q 'cannot start\|missing' "$scratch/run.log"; then
  echo "the installed program did not find its files"
  exit 1
fi
echo "the installed program started and found its pictures and fonts"
