// The layers of room templates from the ROOM chunk's layer records. Outside input: every count is
// checked against the bytes really there before anything is allocated for it.
#include <cstdlib>
#include <cstring>

#include "assets/layers.h"
#include "core/byte_reader.h"
#include "core/game_data.h"
#include "core/int_ptr_map.h"
#include "core/room.h"

namespace {
// A count followed by that many u32 fits from the reader's position.
bool CountFits(const ByteReader& r, int32_t count) {
    // The count is compared with the words left instead of being multiplied by four, so a huge
    // count cannot overflow. With 10 bytes left, 10 / 4 = 2 entries fit and a count of 3 is
    // refused. Negative counts must be ruled out before the cast, which would turn them into large
    // positive numbers.
    return !r.failed && count >= 0 && (uint32_t)count <= (r.size - r.pos) / 4;
}

// The top byte holds the opacity: 0x80FFFFFF gives 128 / 255, about 0.502. Callers keep the lower
// 24 bits as the blend colour.
float Alpha(uint32_t colour) { return (float)(colour >> 24) / 255.0f; }

bool Damaged(const char* what, int32_t layerId) {
    return GameData_Fail("The game data file is damaged: %s of layer %d lies outside the file", what, layerId);
}

// Element ids are not in the file, so each element gets a new one here before it is linked into
// the layer.
void AddElement(CRoom* room, CLayer* layer, CLayerElement* e) {
    e->id = Layer_NewElementId();
    Layer_InsertElement(room, layer, e, false);
}

// The fields are read without single checks and the reader's failure flag is tested once at the
// end. By then the element hangs on the layer, so a failed read leaves nothing unowned. The record
// has no scales; they keep their default of 1.
bool ReadBackground(CRoom* room, CLayer* layer, ByteReader& r) {
    auto* e = static_cast<CLayerBackgroundElement*>(LayerElement_New(LE_BACKGROUND));
    auto* d = new LayerBackgroundData;
    d->visible = r.U32() != 0;
    d->foreground = r.U32() != 0;
    d->sprite = r.I32();
    d->htiled = r.U32() != 0;
    d->vtiled = r.U32() != 0;
    d->stretch = r.U32() != 0;
    uint32_t colour = r.U32();
    d->blend = colour & 0xFFFFFF;
    d->alpha = Alpha(colour);
    d->imageIndex = r.F32();
    d->speed = r.F32();
    d->speedType = r.I32();
    e->data = d;
    // Shares the layer's text inside the game data; it is not a copy and must not be freed through
    // the element.
    e->name = layer->name;
    AddElement(room, layer, e);
    return !r.failed;
}

bool ReadInstances(CRoom* room, CLayer* layer, ByteReader& r) {
    int32_t count = r.I32();
    // Checked once for the whole list, so the id reads in the loop cannot run past the end.
    if (!CountFits(r, count)) return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = r.I32();
        // An id met twice would bind one instance to two elements; the first one keeps it.
        if (room->instanceElementLookup->Get(id)) continue;
        auto* e = static_cast<CLayerInstanceElement*>(LayerElement_New(LE_INSTANCE));
        // Set before the element is linked: the duplicate test above searches by this id, and
        // nothing else in this function enters it in the lookup.
        e->instanceId = id;
        AddElement(room, layer, e);
    }
    return true;
}

// The record is two absolute offsets, one to a tile list and one to a sprite list, with 0 for no
// list. Each list is a count followed by the absolute offsets of its records.
bool ReadAssets(CRoom* room, CLayer* layer, ByteReader& r) {
    uint32_t tiles = r.U32(), sprites = r.U32();
    if (r.failed) return false;
    if (tiles) {
        ByteReader list(g_GameData, g_GameDataSize, tiles);
        int32_t count = list.I32();
        if (!CountFits(list, count)) return false;
        for (int32_t i = 0; i < count; ++i) {
            // Every record gets its own reader because it can lie anywhere in the file. Its
            // failure does not show in the list's reader, hence the separate test at the end of
            // each round.
            ByteReader t(g_GameData, g_GameDataSize, list.U32());
            auto* e = static_cast<CLayerTileElement*>(LayerElement_New(LE_TILE));
            e->x = (float)t.I32();
            e->y = (float)t.I32();
            e->sprite = t.I32();
            e->left = t.I32();
            e->top = t.I32();
            e->width = t.I32();
            e->height = t.I32();
            t.Skip(8);
            e->xscale = t.F32();
            e->yscale = t.F32();
            uint32_t colour = t.U32();
            e->blend = colour & 0xFFFFFF;
            e->alpha = Alpha(colour);
            // A new tile element starts invisible and the record has no flag for it, so it is
            // switched on here.
            e->visible = true;
            AddElement(room, layer, e);
            if (t.failed) return false;
        }
    }
    if (sprites) {
        ByteReader list(g_GameData, g_GameDataSize, sprites);
        int32_t count = list.I32();
        if (!CountFits(list, count)) return false;
        for (int32_t i = 0; i < count; ++i) {
            ByteReader s(g_GameData, g_GameDataSize, list.U32());
            auto* e = static_cast<CLayerSpriteElement*>(LayerElement_New(LE_SPRITE));
            e->name = GameData_String(s.U32());
            e->sprite = s.I32();
            e->x = (float)s.I32();
            e->y = (float)s.I32();
            e->xscale = s.F32();
            e->yscale = s.F32();
            uint32_t colour = s.U32();
            e->blend = colour & 0xFFFFFF;
            e->alpha = Alpha(colour);
            // Speed and its type come before the image index here, while a background record has
            // the image index first.
            e->speed = s.F32();
            e->speedType = s.I32();
            e->imageIndex = s.F32();
            e->angle = s.F32();
            AddElement(room, layer, e);
            if (s.failed) return false;
        }
    }
    return true;
}

