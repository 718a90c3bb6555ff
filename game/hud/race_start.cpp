// What a player waiting at the start sees until confirming it: the round banner, the name with
// "ready?", and the start and look-around prompts. Each prompt row is centred on the width of
// player 0's prompt, so the rows of every player sit at the same place. Each glyph stands from 12
// pixels past its text, a pad's as well as a key cap (a pad's drawn about that point covered the
// text's end).
#include "controls/prompts.h"
#include "game_code.h"

using namespace tsl;

namespace {

constexpr double kWhite = 16777215;
// Japanese puts the verb after the button, so the start prompt is the button alone.
const char* const kJapanese = "localization/Japanese.ini";

}  // namespace

TSL_SCRIPT(scr_gui_racestart) {
    Value x = args[0], y = args[1];
    Value firstLook = s::loc("controldrawgui", "look", "first look");
    Value lookWith = s::loc("controldrawgui", "lookwith", "look around with") + " ";
    Value press = s::loc("controldrawgui", "press", "press") + " ";
    if (global[g::locfile] == kJapanese) press = "";
    Value ready = Value(" ") + s::loc("controldrawgui", "ready", "ready?");
    Value lastChance = s::loc("controldrawgui", "chance", "last chance");

    Value count = global[g::playercount];
    for (Value i = 0; i < count; ++i) {
        if (global[g::racestart][i] != 1) continue;
        if (global[g::current_gameround] == 0)
            s::draw_text_boxed_large_ext(x, 90, 0, firstLook, global[g::colour][3], 0, 0);
        if (global[g::current_gameround] == global[g::gamerounds])
            s::draw_text_boxed_large_ext(x, 100, 0, lastChance, global[g::colour][3], 0, 0);
        // Everyone starts together there: nobody is asked by name.
        if (global[g::gamemode] == "alltogether") continue;

        s::draw_text_boxed_large_ext(x, y - 48, 0, b::string(global[g::playername][i]) + ready, kWhite, 0, 0);

        Value startPad = global[g::gp_key_start1], startKey = global[g::kb_key_start1];
        Value kx = x - (s::key_width(startPad, startKey, 0, 3) + 12) / 2;
        Value ky = y - 30;
        Value w = s::draw_text_outline_ext_a(kx, ky + 50, press, 3, kWhite, 1);
        prompts::DrawFrom(kx + w / 2 + 12, ky + 84, startPad, startKey, i, 2);

        Value lookPad = global[g::gp_axis_uihor], lookKey = global[g::kb_key_uiright];
        Value kx2 = x - (s::key_width(lookPad, lookKey, 0, 2) + 12) / 2;
        Value w2 = s::draw_text_outline_ext_a(kx2, ky + 150, lookWith, 2, kWhite, 1);
        prompts::DrawFrom(kx2 + w2 / 2 + 12, ky + 150, lookPad, lookKey, i, 2);
    }
    return 0;
}
