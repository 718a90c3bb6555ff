// Drawing a room once per frame: the application surface, Pre-Draw, each view through its port and
// camera (or legacy view area) with Draw Begin, the layers or legacy passes and Draw End, Post-Draw,
// the copy into the window, the three GUI events and the cursor.
#include "assets/room_draw.h"

#include <cmath>
#include <initializer_list>
#include <cstring>

#include "assets/background.h"
#include "assets/camera.h"
#include "assets/layers.h"
#include "assets/particles.h"
#include "assets/sprite.h"
#include "assets/tiles.h"
#include "core/game_data.h"
#include "core/object.h"
#include "core/room.h"
#include "core/run.h"
#include "core/runtime_error.h"
#include "graphics/batch.h"
#include "graphics/display.h"
#include "graphics/draw_state.h"
#include "graphics/frame.h"
#include "graphics/gpu_state.h"
#include "graphics/matrix.h"
#include "graphics/shader.h"
#include "graphics/surface.h"
#include "graphics/texture.h"
#include "graphics/window_mapping.h"
#include "input/input.h"
#include "platform/window.h"
#include "net/profiler.h"
#include "script/builtin_variables.h"
#include "script/instance.h"
#include "script/scripts.h"

namespace {
constexpr int EV_DRAW_TYPE = 8;
constexpr int SUB_DRAW = 0, SUB_GUI = 64, SUB_BEGIN = 72, SUB_END = 73, SUB_GUI_BEGIN = 74, SUB_GUI_END = 75,
              SUB_PRE = 76, SUB_POST = 77;
// Marks an offset that was never given. The value is a power of two, so a float holds it exactly
// and the != tests in GUI_ComputeTransform are reliable, while 0 stays free as a real offset.
constexpr float UNSET_OFFSET = 2147483648.0f;

// A width or height of -1 means no size was set, and the GUI then follows the application surface
// or the back buffer. The scales and offsets are read when maximise is on; the sizes are read when
// it is off.
struct GuiSettings {
    int width = -1, height = -1;
    bool maximise = false;
    float xscale = 1, yscale = 1;
    float xoffset = UNSET_OFFSET, yoffset = UNSET_OFFSET;
};
GuiSettings g_gui;
bool g_guiDrawing = false;
// Maps window pixels to GUI coordinates. GUI_ApplyProjection rewrites it whenever the GUI
// transform is applied, so between frames it holds the mapping of the last GUI draw.
float g_guiInverse[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Completed frames since the last reset. DrawCursor passes it as the cursor sprite's image index,
// so the cursor animates by one image per frame.
int32_t g_cursorCounter = 0;

// One masked compare tests three flags at once: the visible bit must be set and both the dead and
// the deactivated bit clear.
inline bool Drawable(const CInstance* inst) {
    return (inst->flags & (INST_DEAD | INST_DEACTIVATED | INST_VISIBLE)) == INST_VISIBLE;
}

inline bool Qualifies(const CInstance* inst, int type, int subtype) {
    return Drawable(inst) && inst->object && inst->object->HasEvent(type, subtype);
}

// Whether an object has an event (one kind per memo), remembered for the last object asked: a
// layer holds runs of instances of one object, and the walks ask for every instance of every layer
// in each of the frame's draw dispatches and views. An object's draw events are fixed once the
// game is linked.
struct EventMemo {
    // Starts as null. Qualifies turns away instances without an object before the compare, so the
    // first real lookup can't match this null and read a `has` that was not yet filled.
    const CObject* object = nullptr;
    bool has = false;
    bool Qualifies(const CInstance* inst, int type, int subtype) {
        if (!Drawable(inst) || !inst->object) return false;
        if (inst->object != object) {
            object = inst->object;
            has = object->HasEvent(type, subtype);
        }
        return has;
    }
};

// A forced depth replaces the layer's own depth for whatever is drawn on the layer.
void SetLayerDepth(const CLayer* layer) {
    Graphics_SetDepth(Layer_IsDepthForced() ? Layer_GetForcedDepth() : (float)layer->depth);
}

int BackWidth() { return Display_GetBackBufferWidth(); }
int BackHeight() { return Display_GetBackBufferHeight(); }

// ---- Layer scripts ----

CInstance* g_scriptHost = nullptr;
}  // namespace

// Made on first demand and then kept until Layer_DeleteScriptHost. Its mere existence matters too:
// Dispatch_Run asks with create=false, and once there is a host it stops using the single-instance
// shortcut and walks the layers.
CInstance* Layer_ScriptHost(bool create) {
    if (!g_scriptHost && create) g_scriptHost = new CInstance(0, 0, 0, -1, false);
    return g_scriptHost;
}

// The pointer is cleared after the delete, so a later Layer_ScriptHost(true) builds a new host
// instead of handing out the freed one.
void Layer_DeleteScriptHost() {
    delete g_scriptHost;
    g_scriptHost = nullptr;
}

namespace {

// Runs a layer's begin or end script as if it were part of the event being dispatched. The event
// context is swapped for one naming the layer and put back at the end, so an event that is already
// running finds its own context again. A script of -1 means the layer has none.
void Layer_RunScript(const CLayer* layer, int script, int type, int subtype) {
    if (script == -1) return;
    EventContext saved = g_EventContext;
    g_EventContext = EventContext{type, subtype, layer->id};
    CInstance* self;
    CInstance* host = nullptr;
    if (g_NewObjectModel) {
        self = Scripts_GlobalInstance();
    } else {
        host = Layer_ScriptHost(true);
        // The host is shared by all layers, so it is placed on this layer just for the length of
        // the call; code in the script that asks for its layer then gets the right one.
        host->flags |= INST_ON_LAYER;
        host->layerId = layer->id;
        self = host;
    }
    RValue result = RValue_Undefined();
    Script_RunByIndex(script, self, self, 0, &result, nullptr);
    RValue_Free(&result);
    // The script may have led to the host being deleted or replaced, so the current host is looked
    // up again, without creating one, and compared before its fields are touched.
    if (host && Layer_ScriptHost(false) == host) {
        host->flags &= ~(uint32_t)INST_ON_LAYER;
        host->layerId = -1;
    }
    g_EventContext = saved;
}

// ---- Event dispatch ----

struct Dispatch {
    int type, subtype;
    bool setDepth;
    bool clearFirst;   // Pre-Draw: the window colour before the first event that runs
    bool cleared = false;
    void Run(CInstance* inst) {
        if (clearFirst && !cleared) {
            // The window colour is combined with a full alpha byte, so 0x102030 becomes
            // 0xFF102030. The clear happens before the event so that what the event draws stays
            // visible.
            Draw_Clear(0xFF000000u | Window_GetColour());
            cleared = true;
        }
        Instance_PerformEvent(inst, inst, type, subtype);
    }
};

// A layer's shader draws what the layer draws; -1 leaves the current shader alone.
void Layer_ApplyShader(int shader) {
    if (shader != -1) Shader_Set(shader);
}

void Layer_EndShader(const CLayer* layer) {
    if (layer->shader != -1) Direct_shader_reset();
}

// Visits layers from lastLayer backwards, the same order as Draw_Layers, so a non-draw event
// reaches instances in drawing order. Each visible layer gets its shader and begin script before
// its instances, and its end script before the shader is reset, even if no instance on it has the
// event.
void RunOnLayers(CRoom* room, Dispatch& d) {
    EventMemo memo;
    for (CLayer* layer = room->lastLayer; layer; layer = layer->previous) {
        if (!layer->visible) continue;
        Layer_ApplyShader(layer->shader);
        Layer_RunScript(layer, layer->beginScript, d.type, d.subtype);
        if (d.setDepth) SetLayerDepth(layer);
        // Ends at the first element that isn't an instance, so it relies on a layer's instances
        // standing at the front of its element list.
        for (CLayerElement* e = layer->first; e && e->kind == LE_INSTANCE;) {
            // Taken before the event runs, because the event may remove this element from the
            // list.
            CLayerElement* next = e->next;
            CInstance* inst = static_cast<CLayerInstanceElement*>(e)->instance;
            if (inst) {
                // The first deactivated instance ends the walk of this layer, which depends on
                // active instances being listed ahead of deactivated ones.
                if (inst->flags & INST_DEACTIVATED) break;
                if (memo.Qualifies(inst, d.type, d.subtype)) d.Run(inst);
            }
            e = next;
        }
        Layer_RunScript(layer, layer->endScript, d.type, d.subtype);
        Layer_EndShader(layer);
    }
}

// One object with one instance has the event: no layer walk is needed to find it.
bool RunSingleInstance(CRoom* room, Dispatch& d) {
    int n = 0;
    const int32_t* objects = Event_ObjectList(d.type, d.subtype, &n);
    if (n == 0) return true;
    CInstance* candidate = nullptr;
    for (int i = 0; i < n; ++i) {
        CObject* obj = Object_FindByIndex(objects[i]);
        if (!obj || obj->ownInstances.count == 0) continue;
        if (n == 1 && obj->ownInstances.count == 1 && obj->ownInstances.first) {
            candidate = obj->ownInstances.first->inst;
            continue;
        }
        return false;
    }
    if (!candidate) return true;
    CLayer* layer = Room_FindLayerById(room, candidate->layerId);
    // A candidate that is on no layer of this room, or on a hidden one, would not be reached by
    // the full walk either, so the dispatch counts as done.
    if (!layer || !(candidate->flags & INST_ON_LAYER) || !layer->visible) return true;
    Layer_ApplyShader(layer->shader);
    Layer_RunScript(layer, layer->beginScript, d.type, d.subtype);
    if (Qualifies(candidate, d.type, d.subtype)) {
        if (d.setDepth) SetLayerDepth(layer);
        d.Run(candidate);
    }
    Layer_RunScript(layer, layer->endScript, d.type, d.subtype);
    Layer_EndShader(layer);
    return true;
}

// A room without layers is walked from the end of its active list to the front. With layers, the
// shortcut is tried first and the full walk runs if it declines.
void Dispatch_Run(Dispatch& d) {
    CRoom* room = Run_Room;
    if (!room) return;
    if (room->layerCount == 0) {
        for (CInstance* inst = room->active.last; inst;) {
            // The neighbour is read first because the event may unlink this instance.
            CInstance* previous = inst->previous;
            if (Qualifies(inst, d.type, d.subtype)) d.Run(inst);
            inst = previous;
        }
        return;
    }
    if (!Layer_ScriptHost(false) && RunSingleInstance(room, d)) return;
    RunOnLayers(room, d);
}

void Draw_RunEvent(int type, int subtype) {
    Dispatch d{type, subtype, true, false};
    Dispatch_Run(d);
}

// The result says whether the window was cleared. It stays false if `clear` was asked for but no
// instance ran the event, and Draw_Room then does the clear itself later.
bool Draw_RunPreDrawEvent(bool clear) {
    Dispatch d{EV_DRAW_TYPE, SUB_PRE, false, clear};
    Dispatch_Run(d);
    return d.cleared;
}

// ---- Element drawing ----

void DrawInstanceDefault(CInstance* inst) {
    CSprite* s = Sprite_Get(inst->sprite_index);
    if (!s) return;
    // Reached when the object has no Draw event. An instance flagged as plain takes the simpler
    // drawing routine.
    if (inst->flags & INST_PLAIN_DRAW) s->DrawInstanceSimple(inst); else s->DrawInstance(inst);
}

// A Draw event replaces the default sprite drawing entirely: an object that has the event shows
// its sprite only if the event draws it.
void LayerInstance_Draw(CInstance* inst, EventMemo& memo) {
    if (!Drawable(inst) || !inst->object) return;
    if (memo.Qualifies(inst, EV_DRAW_TYPE, SUB_DRAW)) Instance_PerformEvent(inst, inst, EV_DRAW_TYPE, SUB_DRAW);
    else DrawInstanceDefault(inst);
}

// For the legacy passes, which follow depth rather than layers; the memo is new for each call, so
// nothing is remembered between instances.
void LayerInstance_Draw(CInstance* inst) {
    EventMemo memo;
    LayerInstance_Draw(inst, memo);
}

// A background element without a sprite fills the whole target with its colour. An opaque one is
// mostly the first thing a view draws, over the whole application surface: a clear does that for
// no pixel shading, where the device state lets it write the same pixels.
void FillTarget(uint32_t blend, float alpha) {
    const uint32_t colour = Colour_WithAlpha(blend, alpha);
    if (GR_D3D_ClearForOpaqueFill(colour)) return;
    // With all three matrices set to identity, the corners below are already clip-space positions,
    // and -1 to 1 covers the whole target whatever camera or view is in force. The old matrices
    // are kept to be put back afterwards.
    float world[16], view[16], projection[16], identity[16];
    GR_GetMatrix(MATRIX_WORLD, world);
    GR_GetMatrix(MATRIX_VIEW, view);
    GR_GetMatrix(MATRIX_PROJECTION, projection);
    Matrix_SetIdentity(identity);
    GR_SetMatrices(identity, identity, identity);
    GPUState_Push();
    // Culling is switched off so that the winding of the strip doesn't matter.
    GPUState_SetRenderState(RS_CULLMODE, 0);
    auto* v = (VertexColour*)GR_Batch_Alloc(PRIMITIVE_TRIANGLESTRIP, GR_Texture_GetHandle(GR_WhiteTextureId()),
                                            VERTEX_FORMAT_COLOUR, 4);
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (int i = 0; i < 4; ++i) v[i] = VertexColour{corners[i][0], corners[i][1], 1.0f, colour};
    // The quad must leave the batch while the identity matrices and the pushed state still apply;
    // after the restore it would be placed by the view's matrices.
    GR_Batch_Flush();
    GR_SetMatrices(world, view, projection);
    GPUState_Pop();
}

void LayerBackground_Draw(const int* rect, const CLayer* layer, const LayerBackgroundData* d) {
    if (!d || !d->visible) return;
    CSprite* s = Sprite_Get(d->sprite);
    if (!s) {
        FillTarget(d->blend, d->alpha);
        return;
    }
    float xs = d->xscale, ys = d->yscale;
    if (d->stretch && Run_Room && s->width > 0 && s->height > 0) {
        // Stretching overrides the element's own scale. A 256 pixel wide sprite in a room 1024
        // wide gets a scale of 4. Sprites with a zero side are excluded above, which keeps the
        // division defined.
        xs = (float)Run_Room->width / (float)s->width;
        ys = (float)Run_Room->height / (float)s->height;
    }
    int ox = s->originX, oy = s->originY;
    // Tiling is to start at the sprite's top left corner, not at its origin. The sprite record is
    // shared with other users, so the origin is put back right after the draw.
    s->originX = s->originY = 0;
    float index = d->imageIndex;
    // Converting a NaN, an infinity or a float beyond the int range to int is undefined in C++, so
    // such an index falls back to frame 0. Ordinary values are truncated: 2.7 gives frame 2.
    int frame = std::isfinite(index) && std::fabs(index) < 2147483647.0f ? (int)index : 0;
    s->DrawTiled(frame, layer->xoffset, layer->yoffset, xs, ys, d->htiled, d->vtiled, (float)rect[0], (float)rect[1],
                 (float)(rect[2] - rect[0]), (float)(rect[3] - rect[1]), d->blend & 0xFFFFFF, d->alpha);
    s->originX = ox;
    s->originY = oy;
}

// Tells whether an area touches the view rectangle, given as left, top, right, bottom. A negative
// scale makes w or h negative, so the edges are ordered first: x = 100 with w = -32 spans 68 to
// 100. Areas that share just an edge with the rectangle count as meeting it.
bool AreaMeets(const int* rect, float x, float y, float w, float h) {
    float x0 = x < x + w ? x : x + w, x1 = x < x + w ? x + w : x;
    float y0 = y < y + h ? y : y + h, y1 = y < y + h ? y + h : y;
    return (float)rect[2] >= x0 && (float)rect[3] >= y0 && x1 >= (float)rect[0] && y1 >= (float)rect[1];
}

void LayerTile_Draw(const int* rect, const CLayer* layer, const CLayerTileElement* t) {
    if (!t->visible) return;
    CSprite* s = Sprite_Get(t->sprite);
    if (!s || !AreaMeets(rect, t->x, t->y, (float)t->width * t->xscale, (float)t->height * t->yscale)) return;
    s->DrawPart(0, (float)t->left, (float)t->top, (float)t->width, (float)t->height, t->x + layer->xoffset,
                t->y + layer->yoffset, t->xscale, t->yscale, t->blend & 0xFFFFFF, t->alpha);
}

// Draws a room's elements layer by layer, from lastLayer backwards, so later layers in the walk
// paint over earlier ones. One memo serves all layers. Instances get their Draw event here, or
// their default sprite, while other kinds of elements are drawn directly with the layer's shader
// still set.
void Draw_Layers(CRoom* room, const int* rect) {
    EventMemo memo;
    for (CLayer* layer = room->lastLayer; layer; layer = layer->previous) {
        if (!layer->visible) continue;
        SetLayerDepth(layer);
        Layer_ApplyShader(layer->shader);
        Layer_RunScript(layer, layer->beginScript, EV_DRAW_TYPE, SUB_DRAW);
        for (CLayerElement* e = layer->first; e;) {
            // Saved before drawing, since a Draw event may remove the element it belongs to.
            CLayerElement* next = e->next;
            switch (e->kind) {
                case LE_BACKGROUND:
                    LayerBackground_Draw(rect, layer, static_cast<CLayerBackgroundElement*>(e)->data);
                    break;
                case LE_INSTANCE: {
                    CInstance* inst = static_cast<CLayerInstanceElement*>(e)->instance;
                    // Clearing `next` ends the element loop but not the layer: the end script and
                    // the shader reset below still run.
                    if (inst && (inst->flags & INST_DEACTIVATED)) next = nullptr;
                    else if (inst) LayerInstance_Draw(inst, memo);
                    break;
                }
                case LE_SPRITE: {
                    auto* s = static_cast<CLayerSpriteElement*>(e);
                    if (CSprite* sprite = Sprite_Get(s->sprite))
                        sprite->Draw(s->imageIndex, s->x + layer->xoffset, s->y + layer->yoffset, s->xscale, s->yscale,
                                     s->angle, s->blend & 0xFFFFFF, s->alpha);
                    break;
                }
                case LE_TILEMAP:
                    Tilemap_Draw(rect, layer, static_cast<CLayerTilemapElement*>(e), 0, 0, 0);
                    break;
                case LE_TILE: LayerTile_Draw(rect, layer, static_cast<CLayerTileElement*>(e)); break;
                case LE_PARTICLES:
                    Particles_DrawElement(static_cast<CLayerParticleElement*>(e)->system);
                    break;
                default: break;
            }
            e = next;
        }
        Layer_RunScript(layer, layer->endScript, EV_DRAW_TYPE, SUB_DRAW);
        Layer_EndShader(layer);
    }
    GR_Batch_Flush();
}

// ---- Legacy passes ----

void DrawLegacyBackgrounds(CRoom* room, const int* rect, bool foreground) {
    for (const RoomBackground& b : room->backgrounds) {
        if (!b.visible || b.foreground != foreground) continue;
        CBackground* bg = Background_Get(b.index);
        if (!bg) continue;
        bg->DrawTiled(b.x, b.y, b.xscale, b.yscale, b.htiled, b.vtiled, (float)rect[0], (float)rect[1],
                      (float)(rect[2] - rect[0]), (float)(rect[3] - rect[1]), (uint32_t)b.blend & 0xFFFFFF, b.alpha);
    }
}

void DrawLegacyTile(const int* rect, const LegacyTile& t) {
    CBackground* bg = Background_Get(t.background);
    // Tiles outside the view rectangle are dropped before drawing, with negative scales handled by
    // AreaMeets.
    if (!bg || !AreaMeets(rect, t.x, t.y, (float)t.width * t.xscale, (float)t.height * t.yscale)) return;
    bg->DrawPart((float)t.left, (float)t.top, (float)t.width, (float)t.height, t.x, t.y, t.xscale, t.yscale,
                 (uint32_t)t.blend & 0xFFFFFF, t.alpha);
}

// Keeps anything with a very large depth in front of the legacy backgrounds, which Draw_View puts
// at 12000: an instance at depth 15000 is drawn at 11000. The cap affects the depth given to the
// graphics state, not the sorting.
float Capped(float depth) { return depth < 11000.0f ? depth : 11000.0f; }

// The particle systems drawn automatically, visited from the greatest depth down.
struct ParticleDepths {
    // Read when the object is constructed, so Draw_View creates it after Draw Begin and systems
    // changed by that event are seen.
    float depth = Particles_MaxDepth();
    // A depth of -1e8 or lower is taken to mean that no system is left.
    bool Present() const { return depth > -1e8f; }
    // Draws the systems at the current depth and then moves on to the next depth below, which is
    // what lets the loops calling it come to an end.
    void Draw(bool setDepth) {
        if (setDepth) Graphics_SetDepth(Capped(depth));
        Particles_DrawAtDepth(depth);
        depth = Particles_MaxDepthBelow(depth);
    }
};

// Instances in drawing order (greatest depth first) merged with the tiles sorted the same way and
// the particle systems.
void Draw_LegacyMerged(CRoom* room, const int* rect, ParticleDepths& particles) {
    CInstance* inst = room->active.last;
    int t = 0;
    auto nextInstance = [&]() {
        while (inst && !Drawable(inst)) inst = inst->previous;
    };
    auto nextTile = [&]() {
        while (t < room->tileCount && !room->tiles[t].visible) ++t;
    };
    nextInstance();
    nextTile();
    while (inst || t < room->tileCount || particles.Present()) {
        // Ties are settled by the compare signs. With an instance, a particle system and a tile
        // all at depth 100, the system isn't strictly deeper than the instance, so the instance
        // goes first; the system then passes the >= test against the tile, and the tile comes
        // last, on top.
        if (particles.Present() && (!inst || particles.depth > inst->depth) &&
            (t >= room->tileCount || particles.depth >= room->tiles[t].depth)) {
            particles.Draw(true);
        } else if (inst && (t >= room->tileCount || inst->depth >= room->tiles[t].depth)) {
            CInstance* previous = inst->previous;
            Graphics_SetDepth(Capped(inst->depth));
            LayerInstance_Draw(inst);
            inst = previous;
            // Skipping ahead happens after the event has run, so an instance hidden or deactivated
            // by it is passed over.
            nextInstance();
        } else {
            Graphics_SetDepth(Capped(room->tiles[t].depth));
            DrawLegacyTile(rect, room->tiles[t]);
            ++t;
            nextTile();
        }
    }
    GR_Batch_Flush();
}

// The same merge without tiles. Order alone decides what covers what in 2D, so depths are set just
// in 3D mode. At equal depth the instance is drawn before the particles.
void Draw_LegacyInstancesParticles(CRoom* room, ParticleDepths& particles) {
    bool depth = Graphics_Is3DMode();
    CInstance* inst = room->active.last;
    while (inst || particles.Present()) {
        while (inst && !Drawable(inst)) inst = inst->previous;
        if (particles.Present() && (!inst || inst->depth < particles.depth)) {
            particles.Draw(depth);
            continue;
        }
        // The skip above may have used up the instances, and with no particles present either
        // there is nothing left to draw.
        if (!inst) break;
        CInstance* previous = inst->previous;
        if (depth) Graphics_SetDepth(Capped(inst->depth));
        LayerInstance_Draw(inst);
        inst = previous;
    }
}

void Draw_LegacyInstances(CRoom* room) {
    bool depth = Graphics_Is3DMode();
    for (CInstance* inst = room->active.last; inst;) {
        CInstance* previous = inst->previous;
        if (Drawable(inst)) {
            if (depth) Graphics_SetDepth(Capped(inst->depth));
            LayerInstance_Draw(inst);
        }
        inst = previous;
    }
}

// Draws the room once for whichever view, camera and target the caller has set up: an optional
// clear, Draw Begin, the contents, then Draw End.
void Draw_View(CRoom* room) {
    int rect[4];
    GR_GetViewBounds(rect);
    ViewBounds_Invalidate();
    uint32_t flags = (Graphics_Is3DMode() || room->clearDisplayBuffer) ? 2 : 0, colour = 0;
    if (room->showColour) {
        flags |= 1;
        colour = ((uint32_t)room->colour & 0xFFFFFF) | 0xFF000000u;
    }
    // No clear is made if neither condition asks for one. When there is one, bit 2 is always
    // included: showColour by itself gives flags 1, and 3 is passed.
    if (flags) GR_D3D_ClearTargets(colour, 1.0f, 0, flags | 2);
    Draw_RunEvent(EV_DRAW_TYPE, SUB_BEGIN);
    // The Draw Begin event may have left no current room, so this is checked before the contents
    // are drawn.
    if (!Run_Room) return;
    if (room->layerCount > 0) {
        Draw_Layers(room, rect);
    } else {
        // The legacy passes are bracketed by fixed depths: backgrounds at 12000, foregrounds at
        // -12000, and Draw End in front of both at -13000.
        Graphics_SetDepth(12000.0f);
        DrawLegacyBackgrounds(room, rect, false);
        ParticleDepths particles;
        // Tiles require the full merge. A room with no tiles, instances or particles also goes
        // there, where the loop ends at once and just the batch flush happens.
        if (room->tileCount > 0 || (!room->active.first && !particles.Present())) Draw_LegacyMerged(room, rect, particles);
        else if (particles.Present()) Draw_LegacyInstancesParticles(room, particles);
        else Draw_LegacyInstances(room);
        Graphics_SetDepth(-12000.0f);
        DrawLegacyBackgrounds(room, rect, true);
        Graphics_SetDepth(-13000.0f);
    }
    Draw_RunEvent(EV_DRAW_TYPE, SUB_END);
}

// ---- Application surface ----

void PrepareApplicationSurface() {
    AppSurfaceState& a = g_AppSurface;
    if (a.width <= 0 || a.height <= 0) AppSurface_SetSize(g_Header.windowWidth, g_Header.windowHeight);
    int id = Surface_GetApplicationSurface();
    if (a.enabled) {
        // inUse still holds the previous frame's result here, so this catches the frame in which
        // the surface is switched on again and restores the size it had before.
        if (!a.inUse && a.savedWidth > 0 && a.savedHeight > 0) AppSurface_SetSize(a.savedWidth, a.savedHeight);
        if (id < 0 || !Surface_Exists(id)) {
            id = Surface_Create(a.width, a.height, -1);
            Surface_SetApplicationSurface(id);
            Window_SetWindowedSize(a.width, a.height);
        }
        int w, h;
        // A requested resize is applied here, at the start of the frame, before Draw_Room makes
        // the surface the drawing target.
        if (Surface_TakeApplicationResize(&w, &h)) {
            Surface_Resize(id, w, h);
            AppSurface_SetSize(w, h);
        }
    } else {
        // Without a surface the recorded size follows the back buffer, so later users of
        // g_AppSurface.width and height, such as the viewport in Draw_Room, still get the real
        // output size.
        AppSurface_SetSize(BackWidth(), BackHeight());
        if (id >= 0 && Surface_Exists(id)) Surface_Free(id, true);
        Surface_SetApplicationSurface(SURFACE_NONE);
    }
    // Being enabled is not enough, because creating the surface may have failed; Draw_Room relies
    // on this flag before pushing it.
    a.inUse = a.enabled && Surface_Exists(Surface_GetApplicationSurface());
    g_GameValues.applicationSurface = Surface_GetApplicationSurface();
}

// Views enabled: each visible view through its surface or port, with its camera or view area.
void DrawViews(CRoom* room) {
    if (room->recordFlag1) Draw_Clear(0xFF000000u | Window_GetColour());
    // The room is compared on each turn because an event in one view may change it, and the
    // remaining views belong to the old room.
    for (int i = 0; i < 8 && Run_Room == room; ++i) {
        g_ViewCurrent = i;
        RoomView& v = room->views[i];
        if (!v.visible) continue;
        float sx, sy;
        // Remembered for this view and set again after it, so a change made while drawing doesn't
        // carry over into the next view.
        ViewPorts_GetScale(&sx, &sy);
        bool onSurface = false;
        // A view with an existing surface is drawn to that surface at its full size, and its port
        // is not used. If the push fails, the view falls back to the port.
        if (v.reserved != -1 && Surface_Exists(v.reserved)) {
            // Vertices still in the batch belong to the previous target and must be drawn before
            // it is switched.
            GR_Batch_Flush();
            if (g_Version2) CCameraManager::SetActive(v.cameraId);
            if (Surface_PushTarget(0, v.reserved)) {
                onSurface = true;
                GR_SetViewport(0, 0, Surface_GetWidth(v.reserved), Surface_GetHeight(v.reserved));
            }
        }
        if (!onSurface)
            GR_SetViewport((int)((float)v.xport * sx), (int)((float)v.yport * sy), (int)((float)v.wport * sx),
                           (int)((float)v.hport * sy));
        CCamera* camera = nullptr;
        if (g_Version2) {
            camera = CCameraManager::SetActive(v.cameraId);
            if (camera) {
                // The begin script runs before Apply, so what it changes on the camera takes
                // effect in this view.
                camera->RunBeginScript();
                camera->Apply();
            }
        } else {
            GR_SetViewArea(v.xview, v.yview, v.wview, v.hview, v.angle);
        }
        {
            ProfilerScope sample(PROFILE_MARKER, PROFILE_DRAW_THE_ROOM);
            Draw_View(room);
        }
        if (onSurface) Surface_PopTarget();
        ViewPorts_SetScale(sx, sy);
        if (g_Version2) {
            // The active camera is asked for again instead of using `camera`, since events during
            // the view may have switched or destroyed it.
            if (CCameraManager::GetActiveCamera()) CCameraManager::GetActiveCamera()->RunEndScript();
            CCameraManager::SetActive(-1);
        }
    }
    g_ViewCurrent = 0;
    GR_Batch_Flush();
}

// Draws in window pixels on top of the GUI, relying on the projection GUI_Begin set up, which is
// centred on the window. The translation moves pixel (0, 0) to the top left corner: -640 and -360
// for a 1280 by 720 back buffer. The z of 16000 lies between that projection's planes at 1 and
// 32000.
void DrawCursor() {
    CSprite* s = Sprite_Get(g_GameValues.cursorSprite);
    if (!s) return;
    int bw = BackWidth(), bh = BackHeight();
    float view[16];
    Matrix_SetIdentity(view);
    view[12] = -(float)bw * 0.5f;
    view[13] = -(float)bh * 0.5f;
    view[14] = 16000.0f;
    GR_SetMatrix(MATRIX_VIEW, view);
    // The cursor is in window pixels: the culling area is the window, whatever the GUI scale.
    GR_SetViewBounds(0, 0, (float)bw, (float)bh, 0);
    s->Draw((float)g_cursorCounter, (float)IO_GetDeviceMouseX(0), (float)IO_GetDeviceMouseY(0), 1, 1, 0, 0xFFFFFF, 1);
}
}  // namespace

// ---- GUI space ----

void GUI_SetSize(int width, int height) {
    // Starting from fresh settings also drops an earlier maximise, so the two ways to size the GUI
    // exclude each other.
    g_gui = GuiSettings{};
    g_gui.width = width;
    g_gui.height = height;
    // Inside a GUI event the new size must count for the drawing that follows; outside one, the
    // next GUI_Begin picks it up.
    if (g_guiDrawing) GUI_ApplyProjection();
}

void GUI_SetMaximise(float xscale, float yscale, float xoffset, float yoffset) {
    g_gui = GuiSettings{};
    g_gui.maximise = true;
    g_gui.xscale = xscale;
    g_gui.yscale = yscale;
    g_gui.xoffset = xoffset;
    g_gui.yoffset = yoffset;
    if (g_guiDrawing) GUI_ApplyProjection();
}

int GUI_GetWidth() { return g_gui.width != -1 ? g_gui.width : g_AppSurface.width; }
int GUI_GetHeight() { return g_gui.height != -1 ? g_gui.height : g_AppSurface.height; }

void GUI_GetSetSize(int* width, int* height) {
    *width = g_gui.width;
    *height = g_gui.height;
}

// The inverse goes back to what a fresh process holds: a game's pointer reads it before its first
// GUI draw, and one left from an earlier run's window would move the pointer by itself.
void GUI_Reset() {
    g_gui = GuiSettings{};
    g_guiDrawing = false;
    Matrix_SetIdentity(g_guiInverse);
}

bool GUI_IsDrawing() { return g_guiDrawing; }
const float* GUI_InverseMatrix() { return g_guiInverse; }

// Builds the view matrix from GUI to centred window coordinates, and the inverse from window
// pixels to GUI. Take a 1280 wide window, an application surface rectangle 960 wide and a GUI 480
// wide: sx is 2 and tx is -480. The inverse offset is -(640 - 480) / 2 = -80, so window pixel 160,
// the rectangle's left edge, maps to 160 / 2 - 80 = 0.
void GUI_ComputeTransform(float* m, float* inv, float* sx, float* sy, float* tx, float* ty) {
    Matrix_SetIdentity(m);
    Matrix_SetIdentity(inv);
    bool surface = g_AppSurface.inUse;
    float gw = (float)(g_gui.width != -1 ? g_gui.width : surface ? g_AppSurface.width : BackWidth());
    float gh = (float)(g_gui.height != -1 ? g_gui.height : surface ? g_AppSurface.height : BackHeight());
    int r[4];
    GR_GetApplicationSurfaceRect(&r[0], &r[1], &r[2], &r[3]);
    float dw = (float)(r[2] - r[0]), dh = (float)(r[3] - r[1]);
    float bw = (float)BackWidth(), bh = (float)BackHeight();
    // Maximised, the GUI starts at the window's top left corner and uses the given scale, ignoring
    // the application surface rectangle. Otherwise it is fitted into that rectangle and centred.
    if (g_gui.maximise) {
        *tx = -std::floor(bw * 0.5f);
        *ty = -std::floor(bh * 0.5f);
        if (g_gui.xoffset != UNSET_OFFSET) *tx += g_gui.xoffset;
        if (g_gui.yoffset != UNSET_OFFSET) *ty += g_gui.yoffset;
        *sx = g_gui.xscale;
        *sy = g_gui.yscale;
    } else {
        *sx = gw != 0 ? dw / gw : 1;
        *sy = gh != 0 ? dh / gh : 1;
        *tx = -std::floor(dw * 0.5f);
        *ty = -std::floor(dh * 0.5f);
    }
    // A zero scale would make the inverse divide by zero, so it is replaced by 1.
    if (*sx == 0) *sx = 1;
    if (*sy == 0) *sy = 1;
    m[0] = *sx;
    m[5] = *sy;
    m[12] = *tx;
    m[13] = *ty;
    m[14] = 16000.0f;
    inv[0] = 1.0f / *sx;
    inv[5] = 1.0f / *sy;
    inv[12] = -(bw * 0.5f + *tx) / *sx;
    inv[13] = -(bh * 0.5f + *ty) / *sy;
    inv[14] = -1.0f;
}

// Sets the view matrix and refreshes the stored inverse together, so that pointer positions agree
// with what is drawn.
void GUI_ApplyProjection() {
    float m[16], sx, sy, tx, ty;
    GUI_ComputeTransform(m, g_guiInverse, &sx, &sy, &tx, &ty);
    GR_SetMatrix(MATRIX_VIEW, m);
    float bw = (float)BackWidth(), bh = (float)BackHeight();
    // The window's edges converted to GUI coordinates, which is the area used for culling. With a
    // 1280 wide window, sx = 2 and tx = -480 it runs from -80 to 560, so the bars beside the GUI
    // can be drawn on. Rounding outwards keeps partly visible pixels inside.
    float left = std::floor((-bw * 0.5f - tx) / sx), top = std::floor((-bh * 0.5f - ty) / sy);
    float right = std::ceil((bw * 0.5f - tx) / sx), bottom = std::ceil((bh * 0.5f - ty) / sy);
    GR_SetViewBounds(left, top, right - left, bottom - top, 0);
    ViewBounds_Invalidate();
}

void GUI_Begin() {
    GR_SetViewport(0, 0, BackWidth(), BackHeight());
    float p[16];
    // The negative height turns the y axis over, so y grows downwards as in window coordinates.
    Matrix_BuildOrtho(p, (float)BackWidth(), -(float)BackHeight(), 1.0f, 32000.0f);
    GR_SetMatrix(MATRIX_PROJECTION, p);
    GUI_ApplyProjection();
}

// ---- The application surface into the window ----

void AppSurface_DrawToWindow(int surface, float x, float y, float W, float H, bool keepAspect, bool resetStates) {
    // Geometry batched earlier has to be drawn with the states it was meant for, before they are
    // reset below.
    GR_Batch_Flush();
    Surface* s = Surface_Get(surface);
    if (!s || !GR_Texture_GetHandle(s->texture)) return;
    float sw = (float)s->width, sh = (float)s->height;
    if (resetStates)
        for (int state : {RS_CULLMODE, RS_ZENABLE, RS_LIGHTING, RS_FOGENABLE, RS_ALPHABLENDENABLE, RS_ALPHATESTENABLE,
                          RS_STENCILENABLE})
            StateManager_SetState(state, 0);
    float ox = 0, oy = 0, dw = W, dh = H;
    if (keepAspect && sw > 0 && sh > 0) {
        // Fits the surface inside W by H and centres it. A 640 by 480 surface in a 1280 by 720
        // window would need a height of 960, so the width is reduced to 960 instead, with ox = 160
        // on each side. A surface wider than the window's shape gets its bars above and below.
        float a = sw / sh;
        if (H > W / a) {
            dh = W * sh / sw;
            oy = (H - dh) * 0.5f;
        } else if (W / a > H) {
            dw = H * a;
            ox = (W - dw) * 0.5f;
        }
    }
    Surface_DrawStretched(surface, x + ox, y + oy, dw, dh, 0xFFFFFF, 1.0f);
    GR_Batch_Flush();
    // The states were set directly through the StateManager, so the GPU state tracking is marked
    // dirty to have its own values applied again.
    if (resetStates) GPUState_DirtyAll();
}

void Window_SizeToRoom() {
    CRoom* room = Run_Room;
    if (!room) return;
    int w, h;
    if (room->viewsEnabled) {
        // The size reaches the furthest right and bottom edges of the visible ports, with a
        // minimum of 8: a port at x 100 with width 640 asks for 740. Gaps between ports count, as
        // the measure starts at 0.
        w = h = 8;
        for (const RoomView& v : room->views) {
            if (!v.visible) continue;
            if (v.xport + v.wport > w) w = v.xport + v.wport;
            if (v.yport + v.hport > h) h = v.yport + v.hport;
        }
    } else {
        w = room->width;
        h = room->height;
    }
    // The result is limited to the window's size, each side on its own, so the proportions may
    // change.
    if (w > Display_GetWindowWidth()) w = Display_GetWindowWidth();
    if (h > Display_GetWindowHeight()) h = Display_GetWindowHeight();
    GR_SetRenderSize(w, h);
}

// ---- Views ----

namespace {
CInstance* FollowTarget(int object) {
    // Values from 100000 up are treated as instance ids, lower ones as object indices. For an
    // object the first instance in its own list that is neither dead nor deactivated is followed.
    if (object >= 100000) {
        CInstance* inst = Instance_FindById(object);
        return inst && !(inst->flags & (INST_DEAD | INST_DEACTIVATED)) ? inst : nullptr;
    }
    CObject* obj = Object_FindByIndex(object);
    if (!obj) return nullptr;
    for (InstListNode* n = obj->ownInstances.first; n && n->inst; n = n->next)
        if (!(n->inst->flags & (INST_DEAD | INST_DEACTIVATED))) return n->inst;
    return nullptr;
}

void FollowLegacy(CRoom* room, RoomView& v) {
    if (v.object < 0) return;
    CInstance* inst = FollowTarget(v.object);
    if (!inst) return;
    inst->RefreshBoundingBox();
    float ix = std::floor(inst->x), iy = std::floor(inst->y);
    float x0 = v.xview, y0 = v.yview, w = v.wview, h = v.hview;
    float hb = (float)v.hborder, vb = (float)v.vborder, x, y;
    // If the two borders fill the view, the target is centred. Otherwise the view moves just
    // enough to keep the target a border away from the edge: with a view at 0, width 640, border
    // 200 and a target at 500, 500 + 200 passes 640, so x becomes 60.
    if (2 * hb >= w) x = ix - w * 0.5f;
    else if (x0 > ix - hb) x = ix - hb;
    else if (ix + hb > x0 + w) x = ix + hb - w;
    else x = x0;
    if (2 * vb >= h) y = iy - h * 0.5f;
    else if (y0 > iy - vb) y = iy - vb;
    else if (iy + vb > y0 + h) y = iy + vb - h;
    else y = y0;
    if (x < 0) x = 0;
    // Tested after the left edge, so it wins when the view is wider than the room: a 640 wide view
    // in a 320 wide room ends at x = -320.
    if (w + x > (float)room->width) x = (float)room->width - w;
    if (y < 0) y = 0;
    if (h + y > (float)room->height) y = (float)room->height - h;
    // Limits how far the view moves per call. A wanted move from 0 to 60 with a speed of 4 stops
    // at 4. A negative speed means no limit, and 0 holds the view where it is.
    if (v.hspeed >= 0) {
        if (x0 > x && x0 - x > (float)v.hspeed) x = x0 - (float)v.hspeed;
        if (x > x0 && x - x0 > (float)v.hspeed) x = x0 + (float)v.hspeed;
    }
    if (v.vspeed >= 0) {
        if (y0 > y && y0 - y > (float)v.vspeed) y = y0 - (float)v.vspeed;
        if (y > y0 && y - y0 > (float)v.vspeed) y = y0 + (float)v.vspeed;
    }
    v.xview = x;
    v.yview = y;
}
}  // namespace

// Works in two passes: first each visible view's camera or followed position is updated, then the
// ports are recorded for the window mapping, so the records hold the new positions.
void Views_Update() {
    CRoom* room = Run_Room;
    if (!room) return;
    if (!room->viewsEnabled) {
        for (int i = 0; i < 8; ++i) ViewPort_Clear(i);
        return;
    }
    for (int i = 0; i < 8; ++i) {
        RoomView& v = room->views[i];
        if (!v.visible) continue;
        if (g_Version2) {
            // Scripts run by the camera update see the index of the view they are working for.
            g_ViewCurrent = i;
            if (v.cameraId != -1)
                if (CCamera* c = CCameraManager::GetCamera(v.cameraId)) c->Update();
            g_ViewCurrent = 0;
        } else {
            FollowLegacy(room, v);
        }
    }
    // A camera update may have changed the room, and the ports of the old one must not be recorded
    // then.
    if (Run_Room != room) return;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool any = false;
    for (int i = 0; i < 8; ++i) {
        ViewPort_Clear(i);
        const RoomView& v = room->views[i];
        if (!v.visible) continue;
        ViewPort_Record(i, (float)v.xport, (float)v.yport, (float)v.wport, (float)v.hport, v.xview, v.yview, v.wview,
                        v.hview, v.angle, v.reserved, v.cameraId);
        float x0 = (float)v.xport, x1 = x0 + (float)v.wport, y0 = (float)v.yport, y1 = y0 + (float)v.hport;
        if (!any || x0 < minX) minX = x0;
        if (!any || x1 > maxX) maxX = x1;
        if (!any || y0 < minY) minY = y0;
        if (!any || y1 > maxY) maxY = y1;
        any = true;
    }
    // Scales the area spanned by all visible ports to the application surface. Two ports of 400
    // side by side span 800, so a surface 1600 wide gives a scale of 2. With no visible port or an
    // empty span, the scale stays as it was.
    if (any && maxX > minX && maxY > minY)
        ViewPorts_SetScale((float)g_AppSurface.width / (maxX - minX), (float)g_AppSurface.height / (maxY - minY));
}

// ---- The frame ----

void Draw_Room() {
    CRoom* room = Run_Room;
    if (!room) return;
    Camera_NextFrame();
    PrepareApplicationSurface();
    const bool inUse = g_AppSurface.inUse;
    const int bw = BackWidth(), bh = BackHeight();
    // Pre-Draw of a version-2 room sees 2D, whatever the room is drawn in (the flag alone).
    const bool preDraw3D = Graphics_Is3DMode();
    if (g_Version2) Graphics_Set3DModeFlag(false);

    GR_SetViewport(0, 0, bw, bh);
    if (g_Version2) Camera_SetDefaultViewArea(0, 0, (float)bw, (float)bh, 0);
    else GR_SetViewArea(0, 0, (float)bw, (float)bh, 0);
    ViewPorts_SetScale(1, 1);
    // Limited to frames with an application surface in use. Without one the room is drawn straight
    // to the back buffer, and the delayed clear further down would wipe it out.
    bool clear = room->clearDisplayBuffer && inUse;
    bool cleared = Draw_RunPreDrawEvent(clear);
    bool pendingClear = clear && !cleared;
    if (g_Version2) Graphics_Set3DModeFlag(preDraw3D);
    // Pre-Draw may have changed the room; leaving here, before the surface is pushed, means there
    // is no target to pop.
    if (Run_Room != room) return;

    // Remembers whether the push really happened, because both the pop and the copy into the
    // window depend on it.
    const bool pushed = inUse && Surface_PushTarget(0, Surface_GetApplicationSurface());
    Views_Update();
    if (room->layerCount == 0) room->SortTiles();
    if (room->viewsEnabled) {
        DrawViews(room);
    } else {
        g_ViewCurrent = 0;
        GR_Batch_Flush();
        GR_SetViewport(0, 0, g_AppSurface.width, g_AppSurface.height);
        if (g_Version2) Camera_SetDefaultViewArea(0, 0, (float)room->width, (float)room->height, 0);
        else GR_SetViewArea(0, 0, (float)room->width, (float)room->height, 0);
        ProfilerScope sample(PROFILE_MARKER, PROFILE_DRAW_THE_ROOM);
        Draw_View(room);
    }
    if (pushed) Surface_PopTarget();
    if (g_Version2) CCameraManager::SetActive(-1);

    // Read after the room was drawn, so a mode switched by an event in this frame is the one
    // restored at the end.
    const bool mode3D = Graphics_Is3DMode();
    Graphics_Set3DModeFlag(false);
    GR_SetViewport(0, 0, bw, bh);
    GR_SetViewArea(0, 0, (float)bw, (float)bh, 0);
    float sx, sy;
    ViewPorts_GetScale(&sx, &sy);
    ViewPorts_SetScale(1, 1);
    // No Pre-Draw event ran, so the window still has to be cleared, and this must come before
    // Post-Draw draws on it.
    if (pendingClear) Draw_Clear(0xFF000000u | Window_GetColour());
    Draw_RunEvent(EV_DRAW_TYPE, SUB_POST);

    // A target that was set but not reset would receive the rest of the frame. The error is shown
    // and the frame ends without the copy, the GUI events and the cursor.
    if (Surface_StackDepth() != 0) {
        Error_Display("Unbalanced surface stack. You MUST use surface_reset_target() for each set.", false);
        return;
    }
    ViewPorts_SetScale(sx, sy);
    if (g_Version2) Graphics_SetDepth(0);
    if (g_AppSurface.drawEnabled && pushed)
        AppSurface_DrawToWindow(Surface_GetApplicationSurface(), 0, 0, (float)bw, (float)bh, Display_KeepAspectRatio(),
                                true);
    // The flag is put back first so that the full switch to 2D below starts from the mode the room
    // was drawn in.
    Graphics_Set3DModeFlag(mode3D);
    const bool perspective = GR_GetPerspective();
    Graphics_Set3DMode(false);
    if (!g_Version2) Graphics_SetDepth(0);

    // While this is set, GUI_SetSize and GUI_SetMaximise apply their change at once, so one GUI
    // event can alter the space for the next.
    g_guiDrawing = true;
    GUI_Begin();
    Draw_RunEvent(EV_DRAW_TYPE, SUB_GUI_BEGIN);
    Draw_RunEvent(EV_DRAW_TYPE, SUB_GUI);
    Draw_RunEvent(EV_DRAW_TYPE, SUB_GUI_END);
    g_guiDrawing = false;

    DrawCursor();
    Graphics_Set3DMode(mode3D);
    g_ViewCurrent = 0;
    GR_SetPerspective(perspective);
    ++g_cursorCounter;
}

int32_t Cursor_ImageCounter() { return g_cursorCounter; }
void Cursor_ResetImageCounter() { g_cursorCounter = 0; }
void Cursor_SetImageCounter(int32_t frames) { g_cursorCounter = frames; }

// Brings the drawing state to a known start for a new game. The header must be loaded already,
// since its window size gives the application surface its first size, after the reset that would
// discard it.
void RoomDraw_BeginGameData() {
    // Surfaces of an earlier run in this process name textures of a display that is gone.
    Surface_Reset();
    Background_Clear();
    Layers_Init();
    AppSurface_Reset();
    AppSurface_SetSize(g_Header.windowWidth, g_Header.windowHeight);
    Window_InitState();
    RoomDraw_InstallServices();
    GUI_Reset();
    Cursor_ResetImageCounter();
    g_ViewCurrent = 0;
    if (g_Version2) {
        // Old cameras go before the default one is created, otherwise it would be cleared with
        // them.
        CCameraManager::Clear();
        Camera_CreateDefault();
    }
}

void RoomDraw_RoomsLoaded() {
    if (g_Version2) CCameraManager::RoomsLoaded();
}

void RoomDraw_EndGameData() {
    // The display has gone with its textures; the surface records go too.
    Surface_Reset();
    CCameraManager::Clear();
    Background_Clear();
    AppSurface_Reset();
    // The host belongs to the game that is ending; deleting it also lets the next game use the
    // single-instance shortcut again.
    Layer_DeleteScriptHost();
    g_ViewCurrent = 0;
}

// ---- Services of the window mapping ----

void RoomDraw_InstallServices() {
    // Static because its address is handed over and must stay valid after this function returns.
    // The functions capture nothing and read Run_Room at each call, so they follow room changes
    // and answer with zero or false when there is no room.
    static const ViewMappingServices services{
        [] { return Run_Room != nullptr; },
        [](int* w, int* h) {
            *w = Run_Room ? Run_Room->width : 0;
            *h = Run_Room ? Run_Room->height : 0;
        },
        [](int view) { return Run_Room && view >= 0 && view < 8 && Run_Room->views[view].visible; },
        [](int id) -> const float* {
            CCamera* c = CCameraManager::GetCamera(id);
            if (!c) return nullptr;
            // The camera's matrices are rebuilt first if they are out of date, so the inverse
            // returned matches its current settings. The pointer leads into the camera itself and
            // is good for as long as that camera exists.
            if (c->rebuild) c->RebuildView();
            return c->invViewProj;
        },
        [](int id) -> const float* {
            CCamera* c = CCameraManager::GetCamera(id);
            return c ? c->viewProj : nullptr;
        },
        [] { return (int)g_ViewCurrent; },
    };
    ViewMapping_SetServices(&services);
}
