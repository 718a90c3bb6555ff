// The game save: a running game written and read back whole (rooms kept by persistence, paths,
// alarms, user variables, layers, cameras, virtual keys), the file's header, the refusal of a
// physics room, the refusal of every cut-short save with the game left as it was, the load queue.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/camera.h"
#include "assets/layers.h"
#include "assets/room_draw.h"
#include "assets/tiles.h"
#include "core/game_data.h"
#include "core/object.h"
#include "core/room.h"
#include "core/run.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/game_save.h"
#include "data/save_area.h"
#include "input/input.h"
#include "instances/game_builtins_support.h"
#include "script/builtin_variables.h"
#include "script/instance.h"
#include "script/variables.h"

using namespace game_builtins_test;

namespace {

// Its bytes are checked in the file's header, where it appears as 34 12 00 00.
constexpr int kGameId = 0x1234;
// The order must match game.objects in TwoRooms, since these values are used as object indices.
enum : int { OBJ_A, OBJ_B, OBJ_P };

// Turns a value into text that can be compared. An unset or missing value is "-", strings are
// quoted so that the text 5 differs from the number 5, and 17 digits tell any two different finite
// doubles apart. Arrays are walked row by row with a comma after each item: three sevens give
// [7,7,7,]. Other kinds show their kind number only, so a change inside them would not be seen.
std::string Text(const RValue* v) {
    if (!v || v->Kind() == VALUE_UNSET) return "-";
    char b[64];
    switch (v->Kind()) {
    case VALUE_STRING: return std::string("\"") + (RValue_GetText(v) ? RValue_GetText(v) : "") + "\"";
    case VALUE_REAL: snprintf(b, sizeof b, "%.17g", v->real); return b;
    case VALUE_ARRAY: {
        std::string s = "[";
        for (int32_t r = 0; v->arr && r < v->arr->rowCount; ++r)
            for (int32_t k = 0; k < v->arr->rows[r].length; ++k) s += Text(&v->arr->rows[r].items[k]) + ",";
        return s + "]";
    }
    default: snprintf(b, sizeof b, "kind%u", v->Kind()); return b;
    }
}

// The attribute lets the compiler check the arguments against the format: the format is parameter
// 2 and the values start at 3.
void Add(std::string& s, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Add(std::string& s, const char* format, ...) {
    // One call adds at most 511 characters and cuts the rest, which is why the variable lists are
    // appended to the string directly.
    char b[512];
    va_list args;
    va_start(args, format);
    vsnprintf(b, sizeof b, format, args);
    va_end(args);
    s += b;
}

void DumpInstance(std::string& s, CInstance* i) {
    // Where the instance stands in the collision index, and whether its box waits for a refresh,
    // belong to this run, not to the game; so does a layer place outside the running room.
    uint32_t flags = i->flags & ~(uint32_t)(INST_IN_COLLISION_TREE | INST_BBOX_DIRTY);
    if (Instance_FindById(i->id) != i) flags &= ~(uint32_t)INST_ON_LAYER;
    // %g prints six significant digits, so a smaller difference in these fields does not fail a
    // comparison; user variables are printed in full through Text.
    Add(s, "  inst %d obj %d flags %x spr %d img %g %g %g %g %g %g blend %x mask %d depth %g\n", i->id,
        i->object_index, flags, i->sprite_index, i->image_index, i->image_speed, i->image_xscale, i->image_yscale,
        i->image_angle, i->image_alpha, i->image_blend, i->mask_index, i->depth);
    Add(s, "   pos %g %g %g %g %g %g dir %g sp %g fr %g grav %g %g hv %g %g box %d %d %d %d layer %d\n", i->x, i->y,
        i->xstart, i->ystart, i->xprevious, i->yprevious, i->direction, i->speed, i->friction, i->gravity_direction,
        i->gravity, i->hspeed, i->vspeed, i->bbox_left, i->bbox_top, i->bbox_right, i->bbox_bottom, i->layerId);
    s += "   alarms";
    for (int a = 0; a < 12; ++a) Add(s, " %d", i->GetAlarm(a));
    s += "\n";
    // The record is optional, and its line is left out when there is none, so a load that made or
    // lost one changes the text.
    if (const InstancePathTimeline* p = i->pathTimeline)
        Add(s, "   path %d %g %g %g %g %g %d %g %g tl %d %g %g %g\n", p->pathIndex, p->pathPosition,
            p->pathPositionPrevious, p->pathSpeed, p->pathScale, p->pathOrientation, p->pathEndAction, p->pathOriginX,
            p->pathOriginY, p->timelineIndex, p->timelinePositionPrevious, p->timelinePosition, p->timelineSpeed);
    s += "   vars";
    // Every slot is printed, unset ones as "-", so a value that came back in the wrong slot is
    // noticed.
    for (int32_t k = 0; k < Variable_InstanceSlotCount(); ++k) s.append(" ").append(Text(i->FindSlot(k)));
    s += "\n";
}

void DumpRoom(std::string& s, CRoom* r) {
    Add(s, " caption %s size %d %d speed %d persistent %d colour %x show %d views %d\n", r->caption ? r->caption : "-",
        r->width, r->height, r->speed, r->persistent, r->colour, r->showColour, r->viewsEnabled);
    for (const RoomBackground& b : r->backgrounds)
        Add(s, " bg %d %d %d %g %g %d %d %g %g %g %g %x %g\n", b.visible, b.foreground, b.index, b.x, b.y, b.htiled,
            b.vtiled, b.hspeed, b.vspeed, b.xscale, b.yscale, b.blend, b.alpha);
    // The view's line stays open until its camera has been added; a view without a camera just
    // ends there.
    for (const RoomView& v : r->views) {
        Add(s, " view %d %g %g %g %g port %d %d %d %d %g %d %d %d %d %d cam %d", v.visible, v.xview, v.yview, v.wview,
            v.hview, v.xport, v.yport, v.wport, v.hport, v.angle, v.hborder, v.vborder, v.hspeed, v.vspeed, v.object,
            v.cameraId);
        if (CCamera* c = CCameraManager::GetCamera(v.cameraId))
            Add(s, " at %g %g %g %g %g target %d view %g %g proj %g", c->x, c->y, c->width, c->height, c->angle,
                c->target, c->view[12], c->view[13], c->proj[0]);
        s += "\n";
    }
    // Tiles, layers, elements and instances are printed in the order they are kept, so a load that
    // restores the right records in another order fails as well.
    for (int k = 0; k < r->tileCount; ++k) {
        const LegacyTile& t = r->tiles[k];
        Add(s, " tile %d %g %g %d %d %d %d %d %g %g %g %x %g %d\n", t.id, t.x, t.y, t.background, t.left, t.top,
            t.width, t.height, t.depth, t.xscale, t.yscale, t.blend, t.alpha, t.visible);
    }
    for (CLayer* l = r->firstLayer; l; l = l->next) {
        Add(s, " layer %d %s depth %d %g %g %g %g vis %d dyn %d scripts %d %d %d\n", l->id, l->name ? l->name : "-",
            l->depth, l->xoffset, l->yoffset, l->hspeed, l->vspeed, l->visible, l->dynamic, l->beginScript,
            l->endScript, l->shader);
        // Every loaded element takes a new id, and instances are told by their own layer id.
        for (CLayerElement* e = l->first; e; e = e->next) {
            if (e->kind == LE_SPRITE) {
                auto* sp = static_cast<CLayerSpriteElement*>(e);
                Add(s, "  sprite %d %g %g %g %g %x %g\n", sp->sprite, sp->x, sp->y, sp->xscale, sp->angle, sp->blend,
                    sp->alpha);
            } else if (e->kind == LE_TILEMAP) {
                auto* m = static_cast<CLayerTilemapElement*>(e);
                Add(s, "  tilemap %d %d x %d", m->tileset, m->width, m->height);
                // Whole cell words in hex, so transform bits and bit 31 are compared along with
                // the index.
                for (int k = 0; k < m->width * m->height; ++k) Add(s, " %x", m->cells[k]);
                s += "\n";
            } else if (e->kind == LE_BACKGROUND) {
                auto* b = static_cast<CLayerBackgroundElement*>(e);
                // -2 marks an element without data, which would otherwise crash the dump.
                Add(s, "  background %d %x\n", b->data ? b->data->sprite : -2, b->data ? b->data->blend : 0);
            } else if (e->kind == LE_TILE) {
                auto* t = static_cast<CLayerTileElement*>(e);
                Add(s, "  tile %d %g %g %d %d\n", t->sprite, t->x, t->y, t->width, t->height);
            }
        }
    }
    // Active and deactivated instances go into separate parts, so one that changes lists changes
    // the text even if its fields are the same.
    for (CInstance* i = r->active.first; i; i = i->next) DumpInstance(s, i);
    s += " deactivated\n";
    for (CInstance* i = r->deactivated.first; i; i = i->next) DumpInstance(s, i);
}

// Everything a save holds, and where the running room's instances stand in the game.
std::string Dump() {
    // Boxes as a script reads them: a box waiting for its refresh is brought up to date first.
    for (CInstance* i = Run_Room->active.first; i; i = i->next) i->RefreshBoundingBox();
    std::string s;
    const GameValues& g = g_GameValues;
    Add(s, "game %d room %d pending %d transition %d score %d %d %d %s lives %d %d %s health %g %d %s cursor %d %d draw %d\n",
        g_Header.gameId, Run_RoomIndex, New_Room, g_TransitionKind, g.score, g.showScore, g.captionsSet,
        Text(&g.captionScore).c_str(), g.lives, g.showLives, Text(&g.captionLives).c_str(), g.health, g.showHealth,
        Text(&g.captionHealth).c_str(), g.cursorSprite, Cursor_ImageCounter(), g_DrawingOn);
    // The last ids given out are part of the game: if a load did not put them back, the next new
    // instance or tile could take an id already in use.
    Add(s, "ids %d %d map %d\n", g_LastInstanceId, g_LastTileId, InstanceIdMap_Count());
    s += "globals";
    for (int32_t k = 0; k < Variable_InstanceSlotCount(); ++k) s.append(" ").append(Text(Variable_GlobalObject()->FindSlot(k)));
    s += "\nobjects";
    // Each object keeps its own list of instances; the counts show instances that were loaded but
    // not listed, or old ones left behind.
    for (int o : {OBJ_A, OBJ_B, OBJ_P}) Add(s, " %d", Object_FindByIndex(o)->ownInstances.count);
    // The virtual keys are compared only through the number of the next free one.
    Add(s, "\nvkeys %d\n", IO_FindFreeVirtualKey());
    // Covers every room slot, not just the running room, so a room kept by persistence is compared
    // with all its contents.
    for (int k = 0; k < Run_RoomSlotCount(); ++k) {
        CRoom* r = Run_RoomSlot(k);
        Add(s, "slot %d %s\n", k, r ? (r == Run_Room ? "running" : "kept") : "empty");
        if (r) DumpRoom(s, r);
    }
    // DumpInstance hides the layer bit of instances the id map does not lead to, so both facts are
    // written out here for the running room.
    for (CInstance* i = Run_Room->active.first; i; i = i->next)
        Add(s, "on layer %d %d in map %d\n", i->id, (i->flags & INST_ON_LAYER) != 0, Instance_FindById(i->id) == i);
    return s;
}

// Gives null when the object has no instance, so tests check the result where a load may have
// failed.
CInstance* First(int object) {
    std::vector<CInstance*> found = Instances(object);
    return found.empty() ? nullptr : found.front();
}

// Works for an instance and for the global object alike. The old value is released before the copy
// overwrites the slot, and the caller keeps its own value.
void SetVar(CInstance* inst, int slot, const RValue& value) {
    RValue* cell = inst->GetVarSlot(slot);
    RValue_Free(cell);
    RValue_Copy(cell, &value);
}

// Two rooms: the first persistent, with layers of every saved kind and a view, holding an
// instance that follows a path, one that is deactivated and a persistent one; the second with
// one instance and a view.
datafile::GameDesc TwoRooms() {
    datafile::GameDesc game;
    game.gameId = kGameId;
    game.sprites = {BoxSprite("spr_box", 16, 16)};
    game.objects = {Object("obj_a", 0), Object("obj_b", 0, true), Object("obj_p", 0)};
    // Being persistent, this instance goes along to the second room, where the load test expects
    // to find it.
    game.objects[OBJ_P].persistent = true;
    datafile::PathDesc path;
    path.name = "pth_line";
    path.closed = false;
    path.kind = 0;
    // The path is 200 long, so a few frames at speed 2 leave the follower well before its end and
    // its position is a value in between.
    path.points = {{0, 0, 100}, {200, 0, 100}};
    game.paths = {path};
    datafile::RoomDesc home;
    home.name = "r_home";
    home.caption = "Home";
    // This keeps the room in its slot when the game leaves it; without it there would be no kept
    // room in the save.
    home.persistent = true;
    home.viewsEnabled = true;
    datafile::RoomViewDesc view;
    view.wview = 320;
    view.hview = 240;
    home.views = {view};
    home.instances = {At(OBJ_A, 10, 20), At(OBJ_B, 30, 40), At(OBJ_B, 50, 60), At(OBJ_P, 70, 80)};
    home.tiles = {datafile::RoomTileDesc{}};
    home.tiles[0].x = 8;
    home.tiles[0].width = home.tiles[0].height = 4;
    datafile::LayerDesc instances;
    instances.name = "Instances";
    instances.id = 1;
    // These are positions in home.instances, not ids, so the two lists have to be changed
    // together.
    instances.instances = {0, 1, 2, 3};
    datafile::LayerDesc back;
    back.name = "Back";
    back.id = 2;
    back.type = datafile::LAYER_BACKGROUND;
    back.depth = 100;
    back.bgColour = 0x80112233;
    datafile::LayerDesc assets;
    assets.name = "Assets";
    assets.id = 3;
    assets.type = datafile::LAYER_ASSETS;
    assets.depth = -50;
    assets.sprites = {datafile::LayerSpriteDesc{}};
    assets.sprites[0].sprite = 0;
    assets.sprites[0].x = 12;
    assets.tiles = {datafile::LayerTileDesc{}};
    assets.tiles[0].sprite = 0;
    assets.tiles[0].width = 8;
    assets.tiles[0].height = 8;
    datafile::LayerDesc map;
    map.name = "Map";
    map.id = 4;
    map.type = datafile::LAYER_TILEMAP;
    map.depth = 200;
    map.width = 2;
    map.height = 2;
    // The last cell has bit 31 set, outside the default tile mask of 0x7FFFFFFF, so the save has
    // to carry the word unmasked.
    map.cells = {1, 2, 3, 0x80000004u};
    home.layers = {instances, back, assets, map};
    datafile::RoomDesc away;
    away.name = "r_away";
    away.caption = "Away";
    away.viewsEnabled = true;
    away.views = {view};
    // Just one OBJ_B here: the end step count of the event load test depends on it.
    away.instances = {At(OBJ_B, 100, 100)};
    datafile::LayerDesc awayInstances;
    awayInstances.name = "Instances";
    awayInstances.id = 1;
    awayInstances.instances = {0};
    away.layers = {awayInstances};
    game.rooms = {home, away};
    return game;
}

// A game in the second room that has left the first (persistent) room behind with state of every
// kind: a path followed, alarms, user variables of three kinds, a deactivated instance, a hidden
// one, moved layers and cameras, a virtual key.
struct SavedGame {
    GameHarness h;
    bool ok = false;
    int32_t alarmLeft = 0;   // the path follower's alarm when its room was left

    // Builds the state in a fixed order: start in the first room, set values on its instances, run
    // frames, leave for the second room, then change that room's camera and add a key. The events
    // must be bound to the game description before Start reads it. A constructor cannot return a
    // failure, so ok stays false and each test asserts it first.
    explicit SavedGame(std::vector<CodeScriptEntry> events = {}) : h(std::move(events), {"hp", "tag"}) {
        datafile::GameDesc game = TwoRooms();
        h.BindEvents(game);
        if (!h.Start(game)) {
            ADD_FAILURE() << h.Error();
            return;
        }
        CInstance* a = First(OBJ_A);
        CInstance* b = First(OBJ_B);
        SetVar(a, 0, RValue_Real(5));
        tsl::Value tag = "alpha";
        SetVar(a, 1, tag.v);
        tsl::Value list = Call(a, "array_create", {3, 7});
        SetVar(b, 0, list.v);
        SetVar(Variable_GlobalObject(), 0, RValue_Real(42));
        a->SetAlarm(3, 7);
        Call(a, "path_start", {0, 2, 0, false});
        // The first OBJ_B is hidden and the last one deactivated. The room has two, so the two
        // states fall on different instances.
        b->flags &= ~(uint32_t)INST_VISIBLE;
        Call(a, "instance_deactivate_object", {tsl::Value(Instances(OBJ_B).back()->id)});
        Call(a, "layer_x", {"Back", 15});
        g_GameValues.score = 123;
        g_GameValues.lives = 3;
        g_GameValues.health = 55.5;
        g_TransitionKind = 4;
        // Frames run before the room is left, so the path position and the alarm are no longer at
        // their starting values.
        h.Step(3);
        // Read before the room change and compared later, so the test does not have to know how
        // many counts the frames took off.
        alarmLeft = a->GetAlarm(3);
        // This only asks for the change; the frames that follow carry it out.
        Command_RoomGoto(1);
        h.Step(2);
        // Belongs to the second room's view, so a changed camera is saved for the running room
        // too.
        if (CCamera* c = CCameraManager::GetCamera(Run_Room->views[0].cameraId)) c->x = 48;
        IO_AddVirtualKey(1, 2, 30, 40, 65);
        // Both matter: the game has arrived in the second room, and slot 0 still holds the first
        // one.
        ok = Run_RoomIndex == 1 && Run_RoomSlot(0) != nullptr;
    }

    // The running game moved on: another room, other values.
    void Change() {
        // Each value differs from the constructor's, and the running room becomes the first again,
        // so a load that does nothing cannot look like a success.
        SetVar(Variable_GlobalObject(), 0, RValue_Real(1));
        g_GameValues.score = 0;
        IO_DeleteAllVirtualKeys();
        Command_RoomGoto(0);
        h.Step(2);
    }

    // Copies up to the write position, not the whole allocation, which may be larger than the
    // save.
    std::vector<uint8_t> Bytes() {
        IBuffer* buffer = Buffer_Get(Buffer_Create(1024, BUFFER_GROW, 1));
        GameSave_Write(buffer);
        return std::vector<uint8_t>(buffer->m_pData, buffer->m_pData + buffer->m_Position);
    }
};

// A missing file gives an empty vector, so callers check the size before they use the bytes.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Queues the first count bytes as a save; a smaller count than the vector's size gives a cut-short
// one. A waiting load refuses another, so each call must be followed by GameLoad_ProcessQueued
// before the next. The index lets the caller destroy the buffer.
int32_t QueueBytes(const std::vector<uint8_t>& bytes, size_t count) {
    int32_t index = Buffer_Create((int32_t)count, BUFFER_FIXED, 1);
    IBuffer* b = Buffer_Get(index);
    // With a count of 0 there is nothing to copy, and either pointer might be null.
    if (count) memcpy(b->m_pData, bytes.data(), count);
    // The bytes went in by memcpy, past the buffer's own writing calls, so the used size has to be
    // set by hand.
    b->m_UsedSize = (int32_t)count;
    EXPECT_TRUE(GameLoad_QueueBuffer(index));
    return index;
}

}  // namespace

TEST(GameSave, ASavedGameLoadsBackFieldByField) {
    SavedGame g;
    ASSERT_TRUE(g.ok);
    // A room left behind keeps its deactivated instance out of the running game's reach.
    ASSERT_NE(Run_RoomSlot(0)->deactivated.first, nullptr);
    int32_t deactivated = Run_RoomSlot(0)->deactivated.first->id;
    // Here the id leads nowhere; once the first room runs again, the last check finds the same id.
    EXPECT_EQ(Instance_FindById(deactivated), nullptr);
    CInstance* self = Run_Room->active.first;
    Call(self, "game_save", {"slot.sav"});
    // Taken with no frame in between, so the text describes exactly the state that was written.
    std::string saved = Dump();
    g.Change();
    // Without this check the comparison after the load could pass even if nothing had been loaded.
    ASSERT_NE(Dump(), saved);
    Call(Run_Room->active.first, "game_load", {"slot.sav"});
    EXPECT_EQ(New_Room, ROOM_CHANGE_LOAD_GAME);
    // The frame's first step: the game as it was saved, before any stage moves it on.
    GameLoad_ProcessQueued();
    EXPECT_EQ(Dump(), saved);
    // And it goes on from there: the path, the alarms and the kept room.
    CInstance* p = First(OBJ_P);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(g.h.Step(1), 1);
    // Goes back to the room that was not running when the save was made, to show that its contents
    // were restored as well.
    Command_RoomGoto(0);
    g.h.Step(1);
    ASSERT_EQ(Run_RoomIndex, 0);
    CInstance* a = First(OBJ_A);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Text(a->FindSlot(1)), "\"alpha\"");
    EXPECT_EQ(a->PathIndex(), 0);
    EXPECT_EQ(a->GetAlarm(3), g.alarmLeft) << "a kept room's alarms wait for it";
    EXPECT_FALSE(First(OBJ_B)->flags & INST_VISIBLE);
    EXPECT_EQ(Run_Room->deactivated.count, 1);
    EXPECT_EQ(Instance_FindById(deactivated), Run_Room->deactivated.first);
    g.h.Finish();
}

