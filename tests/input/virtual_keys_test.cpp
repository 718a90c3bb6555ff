// Virtual keys: rectangles of the GUI that act as keys or buttons under the pointer, from
// options.ini or from scripts, drawn when shown, dropped at the end of a room, saved and loaded.
#include <fstream>

#include "data/buffer.h"
#include "graphics/batch.h"
#include "graphics/null/recording_device.h"
#include "input_test_support.h"

using namespace input_test;

namespace {

// Keeps the trailing slash so a file name can be appended directly. A path without a slash gives
// an empty string, because npos + 1 wraps to 0.
std::string Folder(const std::string& path) { return path.substr(0, path.find_last_of('/') + 1); }

struct VirtualKeyGame : testing::Test {
    GameHarness h{std::vector<CodeScriptEntry>{}};
    // Two rooms; options.ini beside the game when given.
    void Start(const std::string& options = "") {
        // The file must exist before h.Start, which is when the buttons are loaded. The unnamed
        // stream is destroyed at the end of this statement, so the text is written out and the
        // file closed by then.
        if (!options.empty()) std::ofstream(Folder(h.DataPath()) + "options.ini") << options;
        datafile::GameDesc game = Game({Object("o")}, {At(0, 0, 0)});
        game.rooms.push_back(game.rooms[0]);
        game.rooms[1].name = "r1";
        ASSERT_TRUE(h.Start(game)) << h.Error();
        h.Step(1);
    }
    // The pointer is moved before the button goes down so that the press lands inside the
    // rectangle, and one step lets the game see both. Lift leaves the pointer where it is.
    void Press(int x, int y) {
        h.MouseMove(x, y);
        h.MouseDown(1);
        h.Step(1);
    }
    void Lift() {
        h.MouseUp(1);
        h.Step(1);
    }
    bool Held(int key) { return Real("keyboard_check", {key}) == 1; }
    bool Pressed(int key) { return Real("keyboard_check_pressed", {key}) == 1; }
    bool Released(int key) { return Real("keyboard_check_released", {key}) == 1; }
};

TEST_F(VirtualKeyGame, ButtonsFromTheOptionsActAsTheirKeys) {
    // KEY accepts a constant's name or a single character: vk_space becomes 32 and A becomes 65.
    // Widths are turned into right edges, so the second button's x2 is 200 + 100 = 300.
    Start("[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=2\nTEXTURE=keys.png\n"
          "[IO_BUTTON_0]\nX=0\nY=0\nW=100\nH=100\nKEY=vk_space\n"
          "[IO_BUTTON_1]\nX=200\nY=0\nW=100\nH=100\nKEY=A\n");
    ASSERT_EQ(IO_GetVirtualKey(0)->key, 32);
    ASSERT_EQ(IO_GetVirtualKey(1)->key, 65);
    EXPECT_EQ(IO_GetVirtualKey(1)->x2, 300);
    EXPECT_EQ(IO_GetVirtualKey(0)->flags, 1) << "in use, hidden";

    Press(50, 50);
    EXPECT_TRUE(Pressed(32));
    EXPECT_FALSE(Held(32)) << "pressed, not yet held, in the step the pointer comes down";
    h.Step(1);
    EXPECT_TRUE(Held(32));
    EXPECT_FALSE(Pressed(32));
    Lift();
    EXPECT_TRUE(Released(32));
    EXPECT_FALSE(Held(32));
    Press(250, 50);
    EXPECT_TRUE(Pressed('A'));
    EXPECT_FALSE(Pressed(32));
    Lift();
    EXPECT_TRUE(Released('A'));
}

TEST_F(VirtualKeyGame, OverlappingKeysBothPressAndOnlyTheFirst32Slots) {
    Start();
    // The return value is the slot plus one. Keys 100 to 132 therefore fill slots 0 to 32, 'X'
    // takes slot 33, and the next free slot is 34.
    for (int i = 0; i < 33; ++i) ASSERT_EQ(IO_AddVirtualKey(0, 0, 50, 50, 100 + i), i + 1);
    IO_AddVirtualKey(0, 0, 50, 50, 'X');
    ASSERT_EQ(IO_FindFreeVirtualKey(), 34);
    Press(10, 10);
    EXPECT_TRUE(Pressed(100));
    EXPECT_TRUE(Pressed(131)) << "slot 31";
    EXPECT_FALSE(Pressed(132)) << "slot 32 never presses";
    EXPECT_FALSE(Pressed('X'));
}

TEST_F(VirtualKeyGame, NoKeyOutlivesItsRoom) {
    // X and Y are left out, and the press at (5, 5) relies on the button then lying at the origin.
    Start("[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=1\n[IO_BUTTON_0]\nW=10\nH=10\nBUTTON=mb_right\n");
    ASSERT_EQ(IO_GetVirtualKey(0)->button, 2);
    IO_AddVirtualKey(20, 20, 10, 10, 'K');
    Press(5, 5);
    EXPECT_EQ(Real("mouse_check_button_pressed", {2}), 1) << "a button key drives the mouse button";
    Lift();
    // The room changes during the next step, not in this call, so the step must come before the
    // table is inspected.
    Command_RoomGoto(1);
    h.Step(1);
    ASSERT_EQ(Run_RoomIndex, 1);
    EXPECT_EQ(IO_FindFreeVirtualKey(), 0);
    for (int i = 0; i < IO_VIRTUAL_KEY_SLOTS; ++i) EXPECT_EQ(IO_GetVirtualKey(i)->flags, 0) << i;
}

TEST_F(VirtualKeyGame, EachShownKeyIsSixWhiteVertices) {
    Start();
    RecordingDevice* device = RecordingDevice_Get();
    ASSERT_NE(device, nullptr);
    IO_AddVirtualKey(0, 0, 64, 32, 'A');
    IO_AddVirtualKey(100, 100, 10, 10, 'B');
    IO_AddVirtualKey(200, 100, 10, 10, 'C');
    // Slot 1 stays hidden, so three keys in the table must give two drawn rectangles, or 2 * 6 =
    // 12 vertices.
    IO_SetVirtualKeyVisible(0, true);
    IO_SetVirtualKeyVisible(2, true);
    device->SetRecording(true);
    h.Step(1);
    device->SetRecording(false);
    // The keys are the last triangle list of the frame made only of opaque white vertices.
    const RecordedDraw* keys = nullptr;
    // There is no break: each match replaces the one before, which leaves the last all-white list
    // of the frame.
    for (const RecordedDraw& d : device->draws) {
        if (d.stride != sizeof(VertexTextured) || d.topology != PRIMITIVE_TRIANGLELIST) continue;
        const VertexTextured* v = (const VertexTextured*)device->DrawVertices(d);
        bool white = true;
        for (uint32_t i = 0; i < d.vertexCount; ++i) white = white && v[i].colour == 0xFFFFFFFFu;
        if (white) keys = &d;
    }
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->vertexCount, 12u) << "two shown keys";
    const VertexTextured* v = (const VertexTextured*)device->DrawVertices(*keys);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(v[i].colour, 0xFFFFFFFFu) << i;
        EXPECT_EQ(v[i].z, 0.5f) << i;
    }
    // The first key covers 0..64 x 0..32 of a 640 x 480 GUI drawn over a 640 x 480 window.
    EXPECT_EQ(v[0].x, 0);
    EXPECT_EQ(v[1].x, 64);
    EXPECT_EQ(v[2].y, 32);
}

