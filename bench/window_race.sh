#!/bin/sh
# The race frame in a real window (bench_match's BM_MatchWindowFrame) under Xvfb with Mesa's
# software driver on two rasteriser threads, for one build or two side by side:
#
#     bench/window_race.sh [-p PAIRS] [-o FOLDER] [-e EVERY] BUILD [OTHER_BUILD]
#
# Each run prints the benchmark's counters a frame (cpu_ms the game's thread, process_ms the whole
# process with the driver's threads, ps_invocations the pixel-shader invocations); with two builds
# the runs alternate, PAIRS times (default 3), and the medians end with the second build's figures
# over the first's. The window's pictures of the seeded frames (every EVERY-th timed frame, 50 by
# default) of each build's first run go to FOLDER/<n>/ (default a temporary folder, removed), and
# with two builds they are compared pixel for pixel: the script ends with 1 when any differs or a
# run fails.
set -eu

pairs=3
out=""
every=50
while getopts p:o:e: opt; do
    case $opt in
        p) pairs=$OPTARG ;;
        o) out=$OPTARG ;;
        e) every=$OPTARG ;;
        *) echo "usage: $0 [-p PAIRS] [-o FOLDER] [-e EVERY] BUILD [OTHER_BUILD]" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 [-p PAIRS] [-o FOLDER] [-e EVERY] BUILD [OTHER_BUILD]" >&2
    exit 2
fi
for build in "$@"; do
    if [ ! -x "$build/bench/bench_match" ]; then
        echo "$build/bench/bench_match is not built" >&2
        exit 2
    fi
done
[ $# -eq 1 ] && pairs=1

work=$(mktemp -d)
[ -n "$out" ] || out="$work/pictures"
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# A display of our own, one nobody holds.
display=""
for n in $(seq 150 250 | shuf); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        display=$n
        break
    fi
done
[ -n "$display" ] || { echo "no free X display between :150 and :250" >&2; exit 1; }
Xvfb ":$display" -noreset -screen 0 1920x1080x24 >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done

# One run of a build: its counters on one line, "cpu_ms process_ms ps_invocations wall_ms".
run() {
    runbuild=$1 index=$2 pictures=$3
    json="$work/run.json"
    if [ -n "$pictures" ]; then
        mkdir -p "$pictures"
        set -- env SCRIVLET_BENCH_PICTURES="$pictures" SCRIVLET_BENCH_PICTURES_EVERY="$every"
    else
        set -- env
    fi
    if ! "$@" DISPLAY=":$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2 \
        "$runbuild/bench/bench_match" --benchmark_filter='^BM_MatchWindowFrame' --benchmark_out="$json" \
        --benchmark_out_format=json >"$work/run$index.log" 2>&1; then
        echo "the run of $runbuild failed:" >&2
        tail -5 "$work/run$index.log" >&2
        return 1
    fi
    for counter in cpu_ms process_ms ps_invocations wall_ms; do
        sed -n "s/.*\"$counter\": *\([-0-9.e+]*\).*/\1/p" "$json" | head -1
    done | tr '\n' ' '
    echo
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-10s %-40s %9s %11s %15s %9s\n' run build cpu_ms process_ms ps_invocations wall_ms
: >"$work/figures"
i=0
while [ "$i" -lt "$pairs" ]; do
    b=0
    for build in "$@"; do
        pictures=""
        [ "$i" -eq 0 ] && pictures="$out/$b"
        figures=$(run "$build" "$i$b" "$pictures")
        echo "$b $figures" >>"$work/figures"
        printf '%-10s %-40s %9.3f %11.3f %15.0f %9.3f\n' "$((i + 1))" "$build" $figures
        b=$((b + 1))
    done
    i=$((i + 1))
done

echo "medians:"
b=0
for build in "$@"; do
    line="$build"
    for column in 2 3 4 5; do
        line="$line $(awk -v b=$b -v c=$column '$1 == b { print $c }' "$work/figures" | median)"
    done
    echo "$line" >>"$work/medians"
    printf '  %-40s %9.3f %11.3f %15.0f %9.3f\n' $line
    b=$((b + 1))
done

status=0
if [ $# -eq 2 ]; then
    awk 'NR == 1 { for (i = 2; i <= 5; ++i) a[i] = $i } NR == 2 {
             printf "  second over first: cpu_ms %.3f, process_ms %.3f, ps_invocations %.3f, wall_ms %.3f\n",
                    $2 / a[2], $3 / a[3], $4 / a[4], $5 / a[5] }' "$work/medians"
    compared=0
    for picture in "$out/0"/*.png; do
        [ -e "$picture" ] || continue
        other="$out/1/$(basename "$picture")"
        compared=$((compared + 1))
        if [ ! -e "$other" ]; then
            echo "  $(basename "$picture"): the second build wrote none"
            status=1
        elif command -v compare >/dev/null 2>&1; then
            differing=$(compare -metric AE "$picture" "$other" null: 2>&1 || true)
            if [ "$differing" != "0" ]; then
                echo "  $(basename "$picture"): $differing pixels differ"
                status=1
            fi
        elif ! cmp -s "$picture" "$other"; then
            echo "  $(basename "$picture"): the files differ"
            status=1
        fi
    done
    [ "$compared" -gt 0 ] || { echo "  no pictures were written" >&2; status=1; }
    [ "$status" -eq 0 ] && echo "  the $compared pictures are the same, pixel for pixel"
fi
exit $status
