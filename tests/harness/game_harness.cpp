#include "harness/game_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

#include "assets/layers.h"
#include "audio/audio.h"
#include "audio/audio_device.h"
#include "audio/audio_internal.h"
#include "audio/mixer.h"
#include "core/random.h"
#include "core/room.h"
#include "core/run.h"
#include "core/runner.h"
#include "core/runtime_error.h"
#include "core/timing.h"
#include "data/save_area.h"
#include "data_writer.h"
#include "harness/peer_clock.h"
#include "harness/wait.h"
#include "script/scripts.h"
#include "platform/input_inject.h"
#include "platform/window.h"

namespace {
std::vector<CodeScriptEntry> g_scripts;
std::vector<std::string> g_variableNames;
std::vector<CodeVariableEntry> g_variableEntries;
std::vector<CodeVariableEntry*> g_variables{nullptr};
GameHarness* g_running = nullptr;

// Seed mode's clock: the time at the last change of frame rate plus whole frames since, each
// computed from the step count so that no rounding piles up (30 steps at 30 are one second).
struct SeedClock {
    int64_t base = 0;
    int64_t frames = 0;
    double rate = 0;
    int64_t now = 0;
} g_clock;

int64_t SeedClockNow() { return g_clock.now; }

bool g_mixAudioInSteps = true;

// Seed mode's output device: no thread of its own; the harness mixes up to the seed clock after
// each step, from the clock's reading when the device opened.
struct SteppedDevice;
SteppedDevice* g_steppedDevice = nullptr;

struct SteppedDevice : ALCdevice_struct {
    SteppedDevice() {
        format = AL_FORMAT_STEREO16;
        frequency = 48000;
        aluInitPanning(this);
        base_ = g_clock.now;
        g_steppedDevice = this;
    }
    ~SteppedDevice() override {
        if (g_steppedDevice == this) g_steppedDevice = nullptr;
    }
    void MixTo(int64_t now) {
        const int64_t due = (now - base_) * frequency / 1000000;
        while (mixed_ < due) {
            const int32_t n = (int32_t)std::min<int64_t>(due - mixed_, 4096);
            buffer_.resize((size_t)n * (size_t)aluFormatChannels(format));
            aluMixData(this, buffer_.data(), n);
            aluUpdateSources(this, n);
            framesMixed.fetch_add((uint64_t)n);
            mixed_ += n;
        }
    }

private:
    int64_t base_ = 0;
    int64_t mixed_ = 0;
    std::vector<int16_t> buffer_;
};

ALCdevice_struct* MakeSteppedDevice() { return new SteppedDevice(); }

// The generator randomize draws its seeds from in seed mode (splitmix64).
uint64_t g_seedState = 0;

uint32_t NextRandomizeSeed() {
    uint64_t z = (g_seedState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return (uint32_t)((z ^ (z >> 31)) >> 32);
}

// The frame rate the next main step runs at: the game speed (60 when it is measured, as the step
// then does not pace), or the room speed in version-1 games.
double StepFrameRate() {
    if (g_Version2) return g_GameSpeed.fps > 0 ? g_GameSpeed.fps : 60;
    return Run_Room ? std::max(1, Run_Room->speed) : 60;
}

int64_t FramesToMicros(int64_t frames, double rate) {
    if (rate == std::floor(rate)) return frames * 1000000 / (int64_t)rate;
    return (int64_t)((double)frames * 1000000.0 / rate);
}

// XDG_DATA_HOME as the program found it: a test that set its own since keeps it, any other start
// gets a save area of its own, wherever the caller's environment points.
const std::string g_callerXdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
const bool g_callerHadXdg = getenv("XDG_DATA_HOME") != nullptr;

void LinkTestGame(CompiledCodeTables* t) {
    static CodeBuiltinEntry* noBuiltins[] = {nullptr};
    t->functionCount = (int32_t)g_scripts.size();
    t->scripts = g_scripts.data();
    // The loader rewrites the entries' ids: each link starts from the slots again.
    for (size_t i = 0; i < g_variableEntries.size(); ++i) g_variableEntries[i].id = (int32_t)i;
    t->globalVariableCount = t->instanceVariableCount = (int32_t)g_variableEntries.size();
    t->variables = g_variables.data();
    t->builtins = noBuiltins;
    t->stackTraceTop = &StackTrace_Top;
}
}  // namespace

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "scrivlet-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    path = mkdtemp(buf.data()) ? buf.data() : "";
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
}

