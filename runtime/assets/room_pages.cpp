/*
 * Walks a started room's layers, its legacy background and tile tables and its active instances,
 * and passes the texture slot of each picture it picks to GR_Texture_Ready.
 */
#include "assets/room_pages.h"

#include "assets/background.h"
#include "assets/layers.h"
#include "assets/sprite.h"
#include "assets/tiles.h"
#include "core/room.h"
#include "graphics/texture.h"
#include "script/instance.h"

namespace {

// The kind test must come before the loop: a skeleton sprite read from the game data has a
// frameCount of 0x7FFFFFFF and no frame table behind it.
void ReadySprite(int index) {
    const CSprite* s = Sprite_Get(index);
    if (!s || s->kind != SPRITE_BITMAP) return;
    for (int frame = 0; frame < s->frameCount; ++frame) GR_Texture_Ready(s->FrameSlot(frame));
}

void ReadyBackground(int index) {
    if (const CBackground* b = Background_Get(index)) GR_Texture_Ready(b->Slot());
}

// Backgrounds and tiles have a visible flag of their own besides the layer's; sprite and tilemap
// elements are taken on the layer's flag alone.
void ReadyLayers(const CRoom* room) {
    for (const CLayer* layer = room->firstLayer; layer; layer = layer->next) {
        if (!layer->visible) continue;
        for (const CLayerElement* e = layer->first; e; e = e->next) {
            switch (e->kind) {
                case LE_BACKGROUND:
                    if (const LayerBackgroundData* d = static_cast<const CLayerBackgroundElement*>(e)->data;
                        d && d->visible)
                        ReadySprite(d->sprite);
                    break;
                case LE_SPRITE: ReadySprite(static_cast<const CLayerSpriteElement*>(e)->sprite); break;
                case LE_TILEMAP: ReadyBackground(static_cast<const CLayerTilemapElement*>(e)->tileset); break;
                case LE_TILE:
                    if (const auto* t = static_cast<const CLayerTileElement*>(e); t->visible) ReadySprite(t->sprite);
                    break;
                default: break;   // instances are readied from the room's list; particles draw shapes
            }
        }
    }
}

void ReadyLegacy(const CRoom* room) {
    for (const RoomBackground& b : room->backgrounds)
        if (b.visible) ReadyBackground(b.index);
    for (int t = 0; t < room->tileCount; ++t)
        if (room->tiles[t].visible) ReadyBackground(room->tiles[t].background);
}

}  // namespace

void Room_ReadyPages(CRoom* room) {
    if (!room) return;
    ReadyLayers(room);
    ReadyLegacy(room);
    // The masked compare passes only with the visible bit set and both the dead and deactivated
    // bits clear.
    for (const CInstance* i = room->active.first; i; i = i->next)
        if ((i->flags & (INST_DEAD | INST_DEACTIVATED | INST_VISIBLE)) == INST_VISIBLE) ReadySprite(i->sprite_index);
}
