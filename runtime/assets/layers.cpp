#include "assets/layers.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/console.h"
#include "core/int_ptr_map.h"
#include "core/room.h"
#include "script/instance.h"

bool g_Version2 = false;

namespace {
int32_t g_nextLayerId = 0;
int32_t g_nextElementId = 0;

void LinkLayerAfter(CRoom* room, CLayer* layer, CLayer* after) {
    layer->previous = after;
    layer->next = after ? after->next : room->firstLayer;
    if (layer->next) layer->next->previous = layer; else room->lastLayer = layer;
    if (after) after->next = layer; else room->firstLayer = layer;
    ++room->layerCount;
}

void UnlinkLayer(CRoom* room, CLayer* layer) {
    if (layer->previous) layer->previous->next = layer->next; else room->firstLayer = layer->next;
    if (layer->next) layer->next->previous = layer->previous; else room->lastLayer = layer->previous;
    layer->next = layer->previous = nullptr;
    --room->layerCount;
}

// Layers of equal depth keep insertion order: insert after the last layer not deeper.
void InsertLayer(CRoom* room, CLayer* layer) {
    CLayer* after = room->lastLayer;
    while (after && after->depth > layer->depth) after = after->previous;
    LinkLayerAfter(room, layer, after);
    room->layerLookup->Insert(layer->id, layer);
}

void UnlinkElement(CLayer* layer, CLayerElement* e) {
    if (e->previous) e->previous->next = e->next; else layer->first = e->next;
    if (e->next) e->next->previous = e->previous; else layer->last = e->previous;
    e->next = e->previous = nullptr;
    --layer->count;
}

void PushElementFront(CLayer* layer, CLayerElement* e) {
    e->layer = layer;
    e->previous = nullptr;
    e->next = layer->first;
    if (layer->first) layer->first->previous = e; else layer->last = e;
    layer->first = e;
    ++layer->count;
}

void AppendElement(CLayer* layer, CLayerElement* e) {
    e->layer = layer;
    e->next = nullptr;
    e->previous = layer->last;
    if (layer->last) layer->last->next = e; else layer->first = e;
    layer->last = e;
    ++layer->count;
}

void FreeLayer(CLayer* layer) {
    for (CLayerElement* e = layer->first; e;) {
        CLayerElement* next = e->next;
        delete e;
        e = next;
    }
    if (layer->ownsName) free(layer->name);
    delete layer;
}
}  // namespace

void Layer_ResetIds() {
    g_nextLayerId = 0;
    g_nextElementId = 0;
}

void Layers_InitRoom(CRoom* room) {
    room->layerLookup = new IntPtrMap(128);
    room->elementLookup = new IntPtrMap(128);
    room->instanceElementLookup = new IntPtrMap(128);
}

void Layers_FreeRoom(CRoom* room) {
    for (CLayer* l = room->firstLayer; l;) {
        CLayer* next = l->next;
        FreeLayer(l);
        l = next;
    }
    room->firstLayer = room->lastLayer = nullptr;
    room->layerCount = 0;
    delete room->layerLookup;
    delete room->elementLookup;
    delete room->instanceElementLookup;
    room->layerLookup = room->elementLookup = room->instanceElementLookup = nullptr;
    room->lastElement = nullptr;
}

CLayer* Room_FindLayerById(CRoom* room, int id) {
    return room && room->layerLookup ? (CLayer*)room->layerLookup->Get(id) : nullptr;
}

CLayer* Room_FindLayerByName(CRoom* room, const char* name) {
    if (!room || !name) return nullptr;
    for (CLayer* l = room->firstLayer; l; l = l->next)
        if (l->name && !strcasecmp(l->name, name)) return l;
    return nullptr;
}

CLayer* Room_FindDynamicLayerAtDepth(CRoom* room, int depth, bool dynamicOnly) {
    for (CLayer* l = room->firstLayer; l; l = l->next) {
        if (l->depth > depth) break;
        if (l->depth == depth && (!dynamicOnly || l->dynamic)) return l;
    }
    return nullptr;
}

CLayer* Layer_CreateDynamic(CRoom* room, int depth) {
    CLayer* l = new CLayer;
    l->id = g_nextLayerId++;
    l->depth = depth;
    l->dynamic = true;
    InsertLayer(room, l);
    return l;
}

CLayer* Layer_CreateNamed(CRoom* room, int depth, const char* name) {
    CLayer* l = new CLayer;
    l->id = g_nextLayerId++;
    l->depth = depth;
    if (name) {
        l->name = strdup(name);
        l->ownsName = true;
    }
    InsertLayer(room, l);
    return l;
}

void Layer_Destroy(CRoom* room, CLayer* layer) {
    if (!layer || layer->destroying) return;
    layer->destroying = true;
    for (CLayerElement* e = layer->first; e; e = e->next) {
        room->elementLookup->Remove(e->id);
        if (e->kind == LE_INSTANCE) {
            room->instanceElementLookup->Remove(e->instanceId);
            if (e->instance) {
                e->instance->flags &= ~(uint32_t)INST_ON_LAYER;
                e->instance->layerId = -1;
            }
        }
        if (room->lastElement == e) room->lastElement = nullptr;
    }
    room->layerLookup->Remove(layer->id);
    UnlinkLayer(room, layer);
    FreeLayer(layer);
}