GameHarness::GameHarness(std::vector<CodeScriptEntry> scripts) : GameHarness(std::move(scripts), {}) {}

GameHarness::GameHarness(std::vector<CodeScriptEntry> scripts, std::vector<std::string> userVariables)
    : link_(LinkTestGame) {
    g_scripts = std::move(scripts);
    g_variableNames = std::move(userVariables);
    g_variableEntries.clear();
    for (const std::string& name : g_variableNames) g_variableEntries.push_back({name.c_str(), 0});
    g_variables.clear();
    for (CodeVariableEntry& e : g_variableEntries) g_variables.push_back(&e);
    g_variables.push_back(nullptr);
}

GameHarness::~GameHarness() { Finish(); }

int GameHarness::Row(const std::string& name) const {
    CompiledCodeTables tables{};
    link_(&tables);
    for (int32_t i = 0; i < tables.functionCount; ++i)
        if (tables.scripts[i].name && name == tables.scripts[i].name) return (int)i;
    return -1;
}

void GameHarness::BindEvents(datafile::GameDesc& game) const {
    static const std::map<std::string, int> types = {
        {"Create", 0}, {"Destroy", 1}, {"Alarm", 2}, {"Step", 3}, {"Collision", 4}, {"Keyboard", 5},
        {"Mouse", 6}, {"Other", 7}, {"Draw", 8}, {"KeyPress", 9}, {"KeyRelease", 10}, {"CleanUp", 12},
        {"Gesture", 13}, {"PreCreate", 14}};
    CompiledCodeTables tables{};
    link_(&tables);
    for (int32_t row = 0; row < tables.functionCount; ++row) {
        std::string name = tables.scripts[row].name ? tables.scripts[row].name : "";
        for (auto& obj : game.objects) {
            std::string prefix = "tsl_Object_" + obj.name + "_";
            if (name.rfind(prefix, 0) != 0) continue;
            std::string rest = name.substr(prefix.size());
            size_t cut = rest.find('_');
            auto it = types.find(rest.substr(0, cut));
            if (cut == std::string::npos || it == types.end()) continue;
            obj.events.push_back({it->second, std::stoi(rest.substr(cut + 1)), (int)row});
        }
    }
}

void GameHarness::AddScript(const std::string& name, ScriptFunction script, bool callBody) {
    extraBodies_.push_back(callBody);
    extraNames_.push_back(name);
    extraScripts_.push_back({extraNames_.back().c_str(), script, nullptr});
}

int GameHarness::ScriptIndex(const std::string& name) const {
    for (size_t i = 0; i < extraScripts_.size() && i < extraIndexes_.size(); ++i)
        if (name == extraScripts_[i].name) return extraIndexes_[i];
    return -1;
}

void GameHarness::MixAudioInSteps(bool on) { g_mixAudioInSteps = on; }

void GameHarness::Seed(uint32_t n) {
    seeded_ = true;
    seed_ = n;
}

void GameHarness::Reseed(uint32_t n) {
    if (!seeded_) return;
    g_seedState = n;
    Random_SetSeed(n);
}

void GameHarness::AdvanceClock() {
    double rate = clockRate_ > 0 ? clockRate_ : StepFrameRate();
    if (rate != g_clock.rate) {
        g_clock.base = g_clock.now;
        g_clock.frames = 0;
        g_clock.rate = rate;
    }
    ++g_clock.frames;
    g_clock.now = g_clock.base + FramesToMicros(g_clock.frames, rate);
}

void GameHarness::RestoreSeams() {
    if (!seeded_) return;
    Random_SetSeedSource(nullptr);
    Timing_SetGameClock(nullptr, 0);
    if (steppedAudio_) {
        steppedAudio_ = false;
        Playback_SetMaker(nullptr);
        Audio_SetClock(nullptr);
        AudioGroup_SetThreadless(false);
        OggPlayer_SetThreadless(false);
    }
}

