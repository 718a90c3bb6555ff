// The debugging aids without a debugger: the dormant link's hooks and its message queue, the
// profiler's call tree, stream, update block and report, and the overlay's timing markers,
// frame rate, text and drawing.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "assets/layers.h"
#include "core/game_data.h"
#include "core/runner.h"
#include "data/buffer.h"
#include "data/save_area.h"
#include "graphics/frame.h"
#include "graphics/graphics_test_support.h"
#include "harness/game_harness.h"
#include "net/debug_link.h"
#include "net/debug_messages.h"
#include "net/debug_overlay.h"
#include "net/profiler.h"

namespace {

int64_t g_now = 0;
int64_t FakeClock() { return g_now; }

// Sets the game-data flags the message queue tests for, and puts them back.
struct Version2Game {
    bool version2 = g_Version2;
    bool quiet = g_Header.quiet;
    Version2Game() {
        g_Version2 = true;
        g_Header.quiet = false;
        Debug_ClearMessages();
    }
    ~Version2Game() {
        Debug_ClearMessages();
        g_Version2 = version2;
        g_Header.quiet = quiet;
    }
};

std::vector<int32_t> Words(IBuffer* b) {
    std::vector<int32_t> out((size_t)b->m_Position / 4);
    memcpy(out.data(), b->m_pData, out.size() * 4);
    return out;
}

struct ProfilerClock {
    ProfilerClock() {
        g_now = 1000;
        Profiler::SetClock(FakeClock);
    }
    ~ProfilerClock() {
        Profiler::Shutdown();
        Profiler::SetClock(nullptr);
    }
};

}  // namespace

TEST(DebugLink, HooksReturnAtOnceWithoutAServer) {
    Debug_ResetLink();
    Debug_ServerTick();
    EXPECT_FALSE(Debug_IsActive());
    EXPECT_FALSE(Debug_IsPaused());
    EXPECT_TRUE(Debug_FrameRateWait());
    EXPECT_FALSE(Debug_WaitWhilePaused()) << "nobody holds the game";
    // Output for a debugger is kept only while capture is on, which nothing here switches on.
    Debug_AppendOutput("lost");
    EXPECT_EQ(Debug_OutputLength(), 0);
}

TEST(DebugLink, CapturedOutputDropsATextThatWouldFillTheBlock) {
    Debug_ResetLink();
    Debug_SetOutputCapture(true);
    std::string big(32700, 'a');
    Debug_AppendOutput(big.c_str());
    Debug_AppendOutput(std::string(67, 'b').c_str());   // would reach 32,767: dropped whole
    EXPECT_EQ(Debug_OutputLength(), 32700);
    Debug_AppendOutput(std::string(66, 'c').c_str());   // 32,766 fits
    EXPECT_EQ(Debug_OutputLength(), 32766);
    EXPECT_EQ(std::string(Debug_OutputText()).back(), 'c');
    Debug_ResetLink();
}

TEST(DebugMessages, QueueStopsAt4096) {
    Version2Game game;
    for (int i = 0; i < 4097; ++i) Debug_AddMessage(DEBUG_MESSAGE_FLOW, "message %d", i);
    EXPECT_EQ(Debug_MessageCount(), 4096);
    EXPECT_TRUE(Debug_MessagesOverflowed());
    EXPECT_STREQ(Debug_GetMessage(4095)->text, "message 4095") << "the 4,097th is the one dropped";
    Debug_ClearMessages();
    EXPECT_FALSE(Debug_MessagesOverflowed());
    Debug_AddMessage(DEBUG_MESSAGE_GENERAL, "%s", std::string(600, 'x').c_str());
    EXPECT_EQ(strlen(Debug_GetMessage(0)->text), 511u) << "a text is cut to its 512-byte buffer";
}

