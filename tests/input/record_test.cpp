// Input recording and playback: frames of the step state written every frame and replayed in
// place of the window's input.
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

#include "harness/input_file.h"
#include "input_test_support.h"

using namespace input_test;

namespace {

std::vector<uint8_t> Frame(const IO_StepInput& s) {
    std::vector<uint8_t> bytes(IO_RECORD_FRAME_SIZE);
    IO_EncodeFrame(s, bytes.data());
    return bytes;
}

long FileSize(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (long)st.st_size : -1;
}

using Pointer = std::pair<double, double>;
Pointer DesktopPointer() { return {Real("display_mouse_get_x"), Real("display_mouse_get_y")}; }

// Three frames of varied input, recorded; the step state of each frame is kept, and where the
// game saw the desktop pointer in each when `desktop` is given.
std::vector<std::vector<uint8_t>> Record(const std::string& file, std::vector<std::string> args = {},
                                         std::vector<Pointer>* desktop = nullptr) {
    std::vector<std::vector<uint8_t>> frames;
    GameHarness h{std::vector<CodeScriptEntry>{}};
    args.insert(args.begin(), {"-record", file});
    EXPECT_TRUE(h.Start(Game({Object("o")}, {At(0, 0, 0)}), args)) << h.Error();
    auto keep = [&] {
        frames.push_back(Frame(IO_GetStepInput()));
        if (desktop) desktop->push_back(DesktopPointer());
    };
    h.Step(1);
    keep();
    h.KeyDown('W');
    h.MouseMove(12, 34);
    h.Type("hi");
    h.Step(1);
    keep();
    h.KeyUp('W');
    h.MouseDown(1);
    h.MouseMove(56, 78);
    h.Wheel(-1);
    h.Step(1);
    keep();
    return frames;
}

TEST(InputRecording, ThreeFramesPlayBackFieldForField) {
    TempDir dir;
    std::string file = dir.File("run.rec");
    std::vector<Pointer> desktop;
    std::vector<std::vector<uint8_t>> recorded = Record(file, {}, &desktop);
    EXPECT_EQ(FileSize(file), 3 * IO_RECORD_FRAME_SIZE);
    EXPECT_EQ(FileSize(file), 15258);
    ASSERT_NE(desktop[1], desktop[2]) << "the recorded pointer moved";

    GameHarness h{std::vector<CodeScriptEntry>{}};
    ASSERT_TRUE(h.Start(Game({Object("o")}, {At(0, 0, 0)}), {"-playback", file})) << h.Error();
    for (size_t f = 0; f < recorded.size(); ++f) {
        // What the player does meanwhile does not reach a replayed frame.
        h.KeyDown('Z');
        h.MouseMove(400 + (int)f, 400);
        h.Step(1);
        EXPECT_EQ(Frame(IO_GetStepInput()), recorded[f]) << "frame " << f;
        // The desktop pointer too is the recording's, not where the player's is now.
        EXPECT_EQ(DesktopPointer(), desktop[f]) << "frame " << f;
    }
    EXPECT_EQ(Real("keyboard_check", {'Z'}), 0);
    EXPECT_EQ(std::string(Var(BV_keyboard_string).Text()), "hi");
    // Past the end the held state stays as the last frame left it and nothing new comes.
    h.Step(1);
    EXPECT_EQ(Real("mouse_wheel_down"), 0);
    EXPECT_EQ(Real("mouse_check_button", {1}), 1);
    EXPECT_EQ(Real("mouse_check_button_pressed", {1}), 0);
}

TEST(InputRecording, TheLastOptionNamesTheFileAndPlaybackWins) {
    TempDir dir;
    std::string a = dir.File("a.rec"), b = dir.File("b.rec");
    std::vector<std::vector<uint8_t>> recorded = Record(b);
    {
        GameHarness h{std::vector<CodeScriptEntry>{}};
        ASSERT_TRUE(h.Start(Game({Object("o")}, {At(0, 0, 0)}), {"-record", a, "-playback", b})) << h.Error();
        h.Step(2);
        EXPECT_EQ(Frame(IO_GetStepInput()), recorded[1]) << "plays b back";
        EXPECT_FALSE(IO_Recording());
    }
    EXPECT_EQ(FileSize(a), -1) << "and records nothing";
    {
        GameHarness h{std::vector<CodeScriptEntry>{}};
        ASSERT_TRUE(h.Start(Game({Object("o")}, {At(0, 0, 0)}), {"-playback", b, "-record", a})) << h.Error();
        EXPECT_TRUE(IO_PlayingBack()) << "a, the last name, is played back";
        h.KeyDown('Q');
        h.Step(1);
        EXPECT_EQ(Real("keyboard_check", {'Q'}), 0) << "a missing playback file lets no input through";
    }
    EXPECT_EQ(FileSize(a), -1);
}

TEST(InputRecording, ARecordingStartsAfresh) {
    TempDir dir;
    std::string file = dir.File("run.rec");
    std::ofstream(file) << std::string(100000, 'x');
    Record(file);
    EXPECT_EQ(FileSize(file), 3 * IO_RECORD_FRAME_SIZE);
}

TEST(InputRecording, AFrameFromAFileIsReadSafely) {
    std::vector<uint8_t> bytes(IO_RECORD_FRAME_SIZE, 0x41);
    IO_StepInput s{};
    EXPECT_FALSE(IO_DecodeFrame(bytes.data(), IO_RECORD_FRAME_SIZE - 1, &s)) << "a partial frame is no frame";
    ASSERT_TRUE(IO_DecodeFrame(bytes.data(), (int64_t)bytes.size(), &s));
    EXPECT_EQ(s.keyboardString[IO_STRING_UNITS - 1], 0u) << "the string ends inside its array";
    EXPECT_EQ(s.keyboardString[0], 0x41414141u);
    EXPECT_EQ(s.windowMouseY, 0x41414141);
    // The encoding reads back as it was.
    std::vector<uint8_t> again(IO_RECORD_FRAME_SIZE);
    IO_EncodeFrame(s, again.data());
    IO_StepInput t{};
    ASSERT_TRUE(IO_DecodeFrame(again.data(), (int64_t)again.size(), &t));
    EXPECT_EQ(Frame(t), again);
}

TEST(InputRecording, APartialFrameAtTheEndIsNotPlayed) {
    TempDir dir;
    std::string file = dir.File("run.rec");
    std::vector<std::vector<uint8_t>> recorded = Record(file);
    std::vector<uint8_t> cut = recorded[0];
    cut.insert(cut.end(), recorded[1].begin(), recorded[1].end());
    cut.insert(cut.end(), recorded[2].begin(), recorded[2].begin() + 100);
    std::ofstream(file, std::ios::binary).write((const char*)cut.data(), (std::streamsize)cut.size());
    GameHarness h{std::vector<CodeScriptEntry>{}};
    ASSERT_TRUE(h.Start(Game({Object("o")}, {At(0, 0, 0)}), {"-playback", file})) << h.Error();
    h.Step(3);
    EXPECT_EQ(Real("keyboard_check", {'W'}), 1) << "the held state of the last whole frame";
    EXPECT_EQ(std::string(Var(BV_keyboard_string).Text()), "hi");
    EXPECT_EQ(Real("mouse_check_button", {1}), 0);
}

// The harness opens the same recorder between two frames of a running game: the file holds the
// frames from the next one on, kept compressed it comes back byte for byte, and played back from
// a later frame of another run it gives those frames again, while the window's input is held off.
TEST(InputRecording, ARecordingOpenedBetweenFramesStartsAtTheNextFrame) {
    TempDir dir;
    std::string file = dir.File("run.rec"), packed = dir.File("run.rec.gz"), unpacked = dir.File("again.rec");
    std::vector<std::vector<uint8_t>> recorded;
    {
        GameHarness h{std::vector<CodeScriptEntry>{}};
        ASSERT_TRUE(h.Start(Game({Object("o")}, {At(0, 0, 0)}))) << h.Error();
        h.KeyDown('A');
        h.Step(3);
        ASSERT_TRUE(input_file::Record(file));
        h.KeyUp('A');
        h.KeyDown('W');
        h.Step(1);
        recorded.push_back(Frame(IO_GetStepInput()));
        h.KeyUp('W');
        h.MouseDown(1);
        h.Step(1);
        recorded.push_back(Frame(IO_GetStepInput()));
        input_file::Stop();
        EXPECT_FALSE(IO_Recording());
        h.Step(1);
    }
    EXPECT_EQ(input_file::Frames(file), 2) << "only the frames while it was open";
    ASSERT_TRUE(input_file::Compress(file, packed));
    EXPECT_LT(FileSize(packed), FileSize(file) / 20) << "frames that are mostly the same pack small";
    ASSERT_TRUE(input_file::Uncompress(packed, unpacked));
    std::ifstream a(file, std::ios::binary), b(unpacked, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}), std::string(std::istreambuf_iterator<char>(b), {}));
    EXPECT_FALSE(input_file::Uncompress(dir.File("missing.gz"), dir.File("out.rec")));
    EXPECT_EQ(FileSize(dir.File("out.rec")), -1) << "no file is left half written";
    EXPECT_EQ(FileSize(dir.File("out.rec.part")), -1);

    GameHarness h{std::vector<CodeScriptEntry>{}};
    ASSERT_TRUE(h.Start(Game({Object("o")}, {At(0, 0, 0)}))) << h.Error();
    h.Step(5);
    ASSERT_TRUE(input_file::PlayBack(unpacked));
    for (size_t f = 0; f < recorded.size(); ++f) {
        h.KeyDown('Z');
        h.Step(1);
        EXPECT_EQ(Frame(IO_GetStepInput()), recorded[f]) << "frame " << f;
    }
    EXPECT_EQ(Real("keyboard_check", {'Z'}), 0);
    input_file::Stop();
    h.Step(1);
    EXPECT_EQ(Real("keyboard_check", {'Z'}), 1) << "the window's input again once the playback is closed";
}

}  // namespace