std::string GameHarness::DataPath() const { return dataPath_.empty() ? dir_.File("data.win") : dataPath_; }

bool GameHarness::Start(datafile::GameDesc game, std::vector<std::string> extraArgs) {
    datafile::AssignInstanceIds(game);
    if (!datafile::WriteFileAtomic(dir_.File("data.win"), datafile::WriteGame(game), &error_)) return false;
    // Audio groups above 0 live in files of their own beside the data file.
    if (!datafile::WriteAudioGroupFiles(game.sounds, game.audioGroups, dir_.path, &error_)) return false;
    // So do streamed sounds' Ogg files.
    if (!datafile::WriteStreamFiles(game.sounds, dir_.path, &error_)) return false;
    return Begin(dir_.File("data.win"), std::move(extraArgs));
}

bool GameHarness::Begin(const std::string& dataPath, std::vector<std::string> extraArgs) {
    // The game writes into a save area of the test's own, never the player's nor one another run
    // shares: the harness's, or one the test set itself.
    const char* xdg = getenv("XDG_DATA_HOME");
    const bool testsOwn = xdg && (!g_callerHadXdg || g_callerXdg != xdg);
    if (!testsOwn) {
        saveArea_ = dir_.File("save");
        if (xdg) {
            savedXdg_ = xdg;
            hadXdg_ = true;
        }
        setenv("XDG_DATA_HOME", saveArea_.c_str(), 1);
        LoadSave_Init();
    }
    Code_SetLinkFunction(link_);
    std::vector<std::string> tokens = {"-game", dataPath};
    tokens.insert(tokens.end(), extraArgs.begin(), extraArgs.end());
    g_FrameLimiting = false;
    Runner_SetWindowless(!useWindow_);
    if (seeded_) {
        g_seedState = seed_;
        const RandomSeedSource source{seed_, &NextRandomizeSeed};
        Random_SetSeedSource(&source);
        g_clock = SeedClock{};
        Timing_SetGameClock(&SeedClockNow, SeedDate);
        if (g_mixAudioInSteps) {
            steppedAudio_ = true;
            Playback_SetMaker(&MakeSteppedDevice);
            Audio_SetClock(&SeedClockNow);
            AudioGroup_SetThreadless(true);
            OggPlayer_SetThreadless(true);
        }
    }
    // A test that takes the errors itself (a capture made before the start) stays in charge.
    previousHook_ = Runtime_ErrorHook;
    if (!previousHook_) Runtime_ErrorHook = &GameHarness::OnError;
    previousReportHook_ = RuntimeError_ReportHook;
    if (!previousHook_ && !previousReportHook_) RuntimeError_ReportHook = &GameHarness::OnReport;
    g_running = this;
    unannounced1st_.clear();
    endedByReport_ = false;
    // A program name comes first, as on a real command line.
    started_ = Runner_BeginRun(Platform_GetExecutablePath().c_str(), tokens, &error_);
    if (started_) {
        extraIndexes_.clear();
        for (const CodeScriptEntry& e : extraScripts_) extraIndexes_.push_back(Script_AppendCompiled(e.name, &e));
        if (markBodies_) markBodies_(*this);
    }
    if (!started_) {
        RestoreSeams();
        if (Runtime_ErrorHook == &GameHarness::OnError) Runtime_ErrorHook = previousHook_;
        if (RuntimeError_ReportHook == &GameHarness::OnReport) RuntimeError_ReportHook = previousReportHook_;
        g_running = nullptr;
    }
    return started_;
}

int GameHarness::Step(int frames) {
    int run = 0;
    while (run < frames && Run_Running) {
        if (seeded_) AdvanceClock();
        // The sound plays on through the frame's time before the step looks at it, as the device's
        // thread would have played it meanwhile: what ended is over when the game asks.
        if (steppedAudio_ && g_steppedDevice) {
            OggPlayer_RunPasses();
            g_steppedDevice->MixTo(g_clock.now);
        }
        harness::PeerClock* clock = harness::PeerClock::Current();
        if (beforeFrame_) beforeFrame_();
        if (clock) clock->FrameBegins();
        Run_MainStep();
        if (clock) clock->Tick();
        if (afterEntering_ && Run_Running && Run_RoomIndex == enteredRoom_ && roomBefore_ != enteredRoom_) afterEntering_();
        roomBefore_ = Run_RoomIndex;
        ++run;
    }
    return run;
}

