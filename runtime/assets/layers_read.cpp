// Layer records: the layers of room templates from the ROOM chunk, and a room's layers in a saved
// game state. Both are outside input; every count is checked against the bytes really there
// before anything is allocated for it.
#include <cstdlib>
#include <cstring>

#include "assets/layers.h"
#include "core/byte_reader.h"
#include "core/game_data.h"
#include "core/int_ptr_map.h"
#include "core/room.h"
#include "core/run.h"
#include "data/buffer.h"

namespace {
// A count followed by that many u32 fits from the reader's position.
bool CountFits(const ByteReader& r, int32_t count) {
    return !r.failed && count >= 0 && (uint32_t)count <= (r.size - r.pos) / 4;
}

float Alpha(uint32_t colour) { return (float)(colour >> 24) / 255.0f; }

bool Damaged(const char* what, int32_t layerId) {
    return GameData_Fail("The game data file is damaged: %s of layer %d lies outside the file", what, layerId);
}

void AddElement(CRoom* room, CLayer* layer, CLayerElement* e) {
    e->id = Layer_NewElementId();
    Layer_InsertElement(room, layer, e, false);
}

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
    e->name = layer->name;
    AddElement(room, layer, e);
    return !r.failed;
}

bool ReadInstances(CRoom* room, CLayer* layer, ByteReader& r) {
    int32_t count = r.I32();
    if (!CountFits(r, count)) return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = r.I32();
        // An id met twice would bind one instance to two elements; the first one keeps it.
        if (room->instanceElementLookup->Get(id)) continue;
        auto* e = static_cast<CLayerInstanceElement*>(LayerElement_New(LE_INSTANCE));
        e->instanceId = id;
        AddElement(room, layer, e);
    }
    return true;
}

