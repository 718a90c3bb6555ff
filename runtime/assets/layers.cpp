/*
 * Keeps a room's layers in a linked list by ascending depth, and on each layer a linked list of
 * elements of several kinds, with the records drawn from shared pools. The room also holds maps by
 * layer id, element id and instance id and a one-entry lookup cache, so lists, maps and cache have
 * to change together. Layers_CopyRoom builds a room from a template with unbound elements,
 * Layers_RoomStart binds them to live instances and places the remaining ones, and Layers_RoomEnd
 * unbinds them. In between, INST_ON_LAYER and layerId on the instance tell whether and where it is
 * placed. Dynamic layers are made on demand for a depth and destroyed when removing an instance
 * empties them.
 */
#include "assets/layers.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "core/console.h"
#include "core/game_data.h"
#include "core/int_ptr_map.h"
#include "core/room.h"
#include "core/run.h"
#include "script/instance.h"

uint32_t g_TilemapGlobalMask = 0x7FFFFFFF;

namespace {
// The id the next new element gets; Layer_NewElementId hands it out and then steps it.
int32_t g_elementCounter = 0;
// Greatest layer id reported through Layer_NoteFileId. NewLayerId starts above it so that
// generated ids do not meet ids from the files.
int32_t g_greatestFileLayerId = 0;
int32_t g_lastGeneratedLayerId = 0;
// Room that Layer_GetTargetRoom resolves; -1 means that no target is set and the running room is
// used.
int g_targetRoom = -1;
bool g_depthForced = false;
float g_forcedDepth = 0;

// Records come from free lists that only grow: making and destroying elements in a running game
// reaches the allocator only when a list runs dry, and then for a whole block at once.
template <typename T>
struct Pool {
    T* free = nullptr;
    // Size of the next block that Take allocates. It doubles after each such block, while a direct
    // call of Fill leaves it alone.
    int grow;
    std::vector<T*> blocks;
    explicit Pool(int initial) : grow(initial) {}
    // Records belong to their blocks, so a single record goes back through Release and must not be
    // deleted by itself.
    ~Pool() {
        for (T* b : blocks) delete[] b;
    }
    void Fill(int n) {
        T* block = new T[(size_t)n];
        blocks.push_back(block);
        // Runs backwards so that the free list starts at block[0] and records are handed out in
        // memory order.
        for (int i = n; i-- > 0;) {
            block[i].next = free;
            free = &block[i];
        }
    }
    T* Take() {
        // With the instance pool, Layers_Init fills 256 records; the first time the list runs dry
        // another 256 are added and grow becomes 512, the next time 512 are added.
        if (!free) {
            Fill(grow);
            grow *= 2;
        }
        T* e = free;
        // The cast is needed because the next of an element record is a pointer to the common
        // element type. The link is read before the record is reset, since the reset wipes it.
        free = static_cast<T*>(e->next);
        *e = T{};
        return e;
    }
    // Resets the record to its defaults, so whatever it owns (a name, cells, background data) must
    // be freed before it comes here.
    void Release(T* e) {
        *e = T{};
        e->next = free;
        free = e;
    }
};

// CLayer has no kind; it links through next like the elements.
struct Pools {
    Pool<CLayer> layers{32};
    Pool<CLayerBackgroundElement> backgrounds{32};
    Pool<CLayerInstanceElement> instances{256};
    Pool<CLayerSpriteElement> sprites{64};
    Pool<CLayerTilemapElement> tilemaps{32};
    Pool<CLayerParticleElement> particles{32};
    Pool<CLayerTileElement> tiles{1024};
};
Pools* g_pools = nullptr;

// Creates the pools on first use, so a record can be taken before anyone has called Layers_Init.
Pools& P() {
    if (!g_pools) Layers_Init();
    return *g_pools;
}

// Owned names are freed; names inside the game data never are.
void FreeName(CLayer* layer) {
    if (layer->ownsName) free(const_cast<char*>(layer->name));
    layer->name = nullptr;
    layer->ownsName = false;
}

// Cell arrays are always the element's own (read ones are copies).
void FreeCells(uint32_t* cells) { free(cells); }

// The kind picks the pool and must match the record's real type, since the casts are unchecked.
// The record is reset by this, so callers unlink it and read what they need from it first.
void ReleaseElement(CLayerElement* e) {
    switch (e->kind) {
        case LE_BACKGROUND: P().backgrounds.Release(static_cast<CLayerBackgroundElement*>(e)); break;
        case LE_INSTANCE: P().instances.Release(static_cast<CLayerInstanceElement*>(e)); break;
        case LE_SPRITE: P().sprites.Release(static_cast<CLayerSpriteElement*>(e)); break;
        case LE_TILEMAP: P().tilemaps.Release(static_cast<CLayerTilemapElement*>(e)); break;
        case LE_PARTICLES: P().particles.Release(static_cast<CLayerParticleElement*>(e)); break;
        case LE_TILE: P().tiles.Release(static_cast<CLayerTileElement*>(e)); break;
        default: break;
    }
}

void ReleaseLayer(CLayer* layer) { P().layers.Release(layer); }

// A null after puts the layer at the front. Neither the depth order nor layerLookup is looked at
// here; both are up to the caller.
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

// Leaves e->layer as it was; LinkElementAfter sets it again when the element is put back. The
// element must really be in this layer's list, or the first, last and count of the wrong layer
// change.
void UnlinkElement(CLayer* layer, CLayerElement* e) {
    if (e->previous) e->previous->next = e->next; else layer->first = e->next;
    if (e->next) e->next->previous = e->previous; else layer->last = e->previous;
    e->next = e->previous = nullptr;
    --layer->count;
}

void LinkElementAfter(CLayer* layer, CLayerElement* e, CLayerElement* after) {
    e->layer = layer;
    e->previous = after;
    e->next = after ? after->next : layer->first;
    if (e->next) e->next->previous = e; else layer->last = e;
    if (after) after->next = e; else layer->first = e;
    ++layer->count;
}

void AppendElement(CLayer* layer, CLayerElement* e) { LinkElementAfter(layer, e, layer->last); }

CLayerInstanceElement* AsInstance(CLayerElement* e) {
    return e && e->kind == LE_INSTANCE ? static_cast<CLayerInstanceElement*>(e) : nullptr;
}

// True only for an instance element that has a bound instance; a template element still waiting
// for its instance counts as not deactivated.
bool BoundAndDeactivated(const CLayerElement* e) {
    if (e->kind != LE_INSTANCE) return false;
    const CInstance* inst = static_cast<const CLayerInstanceElement*>(e)->instance;
    return inst && (inst->flags & INST_DEACTIVATED);
}

// Finds the element by the id of its instance, bound or not. A room whose maps have not been made
// yet yields null.
CLayerInstanceElement* InstanceElementOf(CRoom* room, int instanceId) {
    return room->instanceElementLookup ? (CLayerInstanceElement*)room->instanceElementLookup->Get(instanceId) : nullptr;
}

// The instance is bound to the element: it is on the element's layer from now on.
void Bind(CLayerInstanceElement* e, CInstance* inst) {
    e->instance = inst;
    inst->flags |= INST_ON_LAYER;
    // The element's layer must be set before binding, or the instance is marked as placed with a
    // layerId of -1.
    inst->layerId = e->layer ? e->layer->id : -1;
    e->active = true;
}

bool LayerInList(CRoom* room, int id) { return Room_FindLayerById(room, id) != nullptr; }

// Binding a template instance element at room start: the live instance with its id joins it.
void BindTemplateElement(CRoom* room, CLayerInstanceElement* e) {
    // A negative id names no instance. Here and when no instance with the id is found, the element
    // stays inactive and unbound, and Layer_AddInstanceTo can still bind it later.
    if (e->instanceId < 0) return;
    CInstance* inst = Instance_FindById(e->instanceId);
    if (!inst) return;
    if ((inst->flags & INST_ON_LAYER) && LayerInList(room, inst->layerId)) {
        // The instance already sits on a layer under an element of its own; the template's element
        // takes its place.
        CLayerInstanceElement* old = InstanceElementOf(room, inst->id);
        if (old && old != e) {
            // The old element leaves both maps, the cache and its list before its record goes back
            // to the pool. The instance's own marks are left alone, because Bind overwrites them
            // right after.
            room->elementLookup->Remove(old->id);
            room->instanceElementLookup->Remove(inst->id);
            if (room->lastElement == old) room->lastElement = nullptr;
            if (old->layer) UnlinkElement(old->layer, old);
            ReleaseElement(old);
        }
        room->instanceElementLookup->Insert(inst->id, e);
    }
    Bind(e, inst);
}

// Continues from the larger of the two counters. With file ids up to 40 and nothing generated yet
// it returns 41, then 42; if a file id of 100 is noted after that, the next one is 101.
int32_t NewLayerId() {
    int32_t base = g_lastGeneratedLayerId > g_greatestFileLayerId ? g_lastGeneratedLayerId : g_greatestFileLayerId;
    // A file may name the greatest id there is; the next one wraps instead of overflowing.
    g_lastGeneratedLayerId = (int32_t)((uint32_t)base + 1u);
    return g_lastGeneratedLayerId;
}

void DestroyAllElements(CRoom* room, CLayer* layer) {
    while (CLayerElement* e = layer->first) LayerElement_Destroy(room, layer, e, false);
}
}  // namespace