bool GameHarness::StepToRoom(int room, int maxFrames) {
    for (int k = 0; k < maxFrames && Run_RoomIndex != room && Run_Running; ++k) Step(1);
    return Run_RoomIndex == room;
}

bool GameHarness::Running() const { return Run_Running; }

bool GameHarness::WaitForAudioGroups() {
    auto loaded = [] {
        for (int32_t g = 1; g < AudioGroup_Count(); ++g)
            if (!AudioGroup_IsLoaded(g)) return false;
        return true;
    };
    auto step = [this] {
        bool prepared = true;
        for (int32_t g = 1; g < AudioGroup_Count(); ++g) prepared = prepared && AudioGroup_GetProgress(g) == 100;
        if (prepared) Step(1);
        else std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    // At least a minute, and as many steps as a minute holds on a machine to itself: a busy machine
    // that holds the loading threads back, or this one, does not end the wait early.
    return harness::WaitUntil([&] { return loaded() || !Run_Running; }, step, 60, 30000) && loaded();
}

void GameHarness::Finish() {
    if (started_) {
        started_ = false;
        beforeFrame_ = nullptr;
        afterEntering_ = nullptr;
        // The other process of a peer test waits on this game no longer.
        if (harness::PeerClock* clock = harness::PeerClock::Current()) clock->Ended();
        Runner_EndRun();
        RestoreSeams();
        g_FrameLimiting = true;
        // A hook a test put in place meanwhile stays its own business.
        if (Runtime_ErrorHook == &GameHarness::OnError) Runtime_ErrorHook = previousHook_;
        if (RuntimeError_ReportHook == &GameHarness::OnReport) RuntimeError_ReportHook = previousReportHook_;
        g_running = nullptr;
    }
    if (!saveArea_.empty()) {
        if (hadXdg_) setenv("XDG_DATA_HOME", savedXdg_.c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        LoadSave_Init();
        saveArea_.clear();
    }
    CheckExpectedErrors();
}

void GameHarness::ExpectError(std::string message) { expected_.push_back(std::move(message)); }

void GameHarness::CheckExpectedErrors() {
    for (const std::string& report : unannounced_) ADD_FAILURE() << "runtime report nobody announced: " << report;
    unannounced_.clear();
    for (const std::string& message : expected_) ADD_FAILURE() << "the announced runtime error never came: " << message;
    expected_.clear();
}

void GameHarness::OnError(const char* message, const char* report) {
    // Each error starts from a clean state, so every one is reported in full.
    Error_ResetState();
    GameHarness* h = g_running;
    if (h && !h->expected_.empty() && h->expected_.front() == message) {
        h->expected_.pop_front();
        if (New_Room == ROOM_CHANGE_ABORT) New_Room = ROOM_CHANGE_NONE;
        return;
    }
    if (h && h->unannounced1st_.empty()) h->unannounced1st_ = std::string(message) + "\n" + report;
    ADD_FAILURE() << "runtime error: " << message << "\n" << report;
}

void GameHarness::OnReport(const char* message, const char* report, bool fatal) {
    GameHarness* h = g_running;
    if (!h) return;
    if (!h->expected_.empty() && h->expected_.front() == message) {
        h->expected_.pop_front();
        // A fatal report still ends the game; only its mark as shown is forgotten, so that the next
        // report is made in full. Either kind stays as the game sees it (error_last,
        // error_occurred), for the test and the game to read.
        if (fatal) {
            const int pending = New_Room;
            const bool occurred = Error_Occurred;
            RefString* last = Error_LastText();
            const std::string text = last && last->text ? std::string(last->text, (size_t)last->length) : "";
            Error_ResetState();
            if (last) {
                RefString* kept = RefString_New(text.data(), text.size());
                Error_SetLastText(kept);
                RefString_Release(kept);
            }
            Error_Occurred = occurred;
            New_Room = pending;
        }
        return;
    }
    // Fatal or not, it fails the test when the game is finished. After a fatal one (or one the
    // player answered with Abort) the game is ending: later reports of its last frame are not shown,
    // and not counted.
    if (h->endedByReport_) return;
    h->unannounced_.push_back(std::string(message) + "\n" + report);
    if (h->unannounced1st_.empty()) h->unannounced1st_ = h->unannounced_.back();
    if (fatal || Error_FatalShown()) h->endedByReport_ = true;
}

tsl::Value GameHarness::Global(tsl::GlobalId var) const { return tsl::global[var].Read(); }
tsl::Value GameHarness::Global(tsl::GlobalReadOnlyId var) const { return tsl::global[var].Read(); }
tsl::Value GameHarness::Get(tsl::ObjectId object, tsl::VarId var) const { return object[var].Read(); }
tsl::Value GameHarness::Get(int32_t instanceId, tsl::VarId var) const { return tsl::TargetVar(instanceId, var.id).Read(); }

void GameHarness::KeyDown(int key, bool repeat) { Platform_InjectKey(key, true, repeat); }
void GameHarness::KeyUp(int key) { Platform_InjectKey(key, false); }
void GameHarness::KeyTap(int key) {
    KeyDown(key);
    KeyUp(key);
}
void GameHarness::Type(const std::string& utf8) { Platform_InjectText(utf8.c_str()); }
void GameHarness::MouseMove(int x, int y) { Platform_InjectMouseMove(x, y); }
void GameHarness::MouseRestsAt(int x, int y) {
    Platform_InjectDesktopPointer(Window_GetClientX() + x, Window_GetClientY() + y);
}
void GameHarness::MouseReported(int x, int y) { Platform_InjectPointerReport(x, y); }
void GameHarness::MouseDown(int button) { Platform_InjectMouseButton(button, true); }
void GameHarness::MouseUp(int button) { Platform_InjectMouseButton(button, false); }
void GameHarness::Wheel(int delta) { Platform_InjectWheel(delta); }
void GameHarness::Focus(bool gained) { Platform_InjectFocus(gained); }
void GameHarness::AnswerDialog(bool confirm, const std::string& text, const std::string& password) {
    Platform_InjectDialogAnswer(confirm, text.c_str(), password.c_str());
}

// With SCRIVLET_TEST_NO_PADS set no pad attaches, as on a machine whose pad device is withheld: a
// pad case then shows whether it fails or passes without its pad. Each refusal says so in the
// test's output, so that a pad case that passes all the same is found.
static bool PadsWithheld() {
    const char* withheld = getenv("SCRIVLET_TEST_NO_PADS");
    if (!withheld || !*withheld || std::string(withheld) == "0") return false;
    printf("[pads withheld] no pad attached\n");
    fflush(stdout);
    return true;
}

int GameHarness::AttachController(const char* name) {
    if (PadsWithheld()) return -1;
    InjectPadDesc d;
    d.kind = INJECT_PAD_CONTROLLER;
    d.name = name;
    return Platform_InjectPadAttach(d);
}

int GameHarness::AttachJoystick(uint16_t vendor, uint16_t product, const char* name, int axes, int buttons, int hats) {
    if (PadsWithheld()) return -1;
    InjectPadDesc d;
    d.kind = INJECT_PAD_JOYSTICK;
    d.vendor = vendor;
    d.product = product;
    d.name = name;
    d.axes = axes;
    d.buttons = buttons;
    d.hats = hats;
    return Platform_InjectPadAttach(d);
}

void GameHarness::PadButton(int pad, int button, bool down) { Platform_InjectPadSet(pad, INJECT_PAD_BUTTON, button, down); }
void GameHarness::PadAxis(int pad, int axis, int value) { Platform_InjectPadSet(pad, INJECT_PAD_AXIS, axis, value); }
void GameHarness::PadHat(int pad, int hat, int bits) { Platform_InjectPadSet(pad, INJECT_PAD_HAT, hat, bits); }
void GameHarness::DetachPad(int pad) { Platform_InjectPadDetach(pad); }