bool ReadAssets(CRoom* room, CLayer* layer, ByteReader& r) {
    uint32_t tiles = r.U32(), sprites = r.U32();
    if (r.failed) return false;
    if (tiles) {
        ByteReader list(g_GameData, g_GameDataSize, tiles);
        int32_t count = list.I32();
        if (!CountFits(list, count)) return false;
        for (int32_t i = 0; i < count; ++i) {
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
    uint64_t cells = (uint64_t)width * (uint64_t)height;
    if (cells > (uint64_t)(r.size - r.pos) / 4) return false;
    auto* e = static_cast<CLayerTilemapElement*>(LayerElement_New(LE_TILEMAP));
    e->tileset = tileset;
    e->width = width;
    e->height = height;
    e->name = layer->name;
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
    Layers_DestroyAll(room);
    Layers_InitRoom(room);
    if (listOffset == 0) return true;
    ByteReader list(g_GameData, g_GameDataSize, listOffset);
    int32_t count = list.I32();
    if (list.failed) return GameData_Fail("The game data file is damaged: a room's layer list lies outside the file");
    if (count <= 0) return true;
    if (!CountFits(list, count))
        return GameData_Fail("The game data file is damaged: a room's layer list lies outside the file");
    for (int32_t i = 0; i < count; ++i) {
        ByteReader r(g_GameData, g_GameDataSize, list.U32());
        uint32_t nameOffset = r.U32();
        int32_t id = r.I32(), type = r.I32(), depth = r.I32();
        float xoffset = r.F32(), yoffset = r.F32(), hspeed = r.F32(), vspeed = r.F32();
        bool visible = r.U32() != 0;
        if (r.failed) return GameData_Fail("The game data file is damaged: layer %d of a room lies outside the file", i);
        CLayer* layer = Layer_Take();
        layer->id = id;
        layer->depth = depth;
        layer->name = GameData_String(nameOffset);
        layer->xoffset = xoffset;
        layer->yoffset = yoffset;
        layer->hspeed = hspeed;
        layer->vspeed = vspeed;
        layer->visible = visible;
        bool ok = true;
        switch (type) {
            case LAYER_TYPE_BACKGROUND: ok = ReadBackground(room, layer, r); break;
            case LAYER_TYPE_INSTANCES: ok = ReadInstances(room, layer, r); break;
            case LAYER_TYPE_ASSETS: ok = ReadAssets(room, layer, r); break;
            case LAYER_TYPE_TILEMAP: ok = ReadTilemap(room, layer, r); break;
            default: break;   // a layer without elements
        }
        Room_InsertLayer(room, layer);
        Layer_NoteFileId(id);
        if (!ok) return Damaged("an element", id);
    }
    return true;
}

// ---- Saved game state ----

namespace {
bool Read(IBuffer* b, int type, double* out) {
    RValue v = RValue_Undefined();
    // Integers come back as integer values, reals as reals.
    bool ok = b->Read(type, &v) == 0;
    *out = ok ? RValue_ToReal(&v) : 0;
    RValue_Free(&v);
    return ok;
}

struct Reader {
    IBuffer* b;
    bool ok = true;
    int32_t S32() {
        double d = 0;
        if (ok) ok = Read(b, BUFFER_S32, &d);
        return (int32_t)d;
    }
    uint32_t U32() {
        double d = 0;
        if (ok) ok = Read(b, BUFFER_U32, &d);
        return (uint32_t)d;
    }
    float F32() {
        double d = 0;
        if (ok) ok = Read(b, BUFFER_F32, &d);
        return (float)d;
    }
    int32_t Remaining() const { return b->m_UsedSize - b->m_Position; }
};

struct Writer {
    IBuffer* b;
    void S32(int32_t v) {
        RValue r = RValue_Real(v);
        b->Write(BUFFER_S32, &r);
    }
    void U32(uint32_t v) {
        RValue r = RValue_Real(v);
        b->Write(BUFFER_U32, &r);
    }
    void F32(float v) {
        RValue r = RValue_Real(v);
        b->Write(BUFFER_F32, &r);
    }
};

// Elements of one kind, last first: each loaded element goes in front of the ones before it.
template <typename F>
void ForEachOfKind(const CLayer* layer, uint32_t kind, F f) {
    for (const CLayerElement* e = layer->last; e; e = e->previous)
        if (e->kind == kind) f(e);
}

int CountOfKind(const CLayer* layer, uint32_t kind) {
    int n = 0;
    for (const CLayerElement* e = layer->first; e; e = e->next) n += e->kind == kind;
    return n;
}

// A count that cannot exceed the bytes left (each element takes at least four).
bool CountPlausible(const Reader& r, int32_t count) { return r.ok && count >= 0 && count <= r.Remaining() / 4; }
}  // namespace

void Room_SaveLayer(CRoom*, const CLayer* layer, IBuffer* buffer) {
    Writer w{buffer};
    w.S32(layer->id);
    buffer->WriteString(layer->name ? layer->name : "");
    w.S32(layer->depth);
    w.F32(layer->xoffset);
    w.F32(layer->yoffset);
    w.F32(layer->hspeed);
    w.F32(layer->vspeed);
    w.S32(layer->visible);
    w.S32(layer->dynamic);
    w.S32(layer->beginScript);
    w.S32(layer->endScript);
    w.S32(layer->shader);
    w.S32(CountOfKind(layer, LE_BACKGROUND));
    ForEachOfKind(layer, LE_BACKGROUND, [&](const CLayerElement* e) {
        static const LayerBackgroundData none;
        const LayerBackgroundData* d = static_cast<const CLayerBackgroundElement*>(e)->data;
        if (!d) d = &none;
        w.S32(d->visible);
        w.S32(d->foreground);
        w.S32(d->sprite);
        w.S32(d->htiled);
        w.S32(d->vtiled);
        w.F32(d->xscale);
        w.F32(d->yscale);
        w.S32(d->stretch);
        w.S32((int32_t)d->blend);
        w.F32(d->alpha);
        w.F32(d->imageIndex);
        w.F32(d->speed);
        w.S32(d->speedType);
    });
    w.S32(CountOfKind(layer, LE_TILEMAP));
    ForEachOfKind(layer, LE_TILEMAP, [&](const CLayerElement* e) {
        const auto* m = static_cast<const CLayerTilemapElement*>(e);
        bool cells = m->cells && m->width > 0 && m->height > 0;
        w.S32(m->tileset);
        buffer->WriteString(m->name ? m->name : "");
        w.F32(m->x);
        w.F32(m->y);
        w.S32(cells ? m->width : 0);
        w.S32(cells ? m->height : 0);
        w.F32(m->frame);
        if (cells)
            for (size_t k = 0; k < (size_t)m->width * (size_t)m->height; ++k) w.U32(m->cells[k]);
        w.U32(m->mask);
    });
    w.S32(CountOfKind(layer, LE_SPRITE));
    ForEachOfKind(layer, LE_SPRITE, [&](const CLayerElement* e) {
        const auto* s = static_cast<const CLayerSpriteElement*>(e);
        w.S32(s->sprite);
        w.F32(s->speed);
        w.S32(s->speedType);
        w.F32(s->xscale);
        w.F32(s->yscale);
        w.F32(s->angle);
        w.S32((int32_t)s->blend);
        w.F32(s->alpha);
        w.F32(s->x);
        w.F32(s->y);
    });
    w.S32(CountOfKind(layer, LE_TILE));
    ForEachOfKind(layer, LE_TILE, [&](const CLayerElement* e) {
        const auto* t = static_cast<const CLayerTileElement*>(e);
        w.S32(t->visible);
        w.S32(t->sprite);
        w.F32(t->x);
        w.F32(t->y);
        w.S32(t->width);
        w.S32(t->height);
        w.F32(t->xscale);
        w.F32(t->yscale);
        w.F32(t->spare);
        w.U32(t->blend);
        w.F32(t->alpha);
        w.S32(t->left);
        w.S32(t->top);
    });
}

bool Room_LoadLayer(CRoom* room, IBuffer* buffer) {
    if (!room || !buffer) return false;
    Layers_Init();
    Reader r{buffer};
    int32_t id = r.S32();
    char* name = buffer->ReadString();
    int32_t depth = r.S32();
    float xoffset = r.F32(), yoffset = r.F32(), hspeed = r.F32(), vspeed = r.F32();
    bool visible = r.S32() != 0, dynamic = r.S32() != 0;
    int32_t beginScript = r.S32(), endScript = r.S32(), shader = r.S32();
    if (!r.ok || !name) {
        Code_FreeMemory(name);
        return false;
    }
    // Under its stored id, which does not move the layer id counters.
    CLayer* layer = Layer_Take();
    layer->id = id;
    layer->depth = depth;
    layer->dynamic = dynamic;
    if (*name) {
        layer->name = strdup(name);
        layer->ownsName = true;
    }
    Code_FreeMemory(name);
    layer->xoffset = xoffset;
    layer->yoffset = yoffset;
    layer->hspeed = hspeed;
    layer->vspeed = vspeed;
    layer->visible = visible;
    layer->beginScript = beginScript;
    layer->endScript = endScript;
    layer->shader = shader;
    if (beginScript != -1 || endScript != -1) Layer_ScriptHost(true);
    Room_InsertLayer(room, layer);
    const bool current = room == Run_Room;
    auto add = [&](CLayerElement* e, bool activate) {
        Layer_AddElement(room, layer, e, activate && current);
    };

    int32_t count = r.S32();
    if (!CountPlausible(r, count)) return false;
    for (int32_t i = 0; i < count && r.ok; ++i) {
        auto* d = new LayerBackgroundData;
        d->visible = r.S32() != 0;
        d->foreground = r.S32() != 0;
        d->sprite = r.S32();
        d->htiled = r.S32() != 0;
        d->vtiled = r.S32() != 0;
        d->xscale = r.F32();
        d->yscale = r.F32();
        d->stretch = r.S32() != 0;
        d->blend = (uint32_t)r.S32();
        d->alpha = r.F32();
        d->imageIndex = r.F32();
        d->speed = r.F32();
        d->speedType = r.S32();
        auto* e = static_cast<CLayerBackgroundElement*>(LayerElement_New(LE_BACKGROUND));
        e->data = d;
        add(e, true);
    }
    count = r.S32();
    if (!CountPlausible(r, count)) return false;
    for (int32_t i = 0; i < count && r.ok; ++i) {
        int32_t tileset = r.S32();
        char* mapName = buffer->ReadString();
        Code_FreeMemory(mapName);
        float x = r.F32(), y = r.F32();
        int32_t w = r.S32(), h = r.S32();
        float frame = r.F32();
        if (!r.ok || w < 0 || h < 0 || (uint64_t)w * (uint64_t)h > (uint64_t)r.Remaining() / 4) return false;
        auto* e = static_cast<CLayerTilemapElement*>(LayerElement_New(LE_TILEMAP));
        e->tileset = tileset;
        e->x = x;
        e->y = y;
        e->width = w;
        e->height = h;
        e->frame = frame;
        size_t cells = (size_t)w * (size_t)h;
        if (cells) e->cells = (uint32_t*)malloc(cells * 4);
        for (size_t k = 0; k < cells; ++k) e->cells[k] = r.U32();
        e->mask = r.U32();
        add(e, true);
    }
    count = r.S32();
    if (!CountPlausible(r, count)) return false;
    for (int32_t i = 0; i < count && r.ok; ++i) {
        auto* e = static_cast<CLayerSpriteElement*>(LayerElement_New(LE_SPRITE));
        e->sprite = r.S32();
        e->speed = r.F32();
        e->speedType = r.S32();
        e->xscale = r.F32();
        e->yscale = r.F32();
        e->angle = r.F32();
        e->blend = (uint32_t)r.S32();
        e->alpha = r.F32();
        e->x = r.F32();
        e->y = r.F32();
        add(e, true);
    }
    count = r.S32();
    if (!CountPlausible(r, count)) return false;
    for (int32_t i = 0; i < count && r.ok; ++i) {
        auto* e = static_cast<CLayerTileElement*>(LayerElement_New(LE_TILE));
        e->visible = r.S32() != 0;
        e->sprite = r.S32();
        e->x = r.F32();
        e->y = r.F32();
        e->width = r.S32();
        e->height = r.S32();
        e->xscale = r.F32();
        e->yscale = r.F32();
        e->spare = r.F32();
        e->blend = r.U32();
        e->alpha = r.F32();
        e->left = r.S32();
        e->top = r.S32();
        add(e, false);
    }
    return r.ok;
}