namespace {
// Event functions are plain functions without state of their own, so the test steers them through
// these globals and must set both before it runs the frame it measures.
bool g_loadInStep = false;
int g_endSteps = 0;
void load_step(CInstance* self, CInstance*) {
    if (!g_loadInStep) return;
    // Cleared before the request, so the load is asked for once although the event runs for each
    // OBJ_B and in later frames.
    g_loadInStep = false;
    Call(self, "game_load", {"slot.sav"});
}
void counting_end_step(CInstance*, CInstance*) { ++g_endSteps; }
}  // namespace

TEST(GameSave, AGameLoadFromAnEventEndsTheFrameAndTheNextOneStartsLoaded) {
    SavedGame g({{"tsl_Object_obj_b_Step_0", nullptr, load_step}, {"tsl_Object_obj_b_Step_2", nullptr, counting_end_step}});
    ASSERT_TRUE(g.ok);
    Call(Run_Room->active.first, "game_save", {"slot.sav"});
    g.Change();
    // Set only now because the constructor and Change run frames of their own, in which the step
    // event must not ask for a load and whose end steps must not be counted.
    g_loadInStep = true;
    g_endSteps = 0;
    // The frame counts as run although it was cut short, and the game goes on.
    EXPECT_EQ(g.h.Step(1), 1);
    EXPECT_EQ(g_endSteps, 0) << "the frame ends after the stage that asked";
    EXPECT_EQ(New_Room, ROOM_CHANGE_NONE);
    // The request alone changes nothing: the room is still the old one, and the load waits for the
    // next frame.
    EXPECT_EQ(Run_RoomIndex, 0);
    EXPECT_EQ(g.h.Step(1), 1);
    EXPECT_EQ(Run_RoomIndex, 1);
    EXPECT_EQ(g_GameValues.score, 123);
    EXPECT_EQ(g_endSteps, 1) << "the loaded room's instance runs the rest of the frame";
    g.h.Finish();
}

