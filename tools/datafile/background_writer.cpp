#include "background_writer.h"

#include "data_writer.h"
#include "sprite_writer.h"

namespace datafile {

std::vector<PagePicture> BackgroundPictures(const std::vector<BackgroundDesc>& backgrounds) {
    std::vector<PagePicture> pictures;
    for (const BackgroundDesc& b : backgrounds) {
        PagePicture p;
        if (b.present && !b.picture.empty()) {
            p.pixels = &b.picture;
            p.width = b.width;
            p.height = b.height;
        }
        pictures.push_back(p);
    }
    return pictures;
}

void WriteBackgrounds(DataFileWriter& w, const std::vector<BackgroundDesc>& backgrounds,
                      const std::vector<PagePicture>& entries) {
    w.BeginChunk("BGND");
    w.U32((uint32_t)backgrounds.size());
    std::vector<size_t> slots;
    for (size_t i = 0; i < backgrounds.size(); ++i) slots.push_back(w.Placeholder());
    for (size_t i = 0; i < backgrounds.size(); ++i) {
        const BackgroundDesc& b = backgrounds[i];
        if (!b.present) continue;
        w.PatchHere(slots[i]);
        w.String(b.name);
        w.U32(b.transparent);
        w.U32(b.smooth);
        w.U32(b.preload);
        w.U32(i < entries.size() ? entries[i].entry : 0);
        w.U32((uint32_t)b.formatVersion);
        for (int v : {b.tileWidth, b.tileHeight, b.borderX, b.borderY, b.columns, b.framesPerTile, b.tileCount})
            w.I32(v);
        w.U32(0);
        w.U32((uint32_t)((uint64_t)b.frameTime & 0xFFFFFFFFu));
        w.U32((uint32_t)((uint64_t)b.frameTime >> 32));
        for (size_t k = 0; k < (size_t)b.tileCount * (size_t)b.framesPerTile; ++k)
            w.U32(k < b.frames.size() ? b.frames[k] : 0);
    }
    w.EndChunk();
}

}  // namespace datafile
