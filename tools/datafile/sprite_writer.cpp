#include "sprite_writer.h"

#include "data_writer.h"

namespace datafile {

std::vector<uint8_t> PackMask(const std::vector<uint8_t>& mask, int width, int height) {
    size_t rowBytes = ((size_t)width + 7) / 8;
    std::vector<uint8_t> packed(rowBytes * (size_t)height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            size_t at = (size_t)y * (size_t)width + (size_t)x;
            if (at < mask.size() && mask[at]) packed[(size_t)y * rowBytes + (size_t)x / 8] |= (uint8_t)(0x80 >> (x % 8));
        }
    return packed;
}

void WriteSprites(DataFileWriter& w, const std::vector<SpriteDesc>& sprites, int majorVersion) {
    w.BeginChunk("SPRT");
    w.U32((uint32_t)sprites.size());
    std::vector<size_t> slots;
    for (size_t i = 0; i < sprites.size(); ++i) slots.push_back(w.Placeholder());
    for (size_t i = 0; i < sprites.size(); ++i) {
        const SpriteDesc& s = sprites[i];
        if (!s.present) continue;
        w.PatchHere(slots[i]);
        w.String(s.name);
        w.I32(s.width);
        w.I32(s.height);
        w.I32(s.bboxLeft);
        w.I32(s.bboxRight);
        w.I32(s.bboxBottom);
        w.I32(s.bboxTop);
        w.U32(s.transparent);
        w.U32(s.smooth);
        w.U32(s.preload);
        w.I32(s.bboxMode);
        w.I32(s.collision);
        w.I32(s.originX);
        w.I32(s.originY);
        if (majorVersion >= 2) {
            w.I32(-1);            // extended header
            w.U32(1);             // entry version
            w.I32(0);             // bitmap sprite
            w.F32(s.speed);
            w.I32(s.speedType);
        }
        w.I32(s.frames);
        for (int f = 0; f < s.frames; ++f) w.U32(0);   // texture page entries
        w.U32((uint32_t)s.masks.size());
        for (const auto& mask : s.masks) {
            std::vector<uint8_t> packed = PackMask(mask, s.width, s.height);
            w.Bytes(packed.data(), packed.size());
        }
        // Keep the next entry on a word boundary.
        static const uint8_t zero[3] = {0, 0, 0};
        w.Bytes(zero, (4 - w.Pos() % 4) % 4);
    }
    w.EndChunk();
}

}  // namespace datafile