TEST(GameSave, TheFileStartsWithTheVersionAndTheGameId) {
    SavedGame g;
    ASSERT_TRUE(g.ok);
    // The name contains a folder, and the file must be found at the path that
    // LoadSave_SaveFileName makes from it.
    Call(Run_Room->active.first, "game_save", {"dir/slot.sav"});
    char path[LOADSAVE_NAME_MAX];
    LoadSave_SaveFileName(path, sizeof path, "dir/slot.sav");
    std::vector<uint8_t> bytes = ReadFile(path);
    // Must stop the test on failure, since the comparison below reads eight bytes from the start.
    ASSERT_GE(bytes.size(), 8u);
    // Two 32-bit numbers, lowest byte first: 0x0354 is version 852, then the game id 0x1234.
    const uint8_t head[8] = {0x54, 0x03, 0x00, 0x00, 0x34, 0x12, 0x00, 0x00};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8), std::vector<uint8_t>(head, head + 8));
    // Only what was written, not the room reserved for it; the same bytes a buffer gets.
    EXPECT_EQ(bytes, g.Bytes());
    // No temporary file may be left beside the save.
    EXPECT_FALSE(std::ifstream(std::string(path) + ".tmp").good());
    g.h.Finish();
}

TEST(GameSave, EveryCutShortSaveIsRefusedAndTheGameRunsOnUnchanged) {
    SavedGame g;
    ASSERT_TRUE(g.ok);
    // Taken in the second room; Change then moves the game to the first, so even a partly applied
    // save would show.
    std::vector<uint8_t> bytes = g.Bytes();
    g.Change();
    std::string before = Dump();
    CRoom* room = Run_Room;
    // Named cuts: inside the header, the globals, the cameras, the rooms and the virtual keys.
    struct Case { const char* where; size_t cut; };
    const Case cases[] = {
        {"nothing at all", 0}, {"inside the version", 3}, {"after the version", 4}, {"inside the header", 40},
        {"half the save", bytes.size() / 2}, {"the last byte missing", bytes.size() - 1},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        // The load is processed directly, without a frame, so that any difference in the dump
        // comes from the load and not from the game moving on.
        QueueBytes(bytes, c.cut);
        GameLoad_ProcessQueued();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("WARNING: Game load failed, the saved game is damaged or cut short"), std::string::npos)
            << c.where;
        EXPECT_EQ(Dump(), before) << c.where;
    }
    // And the other cut points: every one in the last blocks (cameras, rooms, virtual keys), every
    // 53rd in the long table of globals before them.
    testing::internal::CaptureStdout();
    // The size itself means that no change was found; it cannot be mistaken for a cut, because
    // cuts stay below it.
    size_t changedAt = bytes.size();
    // A save of 8000 bytes or fewer is tried at every length. For one of 20000, dense is 12000:
    // cuts go 0, 53, 106 up to 12031, and from there one by one.
    size_t dense = bytes.size() > 8000 ? bytes.size() - 8000 : 0;
    for (size_t cut = 0; cut < bytes.size() && changedAt == bytes.size(); cut += cut < dense ? 53 : 1) {
        int32_t index = QueueBytes(bytes, cut);
        GameLoad_ProcessQueued();
        // Each round makes a buffer, so it is given back at once instead of letting thousands pile
        // up.
        Buffer_Destroy(index);
        // A change stays: a dump now and then finds it, near the cut that made it.
        if (Run_Room != room || (cut % 50 == 0 && Dump() != before)) changedAt = cut;
    }
    // The captured output is dropped; the warning text was already checked for the named cuts.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(changedAt, bytes.size()) << "the game changed after a save cut at " << changedAt;
    EXPECT_TRUE(g.h.Running());
    // Two frames really run, so the refusals have left a game that can go on, not just one that
    // looks the same.
    EXPECT_EQ(g.h.Step(2), 2);
    // The whole save still loads.
    QueueBytes(bytes, bytes.size());
    GameLoad_ProcessQueued();
    EXPECT_EQ(Run_RoomIndex, 1);
    g.h.Finish();
}