// ---- Process-wide state ----

void Layers_Init() {
    // The pools are made and filled once. Later calls only drop the script host and reset the
    // mask, so records in use survive them.
    if (!g_pools) {
        g_pools = new Pools;
        g_pools->layers.Fill(32);
        g_pools->backgrounds.Fill(32);
        g_pools->instances.Fill(256);
        g_pools->sprites.Fill(64);
        g_pools->tilemaps.Fill(32);
        g_pools->particles.Fill(32);
        g_pools->tiles.Fill(1024);
    }
    Layer_DeleteScriptHost();
    g_TilemapGlobalMask = 0x7FFFFFFF;
}

void Layer_ResetIds() {
    g_elementCounter = 0;
    // Both layer counters go back together, because NewLayerId takes the larger one and a single
    // stale counter would keep the ids high.
    g_greatestFileLayerId = 0;
    g_lastGeneratedLayerId = 0;
    g_targetRoom = -1;
    g_depthForced = false;
    g_forcedDepth = 0;
    g_TilemapGlobalMask = 0x7FFFFFFF;
    Layer_DeleteScriptHost();
}

int32_t Layer_GreatestFileId() { return g_greatestFileLayerId; }
void Layer_NoteFileId(int32_t id) {
    if (id > g_greatestFileLayerId) g_greatestFileLayerId = id;
}
int32_t Layer_NewElementId() {
    int32_t id = g_elementCounter;
    // Steps in unsigned arithmetic, since signed overflow is undefined in C++.
    g_elementCounter = (int32_t)((uint32_t)g_elementCounter + 1u);
    return id;
}
int Layer_GetTargetRoomIndex() { return g_targetRoom; }
void Layer_SetTargetRoomIndex(int index) { g_targetRoom = index; }

