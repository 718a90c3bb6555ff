// Runs a game in the test process, windowless: the build's own data.win with the game's compiled
// code, or a small game a test writes with the data-file writer. Frames are stepped one by one,
// and variables are read back through the names the game code uses.
//
// While a game runs, a runtime error fails the test with its report, and so does (at Finish) any
// report made without raising (show_error, a missing sprite drawn), fatal or not, unless the test
// announced it with ExpectError; an announced error that never comes fails the test too. A test
// that takes the errors itself (an error hook in place before the start) keeps them.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "game_writer.h"
#include "script/code.h"
#include "script/error_hook.h"
#include "script/facade.h"

// A temporary folder removed with its contents when the object goes.
struct TempDir {
    std::string path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string File(const std::string& name) const { return path + "/" + name; }
};

class GameHarness {
public:
    // The game itself: its compiled code (Game_LinkCode). Start() runs the build's data.win;
    // Start(game) runs a small game of the test's own against the game's code. A program that
    // runs the game links test_harness_game.
    GameHarness();
    // A small game with a compiled function table of the test's own (rows are code indexes).
    explicit GameHarness(std::vector<CodeScriptEntry> scripts);
    GameHarness(std::initializer_list<CodeScriptEntry> scripts)
        : GameHarness(std::vector<CodeScriptEntry>(scripts)) {}
    // The same with user variables of the test's own (slots in the order given), for code that
    // reaches variables by name.
    GameHarness(std::vector<CodeScriptEntry> scripts, std::vector<std::string> userVariables);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // The link function of the game's compiled code, for a test that runs the runner's own loop.
    CodeLinkFunction Link() const { return link_; }
    // Row of a compiled function by name (-1 when absent).
    int Row(const std::string& name) const;
    // Binds every "tsl_Object_<name>_<Event>_<n>" row to the objects of the description.
    void BindEvents(datafile::GameDesc& game) const;
    // Starts the build's data.win where it lies, with the save area in a temporary folder; false
    // (with Error()) when the load fails. Only for the game itself.
    bool Start(std::vector<std::string> extraArgs = {});
    // The same from a folder of the harness's own that holds a copy of data.win (the runner
    // takes the folder of the file itself, not of a link to it), its neighbours the game reads
    // (audio groups, fonts, localisation) and an options.ini with the text given: the player's
    // settings beside the data file.
    bool StartWithOptionsIni(const std::string& optionsIni, std::vector<std::string> extraArgs = {});
    // Writes the game and starts it; false (with Error()) when the load fails.
    bool Start(datafile::GameDesc game, std::vector<std::string> extraArgs = {});
    // Runs frames until the game stops or n frames have run; returns the frames run.
    int Step(int frames);
    // Runs `fn` before each frame from now until the game ends (nullptr: nothing), as test code
    // between frames: a peer test sends its frame's stamp there.
    void BeforeEachFrame(std::function<void()> fn) { beforeFrame_ = std::move(fn); }
    // Runs `fn` after the first frame of every visit to room `room` from now until the game ends
    // (nullptr: nothing), as test code that sets a room up the same way on every visit.
    void AfterEnteringRoom(int room, std::function<void()> fn) {
        enteredRoom_ = room;
        afterEntering_ = std::move(fn);
        roomBefore_ = -1;
    }
    // Runs frames until the game is in room `room`, at most maxFrames; whether it is there.
    bool StepToRoom(int room, int maxFrames);
    bool Running() const;
    // Waits until every audio group of the game has loaded (false after a minute), stepping a frame
    // only when a group's thread is done and the next frame's audio update takes it in. The sound
    // controller loads the groups on threads of their own: a test that counts the sounds the game
    // plays waits first, as a sound of a group still loading is refused. Only for a game whose
    // sound controller has asked for its groups: a group nobody asked for is never waited in.
    bool WaitForAudioGroups();
    // Games draw into the recording device unless a test asks for the real window and device.
    void UseWindow(bool on) { useWindow_ = on; }
    // Seed mode, so that two runs with the same seed and the same input are the same game; call
    // before Start. The game begins with random seed n, and every randomize takes its seed from a
    // second generator started from n. The game's clock is the harness's: 0 µs and SeedDate at the
    // start, one frame (1,000,000 / the frame rate the step runs at) more at every step.
    void Seed(uint32_t n);
    // In seed mode, starts the random numbers afresh while the game runs, as the start does: the
    // game's generator at seed n, randomize's seeds from a generator started from n. A test that
    // makes many trials in one game begins each with it, so that a trial's random numbers (a
    // crash's debris, which the wheels meet) do not hang on how many draws the trials before made.
    void Reseed(uint32_t n);
    // In seed mode, moves the clock on at each step by a frame of a machine that draws `rate`
    // frames a second, whatever the game's speed (0: the game's speed again): a loaded machine,
    // whose steps come late, as the game's time-of-day readings see it.
    void ClockFrameRate(double rate) { clockRate_ = rate; }
    // In seed mode the game's sound is mixed in the steps, a frame's samples at each by the seed
    // clock, and audio groups load inside the frame that asks: when a sound ends, which the game
    // reads through audio_is_playing (and draws random numbers on), is then a matter of frames and
    // not of how fast a busy machine ran them. Benchmarks, which time the main thread alone, turn
    // it off for the whole process and keep the device's own thread.
    static void MixAudioInSteps(bool on);
    static constexpr int64_t SeedDate = 1718452800;   // 15 June 2024, 12:00:00 UTC
    // A compiled script of the test's own, added to the game's script table when it starts, after
    // the game's own scripts (no game script number moves); call before Start. Its index, once the
    // game has started, comes from ScriptIndex (-1 when absent). A call body (callBody) is one
    // that a remote call may run, as a block row marked as a body is.
    void AddScript(const std::string& name, ScriptFunction script, bool callBody = false);
    int ScriptIndex(const std::string& name) const;
    // Ends the game; reports announced errors that never came.
    void Finish();
    const std::string& Error() const { return error_; }
    // The first runtime error or report nobody announced since the start, its message and report
    // ("" when none): a benchmark, which has no test to fail, fails on it itself.
    const std::string& Unannounced() const { return unannounced1st_; }
    std::string DataPath() const;
    // Where the game writes its files while it runs (the save area), "" before Start() or when the
    // test made its own.
    const std::string& SaveArea() const { return saveArea_; }
    // The harness's own temporary folder (the save area, a written game, copies of data.win),
    // removed with everything in it when the harness goes.
    const std::string& Folder() const { return dir_.path; }

