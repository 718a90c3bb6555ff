// Sprites of a game description and their SPRT chunk.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace datafile {

class DataFileWriter;

// Collision kinds of the chunk: 0 the box, 1 precise masks, 2 the rotated box.
enum SpriteCollision : int { SPRITE_COLLIDE_BOX = 0, SPRITE_COLLIDE_PRECISE = 1, SPRITE_COLLIDE_ROTATED = 2 };

struct SpriteDesc {
    bool present = true;   // false leaves the index empty
    std::string name;
    int width = 1, height = 1;
    int originX = 0, originY = 0;
    int bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;
    int bboxMode = 0;
    int collision = SPRITE_COLLIDE_BOX;
    bool transparent = true, smooth = false, preload = true;
    int frames = 1;
    float speed = 30;
    int speedType = 0;
    // Each mask holds width x height bytes, 1 where solid; one mask serves every frame.
    std::vector<std::vector<uint8_t>> masks;
};

// Writes SPRT: the extended header (with playback speed and speed type) for major version 2 and
// up, the plain header below. Frames name no texture page entry yet.
void WriteSprites(DataFileWriter& w, const std::vector<SpriteDesc>& sprites, int majorVersion);

// A mask's rows packed eight pixels a byte, most significant bit first.
std::vector<uint8_t> PackMask(const std::vector<uint8_t>& mask, int width, int height);

}  // namespace datafile