TEST(Profiler, AFrameWithOnlyTheStep) {
    ProfilerClock clock;
    Profiler::Init(nullptr, 0, false);   // older game data without a dump: streaming
    Profiler::SetEnabled(true);
    Profiler::BeginFrame();
    EXPECT_TRUE(g_ProfilingActive);
    g_now += 10;
    Profiler::BeginStep();
    g_now += 250;
    Profiler::EndStep();
    g_now += 40;
    Profiler::EndFrame();
    ASSERT_EQ(Profiler::NodeCount(), 2);
    Profiler::NodeView step = Profiler::Node(1);
    EXPECT_EQ(step.key, (6u << 28) + 21u);
    EXPECT_EQ(step.calls, 1u);
    EXPECT_EQ(step.totalTime, 250u);
    EXPECT_EQ(Profiler::Node(0).firstChild, 1);
    ASSERT_EQ(Profiler::StreamWordCount(), 9) << "three words for the frame, three per node";
    const int32_t* w = Profiler::StreamWords();
    const std::vector<int32_t> expected = {300, 250, 2,
                                           0, 0, (int32_t)(1u | 0xFFFF0000u),
                                           600021, 250, (int32_t)0xFFFFFFFFu};
    EXPECT_EQ(std::vector<int32_t>(w, w + 9), expected);
}

TEST(Profiler, SameCallUnderTwoParentsMakesTwoNodesAndOneReportLine) {
    ProfilerClock clock;
    TempDir dir;
    std::string file = dir.File("profile.txt");
    Profiler::Init(file.c_str(), 0, true);
    EXPECT_EQ(Profiler::StreamWordCount(), 0);
    Profiler::BeginFrame();
    Profiler::Push(PROFILE_MARKER, PROFILE_HANDLE_STEP);
    Profiler::Push(PROFILE_MARKER, PROFILE_PARTICLES);
    g_now += 100;
    Profiler::Pop();
    Profiler::Pop();
    Profiler::Push(PROFILE_MARKER, PROFILE_DRAW_ROOM);   // the stack is empty: a child of the root
    Profiler::Push(PROFILE_MARKER, PROFILE_PARTICLES);
    g_now += 50;
    Profiler::Pop();
    Profiler::Pop();
    Profiler::EndFrame();
    ASSERT_EQ(Profiler::NodeCount(), 5);
    EXPECT_EQ(Profiler::Node(0).firstChild, 1);
    EXPECT_EQ(Profiler::Node(1).nextSibling, 3) << "the draw marker is the root's second child";
    EXPECT_EQ(Profiler::Node(2).key, Profiler::Node(4).key);

    Profiler::Dump();
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string report = text.str();
    auto line = [](const char* format, auto... values) {
        char text[256];
        snprintf(text, sizeof text, format, values...);
        return std::string(text) + "\n";
    };
    EXPECT_NE(report.find(line("%-30s %d", "Frame Count:", 1)), std::string::npos) << report;
    EXPECT_NE(report.find(line("%-50s %-12s %-12s %s", "CALL", "MS/FRAME", "MS/CALL", "CALLS/FRAME")),
              std::string::npos)
        << report;
    // The particle update appears once with both parents' time and calls: 150 us over 2 calls.
    EXPECT_NE(report.find(line("%-50s %-12.3f %-12.3f %.3f", "[ParticleSystem_UpdateAll]", 0.15, 0.075, 2.0)),
              std::string::npos)
        << report;
    size_t first = report.find("[ParticleSystem_UpdateAll]");
    EXPECT_EQ(report.find("[ParticleSystem_UpdateAll]", first + 1), std::string::npos);
}

TEST(Profiler, UpdateBlock) {
    ProfilerClock clock;
    Profiler::Init(nullptr, 0, false);
    Profiler::SetEnabled(true);
    IBuffer reply(64, BUFFER_GROW, 1);
    // No frame counted yet: the block is one zero word.
    Profiler::WriteDebugData(&reply);
    EXPECT_EQ(Words(&reply), std::vector<int32_t>{0});

    // A frame with no pushes: only the root, whose count goes without node entries.
    Profiler::BeginFrame();
    g_now += 2000;
    Profiler::EndFrame();
    reply.Seek(BUFFER_SEEK_START, 0);
    Profiler::WriteDebugData(&reply);
    std::vector<int32_t> w = Words(&reply);
    ASSERT_EQ(w.size(), 9u);
    EXPECT_EQ(w[0], 1);
    float frameMs;
    memcpy(&frameMs, &w[1], 4);
    EXPECT_FLOAT_EQ(frameMs, 2.0f);
    EXPECT_EQ(w[4], 1) << "node count";
    EXPECT_EQ(w[5], 1) << "the stream follows";
    EXPECT_EQ(w[6], 2000);
    EXPECT_EQ(w[7], 0);
    EXPECT_EQ(w[8], 1);
    EXPECT_EQ(Profiler::FrameCount(), 0) << "the update starts the profile afresh";

    // Asked during a frame (from the debugger's thread), it carries only the zero word.
    Profiler::BeginFrame();
    reply.Seek(BUFFER_SEEK_START, 0);
    Profiler::WriteDebugData(&reply);
    EXPECT_EQ(reply.m_Position, 4);
    Profiler::EndFrame();
}

