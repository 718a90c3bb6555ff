#include <cstdint>

#include "assets/layers.h"
#include "core/object.h"
#include "core/room.h"
#include "core/run.h"
#include "script/instance.h"

namespace {
inline bool Drawable(const CInstance* inst) {
    return (inst->flags & (INST_DEAD | INST_DEACTIVATED | INST_VISIBLE)) == INST_VISIBLE;
}

// Walks the layers from the greatest depth to the smallest and runs the event for every
// qualifying instance element at the front of each layer.
void RunEventOnLayers(CRoom* room, int type, int subtype) {
    for (CLayer* layer = room->lastLayer; layer; layer = layer->previous) {
        if (!layer->visible) continue;
        for (CLayerElement* e = layer->first; e && e->kind == LE_INSTANCE;) {
            CLayerElement* next = e->next;
            CInstance* inst = e->instance;
            if (inst) {
                if (inst->flags & INST_DEACTIVATED) break;
                if (Drawable(inst) && inst->object && inst->object->HasEvent(type, subtype))
                    Instance_PerformEvent(inst, inst, type, subtype);
            }
            e = next;
        }
    }
}

void Draw_RunEvent(int type, int subtype) {
    CRoom* room = Run_Room;
    if (!room) return;
    if (room->layerCount == 0) {
        for (CInstance* inst = room->active.first; inst;) {
            CInstance* next = inst->next;
            if (Drawable(inst) && inst->object && inst->object->HasEvent(type, subtype))
                Instance_PerformEvent(inst, inst, type, subtype);
            inst = next;
        }
        return;
    }
    int n;
    Event_ObjectList(type, subtype, &n);
    if (n == 0) return;
    RunEventOnLayers(room, type, subtype);
}

// The Draw event proper: every drawable instance at its place in the layer order; those
// without a Draw event would draw their sprite, which waits for sprites.
void Draw_Layers(CRoom* room) {
    for (CLayer* layer = room->lastLayer; layer; layer = layer->previous) {
        if (!layer->visible) continue;
        for (CLayerElement* e = layer->first; e;) {
            CLayerElement* next = e->next;
            if (e->kind == LE_INSTANCE) {
                CInstance* inst = e->instance;
                if (inst && (inst->flags & INST_DEACTIVATED)) break;
                if (inst && Drawable(inst) && inst->object && inst->object->HasEvent(EV_DRAW, EV_DRAW_NORMAL))
                    Instance_PerformEvent(inst, inst, EV_DRAW, EV_DRAW_NORMAL);
            }
            e = next;
        }
    }
}

void Draw_LegacyInstances(CRoom* room) {
    for (CInstance* inst = room->active.first; inst;) {
        CInstance* next = inst->next;
        if (Drawable(inst) && inst->object && inst->object->HasEvent(EV_DRAW, EV_DRAW_NORMAL))
            Instance_PerformEvent(inst, inst, EV_DRAW, EV_DRAW_NORMAL);
        inst = next;
    }
}

void Draw_View(CRoom* room) {
    Draw_RunEvent(EV_DRAW, EV_DRAW_BEGIN);
    if (room->layerCount > 0) Draw_Layers(room); else Draw_LegacyInstances(room);
    Draw_RunEvent(EV_DRAW, EV_DRAW_END);
}
}  // namespace

void Draw_Room() {
    CRoom* room = Run_Room;
    if (!room) return;
    Draw_RunEvent(EV_DRAW, EV_DRAW_PRE);
    if (room->viewsEnabled) {
        for (int i = 0; i < 8; ++i)
            if (room->views[i].visible && Run_Room) Draw_View(room);
    } else {
        Draw_View(room);
    }
    Draw_RunEvent(EV_DRAW, EV_DRAW_POST);
    Draw_RunEvent(EV_DRAW, EV_DRAW_GUI_BEGIN);
    Draw_RunEvent(EV_DRAW, EV_DRAW_GUI);
    Draw_RunEvent(EV_DRAW, EV_DRAW_GUI_END);
}