TEST_F(VirtualKeyGame, TheTableTravelsInASavedState) {
    Start();
    IO_AddVirtualKey(1, 2, 3, 4, 'S');
    IO_SetVirtualKeyVisible(0, true);
    Buffer_Standard saved(16, BUFFER_GROW, 1);
    IO_SaveVirtualKeys(&saved);
    EXPECT_EQ(saved.m_UsedSize, 8 + IO_VIRTUAL_KEY_SLOTS * 44);
    // Emptying the table first proves that the values checked below came from the buffer. The seek
    // is needed because saving left the position at the end.
    IO_DeleteAllVirtualKeys();
    saved.Seek(BUFFER_SEEK_START, 0);
    ASSERT_TRUE(IO_LoadVirtualKeys(&saved));
    const VirtualKey* k = IO_GetVirtualKey(0);
    // Flags 3 is 1 for in use plus 2 for shown, and x2 is 1 + 3 = 4.
    EXPECT_EQ(k->flags, 3);
    EXPECT_EQ(k->x2, 4);
    EXPECT_EQ(k->key, 'S');

    Buffer_Standard other(16, BUFFER_GROW, 1);
    RValue tag = RValue_Real(851);
    other.Write(BUFFER_S32, &tag);
    other.Seek(BUFFER_SEEK_START, 0);
    EXPECT_FALSE(IO_LoadVirtualKeys(&other));
    EXPECT_EQ(IO_GetVirtualKey(0)->key, 'S') << "a block without its tag changes nothing";
    // A block cut short is refused whole.
    Buffer_Standard cut(16, BUFFER_GROW, 1);
    // Twelve bytes are far fewer than the 8 + IO_VIRTUAL_KEY_SLOTS * 44 of a full block. The key
    // added earlier must survive, so a failed load may not leave the table half replaced.
    RValue words[] = {RValue_Real(852), RValue_Real(2), RValue_Real(1)};
    for (RValue& w : words) cut.Write(BUFFER_S32, &w);
    cut.Seek(BUFFER_SEEK_START, 0);
    EXPECT_FALSE(IO_LoadVirtualKeys(&cut));
    EXPECT_EQ(IO_GetVirtualKey(0)->key, 'S');
}

}  // namespace