TEST(Profiler, PausedOrDisabledMeasuresNothing) {
    ProfilerClock clock;
    Profiler::Init(nullptr, 0, true);
    Profiler::BeginFrame();
    EXPECT_FALSE(g_ProfilingActive) << "off until the debugger or a dump switches it on";
    Profiler::SetEnabled(true);
    Profiler::SetPaused(true);
    Profiler::BeginFrame();
    EXPECT_FALSE(g_ProfilingActive);
    Profiler::SetPaused(false);
    Profiler::BeginFrame();
    EXPECT_TRUE(g_ProfilingActive);
    Debug_StartThread();   // a modal dialog pauses the profiler
    EXPECT_FALSE(g_ProfilingActive);
    Debug_StopThread();
}

TEST(TimingMarkers, FrameRateFromTheTotalMarker) {
    HeadlessDisplay display(320, 200);
    g_now = 5000;
    DebugOverlay_SetClock(FakeClock);
    int presented = DebugOverlay_PresentedFrames();
    TimingMarker_BeginFrame();
    g_now += 1000;
    TimingMarker_Push(0xFF00FF00u, "inner");
    g_now += 2000;
    TimingMarker_Pop();
    TimingMarker_Pop();   // ends "Total" early: the pass pops nothing then
    TimingMarker_Pop();   // an empty stack: nothing
    g_now += 5000;
    DebugOverlay_Draw();
    EXPECT_FLOAT_EQ(DebugOverlay_FrameRate(), 1000000.0f / 3000.0f);
    EXPECT_EQ(DebugOverlay_PresentedFrames(), presented + 1);
    EXPECT_FALSE(TimingMarker_FrameBegun());
    // A pass with no frame begun begins one: a frame of no time.
    DebugOverlay_Draw();
    EXPECT_EQ(DebugOverlay_FrameRate(), 0.0f);
    DebugOverlay_SetClock(nullptr);
}

// A bracketed scope marks the frame only while the timing bar is shown, and a bar shown or hidden
// inside the scope leaves the markers balanced: the frame's "Total" still spans the whole frame.
TEST(TimingMarkers, ScopesMarkWhileTheBarIsShownAndPopWhatTheyPushed) {
    HeadlessDisplay display(320, 200);
    DebugOverlay_SetClock(FakeClock);
    const int flags = g_Runner.debugFlags;
    for (int before : {0, (int)DEBUG_OVERLAY_FPS}) {
        DebugOverlay_Draw();   // ends any frame begun before
        g_Runner.debugFlags = before;
        g_now = 5000;
        {
            TimingMarkerScope scope(0xFF00FF00u, "inner");
            EXPECT_TRUE(TimingMarker_FrameBegun()) << "the first scope begins the frame";
            g_now += 1000;
            g_Runner.debugFlags = before ^ DEBUG_OVERLAY_FPS;
        }
        g_now += 2000;
        DebugOverlay_Draw();
        EXPECT_FLOAT_EQ(DebugOverlay_FrameRate(), 1000000.0f / 3000.0f) << "bar shown before: " << before;
    }
    g_Runner.debugFlags = flags;
    DebugOverlay_SetClock(nullptr);
}