CRoom* Layer_GetTargetRoom() {
    if (g_targetRoom != -1) {
        // The running copy of the target room when it is the current one or a kept persistent one.
        if (g_targetRoom == Run_RoomIndex && Run_Room) return Run_Room;
        // Asked only when the target is not the running room; if it has nothing for the index, the
        // running room is the fallback.
        if (CRoom* r = Room_Data(g_targetRoom)) return r;
    }
    return Run_Room;
}

void Layer_SetForcedDepth(bool forced, float depth) {
    g_depthForced = forced;
    // The depth is limited to -16000 to 16000, so 20000 is stored as 16000. It is stored even when
    // forced is false.
    g_forcedDepth = depth < -16000.0f ? -16000.0f : depth > 16000.0f ? 16000.0f : depth;
}
bool Layer_IsDepthForced() { return g_depthForced; }
float Layer_GetForcedDepth() { return g_forcedDepth; }

// Returns a record with default values that is on no layer and has no id from the counter yet. An
// unknown kind gives null, which callers have to check.
CLayerElement* LayerElement_New(uint32_t kind) {
    switch (kind) {
        case LE_BACKGROUND: return P().backgrounds.Take();
        case LE_INSTANCE: return P().instances.Take();
        case LE_SPRITE: return P().sprites.Take();
        case LE_TILEMAP: return P().tilemaps.Take();
        case LE_PARTICLES: return P().particles.Take();
        case LE_TILE: return P().tiles.Take();
        default: return nullptr;
    }
}

// ---- Room containers ----

void Layers_InitRoom(CRoom* room) {
    // Only the maps and the cache are emptied, not the layer list, so Layers_CopyRoom runs
    // Layers_DestroyAll before this.
    if (!room->layerLookup) room->layerLookup = new IntPtrMap(128); else room->layerLookup->Clear();
    if (!room->elementLookup) room->elementLookup = new IntPtrMap(128); else room->elementLookup->Clear();
    if (!room->instanceElementLookup) room->instanceElementLookup = new IntPtrMap(128);
    else room->instanceElementLookup->Clear();
    room->lastElement = nullptr;
}

void Layers_DestroyAll(CRoom* room) {
    if (!room) return;
    while (CLayer* l = room->firstLayer) {
        // Instances are not destroyed along with their elements here; they only lose INST_ON_LAYER
        // and their layerId. Room_DestroyLayer, by contrast, destroys them too.
        DestroyAllElements(room, l);
        if (room->layerLookup) room->layerLookup->Remove(l->id);
        UnlinkLayer(room, l);
        FreeName(l);
        ReleaseLayer(l);
    }
    room->lastElement = nullptr;
}

void Layers_FreeRoom(CRoom* room) {
    // Has to come before the maps are deleted, because LayerElement_Destroy removes entries from
    // them.
    Layers_DestroyAll(room);
    delete room->layerLookup;
    delete room->elementLookup;
    delete room->instanceElementLookup;
    room->layerLookup = room->elementLookup = room->instanceElementLookup = nullptr;
    room->lastElement = nullptr;
}

CLayer* Room_FindLayerById(CRoom* room, int id) {
    return room && room->layerLookup ? (CLayer*)room->layerLookup->Get(id) : nullptr;
}

// Ignores case. When several layers share a name, the first in the list wins, which is the one
// with the smallest depth.
CLayer* Room_FindLayerByName(CRoom* room, const char* name) {
    if (!room || !name) return nullptr;
    for (CLayer* l = room->firstLayer; l; l = l->next)
        if (l->name && !strcasecmp(l->name, name)) return l;
    return nullptr;
}

