// Frame pictures for sprites that have no art yet, so that every sprite draws at its real size and
// shape and can be told apart on screen.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One frame: the shape (width x height bytes, 1 inside) filled flat in the sprite's colour, a
// darker outline round it, the name as a label where it fits and the frame number in a corner.
// A frame label, when given, is drawn instead of both, as large as the frame holds it (a line
// break starts a second line): the placeholder of a glyph shows what the glyph stands for. A
// plain frame, one a text is drawn over, shows none of them. An outline frame, one that frames
// something drawn under it (a bar's fill), is its outline alone, clear inside, so that what it
// frames is seen.
std::vector<uint32_t> Pack_PlaceholderFrame(const std::string& name, int frame, int width, int height,
                                            const std::vector<uint8_t>& shape, const std::string& label = "",
                                            bool plain = false, bool outline = false);

// The colour a sprite's placeholder is filled with (0xAABBGGRR, opaque), told apart by the name.
uint32_t Pack_PlaceholderColour(const std::string& name);
