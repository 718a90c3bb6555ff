// What the room draw leaves to the game around it: Pre-Draw of a version-2 room in 2D whatever the
// room is drawn in, the windowed size taken from a new application surface, and the messages
// queued for the remote debugger.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/layers.h"
#include "core/room.h"
#include "graphics/display.h"
#include "graphics/draw_state.h"
#include "graphics/null/recording_device.h"
#include "graphics/shader.h"
#include "graphics/frame.h"
#include "graphics/window_mapping.h"
#include "harness/game_harness.h"
#include "net/debug_messages.h"
#include "script/instance.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/value.h"

namespace {
// One instance logs a Pre-Draw value (30 or 31) and then a Draw value (0 or 1) each frame, so a
// value tells which event wrote it as well as the mode it saw.
std::vector<int> g_seen;
void Enter3D(CInstance*, CInstance*) { Graphics_Set3DMode(true); }
void SeePre(CInstance*, CInstance*) { g_seen.push_back(Graphics_Is3DMode() ? 31 : 30); }
void SeeDraw(CInstance*, CInstance*) { g_seen.push_back(Graphics_Is3DMode() ? 1 : 0); }

// Looks the function up by name and calls it with no arguments. A failed ASSERT returns from this
// helper only; the test that led here runs on, marked as failed.
void CallBuiltin(const char* name) {
    int id = -1;
    ASSERT_TRUE(Code_FindFunctionId(name, &id)) << name;
    RValue result = RValue_Undefined();
    Code_CallBuiltin(nullptr, nullptr, result, 0, id, nullptr);
    RValue_Free(&result);
}

void Flush(CInstance*, CInstance*) { CallBuiltin("draw_texture_flush"); }

// The window is 96 wide and the room 64, so a width check can tell which of the two a size came
// from.
datafile::GameDesc OneInstance(int major) {
    datafile::GameDesc game;
    game.majorVersion = major;
    game.windowWidth = 96;
    game.windowHeight = 64;
    datafile::ObjectDesc o;
    o.name = "o";
    game.objects = {o};
    datafile::RoomDesc room;
    room.name = "r";
    room.width = room.height = 64;
    room.instances = {datafile::InstanceDesc{}};
    game.rooms = {room};
    return game;
}

bool Queued(const char* text) {
    for (int i = 0; i < Debug_MessageCount(); ++i)
        if (std::string(Debug_GetMessage(i)->text) == text) return true;
    return false;
}
}  // namespace

TEST(RoomDrawModes, PreDrawOfAVersion2RoomSeesTwoDimensions) {
    for (int major : {2, 1}) {
        // The log is shared by both passes, and the fixed indices below count from an empty one.
        g_seen.clear();
        GameHarness h({{"tsl_Object_o_Create_0", nullptr, Enter3D}, {"tsl_Object_o_Draw_76", nullptr, SeePre},
                       {"tsl_Object_o_Draw_0", nullptr, SeeDraw}});
        datafile::GameDesc game = OneInstance(major);
        h.BindEvents(game);
        ASSERT_TRUE(h.Start(game)) << h.Error();
        h.Step(2);
        ASSERT_GE(g_seen.size(), 4u);
        // Two frames log four values, so 2 and 3 belong to the second frame: 30, 1 for major
        // version 2 and 31, 1 for version 1.
        EXPECT_EQ(g_seen[2], major == 2 ? 30 : 31) << "Pre-Draw, major version " << major;
        EXPECT_EQ(g_seen[3], 1) << "the room itself draws in 3D";
        EXPECT_TRUE(Graphics_Is3DMode()) << "the mode is back after the frame";
        h.Finish();
        // The mode outlives the game in this process: the next test's game starts in 2D.
        Graphics_Set3DMode(false);
    }
}

TEST(RoomDrawModes, TheWindowedSizeIsANewApplicationSurfacesSize) {
    GameHarness h({});
    datafile::GameDesc game = OneInstance(2);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    // A size the game never asks for: the comparisons below can hold only if the step replaced it.
    Window_SetWindowedSize(1, 1);
    h.Step(1);
    EXPECT_EQ(Window_GetWindowedWidth(), g_AppSurface.width);
    EXPECT_EQ(Window_GetWindowedHeight(), g_AppSurface.height);
    // Ties the surface to the game's window width; without this, two equal but wrong sizes would
    // pass.
    EXPECT_EQ(g_AppSurface.width, 96);
}

TEST(RoomDrawModes, TextureFlushQueuesItsMessageUnlessQuiet) {
    struct Case { int major; uint8_t quiet; bool queued; };
    for (Case c : {Case{2, 0, true}, Case{2, 1, false}, Case{1, 0, false}}) {
        // Drops the previous case's message, which would otherwise satisfy the search in a case
        // that expects none.
        Debug_ClearMessages();
        GameHarness h({{"tsl_Object_o_Create_0", nullptr, Flush}});
        datafile::GameDesc game = OneInstance(c.major);
        game.quiet = c.quiet;
        h.BindEvents(game);
        ASSERT_TRUE(h.Start(game)) << h.Error();
        // The flush runs in the Create event, so its message is looked for right after the start,
        // without a step.
        EXPECT_EQ(Queued("Flushed all textures"), c.queued) << "major " << c.major << " quiet " << (int)c.quiet;
        if (c.queued) {
            // Reads the first message, so nothing else may be queued while the game starts.
            EXPECT_EQ(Debug_GetMessage(0)->type, DEBUG_MESSAGE_GRAPHICS);
        }
        h.Finish();
    }
    Debug_ClearMessages();
}

namespace {
void UseLayerShader(CInstance* self, CInstance*) {
    // The game description lists no layers, so this relies on the running room having given the
    // instance one. Shader 0 is the only shader the test adds.
    CLayer* layer = Room_FindLayerById(Run_Room, self->layerId);
    if (layer) layer->shader = 0;
}
void DrawSquare(CInstance*, CInstance*) { Draw_Rectangle(0, 0, 4, 4, false); }
}  // namespace

TEST(RoomDrawModes, ALayersShaderDrawsItsInstancesAndIsResetAfter) {
    GameHarness h({{"tsl_Object_o_Create_0", nullptr, UseLayerShader}, {"tsl_Object_o_Draw_0", nullptr, DrawSquare}});
    datafile::GameDesc game = OneInstance(2);
    datafile::ShaderDesc s;
    s.name = "sh_plain";
    s.vertex =
        "#version 330 core\nlayout(std140) uniform M { mat4 tz_Matrices[5]; };\nin vec3 in_Position;\n"
        "void main() { gl_Position = tz_Matrices[4] * vec4(in_Position, 1.0); }\n";
    s.fragment = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    game.shaders = {s};
    h.BindEvents(game);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    RecordingDevice* device = RecordingDevice_Get();
    ASSERT_NE(device, nullptr);
    // Recording is set up after the start, so the count covers the draws of a single frame.
    device->SetRecording(true);
    device->ClearRecords();
    h.Step(1);
    int withProgram = 0;
    // Adds one for each draw made with a shader program bound. A total of 0 would mean the layer's
    // shader was not applied, and more than 1 that it also reached other draws.
    for (const RecordedDraw& d : device->draws) withProgram += d.program != 0;
    EXPECT_EQ(withProgram, 1) << "the instance's square, and nothing after the layer";
    EXPECT_EQ(Shader_CurrentId(), -1);
    device->SetRecording(false);
}