CLayer* Room_FindDynamicLayerAtDepth(CRoom* room, int depth, bool dynamicOnly) {
    if (!room) return nullptr;
    for (CLayer* l = room->firstLayer; l; l = l->next) {
        // Relies on the ascending depth order: once a deeper layer is met, no match can follow.
        if (l->depth > depth) break;
        if (l->depth == depth && (!dynamicOnly || l->dynamic)) return l;
    }
    return nullptr;
}

CLayerElement* Room_FindElementById(CRoom* room, int id, CLayer** outLayer) {
    if (!room || !room->elementLookup) return nullptr;
    // The element found last is tried before the map, which makes repeated access to one element
    // cheap. Code that releases an element must clear lastElement if it points there, or this
    // would read a recycled record.
    CLayerElement* e = room->lastElement;
    if (!e || e->id != id) {
        e = (CLayerElement*)room->elementLookup->Get(id);
        if (e) room->lastElement = e;
    }
    // outLayer is written only on success, so callers set it to null beforehand.
    if (e && outLayer) *outLayer = e->layer;
    return e;
}

// Answers from the element map and not from the instance's layerId, so it also gives the layer of
// a template element whose instance has not joined yet.
int Room_FindLayerIdOfInstance(CRoom* room, int instanceId) {
    if (!room) return -1;
    CLayerInstanceElement* e = InstanceElementOf(room, instanceId);
    return e && e->layer ? e->layer->id : -1;
}

CLayerElement* Layer_FindElementById(CLayer* layer, int id) {
    if (!layer) return nullptr;
    for (CLayerElement* e = layer->first; e; e = e->next)
        if (e->id == id) return e;
    return nullptr;
}

CLayerElement* Layer_FindElementByName(CLayer* layer, const char* name) {
    if (!layer || !name) return nullptr;
    for (CLayerElement* e = layer->first; e; e = e->next)
        if (e->name && !strcasecmp(e->name, name)) return e;
    return nullptr;
}

// ---- Layers and elements ----

CLayer* Layer_Take() { return P().layers.Take(); }

// The layer's id and depth must be set already. With depths 100, 200, 200 in the list, a new 200
// goes last and a new 150 goes right after the 100.
void Room_InsertLayer(CRoom* room, CLayer* layer) {
    if (!room || !layer) return;
    // Before the first deeper layer, so that equal depths keep the order they came in.
    CLayer* after = room->lastLayer;
    while (after && after->depth > layer->depth) after = after->previous;
    LinkLayerAfter(room, layer, after);
    room->layerLookup->Insert(layer->id, layer);
}

CLayer* Layer_CreateDynamic(CRoom* room, int depth) {
    if (!room) return nullptr;
    CLayer* l = P().layers.Take();
    l->id = NewLayerId();
    l->depth = depth;
    l->dynamic = true;
    Room_InsertLayer(room, l);
    return l;
}

CLayer* Layer_CreateNamed(CRoom* room, int depth, const char* name) {
    if (!room) return nullptr;
    CLayer* l = P().layers.Take();
    l->id = NewLayerId();
    l->depth = depth;
    if (name) {
        // The layer keeps its own copy, so the caller may reuse its string; ownsName makes
        // FreeName release the copy later.
        l->name = strdup(name);
        l->ownsName = true;
    }
    Room_InsertLayer(room, l);
    return l;
}

void Layer_SetName(CLayer* layer, const char* name) {
    if (!layer) return;
    FreeName(layer);
    layer->name = name ? strdup(name) : nullptr;
    layer->ownsName = name != nullptr;
}

// Puts the element in its list and enters it in the maps, so its id, and for an instance element
// its instanceId, must be final before the call.
void Layer_InsertElement(CRoom* room, CLayer* layer, CLayerElement* e, bool atEnd) {
    if (!room || !layer || !e) return;
    if (atEnd) {
        AppendElement(layer, e);
    } else if (e->kind == LE_INSTANCE) {
        // A null predecessor means the front, so a live instance joins the leading run of live
        // instances.
        LinkElementAfter(layer, e, nullptr);
    } else {
        // After the leading run of live instances, so that the draw walk meets them first.
        CLayerElement* after = nullptr;
        for (CLayerElement* at = layer->first; at && at->kind == LE_INSTANCE; at = at->next) {
            CInstance* inst = static_cast<CLayerInstanceElement*>(at)->instance;
            // An unbound or deactivated instance ends the run. With live 1, live 2, deactivated 3
            // in the list, a new sprite goes between 2 and 3.
            if (!inst || (inst->flags & INST_DEACTIVATED)) break;
            after = at;
        }
        LinkElementAfter(layer, e, after);
    }
    room->elementLookup->Insert(e->id, e);
    if (CLayerInstanceElement* ie = AsInstance(e)) room->instanceElementLookup->Insert(ie->instanceId, ie);
}

int Layer_AddElement(CRoom* room, CLayer* layer, CLayerElement* e, bool activate) {
    if (!room || !layer || !e) return -1;
    // The id is assigned before the insertion, because elementLookup uses it as the key.
    e->id = Layer_NewElementId();
    Layer_InsertElement(room, layer, e, false);
    if (activate) LayerElement_Activate(room, layer, e);
    return e->id;
}

