/*
 * Writes the views, legacy backgrounds, tiles and layers of one room as lists at the writer's
 * current position. The public functions all go through WriteList, which reserves the slots, lets
 * a callback write each record and returns where the list began, so the caller can patch that into
 * the room record. State that outlives a call is the writer's position and the tile id counter the
 * caller passes in. Layers also need the room's instance ids, because they store ids where the
 * description holds indexes.
 */
#include "layer_writer.h"

#include "data_writer.h"

namespace datafile {

namespace {
// A list: its count, one placeholder per record, each record patched in as it is written.
template <typename T, typename F>
uint32_t WriteList(DataFileWriter& w, const std::vector<T>& items, F record) {
    // Taken before the count is written, so the returned offset points at the count and not at the
    // first record.
    uint32_t at = w.Pos();
    w.U32((uint32_t)items.size());
    std::vector<size_t> slots;
    for (size_t i = 0; i < items.size(); ++i) slots.push_back(w.Placeholder());
    for (size_t i = 0; i < items.size(); ++i) {
        w.PatchHere(slots[i]);
        record(items[i]);
    }
    return at;
}
}  // namespace

uint32_t WriteRoomViews(DataFileWriter& w, const std::vector<RoomViewDesc>& views) {
    return WriteList(w, views, [&](const RoomViewDesc& v) {
        // The order in the braces is the record layout, 14 words. The bool is cast because a
        // braced list in a range for needs one common type.
        for (int word : {(int)v.visible, v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport, v.hport,
                         v.hborder, v.vborder, v.hspeed, v.vspeed, v.object})
            w.I32(word);
    });
}

uint32_t WriteRoomBackgrounds(DataFileWriter& w, const std::vector<RoomBackgroundDesc>& backgrounds) {
    return WriteList(w, backgrounds, [&](const RoomBackgroundDesc& b) {
        for (int word : {(int)b.visible, (int)b.foreground, b.index, b.x, b.y, (int)b.htiled, (int)b.vtiled, b.hspeed,
                         b.vspeed, (int)b.stretch})
            w.I32(word);
    });
}

uint32_t WriteRoomTiles(DataFileWriter& w, const std::vector<RoomTileDesc>& tiles, int* lastTileId) {
    return WriteList(w, tiles, [&](const RoomTileDesc& t) {
        // Only a tile without an id advances the counter, which belongs to the caller and runs on
        // from room to room. From 10000000, tiles with ids 0, 7, 0 get 10000001, 7 and 10000002.
        int id = t.id ? t.id : ++*lastTileId;
        for (int word : {t.x, t.y, t.background, t.left, t.top, t.width, t.height, t.depth, id}) w.I32(word);
        w.F32(t.xscale);
        w.F32(t.yscale);
        w.U32(t.colour);
    });
}

// Every layer starts with the same nine fields, and the type decides what follows. A type not
// handled in the switch ends after these fields.
uint32_t WriteRoomLayers(DataFileWriter& w, const std::vector<LayerDesc>& layers, const std::vector<int>& instanceIds) {
    return WriteList(w, layers, [&](const LayerDesc& l) {
        w.String(l.name);
        w.I32(l.id);
        w.I32(l.type);
        w.I32(l.depth);
        w.F32(l.xoffset);
        w.F32(l.yoffset);
        w.F32(l.hspeed);
        w.F32(l.vspeed);
        w.U32(l.visible);
        switch (l.type) {
            case LAYER_BACKGROUND:
                for (int word : {(int)l.bgVisible, (int)l.bgForeground, l.bgSprite, (int)l.bgHtiled, (int)l.bgVtiled,
                                 (int)l.bgStretch})
                    w.I32(word);
                w.U32(l.bgColour);
                w.F32(l.bgImageIndex);
                w.F32(l.bgSpeed);
                w.I32(l.bgSpeedType);
                break;
            case LAYER_INSTANCES:
                w.U32((uint32_t)l.instances.size());
                // Turns an index into the room's instance list into that instance's id. With ids
                // 100001 and 100002, index 1 gives 100002, while index 5 or a negative one gives
                // -1, so the count written before stays true.
                for (int k : l.instances) w.I32(k >= 0 && (size_t)k < instanceIds.size() ? instanceIds[(size_t)k] : -1);
                break;
            case LAYER_ASSETS: {
                // Both offsets come first and both are patched, so an assets layer without tiles
                // or sprites points at lists with a count of 0.
                size_t tiles = w.Placeholder(), sprites = w.Placeholder();
                w.PatchHere(tiles);
                WriteList(w, l.tiles, [&](const LayerTileDesc& t) {
                    // Has the same 12-word shape as a room tile, with zeros where that one holds
                    // depth and id.
                    for (int word : {t.x, t.y, t.sprite, t.left, t.top, t.width, t.height, 0, 0}) w.I32(word);
                    w.F32(t.xscale);
                    w.F32(t.yscale);
                    w.U32(t.colour);
                });
                w.PatchHere(sprites);
                WriteList(w, l.sprites, [&](const LayerSpriteDesc& s) {
                    w.String(s.name);
                    w.I32(s.sprite);
                    w.I32(s.x);
                    w.I32(s.y);
                    w.F32(s.xscale);
                    w.F32(s.yscale);
                    w.U32(s.colour);
                    w.F32(s.speed);
                    w.I32(s.speedType);
                    w.F32(s.imageIndex);
                    w.F32(s.angle);
                });
                break;
            }
            case LAYER_TILEMAP:
                w.I32(l.tileset);
                w.I32(l.width);
                w.I32(l.height);
                // Writes exactly width times height cells, whatever the length of the vector: a 4
                // by 3 map with 10 cells ends in two zeros, and surplus cells are left out. The
                // casts make the product a size_t before it can overflow an int.
                for (size_t k = 0; k < (size_t)l.width * (size_t)l.height; ++k)
                    w.U32(k < l.cells.size() ? l.cells[k] : 0);
                break;
            default: break;
        }
    });
}

}  // namespace datafile