TEST(DebugOverlay, TextMeasures) {
    HeadlessDisplay display;
    struct Case { float x, stop; };
    const Case tabs[] = {{70, 128}, {64, 64}, {0, 0}, {1, 64}};
    for (const Case& c : tabs) EXPECT_EQ(DebugOverlay_TabStop(c.x), c.stop) << c.x;
    int a = DebugOverlay_TextWidth("A", 1);
    EXPECT_GT(a, 0);
    EXPECT_EQ(DebugOverlay_TextWidth("AAAA", 2), 2 * a) << "the count limits the characters";
    EXPECT_EQ(DebugOverlay_TextWidth("A\xC8\xFF", 3), a) << "codes above 136 have no width";
    EXPECT_EQ(DebugOverlay_TextWidth("A\t", 9), a) << "a tab has no width of its own";
}

TEST(DebugOverlay, TapSequencesAndTheBannerButtons) {
    HeadlessDisplay display(200, 100);
    int saved = g_Runner.debugFlags;
    g_Runner.debugFlags = 0;
    // The first sequence: corners in the order top-left, top-right, bottom-left, bottom-right, and
    // again the first three.
    const float taps[][2] = {{5, 5}, {195, 5}, {5, 95}, {195, 95}, {5, 5}, {195, 5}, {5, 95}};
    for (const auto& t : taps) DebugOverlay_Click(t[0], t[1]);
    EXPECT_EQ(g_Runner.debugFlags, DEBUG_OVERLAY_BANNER);
    // A click at exactly W - 80 is not on "CLOSE".
    DebugOverlay_Click(120, 85);
    EXPECT_TRUE(g_Runner.debugFlags & DEBUG_OVERLAY_BANNER);
    DebugOverlay_Click(121, 85);
    EXPECT_EQ(g_Runner.debugFlags, 0);
    // A wrong tap starts the sequence again.
    for (const auto& t : taps) {
        DebugOverlay_Click(t[0], t[1]);
        if (&t == &taps[2]) DebugOverlay_Click(100, 50);
    }
    EXPECT_EQ(g_Runner.debugFlags, 0);
    g_Runner.debugFlags = DEBUG_OVERLAY_BANNER | DEBUG_OVERLAY_TOGGLES;
    DebugOverlay_Click(40, 20);
    EXPECT_EQ(g_Runner.debugFlags & DEBUG_OVERLAY_FPS, DEBUG_OVERLAY_FPS) << "the FPS toggle";
    DebugOverlay_Click(40, 40);
    EXPECT_EQ(g_Runner.debugFlags & DEBUG_OVERLAY_AUDIO, DEBUG_OVERLAY_AUDIO) << "the AUDIO toggle";
    g_Runner.debugFlags = saved;
}

TEST(DebugOverlay, DebugInOptionsDrawsTheTimingBarAndFrameRateLine) {
    GameHarness game({});
    datafile::GameDesc desc;
    desc.windowWidth = 320;
    desc.windowHeight = 240;
    datafile::RoomDesc room;
    room.name = "r";
    room.width = 320;
    room.height = 240;
    desc.rooms = {room};
    {
        std::string ini = game.DataPath();
        ini = ini.substr(0, ini.find_last_of('/') + 1) + "options.ini";
        std::ofstream out(ini);
        out << "[DEFAULT]\nDebug=1\n";
    }
    ASSERT_TRUE(game.Start(desc)) << game.Error();
    EXPECT_EQ(g_Runner.debugFlags, DEBUG_OVERLAY_FPS);
    RecordingDevice* device = RecordingDevice_Get();
    ASSERT_NE(device, nullptr);
    game.Step(2);
    EXPECT_GT(DebugOverlay_FrameRate(), 0.0f) << "fps_real is measured";
    device->SetRecording(true);
    device->ClearRecords();
    game.Step(1);

    // The bar: a quad per marker between y 10 and 20; "Total" (0xFF000080) starts at x 0.
    bool total = false, update = false, draw = false;
    const RecordedDraw* lines = nullptr;
    bool outline = false, text = false;
    for (const RecordedDraw& d : device->draws) {
        const VertexTextured* v = (const VertexTextured*)device->DrawVertices(d);
        if (d.topology == PRIMITIVE_TRIANGLESTRIP && d.vertexCount == 4 && v[1].y == 10 && v[0].y == 20 &&
            v[0].z == 0.5f) {
            if (v[0].colour == 0xFF000080u && v[0].x == 0) total = true;
            if (v[0].colour == 0xFF0000FFu) update = true;
            if (v[0].colour == 0xFF00FFFFu) draw = true;
        }
        if (d.topology == PRIMITIVE_LINELIST && d.vertexCount == 10) lines = &d;
        if (d.topology == PRIMITIVE_TRIANGLELIST && d.stride == 24)
            for (uint32_t i = 0; i < d.vertexCount; ++i) {
                if (v[i].colour == 0xFF000000u) outline = true;
                if (v[i].colour == 0xFFFFFFFFu && v[i].y < 30) text = true;
            }
    }
    EXPECT_TRUE(total);
    EXPECT_TRUE(update);
    EXPECT_TRUE(draw);
    ASSERT_NE(lines, nullptr) << "the five tick lines";
    const VertexTextured* v = (const VertexTextured*)device->DrawVertices(*lines);
    for (int k = 0; k <= 4; ++k) {
        EXPECT_EQ(v[2 * k].x, (float)(k * 80)) << k;
        EXPECT_EQ(v[2 * k].y, 8.0f);
        EXPECT_EQ(v[2 * k + 1].y, 20.0f);
        EXPECT_EQ(v[2 * k].colour, 0xFFFFFFFFu);
    }
    EXPECT_TRUE(outline) << "the frame-rate line's black outline";
    EXPECT_TRUE(text) << "the frame-rate line in white";
    device->SetRecording(false);
    game.Finish();
}

