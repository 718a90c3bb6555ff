#!/bin/sh
# After a build: the included files lie beside the program, and the data file is packed from data/,
# the game's lists and pack alone, so that editing a game or runtime source does not repack.
# usage: build_outputs_test.sh NINJA BUILD_DIR SOURCE_DIR PROGRAM_DIR
ninja=$1 build=$2 source=$3 program=$4
fail() { echo "FAIL: $*"; exit 1; }
for f in fonts/fonto01.otf fonts/NotoSansCJKsc-Regular.ttf localization/English.ini localization/Turkish.ini; do
    [ -s "$program/$f" ] || fail "$f is not beside the program"
done
inputs=$("$ninja" -C "$build" -t inputs data.win) || fail "ninja cannot list the inputs of data.win"
echo "$inputs" | grep -q "data/game.json" || fail "data/game.json does not repack"
echo "$inputs" | grep -q "data/included.json" || fail "data/included.json does not repack"
if echo "$inputs" | grep -E "libgame\.a|libruntime\.a|/game/[^l][^/]*/.*\.cpp|/runtime/.*\.cpp" | grep -v -e sprite_shape_mask -e audio/wave\.cpp; then
    fail "the data file depends on the game's or the runtime's code"
fi
deps=$("$ninja" -C "$build" -t deps tools/pack/CMakeFiles/pack_code_names.dir/pack_code_names.cpp.o) || fail "no deps of the name table"
for list in scripts events objects; do
    echo "$deps" | grep -q "game/lists/$list.def" || fail "game/lists/$list.def does not repack"
done
echo "1 passed, 0 failed"