// With dynamicOnly a missing layer is created. Without it, a layer of either sort at that depth
// will do, but if there is none the call returns -1 and the element stays with the caller.
int Layer_AddElementAtDepth(CRoom* room, int depth, CLayerElement* e, bool activate, bool dynamicOnly) {
    if (!room || !e) return -1;
    CLayer* layer = Room_FindDynamicLayerAtDepth(room, depth, dynamicOnly);
    if (!layer) {
        if (!dynamicOnly) return -1;
        layer = Layer_CreateDynamic(room, depth);
    }
    return Layer_AddElement(room, layer, e, activate);
}

void LayerElement_Activate(CRoom* room, CLayer*, CLayerElement* e) {
    if (!room || !e || e->active || e->kind < LE_BACKGROUND || e->kind > LE_TILE) return;
    if (CLayerInstanceElement* ie = AsInstance(e)) {
        // An instance element becomes active only by being bound, so it stays inactive while its
        // instance does not exist.
        BindTemplateElement(room, ie);
        return;
    }
    e->active = true;
}

// The element keeps its place in the list and its instanceId, which lets a later Layers_RoomStart
// bind it again.
void LayerElement_Deactivate(CLayerElement* e) {
    if (!e) return;
    if (CLayerInstanceElement* ie = AsInstance(e)) {
        // Looks the instance up by id instead of following the stored pointer, so nothing is
        // written when no instance has that id any more.
        if (CInstance* inst = Instance_FindById(ie->instanceId)) {
            inst->flags &= ~(uint32_t)INST_ON_LAYER;
            inst->layerId = -1;
        }
        ie->instance = nullptr;
    }
    e->active = false;
}

void LayerElement_Destroy(CRoom* room, CLayer* layer, CLayerElement* e, bool destroyInstance) {
    if (!room || !layer || !e) return;
    room->elementLookup->Remove(e->id);
    if (room->lastElement == e) room->lastElement = nullptr;
    // Take the instance before deactivation forgets it.
    int instanceId = -1;
    if (CLayerInstanceElement* ie = AsInstance(e)) {
        instanceId = ie->instanceId;
        // The map entry is removed only if it leads to this element; another element may be
        // registered for the same instance id.
        if ((CLayerInstanceElement*)room->instanceElementLookup->Get(instanceId) == ie)
            room->instanceElementLookup->Remove(instanceId);
    }
    LayerElement_Deactivate(e);
    UnlinkElement(layer, e);
    switch (e->kind) {
        // Background data and tilemap cells belong to the element and go before its record is
        // reset, which would lose the pointers.
        case LE_BACKGROUND: delete static_cast<CLayerBackgroundElement*>(e)->data; break;
        case LE_TILEMAP: FreeCells(static_cast<CLayerTilemapElement*>(e)->cells); break;
        default: break;
    }
    // Wipes the record, so from here on only the copied instanceId may be used.
    ReleaseElement(e);
    // The id -14 never names an instance that may be destroyed this way.
    if (destroyInstance && instanceId != -14)
        if (CInstance* inst = Instance_FindById(instanceId)) Command_DestroyInstance(inst, true);
}

void Room_DestroyElementById(CRoom* room, int id, bool destroyEmptyDynamicLayer, bool destroyInstance) {
    CLayer* layer = nullptr;
    CLayerElement* e = Room_FindElementById(room, id, &layer);
    if (!e || !layer) return;
    LayerElement_Destroy(room, layer, e, destroyInstance);
    if (destroyEmptyDynamicLayer && layer->dynamic && layer->count == 0) Room_DestroyLayer(room, layer->id);
}

void Room_DestroyLayer(CRoom* room, int id) {
    CLayer* layer = Room_FindLayerById(room, id);
    // Destroying an instance can lead back here for the same layer, for example when
    // Layer_RemoveInstanceElement empties a dynamic one. The flag makes the inner call return and
    // leaves the rest to the outer one.
    if (!layer || layer->destroying) return;
    layer->destroying = true;
    while (CLayerElement* e = layer->first) LayerElement_Destroy(room, layer, e, true);
    UnlinkLayer(room, layer);
    room->layerLookup->Remove(layer->id);
    FreeName(layer);
    ReleaseLayer(layer);
}

// ---- Instances ----