bool ReadTilemap(CRoom* room, CLayer* layer, ByteReader& r) {
    int32_t tileset = r.I32(), width = r.I32(), height = r.I32();
    if (r.failed || width < 0 || height < 0) return false;
    // Multiplied in 64 bits: 65536 x 65536 is 2^32, which would wrap to 0 in 32 bits and pass the
    // size check below.
    uint64_t cells = (uint64_t)width * (uint64_t)height;
    if (cells > (uint64_t)(r.size - r.pos) / 4) return false;
    auto* e = static_cast<CLayerTilemapElement*>(LayerElement_New(LE_TILEMAP));
    e->tileset = tileset;
    e->width = width;
    e->height = height;
    e->name = layer->name;
    // A map with a zero side keeps its null cell pointer, so code using the cells has to allow for
    // that.
    if (cells) {
        // A copy: the cells may lie on any byte of the file.
        e->cells = (uint32_t*)malloc((size_t)cells * 4);
        memcpy(e->cells, r.data + r.pos, (size_t)cells * 4);
    }
    AddElement(room, layer, e);
    return true;
}
}  // namespace

bool Room_ReadLayers(CRoom* room, uint32_t listOffset) {
    Layers_Init();
    // The room's earlier layers go first, so reading into the same room again replaces its layers
    // instead of adding to them.
    Layers_DestroyAll(room);
    Layers_InitRoom(room);
    if (listOffset == 0) return true;
    ByteReader list(g_GameData, g_GameDataSize, listOffset);
    int32_t count = list.I32();
    if (list.failed) return GameData_Fail("The game data file is damaged: a room's layer list lies outside the file");
    // A negative layer count is taken as no layers, unlike the element lists, where it is an
    // error.
    if (count <= 0) return true;
    if (!CountFits(list, count))
        return GameData_Fail("The game data file is damaged: a room's layer list lies outside the file");
    for (int32_t i = 0; i < count; ++i) {
        ByteReader r(g_GameData, g_GameDataSize, list.U32());
        uint32_t nameOffset = r.U32();
        int32_t id = r.I32(), type = r.I32(), depth = r.I32();
        float xoffset = r.F32(), yoffset = r.F32(), hspeed = r.F32(), vspeed = r.F32();
        bool visible = r.U32() != 0;
        // Tested before a layer is taken from the pool, so a header that is cut short leaves no
        // layer to give back.
        if (r.failed) return GameData_Fail("The game data file is damaged: layer %d of a room lies outside the file", i);
        CLayer* layer = Layer_Take();
        layer->id = id;
        layer->depth = depth;
        // The name points into the game data, so ownsName stays false.
        layer->name = GameData_String(nameOffset);
        layer->xoffset = xoffset;
        layer->yoffset = yoffset;
        layer->hspeed = hspeed;
        layer->vspeed = vspeed;
        layer->visible = visible;
        // A failure is only remembered here; returning from inside the switch would leave the
        // layer, with the elements already on it, outside the room.
        bool ok = true;
        switch (type) {
            case LAYER_TYPE_BACKGROUND: ok = ReadBackground(room, layer, r); break;
            case LAYER_TYPE_INSTANCES: ok = ReadInstances(room, layer, r); break;
            case LAYER_TYPE_ASSETS: ok = ReadAssets(room, layer, r); break;
            case LAYER_TYPE_TILEMAP: ok = ReadTilemap(room, layer, r); break;
            default: break;   // a layer without elements
        }
        // Inserted even after a failed element read, so that the room owns the layer and
        // Layers_DestroyAll can reach it.
        Room_InsertLayer(room, layer);
        Layer_NoteFileId(id);
        if (!ok) return Damaged("an element", id);
    }
    return true;
}