TEST(Profiler, ProfileDumpOfARunningGame) {
    TempDir dir;
    std::string file = dir.File("profile.txt");
    GameHarness game({});
    datafile::GameDesc desc;
    datafile::RoomDesc room;
    room.name = "r";
    desc.rooms = {room};
    ASSERT_TRUE(game.Start(desc, {"-profiledump", file, "0"})) << game.Error();
    EXPECT_TRUE(Profiler::IsInitialised()) << "the game data enables the debugger";
    game.Step(3);
    EXPECT_EQ(Profiler::FrameCount(), 3);
    game.Finish();
    // The report is written when the game ends.
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string report = text.str();
    EXPECT_EQ(report.find(game.DataPath() + " (Win32)\n\n"), 0u) << report;
    for (const char* marker : {"[DoAStep]", "[HandleStep]", "[DrawRoom]", "[SoundTick]"})
        EXPECT_NE(report.find(marker), std::string::npos) << marker << "\n" << report;
}

TEST(DebugOverlay, ClicksOnTheWindowReachTheTapSequence) {
    GameHarness game({});
    datafile::GameDesc desc;
    desc.windowWidth = 200;
    desc.windowHeight = 100;
    datafile::RoomDesc room;
    room.name = "r";
    room.width = 400;   // overlay pixels are room pixels: twice the window's
    room.height = 200;
    desc.rooms = {room};
    ASSERT_TRUE(game.Start(desc)) << game.Error();
    g_Runner.debugFlags = 0;
    game.Step(1);   // the first frame drops what came before it
    int renderW = 0, renderH = 0;
    GR_GetRenderSize(&renderW, &renderH);
    ASSERT_GT(renderW, 0);
    // Window positions that land in the grid's corner cells once scaled to room pixels.
    auto click = [&](int column, int row) {
        int x = (column * renderW / 10 + 2) * 200 / 400, y = (row * renderH / 10 + 2) * 100 / 200;
        game.MouseMove(x, y);
        game.MouseDown(1);
        game.MouseUp(1);
        game.Step(1);
    };
    click(5, 5);   // a click off every tap starts the sequence afresh, whatever came before
    const int taps[][2] = {{0, 0}, {9, 0}, {0, 9}, {9, 9}, {0, 0}, {9, 0}, {0, 9}};
    for (int i = 0; i < 6; ++i) click(taps[i][0], taps[i][1]);
    EXPECT_FALSE(g_Runner.debugFlags & DEBUG_OVERLAY_BANNER);
    click(taps[6][0], taps[6][1]);
    EXPECT_TRUE(g_Runner.debugFlags & DEBUG_OVERLAY_BANNER);
    game.Finish();
}
