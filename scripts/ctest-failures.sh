#!/usr/bin/env bash
# After a failed ctest run in build folder $1: each failed entry's telling lines (a test's failure,
# a benchmark's error, a smoke run's verdict), printed last, where a log cut to its tail keeps them.
# ctest's own output gives them in the middle of thousands of lines.
set -u
dir=${1:-build}
failed="$dir/Testing/Temporary/LastTestsFailed.log"
log="$dir/Testing/Temporary/LastTest.log"
[ -f "$failed" ] && [ -f "$log" ] || exit 0
echo
echo "What each failed entry said:"
while IFS=: read -r _ name; do
    [ -n "$name" ] || continue
    echo "== $name"
    awk -v name="$name" '
        $0 ~ "^[0-9]+/[0-9]+ Testing: " && $3 == name { found = 1; next }
        found && /^Output:/ { found = 0; inside = 1; next }
        inside && /^"[^"]*" end time:/ { inside = 0 }
        inside && /Failure$|ERROR OCCURRED|FAILED|failed|Expected|Which is|Value of|Actual|  [a-z_]+ = |Error|error:|\[RPC:Warn\]|Segmentation|Aborted|Timeout|Exception/ { print "   " $0 }
    ' "$log" | grep -v "LoadLibraryA failed" | tail -n 12
done < "$failed"
