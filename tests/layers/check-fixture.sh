#!/usr/bin/env bash
# Runs the layer check on a fixture tree (FIXTURE/src, with its own layers.txt) and wants its
# exit status and, line for line, its report: FIXTURE/expected.txt, or nothing without one.
# Usage: check-fixture.sh CHECK FIXTURE WANTED_STATUS
set -uo pipefail
check=$1 fixture=$2 wanted=$3
cd "$(dirname "$0")/$fixture" || exit 2
expected=expected.txt
[[ -f $expected ]] || expected=/dev/null
report=$(mktemp)
trap 'rm -f "$report"' EXIT
"$check" src >"$report"
status=$?
cat "$report"
fail=0
if [[ $status -ne $wanted ]]; then
  echo "check-fixture: $fixture: check-layers exited $status, wanted $wanted"
  fail=1
fi
if ! diff -u --label "$fixture/$expected" --label "report" "$expected" "$report"; then
  echo "check-fixture: $fixture: the report differs from $expected (above)"
  fail=1
fi
exit $fail