TEST(GameSave, DamagedRecordsAreRefused) {
    SavedGame g;
    ASSERT_TRUE(g.ok);
    std::vector<uint8_t> bytes = g.Bytes();
    std::string before = Dump();
    // A row that names no output line is checked the other way round: the failure message must be
    // absent.
    struct Case { const char* what; size_t at; int32_t value; const char* line; };
    // Offsets of the header's fields: version, game id, room, pending room.
    const Case cases[] = {
        {"another version: nothing, silently", 0, 851, ""},
        {"a current room the save does not hold", 8, 7, "the saved game is damaged"},
        {"a pending room that does not exist", 12, 99, "the saved game is damaged"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each row, so that only one field is damaged at a time.
        std::vector<uint8_t> damaged = bytes;
        memcpy(damaged.data() + c.at, &c.value, 4);
        testing::internal::CaptureStdout();
        QueueBytes(damaged, damaged.size());
        GameLoad_ProcessQueued();
        std::string out = testing::internal::GetCapturedStdout();
        if (*c.line) {
            EXPECT_NE(out.find(c.line), std::string::npos) << c.what;
        } else {
            EXPECT_EQ(out.find("Game load failed"), std::string::npos) << c.what;
        }
        EXPECT_EQ(Dump(), before) << c.what;
    }
    g.h.Finish();
}

TEST(GameSave, BufferRoundTripAndTheLoadQueue) {
    SavedGame g;
    ASSERT_TRUE(g.ok);
    // Far smaller than a save, so the write depends on the buffer growing.
    int32_t buffer = Buffer_Create(16, BUFFER_GROW, 1);
    CInstance* self = Run_Room->active.first;
    Call(self, "game_save_buffer", {buffer});
    std::string saved = Dump();
    // Same state as the buffer save, since no frame runs between the two; either one can be
    // compared with the dump.
    Call(self, "game_save", {"slot.sav"});
    g.Change();
    // Change has switched rooms, so the instance fetched before is no longer one of the running
    // room and a new caller is needed.
    self = Run_Room->active.first;

    // A file load waiting turns every further request away; a buffer that does not exist too.
    int32_t buffers = Buffer_Count();
    testing::internal::CaptureStdout();
    // The first call is accepted. The next two, one by file and one by buffer, must each print the
    // warning, which is why it is searched for twice.
    Call(self, "game_load", {"slot.sav"});
    Call(self, "game_load", {"slot.sav"});
    Call(self, "game_load_buffer", {buffer});
    std::string out = testing::internal::GetCapturedStdout();
    size_t first = out.find("WARNING: Load game being ignored due to load game already queued");
    EXPECT_NE(first, std::string::npos) << out;
    // Starting one past the first match finds the second warning and not the same one again.
    EXPECT_NE(out.find("already queued", first + 1), std::string::npos) << out;
    // The load happens at the start of the next frame.
    EXPECT_EQ(g.h.Step(1), 1);
    EXPECT_EQ(Run_RoomIndex, 1);
    EXPECT_EQ(g_GameValues.score, 123);
    EXPECT_EQ(Buffer_Count(), buffers) << "the file's buffer goes after the load";

    g.Change();
    testing::internal::CaptureStdout();
    // Both requests fail before anything is queued, so the valid buffer load below is not turned
    // away.
    Call(Run_Room->active.first, "game_load_buffer", {999});
    Call(Run_Room->active.first, "game_load", {"missing.sav"});
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("WARNING: No buffer available for 999"), std::string::npos) << out;
    EXPECT_NE(out.find("WARNING: Game load failed, "), std::string::npos) << out;
    EXPECT_NE(out.find("missing.sav not found"), std::string::npos) << out;
    Call(Run_Room->active.first, "game_load_buffer", {buffer});
    GameLoad_ProcessQueued();
    EXPECT_EQ(Dump(), saved);
    // Unlike the buffer made for a file load, this one belongs to the script and can be loaded
    // again.
    EXPECT_NE(Buffer_Get(buffer), nullptr) << "the script's buffer stays";
    g.h.Finish();
}