void Layer_AddInstanceTo(CRoom* room, CLayer* layer, CInstance* inst) {
    if (!room || !layer || !inst || (inst->flags & INST_ON_LAYER)) return;
    CLayerElement* e = (CLayerElement*)room->instanceElementLookup->Get(inst->id);
    bool reused = false;
    if (e) {
        if (e->instance) {
            Console_Debug("Attempting to add instance %d multiple times to a layer\n", inst->id);
            return;
        }
        reused = true;
    } else {
        e = new CLayerElement;
        e->kind = LE_INSTANCE;
        e->id = g_nextElementId++;
        e->instanceId = inst->id;
        room->elementLookup->Insert(e->id, e);
        room->instanceElementLookup->Insert(inst->id, e);
    }
    e->instance = inst;
    inst->flags |= INST_ON_LAYER;
    inst->layerId = layer->id;
    inst->depth = (float)layer->depth;
    e->active = true;
    bool deactivated = (inst->flags & INST_ON_INACTIVE_LIST) != 0;
    if (!reused) {
        if (deactivated) AppendElement(layer, e); else PushElementFront(layer, e);
    } else if (inst->flags & INST_DEACTIVATED) {
        UnlinkElement(e->layer, e);
        AppendElement(layer, e);
    }
}

void Layer_AddInstance(CRoom* room, CInstance* inst) {
    if (!g_Version2 || !room || !inst || (inst->flags & INST_ON_LAYER)) return;
    CLayer* layer = Room_FindLayerById(room, inst->layerId);
    if (!layer) {
        int depth = (int)std::trunc(inst->depth);
        layer = Room_FindDynamicLayerAtDepth(room, depth, true);
        if (!layer) layer = Layer_CreateDynamic(room, depth);
    }
    Layer_AddInstanceTo(room, layer, inst);
}

void Layer_RemoveInstance(CRoom* room, CInstance* inst) {
    if (!room || !inst || !(inst->flags & INST_ON_LAYER)) return;
    CLayer* layer = Room_FindLayerById(room, inst->layerId);
    if (layer) {
        CLayerElement* e = (CLayerElement*)room->instanceElementLookup->Get(inst->id);
        if (!e || e->layer != layer) {
            Console_Debug("Layer system integrity compromised, instance %d not on layer %d\n", inst->id, layer->id);
            return;
        }
        room->elementLookup->Remove(e->id);
        room->instanceElementLookup->Remove(inst->id);
        if (room->lastElement == e) room->lastElement = nullptr;
        UnlinkElement(layer, e);
        delete e;
        inst->flags &= ~(uint32_t)INST_ON_LAYER;
        inst->layerId = -1;
        if (layer->dynamic && layer->count == 0) Layer_Destroy(room, layer);
        return;
    }
    inst->layerId = -1;
    inst->flags &= ~(uint32_t)INST_ON_LAYER;
}

void Layer_SetDepth(CRoom* room, CLayer* layer, int depth, bool mergeDynamic) {
    if (layer->depth == depth) return;
    bool smaller = depth < layer->depth;
    layer->depth = depth;
    if (smaller) {
        CLayer* at = layer->previous;
        while (at && at->depth >= depth) at = at->previous;
        if (layer->previous == at) return;
        UnlinkLayer(room, layer);
        LinkLayerAfter(room, layer, at);
        return;
    }
    for (CLayer* at = layer->next; at; at = at->next) {
        if (at->depth > depth) {
            if (at->previous == layer) return;
            UnlinkLayer(room, layer);
            LinkLayerAfter(room, layer, at->previous);
            return;
        }
        if (at->depth == depth && mergeDynamic && at->dynamic && layer->dynamic) {
            for (CLayerElement* e = layer->first; e; e = e->next) {
                e->layer = at;
                if (e->instance) e->instance->layerId = at->id;
            }
            if (layer->first) {
                layer->first->previous = at->last;
                if (at->last) at->last->next = layer->first; else at->first = layer->first;
                at->last = layer->last;
                at->count += layer->count;
            }
            layer->first = layer->last = nullptr;
            layer->count = 0;
            // Deactivated instances stay at the end of the merged list.
            CLayerElement* stop = nullptr;
            for (CLayerElement* e = at->first; e && e != stop;) {
                CLayerElement* next = e->next;
                if (e->instance && (e->instance->flags & INST_DEACTIVATED)) {
                    UnlinkElement(at, e);
                    AppendElement(at, e);
                    if (!stop) stop = e;
                }
                e = next;
            }
            room->layerLookup->Remove(layer->id);
            UnlinkLayer(room, layer);
            FreeLayer(layer);
            return;
        }
    }
    if (room->lastLayer == layer) return;
    UnlinkLayer(room, layer);
    LinkLayerAfter(room, layer, room->lastLayer);
}

void Layer_OnInstanceDepthChanged(CRoom* room, CInstance* inst) {
    if (!(inst->flags & INST_ON_LAYER)) return;
    CLayer* layer = Room_FindLayerById(room, inst->layerId);
    if (!layer) return;
    int d = (int)std::trunc(inst->depth);
    if (d == layer->depth) return;
    CLayerElement* e = (CLayerElement*)room->instanceElementLookup->Get(inst->id);
    if (std::fabs(inst->depth - (float)layer->depth) < 20.0f && layer->dynamic && layer->count == 1 &&
        layer->first == e) {
        Layer_SetDepth(room, layer, d, true);
        return;
    }
    float keep = inst->depth;
    Layer_RemoveInstance(room, inst);
    inst->layerId = -1;
    inst->depth = keep;
    Layer_AddInstance(room, inst);
}

void Layers_RoomStart(CRoom* room) {
    if (!g_Version2) return;
    InstanceIdMap_ForEach([](CInstance* inst, void* ctx) { Layer_AddInstance((CRoom*)ctx, inst); }, room);
}

void Layers_RoomEnd(CRoom* room) {
    for (CLayer* l = room->firstLayer; l; l = l->next)
        for (CLayerElement* e = l->first; e; e = e->next) e->active = false;
}