void Layer_AddInstanceTo(CRoom* room, CLayer* layer, CInstance* inst) {
    // An instance already marked as placed is refused; to change its layer it has to be removed
    // first.
    if (!room || !layer || !inst || (inst->flags & INST_ON_LAYER)) return;
    CLayerInstanceElement* e = InstanceElementOf(room, inst->id);
    if (e) {
        if (e->instance) {
            Console_Debug("Attempting to add instance %d multiple times to a layer\n", inst->id);
            return;
        }
        // An element of the room's template: the instance joins it where it stands.
        Bind(e, inst);
        // A template element decides the place, so the depth comes from the layer it stands on,
        // not from the layer passed in.
        inst->depth = (float)e->layer->depth;
        // Deactivated instances belong at the end of the list, behind what is drawn.
        if ((inst->flags & INST_DEACTIVATED) && e->layer->last != e) {
            CLayer* own = e->layer;
            UnlinkElement(own, e);
            AppendElement(own, e);
        }
        return;
    }
    e = P().instances.Take();
    e->id = Layer_NewElementId();
    e->instanceId = inst->id;
    // Set ahead of Bind, which copies the layer's id into the instance; linking would set it too
    // late for that.
    e->layer = layer;
    Bind(e, inst);
    inst->depth = (float)layer->depth;
    Layer_InsertElement(room, layer, e, (inst->flags & INST_ON_INACTIVE_LIST) != 0);
}

// The layer named by layerId is preferred, and depth decides only if that layer is not in the
// room. A depth of 12.7 leads to the dynamic layer at 12, and Layer_AddInstanceTo then sets the
// instance's depth to 12.
void Layer_AddInstance(CRoom* room, CInstance* inst) {
    if (!g_Version2 || !room || !inst || (inst->flags & INST_ON_LAYER)) return;
    CLayer* layer = Room_FindLayerById(room, inst->layerId);
    if (!layer) {
        float d = inst->depth;
        // The limit rounds to 2147483648 as a float, and the greatest float below it is
        // 2147483520, so the cast fits an int. Truncation goes toward zero, making -3.9 into -3;
        // infinite, NaN and larger depths become 0.
        int depth = std::isfinite(d) && std::fabs(d) < 2147483647.0f ? (int)std::trunc(d) : 0;
        layer = Room_FindDynamicLayerAtDepth(room, depth, true);
        if (!layer) layer = Layer_CreateDynamic(room, depth);
    }
    Layer_AddInstanceTo(room, layer, inst);
}

void Layer_RemoveInstanceElement(CRoom* room, CLayer* layer, int instanceId) {
    CLayerInstanceElement* e = InstanceElementOf(room, instanceId);
    if (!e || e->layer != layer) {
        Console_Debug("Layer system integrity compromised, instance %d not on layer %d\n", instanceId,
                      layer ? layer->id : -1);
        return;
    }
    // Read before the element is released, since the reset clears the pointer.
    CInstance* inst = e->instance;
    room->elementLookup->Remove(e->id);
    room->instanceElementLookup->Remove(instanceId);
    if (room->lastElement == e) room->lastElement = nullptr;
    UnlinkElement(layer, e);
    ReleaseElement(e);
    if (inst) {
        inst->flags &= ~(uint32_t)INST_ON_LAYER;
        inst->layerId = -1;
    }
    // If the layer is already being destroyed, Room_DestroyLayer returns at once and its outer
    // call finishes the work. The layer pointer must not be used after this.
    if (layer->dynamic && layer->count == 0) Room_DestroyLayer(room, layer->id);
}

void Layer_RemoveInstance(CRoom* room, CInstance* inst) {
    if (!room || !inst || !(inst->flags & INST_ON_LAYER)) return;
    if (CLayer* layer = Room_FindLayerById(room, inst->layerId)) {
        CLayerInstanceElement* e = InstanceElementOf(room, inst->id);
        if (e && e->layer == layer && e->instance != inst) {
            // Another instance holds the element (an id met twice); this one only leaves.
            inst->flags &= ~(uint32_t)INST_ON_LAYER;
            inst->layerId = -1;
            return;
        }
        Layer_RemoveInstanceElement(room, layer, inst->id);
        return;
    }
    // The layer is not in this room any more, so there is no list to change and only the marks on
    // the instance are cleared.
    inst->layerId = -1;
    inst->flags &= ~(uint32_t)INST_ON_LAYER;
}

void Layer_RepositionInstance(CRoom* room, CInstance* inst) {
    if (!g_Version2 || !room || !inst || !(inst->flags & INST_ON_LAYER)) return;
    CLayer* layer = Room_FindLayerById(room, inst->layerId);
    CLayerInstanceElement* e = InstanceElementOf(room, inst->id);
    if (!layer || !e || e->layer != layer) return;
    UnlinkElement(layer, e);
    // Live instances go to the front and deactivated ones to the end, which keeps the leading run
    // that Layer_InsertElement looks for.
    if (inst->flags & INST_DEACTIVATED) AppendElement(layer, e); else LinkElementAfter(layer, e, nullptr);
}