TEST(GameSave, APhysicsRoomCannotBeSaved) {
    GameHarness h{std::vector<CodeScriptEntry>{}};
    datafile::GameDesc game = OneRoom({Object("obj_a")}, {At(0)});
    game.rooms[0].physics = true;
    ASSERT_TRUE(h.Start(game)) << h.Error();
    ASSERT_NE(Run_Room->physicsWorld, nullptr);
    int32_t buffer = Buffer_Create(16, BUFFER_GROW, 1);
    // Announced before the call, because the error is raised inside it.
    h.ExpectError("ERROR: game_save unavailable for rooms using physics");
    Call(Run_Room->active.first, "game_save_buffer", {buffer});
    // The refusal also asks for the game to end, through the same variable that carries room
    // changes.
    EXPECT_EQ(New_Room, ROOM_CHANGE_ABORT);
    // More than the version and the game id, which take the first 8 bytes.
    EXPECT_GT(Buffer_Get(buffer)->m_Position, 8) << "the block is written anyway";
    // Three frames are asked for and one runs: the abort takes effect in the first.
    EXPECT_EQ(h.Step(3), 1);
    EXPECT_FALSE(h.Running());
    h.Finish();
}

// Takes single instances through Serialise and Deserialise, without a whole game load, for values
// the record does not simply copy.
TEST(GameSave, InstanceRecordEdges) {
    SavedGame g;
    ASSERT_TRUE(g.ok);
    CInstance* b = First(OBJ_B);
    ASSERT_NE(b, nullptr);
    // change puts the instance into an edge state and holds checks the loaded copy. The lambdas
    // capture nothing, so they fit plain function pointers.
    struct Case {
        const char* what;
        void (*change)(CInstance*);
        bool (*holds)(const CInstance*);
    };
    // The rows share one instance and their changes add up. Path positions are brought into 0 to
    // 1, so 1.5 loads as 1 and -2 as 0. In the last row x moves by 100 while the box is left
    // stale, so a record written without a refresh would hold a left edge 100 too small.
    const Case cases[] = {
        {"a path position past the end loads as the end",
         [](CInstance* i) { i->PathRecord()->pathPosition = 1.5f; i->pathTimeline->pathPositionPrevious = -2; },
         [](const CInstance* i) { return i->pathTimeline->pathPosition == 1 && i->pathTimeline->pathPositionPrevious == 0; }},
        {"a hidden instance stays hidden", [](CInstance* i) { i->flags &= ~(uint32_t)INST_VISIBLE; },
         [](const CInstance* i) { return !(i->flags & INST_VISIBLE); }},
        {"the on-layer bit of the record is not taken", [](CInstance* i) { i->flags |= INST_ON_LAYER; },
         [](const CInstance* i) { return !(i->flags & INST_ON_LAYER); }},
        {"a dirty box is saved as it is after refreshing",
         [](CInstance* i) { i->x += 100; i->flags |= INST_BBOX_DIRTY; },
         [](const CInstance* i) { return i->bbox_left == (int)i->x; }},
    };
    for (const Case& c : cases) {
        c.change(b);
        Buffer_Standard buffer(64, BUFFER_GROW, 1);
        b->Serialise(&buffer);
        // Writing leaves the position at the end of the record; reading has to start from the
        // beginning.
        buffer.m_Position = 0;
        // Made with id 0, so the id check below proves that the id came from the record.
        auto* back = new CInstance(0, 0, 0, -1, false);
        EXPECT_TRUE(back->Deserialise(&buffer, false)) << c.what;
        EXPECT_TRUE(c.holds(back)) << c.what;
        EXPECT_EQ(back->id, b->id) << c.what;
        // The copy was never linked into a room or layer, so the test owns it and deletes it.
        delete back;
    }
    g.h.Finish();
}
