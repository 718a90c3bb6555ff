// The per-frame update of a room's layers before Begin Step: offsets scroll by their speeds,
// backgrounds and sprites advance their frames, tilemaps their animation time.
#include <cmath>

#include "assets/background.h"
#include "assets/layers.h"
#include "assets/sprite.h"
#include "core/room.h"
#include "core/run.h"
#include "script/instance.h"

namespace {
// Frames counted per game frame (speed type 1) or per second (otherwise); wrapped once.
void Animate(float* index, float speed, int speedType, int sprite, double gameSpeed) {
    if (speedType == 1) *index += speed;
    else if (gameSpeed != 0) *index += (float)(speed / gameSpeed);
    const CSprite* s = Sprite_Get(sprite);
    int n = !s ? 0 : s->kind == SPRITE_SKELETON ? 1 : s->frameCount;
    if (n <= 0) return;
    if (*index >= (float)n) *index -= (float)n;
    else if (*index < 0) *index += (float)n;
}
}  // namespace

void Layers_Update(CRoom* room) {
    if (!room) return;
    const double gameSpeed = g_GameSpeed.GetFPS();
    for (CLayer* l = room->firstLayer; l; l = l->next) {
        l->xoffset += l->hspeed;
        l->yoffset += l->vspeed;
        for (CLayerElement* e = l->first; e; e = e->next) {
            if (e->kind == LE_BACKGROUND) {
                LayerBackgroundData* d = static_cast<CLayerBackgroundElement*>(e)->data;
                if (d) Animate(&d->imageIndex, d->speed, d->speedType, d->sprite, gameSpeed);
            } else if (e->kind == LE_SPRITE) {
                auto* s = static_cast<CLayerSpriteElement*>(e);
                Animate(&s->imageIndex, s->speed, s->speedType, s->sprite, gameSpeed);
            } else if (e->kind == LE_TILEMAP) {
                auto* map = static_cast<CLayerTilemapElement*>(e);
                const CBackground* set = Background_Get(map->tileset);
                // A set without a frame time or frames does not animate (and would divide by zero).
                if (!set || set->frameTime <= 0 || set->framesPerTile <= 0 || gameSpeed == 0) continue;
                map->frame += (float)(1000000.0 / (double)set->frameTime / gameSpeed);
                map->frame = std::fmod(map->frame, (float)set->framesPerTile);
            } else if (e->kind == LE_INSTANCE) {
                CInstance* inst = static_cast<CLayerInstanceElement*>(e)->instance;
                if (inst && (inst->flags & INST_DEACTIVATED)) break;
            }
        }
    }
}