// Changes the depth and moves the layer to its new place in the list. A merge releases the layer
// passed in, so a caller that allows merging must not use the pointer afterwards.
void Layer_SetDepth(CRoom* room, CLayer* layer, int depth, bool mergeDynamic) {
    if (!room || !layer || layer->depth == depth) return;
    bool smaller = depth < layer->depth;
    layer->depth = depth;
    if (smaller) {
        // Goes ahead of layers that already have the new depth. With 10, 20, 20, 30 in the list,
        // changing the 30 to 20 places it right after the 10.
        CLayer* at = layer->previous;
        while (at && at->depth >= depth) at = at->previous;
        if (layer->previous == at) return;
        UnlinkLayer(room, layer);
        LinkLayerAfter(room, layer, at);
        return;
    }
    // Moving deeper, the layer goes behind those of equal depth. With 10, 20, 30, 40, changing the
    // 10 to 30 stops at the 40 and links the layer after the old 30.
    for (CLayer* at = layer->next; at; at = at->next) {
        if (at->depth > depth) {
            if (at->previous == layer) return;
            UnlinkLayer(room, layer);
            LinkLayerAfter(room, layer, at->previous);
            return;
        }
        // Two dynamic layers at one depth become one. The layer found in the list survives with
        // its id, and the moved elements are joined to the end of its list.
        if (at->depth == depth && mergeDynamic && at->dynamic && layer->dynamic) {
            for (CLayerElement* e = layer->first; e; e = e->next) {
                // Elements and bound instances have to name the surviving layer before the other
                // is released. The element maps need no change, since the element records stay the
                // same.
                e->layer = at;
                if (CLayerInstanceElement* ie = AsInstance(e))
                    if (ie->instance) ie->instance->layerId = at->id;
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
            // The first element moved marks where to stop, or the walk would go round over those
            // already moved. A, d1, B, d2 becomes A, B, d2, d1 and then A, B, d1, d2, where the
            // walk reaches d1 and ends.
            for (CLayerElement* e = at->first; e && e != stop;) {
                CLayerElement* next = e->next;
                if (BoundAndDeactivated(e)) {
                    UnlinkElement(at, e);
                    AppendElement(at, e);
                    if (!stop) stop = e;
                }
                e = next;
            }
            UnlinkLayer(room, layer);
            room->layerLookup->Remove(layer->id);
            FreeName(layer);
            ReleaseLayer(layer);
            return;
        }
    }
    if (room->lastLayer == layer) return;
    UnlinkLayer(room, layer);
    // No deeper layer was found, so the layer goes last. lastLayer is read after unlinking and can
    // no longer be the layer itself.
    LinkLayerAfter(room, layer, room->lastLayer);
}

void Layer_MoveElement(CRoom* room, CLayerElement* e, CLayer* toLayer) {
    if (!room || !e || !toLayer || e->layer == toLayer) return;
    if (e->layer) UnlinkElement(e->layer, e);
    CLayerInstanceElement* ie = AsInstance(e);
    if (ie && ie->instance) {
        // Has to be set before the call of Layer_RepositionInstance below, which gives up when
        // layerId does not lead to the element's layer.
        ie->instance->layerId = toLayer->id;
        ie->instance->flags |= INST_ON_LAYER;
    }
    e->layer = toLayer;
    Layer_InsertElement(room, toLayer, e, false);
    // The insertion puts an instance element at the front whatever its state; this sends a
    // deactivated one to the end.
    if (ie && ie->instance) Layer_RepositionInstance(room, ie->instance);
}

void Layer_OnInstanceDepthChanged(CRoom* room, CInstance* inst) {
    if (!room || !inst || !(inst->flags & INST_ON_LAYER)) return;
    CLayer* layer = Room_FindLayerById(room, inst->layerId);
    if (!layer) return;
    float d = inst->depth;
    int depth = std::isfinite(d) && std::fabs(d) < 2147483647.0f ? (int)std::trunc(d) : 0;
    // Changes within the same whole number need no move: a depth of 5.9 still belongs to the layer
    // at 5.
    if (depth == layer->depth) return;
    CLayerInstanceElement* e = InstanceElementOf(room, inst->id);
    // A dynamic layer that holds only this instance is itself moved for a step below 20, which
    // saves destroying it and making a new one. From 100 to 110 the layer moves; from 100 to 130
    // the instance is removed and added again.
    if (std::fabs(inst->depth - (float)layer->depth) < 20.0f && layer->dynamic && layer->count == 1 &&
        layer->first == e) {
        Layer_SetDepth(room, layer, depth, true);
        return;
    }
    float keep = inst->depth;
    Layer_RemoveInstance(room, inst);
    // Without a valid layerId, Layer_AddInstance picks the layer by depth; the old id could lead
    // straight back to the old layer.
    inst->layerId = -1;
    inst->depth = keep;
    Layer_AddInstance(room, inst);
}

// ---- Room life cycle ----

void Layers_RoomStart(CRoom* room) {
    if (!g_Version2 || !room) return;
    for (CLayer* l = room->firstLayer; l; l = l->next)
        for (CLayerElement* e = l->first; e;) {
            CLayerElement* next = e->next;
            // Template elements are bound first, so that instances placed by the template take its
            // layers before the rest are added.
            if (!e->active) LayerElement_Activate(room, l, e);
            e = next;
        }
    // Instances bound above carry INST_ON_LAYER and are turned away by Layer_AddInstance; the
    // others get a layer by their layerId or depth.
    InstanceIdMap_ForEach([](CInstance* inst, void* ctx) {
        if (!(inst->flags & INST_DEAD)) Layer_AddInstance((CRoom*)ctx, inst);
    }, room);
    // Deactivated instances go to the end of their layers, in the order they stand.
    for (CLayer* l = room->firstLayer; l; l = l->next) {
        // The elements are collected before any is moved, because moving one changes the links
        // that the walk follows.
        std::vector<CLayerElement*> moved;
        for (CLayerElement* e = l->last; e; e = e->previous)
            if (BoundAndDeactivated(e)) moved.push_back(e);
        for (CLayerElement* e : moved) {
            UnlinkElement(l, e);
            AppendElement(l, e);
        }
    }
}

void Layers_RoomEnd(CRoom* room) {
    if (!room) return;
    for (CLayer* l = room->firstLayer; l; l = l->next)
        for (CLayerElement* e = l->first; e; e = e->next) LayerElement_Deactivate(e);
    Layer_DeleteScriptHost();
}

// Replaces the room's layers with copies that keep the ids of the source, so ids stored elsewhere
// still find them. A null source leaves the room with no layers and empty maps.
void Layers_CopyRoom(CRoom* room, const CRoom* source) {
    if (!room) return;
    Layers_DestroyAll(room);
    Layers_InitRoom(room);
    if (!source) return;
    for (const CLayer* t = source->firstLayer; t; t = t->next) {
        CLayer* l = P().layers.Take();
        l->id = t->id;
        l->depth = t->depth;
        l->xoffset = t->xoffset;
        l->yoffset = t->yoffset;
        l->hspeed = t->hspeed;
        l->vspeed = t->vspeed;
        l->visible = t->visible;
        l->beginScript = t->beginScript;
        l->endScript = t->endScript;
        l->shader = t->shader;
        l->ownsName = t->ownsName && t->name;
        // A name the source does not own is shared by pointer, and ownsName stays false so that
        // the copy never frees it.
        l->name = l->ownsName ? strdup(t->name) : t->name;
        if (t->beginScript != -1 || t->endScript != -1) Layer_ScriptHost(true);
        for (const CLayerElement* te = t->first; te; te = te->next) {
            CLayerElement* e = LayerElement_New(te->kind);
            // An element of a kind without a pool is left out of the copy.
            if (!e) continue;
            switch (te->kind) {
                case LE_BACKGROUND: {
                    auto* d = static_cast<CLayerBackgroundElement*>(e);
                    const auto* s = static_cast<const CLayerBackgroundElement*>(te);
                    // Each element deletes its data when destroyed, so the copy needs its own.
                    d->data = s->data ? new LayerBackgroundData(*s->data) : nullptr;
                    break;
                }
                case LE_INSTANCE:
                    // Only the id is taken over, not the bound instance; Layers_RoomStart later
                    // finds the live instance by it.
                    static_cast<CLayerInstanceElement*>(e)->instanceId =
                        static_cast<const CLayerInstanceElement*>(te)->instanceId;
                    break;
                case LE_SPRITE: *static_cast<CLayerSpriteElement*>(e) = *static_cast<const CLayerSpriteElement*>(te); break;
                case LE_PARTICLES:
                    *static_cast<CLayerParticleElement*>(e) = *static_cast<const CLayerParticleElement*>(te);
                    break;
                case LE_TILE: *static_cast<CLayerTileElement*>(e) = *static_cast<const CLayerTileElement*>(te); break;
                case LE_TILEMAP: {
                    auto* d = static_cast<CLayerTilemapElement*>(e);
                    *d = *static_cast<const CLayerTilemapElement*>(te);
                    size_t n = d->width > 0 && d->height > 0 ? (size_t)d->width * (size_t)d->height : 0;
                    // The assignment above copied the source's pointer. It is cleared at once so
                    // that the two elements never share cells that both would free.
                    d->cells = nullptr;
                    if (n && static_cast<const CLayerTilemapElement*>(te)->cells) {
                        // Four bytes for each cell: a map of 40 by 30 has 1200 cells and takes
                        // 4800 bytes.
                        d->cells = (uint32_t*)malloc(n * 4);
                        memcpy(d->cells, static_cast<const CLayerTilemapElement*>(te)->cells, n * 4);
                    }
                    break;
                }
                default: break;
            }
            e->id = te->id;
            e->name = te->name;
            e->active = false;
            // Whole-record assignment also brought the source's links and layer pointer along,
            // which must not lead into the template's lists.
            e->next = e->previous = nullptr;
            e->layer = l;
            // No copied instance element is bound yet, so each element goes to the front and the
            // source's A, B, C stands as C, B, A in the copy.
            Layer_InsertElement(room, l, e, false);
        }
        // Appending keeps the source's layer order without comparing depths, so the source list
        // must already be in depth order.
        LinkLayerAfter(room, l, room->lastLayer);
        room->layerLookup->Insert(l->id, l);
    }
}
