// The control-mapping file as the game reads it at start: the packed game is started once, then
// each input is written as the file in the save area and init_controls runs over it. Whatever the
// file holds, the start must leave every binding a control of its device and a file that reads
// back cleanly. No runtime error is allowed.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "data/save_area.h"
#include "fuzz_game_support.h"
#include "game_code.h"
#include "script/builtins.h"

using namespace tsl;

namespace {

const char* const kFile = "settings/general/controls_map.dat";

// A damaged file prints the JSON reader's error; thousands a second would drown the fuzzer's own
// output.
void Quiet(RValue&, CInstance*, CInstance*, int, RValue*) {}

void Require(bool ok, const char* what) {
    if (ok) return;
    fprintf(stderr, "control map: %s\n", what);
    abort();
}

bool Code(GlobalId binding, double low, double high) {
    Value v = global[binding];
    if (!v.IsReal()) return false;
    double d = v.Real();
    return d == 0 || (d >= low && d <= high && std::floor(d) == d);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzGame_Start(nullptr);
    Function_TakeOver("show_debug_message", Quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Require(LoadSave_WriteFile(kFile, data, (int64_t)size), "the input could not be written");
    Frame frame("fuzz", nullptr, nullptr);
    s::init_controls();
    Require(Code(g::kb_key_jump, 1, 255) && Code(g::kb_key_tankshoot, 1, 255), "a keyboard binding is no key");
    Require(Code(g::m_btn_place, 1, 3), "a mouse binding is no button");
    Require(Code(g::gp_key_jump, 32769, 32788) && Code(g::gp_axis_uivert, 32769, 32788), "a pad binding is no control");
    Require(is_string(global[g::m_shop_scroll].Peek()), "the wheel binding is no text");
    // What the start left behind reads cleanly: a second start keeps the same bindings.
    Value jump = global[g::kb_key_jump];
    s::init_controls();
    Require(Value(global[g::kb_key_jump]) == jump, "the repaired file reads differently");
    return 0;
}