    // Announces a runtime error or report the test expects, by its message; announced ones are
    // expected in the order they are announced. An announced error is taken as handled: the game
    // goes on. An announced report is left as the runtime made it (error_last, error_occurred, the
    // printed line), for the test to read afterwards; a fatal one still ends the game.
    void ExpectError(std::string message);

    // Input as a player gives it: keys, text, the mouse and focus reach the game at the next frame's
    // message pump (the first frame of a game drops what came before it). Virtual-key codes; the
    // side codes of Shift, Control and Alt (160 to 165) are accepted.
    void KeyDown(int key, bool repeat = false);
    void KeyUp(int key);
    // Down and up before the next frame.
    void KeyTap(int key);
    void Type(const std::string& utf8);
    // The mouse moved to (x, y) of the window, on the desktop as in the window.
    void MouseMove(int x, int y);
    // A mouse resting at (x, y) of the window that the window system has not reported yet, as one
    // lies where the window opens (given before Start, it rests there since the start).
    void MouseRestsAt(int x, int y);
    // The window system's word, frames after the window opened under it, of where that resting
    // mouse lies: the window's mouse place changes, the mouse did not move.
    void MouseReported(int x, int y);
    void MouseDown(int button);
    void MouseUp(int button);
    void Wheel(int delta);
    void Focus(bool gained);
    // The answer the next dialog takes: confirm is OK, Yes or Abort.
    void AnswerDialog(bool confirm, const std::string& text = "", const std::string& password = "");
    // Pads: a game controller (buttons and axes in SDL's controller order) or a joystick; -1 when
    // the pad subsystem is not up or SCRIVLET_TEST_NO_PADS withholds them. They are seen at the
    // next frame.
    int AttachController(const char* name = "Test Controller");
    int AttachJoystick(uint16_t vendor, uint16_t product, const char* name, int axes, int buttons, int hats);
    void PadButton(int pad, int button, bool down);
    void PadAxis(int pad, int axis, int value);
    void PadHat(int pad, int hat, int bits);
    void DetachPad(int pad);

    // Variables, read as game code reads them (a failed read is a runtime error).
    tsl::Value Global(tsl::GlobalId var) const;
    tsl::Value Global(tsl::GlobalReadOnlyId var) const;
    // The variable of the first instance of an object, or of the instance with that id.
    tsl::Value Get(tsl::ObjectId object, tsl::VarId var) const;
    tsl::Value Get(int32_t instanceId, tsl::VarId var) const;
    tsl::Value Get(const tsl::Value& instanceId, tsl::VarId var) const { return Get(tsl::IndexOf(instanceId), var); }

private:
    static void OnError(const char* message, const char* report);
    // Reports made without raising (show_error, the runtime's own reports): announced ones are
    // taken (a fatal one still ends the game as it would in play); any other fails the test at
    // Finish, a fatal one too: it ends the game, which a test reading state set before would miss.
    static void OnReport(const char* message, const char* report, bool fatal);
    bool Begin(const std::string& dataPath, std::vector<std::string> extraArgs);
    void AdvanceClock();
    void RestoreSeams();
    void CheckExpectedErrors();

    TempDir dir_;
    std::string error_;
    std::string dataPath_;
    std::string saveArea_;
    std::string savedXdg_;
    bool hadXdg_ = false;
    bool started_ = false;
    bool useWindow_ = false;
    bool ownGame_ = false;
    bool seeded_ = false;
    double clockRate_ = 0;
    bool steppedAudio_ = false;
    uint32_t seed_ = 0;
    CodeLinkFunction link_ = nullptr;
    std::deque<std::string> expected_;
    std::vector<std::string> unannounced_;
    std::string unannounced1st_;
    // An unannounced report ended the game: what follows it in the frame is not shown either.
    bool endedByReport_ = false;
    std::deque<std::string> extraNames_;
    std::deque<CodeScriptEntry> extraScripts_;
    std::vector<int> extraIndexes_;
    std::deque<bool> extraBodies_;
    // The game's own harness tells the game which added scripts are call bodies.
    void (*markBodies_)(const GameHarness&) = nullptr;
    static void MarkGameBodies(const GameHarness& harness);
    std::function<void()> beforeFrame_;
    std::function<void()> afterEntering_;
    int enteredRoom_ = -1, roomBefore_ = -1;
    RuntimeErrorHook previousHook_ = nullptr;
    RuntimeReportHook previousReportHook_ = nullptr;
};
