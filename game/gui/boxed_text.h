// Boxed text, the game's label style (boxed_text.cpp).
#pragma once
#include "game_code.h"

namespace boxed_text {

// The box `draw_text_boxed` lays for `text` centred on x at y, in the font it draws with: whole
// 30-pixel steps of the text box, from 4.5 pixels over y down its height at scale 1.5, or the
// text's own width where a text too wide for the widest frame overruns it.
struct Box {
    tsl::Value left, top, right, bottom;
};
Box Centred(const tsl::Value& x, const tsl::Value& y, const tsl::Value& text);

}  // namespace boxed_text
