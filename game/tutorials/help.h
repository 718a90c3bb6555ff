// What the help objects share: the chime every billboard, sequence and hint plays, and the prompt
// line "Hold " followed by an action's glyph, centred as one line on x.
#pragma once

#include "game_code.h"

namespace tutorials {

constexpr int kHelpChime = 161;

// Sound 161 at priority 1, not looping.
void Chime();

// Whether a level's result page is up. The billboards and hints stand on the course, and a car
// that rolls on past the finish may still touch one: under the result page they draw nothing.
bool ResultPageUp();

// Whether a build-round tutorial sequence shows a step. The billboards draw their tips in the same
// place on the screen: while a sequence shows, the tip under the helicopter waits.
bool SequenceShowing();

// Whether a campaign build round opens with its banner and its hint to the crates or the shop (its
// first six seconds). They stand in the top half of the screen, where the billboards draw their
// tips: a billboard under the helicopter waits until they have gone.
bool BuildOpeningShowing();

// The text at (x - (glyph width + 12) / 2, y), size class 3, in `shopcol`, and player 0's glyph of
// the action 12 pixels right of it at y + 34, at size class 2. The width is the glyph's at size
// class 3, so the line is centred a little wider than it is drawn.
void HoldPrompt(const tsl::Value& x, const tsl::Value& y, const tsl::Value& pad, const tsl::Value& key,
                const char* textKey, const char* text);

}  // namespace tutorials
