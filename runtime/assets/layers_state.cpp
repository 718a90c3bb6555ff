// A room's layers in a saved game state: the record the room saver writes and the loader reads
// back. Outside input: counts are checked against the bytes left before anything is allocated.
#include <cstdlib>
#include <cstring>

#include "assets/layers.h"
#include "core/int_ptr_map.h"
#include "core/room.h"
#include "data/buffer.h"

namespace {
// All three number types pass through a double, which holds every 32-bit integer and every float
// exactly. On failure the output is 0.
bool Read(IBuffer* b, int type, double* out) {
    RValue v = RValue_Undefined();
    // Integers come back as integer values, reals as reals.
    bool ok = b->Read(type, &v) == 0;
    *out = ok ? RValue_ToReal(&v) : 0;
    RValue_Free(&v);
    return ok;
}

// Reads numbers with a failure flag that stays set: after the first failed read the later ones
// leave the buffer alone and return 0. Callers can therefore read a run of fields and test ok
// once. Strings are read from the buffer directly and do not touch the flag.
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
    // Bytes between the read position and the end of the used data; the size checks on counts and
    // cells rest on it.
    int32_t Remaining() const { return b->m_UsedSize - b->m_Position; }
};

// The counterpart of Reader. The values carry no field names, so each call here must match a
// Reader call of the same type at the same place.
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
    // Elements A, B, C are written as C, B, A. Loading puts C in, then B before it, then A before
    // both, which gives A, B, C again.
    for (const CLayerElement* e = layer->last; e; e = e->previous)
        if (e->kind == kind) f(e);
}

// Must use the same test as ForEachOfKind, because the loader reads exactly this many records
// before it expects the next count.
int CountOfKind(const CLayer* layer, uint32_t kind) {
    int n = 0;
    for (const CLayerElement* e = layer->first; e; e = e->next) n += e->kind == kind;
    return n;
}

// A count that cannot exceed the bytes left (each element takes at least four).
bool CountPlausible(const Reader& r, int32_t count) { return r.ok && count >= 0 && count <= r.Remaining() / 4; }
}  // namespace

// Writes the layer's own fields, then four groups, each a count and its records: backgrounds,
// tilemaps, sprites, tiles. Elements of other kinds, such as instances and particle systems, are
// not written. Any change to the order or type of a field has to be made in Room_LoadLayer too.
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
        // An element without a data record is saved with the default values, so that every
        // background record has the same fields.
        if (!d) d = &none;
        w.S32(d->visible);
        w.S32(d->foreground);
        w.S32(d->sprite);
        w.S32(d->htiled);
        w.S32(d->vtiled);
        w.F32(d->xscale);
        w.F32(d->yscale);
        w.S32(d->stretch);
        // The colour's bits travel as a signed number: 0xFFFFFFFF is written as -1 and cast back
        // on loading. Tiles store theirs unsigned, so the two forms must not be mixed up.
        w.S32((int32_t)d->blend);
        w.F32(d->alpha);
        w.F32(d->imageIndex);
        w.F32(d->speed);
        w.S32(d->speedType);
    });
    w.S32(CountOfKind(layer, LE_TILEMAP));
    ForEachOfKind(layer, LE_TILEMAP, [&](const CLayerElement* e) {
        const auto* m = static_cast<const CLayerTilemapElement*>(e);
        // The loader reads width x height words after the frame, so the sizes may only be written
        // when the cells exist. A 20 x 15 map with a null cell pointer is saved as 0 x 0, not as a
        // promise of 300 words.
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
    // The first test of the whole header. No layer has been taken yet, so only the name needs
    // freeing. The null test is needed because the string read does not report through r.ok.
    if (!r.ok || !name) {
        Code_FreeMemory(name);
        return false;
    }
    // Under its stored id, which does not move the layer id counters.
    CLayer* layer = Layer_Take();
    layer->id = id;
    layer->depth = depth;
    layer->dynamic = dynamic;
    // The buffer's string is freed below, so the layer takes its own copy and marks it as owned. A
    // name without characters leaves the layer's name null.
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
    // -1 stands for no script. A layer with a begin or end script needs the hidden instance that
    // layer scripts run with, so it is made now.
    if (beginScript != -1 || endScript != -1) Layer_ScriptHost(true);
    // The layer joins the room before its elements are read, because the helper below adds them
    // through the room and the layer together.
    Room_InsertLayer(room, layer);
    // Elements are activated only when the layer is loaded into the running room; in any other
    // room they are just linked.
    const bool current = room == Run_Room;
    auto add = [&](CLayerElement* e, bool activate) {
        Layer_AddElement(room, layer, e, activate && current);
    };

    int32_t count = r.S32();
    if (!CountPlausible(r, count)) return false;
    // The r.ok test ends the loop at the first record cut short. Without it the loop would go on
    // making elements filled with zeros up to the stored count.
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
        // The stored name is read only to move the buffer on to the next field. It is freed at
        // once, so the early return below has nothing to release.
        Code_FreeMemory(mapName);
        float x = r.F32(), y = r.F32();
        int32_t w = r.S32(), h = r.S32();
        float frame = r.F32();
        // Must come before the allocation. The product is taken in 64 bits and compared with the
        // words left: a 100 x 50 map needs 5000 words, so at least 20000 bytes must remain.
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
        // The mask follows the cells, so it is found only if exactly width x height words were
        // read before it.
        e->mask = r.U32();
        add(e, true);
    }
    count = r.S32();
    if (!CountPlausible(r, count)) return false;
    for (int32_t i = 0; i < count && r.ok; ++i) {
        auto* e = static_cast<CLayerSpriteElement*>(LayerElement_New(LE_SPRITE));
        // The fields follow the saver's sprite order, with speed first and position last, which
        // differs from the order in the game data file.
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
        // Tiles are passed with activate false, so they stay inactive here even in the running
        // room, unlike the three kinds above.
        add(e, false);
    }
    // A short record in an earlier group is caught by the next count check, which tests r.ok too.
    // The tiles have no count after them, so this result reports a failure among them.
    return r.ok;
}
