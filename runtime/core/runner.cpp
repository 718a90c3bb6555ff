/*
 * Carries the process from command line to exit code: it finds and loads a game, starts the
 * window, graphics and input, steps the game until it stops, then takes everything down.
 * Runner_Main loops over RunOnce, which pairs Runner_BeginRun with Runner_EndRun, so several games
 * can follow one another in one process. The settings in g_Runner are refilled at each start but
 * outlive the shutdown, because Runner_Main reads gamePath and exitGame afterwards to choose the
 * next game. A request for another game is only noted while the current one runs and is acted on
 * once that run has returned.
 */
#include "objectmodel/gc.h"
#include "core/runner.h"
#include "library/platform_builtins.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "assets/layers.h"
#include "assets/particles.h"
#include "audio/audio.h"
#include "assets/room_draw.h"
#include "core/async.h"
#include "data/buffer_async.h"
#include "data/buffer_table.h"
#include "data/data.h"
#include "data/file_builtins.h"
#include "data/ini_file.h"
#include "data/save_area.h"
#include "assets/font.h"
#include "assets/sprite.h"
#include "assets/text_draw.h"
#include "core/console.h"
#include "graphics/lights.h"
#include "graphics/model3d.h"
#include "graphics/shader.h"
#include "graphics/texture_chunks.h"
#include "graphics/vertex_format.h"
#include "input/gamepad.h"
#include "input/highscore.h"
#include "input/input.h"
#include "core/game_data.h"
#include "core/memory.h"
#include "core/motion_planning.h"
#include "core/object.h"
#include "core/options.h"
#include "core/options_ini.h"
#include "core/path.h"
#include "core/room.h"
#include "core/run.h"
#include "core/timeline.h"
#include "core/timing.h"
#include "graphics/graphics.h"
#include "net/debug_link.h"
#include "net/extension.h"
#include "net/net.h"
#include "net/profiler.h"
#include "net/steam.h"
#include "physics/physics.h"
#include "platform/window.h"
#include "script/builtins.h"
#include "script/instance.h"
#include "script/scripts.h"
#include "core/language.h"
#include "vm/code_chunks.h"
#include "vm/vm.h"

// Runner_BeginRun puts this back to its defaults before parsing. Runner_ResetForNewGame leaves it
// alone, so the paths are still readable after a run has been taken down.
RunnerSettings g_Runner;

namespace {
int g_exitCode = 0;
// Kept outside g_Runner so that an embedding program can set it before Runner_BeginRun, which
// resets every setting there.
bool g_windowless = false;
bool g_restart = false;
bool g_changedGame = false;
// Element 0 is the program name and the command-line tokens follow it. Runner_BeginRun rebuilds
// the list for each game.
std::vector<std::string> g_arguments;

constexpr size_t kTokenMax = 4095;   // a longer token is cut, as the tokenizer's buffer cuts it
}

bool Runner_IsHeadless() { return g_Runner.headless; }
bool Runner_IsChangedGame() { return g_changedGame; }
void Runner_SetWindowless(bool on) { g_windowless = on; }
int Runner_ExitCode() { return g_exitCode; }
void Runner_SetExitCode(int code) { g_exitCode = code; }

// _exit skips the flushing a normal exit does, so both streams are flushed by hand first or
// buffered output would be lost. Destructors of globals and atexit handlers do not run either.
void Runner_HeadlessExit() {
    fflush(stdout);
    fflush(stderr);
    _exit(g_exitCode);
}

std::string Platform_GetExecutablePath() {
    char buffer[PATH_MAX];
    // readlink writes no terminator. One byte of the buffer is held back so that buffer[n] is
    // still inside it at the longest result. A failure gives an empty string.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return std::string();
    buffer[n] = 0;
    return buffer;
}

// The result keeps its final separator, so a file name can be appended directly:
// "/games/a/data.win" gives "/games/a/". A backslash is looked for only when the path has no
// slash, and a bare file name gives an empty string.
std::string Runner_GetGameDirectory() {
    const std::string& path = g_Runner.gamePath;
    size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) cut = path.find_last_of('\\');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Quotes switch the blank rule on and off and are dropped from the token, even in its middle:
// -game "My Game/data.win" gives the two tokens -game and My Game/data.win. An empty pair of
// quotes gives an empty token, and an unclosed quote runs to the end of the line.
std::vector<std::string> Runner_Tokenize(const std::string& line) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (unsigned char)line[i] < '!') ++i;
        if (i >= line.size()) break;
        std::string token;
        bool quoted = false;
        // Every byte below '!' separates tokens, so tabs and control characters do as well as the
        // space. The unsigned cast keeps bytes from 128 up, as in UTF-8 text, from comparing as
        // negative and splitting a name.
        while (i < line.size() && (quoted || (unsigned char)line[i] >= '!')) {
            if (line[i] == '"') quoted = !quoted;
            else token += line[i];
            ++i;
        }
        if (token.size() >= 4096) token.resize(4095);
        tokens.push_back(token);
    }
    return tokens;
}

// Tokens are read from left to right, so a repeated option takes its last value, and an unknown
// token is passed over. Only the fields cleared at the top are reset here; the others rely on the
// fresh RunnerSettings that Runner_BeginRun assigns first.
void Runner_ParseCommandLine(const std::vector<std::string>& tokens) {
    RunnerSettings& s = g_Runner;
    s.debug = s.noExtensions = s.noAudio = s.inAWindow = false;
    s.recordInput = s.playbackInput = false;
    s.inputFile.clear();
    s.debugFlags = 0;
    Code_ExecutionOff = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        // Takes the following token as the option's value and moves i past it, so the value is not
        // read as an option itself. At the end of the list it gives an empty string, which atoi
        // turns into 0.
        auto next = [&]() -> std::string { return i + 1 < tokens.size() ? tokens[++i] : std::string(); };
        if (t == "-debug") {
            // The path is already set when data.win lies beside the program or when -game came
            // earlier in the list, and -debug then has no effect.
            if (s.gamePath.empty()) {
                s.debug = true;
                s.debugFlags = 2;
                Physics_InstallErrorHandler();
            }
        } else if (t == "-trace") s.trace = true;
        else if (t == "-vmtrace") s.vmtrace = true;
        else if (t == "-ext") s.noExtensions = true;
        else if (t == "-noerrors") s.noErrors = true;
        else if (t == "-oldexec") Code_ExecutionOff = true;
        else if (t == "-noaudio") s.noAudio = true;
        else if (t == "-inawindow") s.inAWindow = true;
        else if (t == "-game") s.gamePath = next();
        else if (t == "-exit") s.exitGame = next();
        else if (t == "-dir") s.dir = next();
        else if (t == "-qxdebugpath") s.qxDebugPath = next();
        else if (t == "-record") {
            s.recordInput = true;
            s.inputFile = next();
        }
        else if (t == "-steam") s.steam = true;
        else if (t == "-software" || t == "-intel" || t == "-vanillaGFX" || t == "-compresstextures") {}
        else if (t == "-audiodebug") s.debugFlags |= 0x10;
        else if (t == "-networkdebug") s.networkDebug = true;
        else if (t == "-playback") {
            s.playbackInput = true;
            s.inputFile = next();
        }
        else if (t == "-output") {
            s.output = next();
            Console_SetOutputFile(s.output.c_str());
        } else if (t == "-debugoutput") {
            s.debugOutput = next();
            Console_SetDebugOutputFile(s.debugOutput.c_str());
        } else if (t == "-headless") s.headless = true;
        else if (t == "-profiledump") {
            s.profileDump = next();
            s.profileDumpNumber = atoi(next().c_str());
        } else if (t.rfind("tzplayer:", 0) == 0) {
            std::string rest = t.substr(9);
            if (rest.rfind("//", 0) == 0) rest = rest.substr(2);
            if (!rest.empty() && rest.back() == '/') rest.pop_back();
            s.launchText = rest;
        } else if (t == "-sleepmargin") {
            Timing_SleepMargin = atoi(next().c_str());
            // The value goes to both the timing code and the options. sleepMarginGiven records
            // that it came from the command line.
            g_Options.sleepMargin = Timing_SleepMargin;
            s.sleepMarginGiven = true;
        } else if (t == "-multivb") s.multiVB = true;
        else if (t == "-novb") s.noVB = true;
        else if (t == "-manualvsync") s.manualVSync = true;
        else if (t == "-nodirectinput") s.noDirectInput = true;
    }
}

// The game file mapped copy-on-write: pages are read as they are first used and shared with the
// file cache, instead of a copy of megabytes made before the first frame. Null when the file cannot
// be mapped (the caller reads it whole instead) or is empty or too long.
static uint8_t* MapWholeFile(const std::string& path, uint32_t* size) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info;
    void* bytes = MAP_FAILED;
    // The upper limit keeps the length within a signed 32-bit int, as the (int)size casts of the
    // log need. Refusing an empty file here also means that a mapped block never has size 0.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 && info.st_size <= 0x7fffffff)
        bytes = mmap(nullptr, (size_t)info.st_size, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
    // The mapping stays valid after its descriptor is closed, so both outcomes of mmap can share
    // this close.
    close(fd);
    if (bytes == MAP_FAILED) return nullptr;
    *size = (uint32_t)info.st_size;
    return (uint8_t*)bytes;
}

// The fallback for a file that cannot be mapped. The caller owns the malloc block. An empty file
// gives a valid pointer with size 0, which RunnerLoadGame rejects, and a short read counts as a
// failure. size is written only on success.
static uint8_t* ReadWholeFile(const std::string& path, uint32_t* size) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    fseek(f, 0, SEEK_END);
    long length = ftell(f);
    fseek(f, 0, SEEK_SET);
    if (length < 0 || length > 0x7fffffff) {
        fclose(f);
        return nullptr;
    }
    // The extra byte keeps the request above zero for an empty file, since malloc(0) may return
    // null.
    uint8_t* data = (uint8_t*)malloc((size_t)length + 1);
    size_t got = fread(data, 1, (size_t)length, f);
    fclose(f);
    if (got != (size_t)length) {
        free(data);
        return nullptr;
    }
    *size = (uint32_t)length;
    return data;
}

// Whether the standard output and the error output are one stream (a terminal, or both sent to
// one file or pipe), where a line written to each would show twice.
static bool OutputsAreOneStream() {
    struct stat out, err;
    return fstat(STDOUT_FILENO, &out) == 0 && fstat(STDERR_FILENO, &err) == 0 && out.st_dev == err.st_dev &&
           out.st_ino == err.st_ino;
}

// Reports a load failure on the main console and as the one-line error text.
static int FailLoad(const std::string& text) {
    Console_Main("%s\n", text.c_str());
    if (!OutputsAreOneStream()) fprintf(stderr, "%s\n", text.c_str());
    return 1;
}

// Game data linked into the program wins over a file, even when a path is set. Once the block has
// been handed to the game data it is not freed here; after a later failure the caller runs
// Runner_ResetForNewGame, which calls GameData_Free.
static bool RunnerLoadGame(std::string* error) {
    Console_Verbose("RunnerLoadGame: %s\n", g_Runner.gamePath.c_str());
    CompiledCodeTables* tables = Code_Tables();
    const uint8_t* embedded = tables ? tables->gameData : nullptr;
    if (g_Runner.gamePath.empty() && !embedded) {
        *error = "Unable to find game!!: no game file (data.win beside the program, or -game FILE)";
        return false;
    }
    Console_Verbose("RunnerLoadGame() - %s\n", g_Runner.gamePath.c_str());
    Console_Verbose("QxV Game launching. Game file: %s\n", g_Runner.gamePath.c_str());
    Options_LoadIniBesideGame();
    uint8_t* data = nullptr;
    uint32_t size = 0;
    bool mapped = false;
    if (embedded) {
        // The linked data is copied into a heap block, so it is handled like a file that was read
        // whole. A size of 0 still asks for one byte, and the size test below then turns it down.
        data = (uint8_t*)malloc(tables->gameDataSize ? tables->gameDataSize : 1);
        memcpy(data, embedded, tables->gameDataSize);
        size = tables->gameDataSize;
    } else {
        Console_Verbose("Reading File %s\n", g_Runner.gamePath.c_str());
        data = MapWholeFile(g_Runner.gamePath, &size);
        mapped = data != nullptr;
        if (!mapped) data = ReadWholeFile(g_Runner.gamePath, &size);
        if (data) Console_Verbose("Loaded File %s(%d)\n", g_Runner.gamePath.c_str(), (int)size);
        else Console_Verbose("FAILED to load File %s\n", g_Runner.gamePath.c_str());
    }
    if (!data || size == 0) {
        // Plain free is right here because a mapped block cannot reach this line: MapWholeFile
        // refuses empty files. What arrives is null or a malloc block of size 0.
        free(data);
        *error = "Unable to find game!!: " + g_Runner.gamePath;
        return false;
    }
    if (size >= 4 && !memcmp(data, "FORM", 4)) Console_Verbose("IFF wad found\n");
    // Mapped and malloc'd memory must be released in different ways, so the game data is told
    // which kind it received.
    if (mapped) GameData_SetMapped(data, size);
    else GameData_Set(data, size);
    if (!GameData_CheckFrame(data, size)) {
        *error = GameData_Error();
        return false;
    }
    return true;
}

// Runs after graphics and input are up. The steps depend on their order: the data is parsed before
// textures and resources are made from it, and Run_Start comes after all of them. On failure
// nothing is undone here; Runner_BeginRun calls Runner_Shutdown.
static bool PrepareGame(std::string* error) {
    srand((unsigned)time(nullptr));
    if (!LoadGameData()) {
        Console_Main("Failed to load the game\n");
        *error = GameData_Error().empty() ? "Failed to load the game" : GameData_Error();
        return false;
    }
    Sprite_InitTextures();
    Console_Verbose("Part Create Textures\n");
    Particles_CreateTextures();
    Debug_InitRemoteInterface();
    Console_Verbose("PrepareGame()\n");
    if (!Game_PrepareResources()) {
        *error = GameData_Error();
        return false;
    }
    Console_Verbose("Run_Start\n");
    Run_Start();
    Audio_PostSystemStatus();
    return true;
}

// Runs after a failed load as well as at the end of Runner_Shutdown, so each call must accept
// tables that were never filled. The sprite, particle, shader, model and vertex format calls have
// already run once by then in a shutdown and must also bear the repeat. A new table that holds
// data of one game needs its cleanup here.
void Runner_ResetForNewGame() {
    // Open file handles keep what was written to them; the INI document belongs to this game.
    Files_CloseAll();
    Ini_CloseCurrent();
    Sound_FreeAll();
    Async_FreeAll();
    BufferAsync_Reset();
    Debug_ResetLink();
    Profiler::Shutdown();
    Ds_FreeAll();
    Buffer_DestroyAll();
    Run_FreeCarriedInstances();
    Room_FreeAll();
    Object_FreeEventLists();
    Object_FreeAll();
    Sprite_FreeAll();
    Particles_FreeAll();
    Shader_FreeAll();
    Models_FreeAll();
    Lights_Reset();
    VertexFormats_Reset();
    TextureChunks_Reset();
    Script_Free();
    TimeLine_FreeAll();
    Extension_FreeAll();
    DLL_FreeAll();
    Path_FreeAll();
    MP_GridFreeAll();
    MotionPotential_ResetSettings();
    GC_Shutdown();
    Scripts_FreeGlobalInstance();
    Instance_DestroyAll();
    Code_FreeAll();
    Code_FreeBytecode();
    Language_Free();
    Debug_ClearBreakpoints();
    Run_ClearDeferredLists();
    GameData_Free();
    Layer_ResetIds();
    RoomDraw_EndGameData();
    New_Room = ROOM_CHANGE_NONE;
    Run_Running = false;
    Run_RoomIndex = -1;
    g_PendingRemovals = 0;
    g_Header = GameHeader{};
    g_Version2 = false;
    g_NewObjectModel = false;
    // RuntimeError_Report walks this list, so a head left over from the finished game would lead
    // it into frames that are gone.
    StackTrace_Top = nullptr;
}

// Also called when Graphics_Init or PrepareGame fails, so every step has to cope with a subsystem
// that did not start. The per-game tables go last, through Runner_ResetForNewGame.
void Runner_Shutdown() {
    IO_End();
    AchievementQueue_Save();
    Win8_Shutdown();
    Sound_Quit();
    Gesture_Shutdown();
    Network_Shutdown();
    Steam_Shutdown();
    Highscore_SaveIfPresent();
    // Text and fonts hold textures and sprites; all of them go before the device.
    Text_Shutdown();
    Font_Shutdown();
    Sprite_FreeAll();
    Particles_FreeAll();
    Particles_FreeTextures();
    Shader_FreeAll();
    Models_FreeAll();
    VertexFormats_Reset();
    Graphics_Shutdown();
    Runner_ResetForNewGame();
}

int Runner_ParameterCount() { return (int)g_arguments.size(); }

// The pointer leads into g_arguments and holds until the next Runner_BeginRun rebuilds that list.
const char* Runner_ParameterString(int index) {
    return index >= 0 && index < (int)g_arguments.size() ? g_arguments[(size_t)index].c_str() : nullptr;
}

// mode must have room for four ints. The options count from 1, hence the - 1 in each index:
// resolution 3, frequency 2 and colour depth 2 give 800, 600, 70 and 32. The options must be
// loaded first, so Runner_BeginRun calls this after RunnerLoadGame.
const int* Runner_StartDisplayMode(int* mode) {
    const GameOptions& o = g_Options;
    if (!o.changeResolution) return nullptr;
    static const int kWidths[] = {320, 640, 800, 1024, 1280, 1600};
    static const int kHeights[] = {240, 480, 600, 768, 1024, 1200};
    static const int kRates[] = {60, 70, 85, 100, 120};
    bool size = o.resolution >= 1 && o.resolution <= 6;
    mode[0] = size ? kWidths[o.resolution - 1] : -1;
    mode[1] = size ? kHeights[o.resolution - 1] : -1;
    mode[2] = o.frequency >= 1 && o.frequency <= 5 ? kRates[o.frequency - 1] : -1;
    mode[3] = o.colourDepth == 1 ? 16 : o.colourDepth == 2 ? 32 : -1;
    return mode;
}

bool Runner_BeginRun(const char* programName, const std::vector<std::string>& given, std::string* error) {
    MemoryManager_Init();
    // The whole command line is kept for the parameter builtins: the program first (the game reads
    // parameter_string(0) as its own path), then every token.
    std::vector<std::string> tokens = given;
    for (std::string& t : tokens)
        if (t.size() > kTokenMax) t.resize(kTokenMax);
    g_arguments.assign(1, programName ? programName : "");
    if (g_arguments[0].size() > kTokenMax) g_arguments[0].resize(kTokenMax);
    g_arguments.insert(g_arguments.end(), tokens.begin(), tokens.end());
    // Nothing from the previous game's command line may reach this one. Runner_Main has already
    // copied what it needs into the new tokens.
    g_Runner = RunnerSettings{};
    Console_Reset();
    std::string beside = Platform_GetExecutablePath();
    size_t cut = beside.find_last_of('/');
    beside = (cut == std::string::npos ? std::string() : beside.substr(0, cut + 1)) + "data.win";
    // Only a default: the command line is parsed afterwards, so -game replaces it.
    if (access(beside.c_str(), R_OK) == 0) g_Runner.gamePath = beside;
    Runner_ParseCommandLine(tokens);
    if (g_Runner.headless) Runner_InstallCrashFilter();
    // Asked before the game is read, so that a start without a screen ends at once.
    if (!g_Runner.headless && !g_windowless) {
        if (const char* reason = Window_NoDisplayReason()) {
            *error = reason;
            return false;
        }
    }
    if (!g_Runner.gamePath.empty()) {
        char resolved[PATH_MAX];
        // Makes the path absolute, which is also the form Runner_Main hands on as the -exit value.
        // When realpath fails, the path stays as it was given.
        if (realpath(g_Runner.gamePath.c_str(), resolved)) g_Runner.gamePath = resolved;
    }
    Console_Verbose("Create Error Form\n");
    if (!RunnerLoadGame(error)) {
        // Graphics and input have not been started yet, so clearing the tables is enough. The
        // failures further down need the whole Runner_Shutdown.
        Runner_ResetForNewGame();
        return false;
    }
    // -trace, -vmtrace and the Trace option all print the interpreter's script lines.
    VM_TraceOn = g_Runner.trace || g_Runner.vmtrace;
    Console_Verbose("Get Resolution\n");
    Code_Load(g_GameData, g_GameDataSize);
    Console_Verbose("Create Window\n");
    Console_Verbose("Init Graphics\n");
    int mode[4];
    if (!Graphics_Init(g_Header.windowWidth, g_Header.windowHeight, g_Header.flags, g_Runner.headless || g_windowless,
                       Runner_StartDisplayMode(mode))) {
        *error = "Failed to initialise graphics";
        Runner_Shutdown();
        return false;
    }
    // The window set-up lays out the pad slots; input starts once the window is there.
    Gamepad_CreateAll();
    Console_Verbose("IO Init\n");
    IO_Init();
    Console_Verbose("Process Messages\n");
    Platform_ProcessMessages();
    Console_Verbose("Splash!\n");
    Runner_ShowSplash();
    Console_Verbose("Do The Work\n");
    if (!PrepareGame(error)) {
        Runner_Shutdown();
        return false;
    }
    return true;
}

// The profiler's dump has to come before the shutdown, which reaches Profiler::Shutdown through
// Runner_ResetForNewGame.
void Runner_EndRun() {
    Run_EndGame();
    Profiler::FinalDump();
    Runner_Shutdown();
}

// An empty g_pendingGame means that no change was asked for. A second request before the game ends
// replaces the first.
static std::string g_pendingGame, g_pendingSaveFolder;

void Runner_RequestGameChange(const std::string& gameFile, const std::string& saveFolder) {
    g_pendingGame = gameFile;
    g_pendingSaveFolder = saveFolder;
}
bool Runner_GameChangePending() { return !g_pendingGame.empty(); }

static int RunOnce(const char* programName, const std::vector<std::string>& tokens) {
    std::string error;
    if (!Runner_BeginRun(programName, tokens, &error)) return FailLoad(error);
    while (Run_Running) Run_MainStep();
    Runner_EndRun();
    return g_exitCode;
}

// Suppose game A asks for B. The tokens become -game B -exit A, and B runs as a changed game. When
// B ends, the tokens become -game A alone, so the end of A ends the loop. The result is that of
// the last game run.
int Runner_Main(int argc, char** argv, CodeLinkFunction link) {
    g_exitCode = 0;
    // A request too large to describe becomes a fatal runtime error instead of a null block.
    MemoryManager_SetFailureCallback([](const char* message) { Runtime_RaiseError("%s", message); });
    Code_SetLinkFunction(link);
    std::string programName = argc > 0 && argv[0] ? argv[0] : "";
    std::vector<std::string> tokens;
    for (int i = 1; i < argc; ++i) tokens.push_back(argv[i]);
    int result = 0;
    do {
        g_restart = false;
        result = RunOnce(programName.c_str(), tokens);
        // A game asked for by the running one starts with a way back to it, in the save folder
        // the request named.
        if (!g_pendingGame.empty()) {
            // Copied before gamePath is cleared below. The path is empty when the game came from
            // data linked into the program, and no -exit is passed then.
            std::string current = g_Runner.gamePath;
            tokens = {"-game", g_pendingGame};
            if (!current.empty()) tokens.insert(tokens.end(), {"-exit", current});
            LoadSave_SetSaveFolder(g_pendingSaveFolder.c_str());
            g_pendingGame.clear();
            g_pendingSaveFolder.clear();
            g_Runner.exitGame.clear();
            g_Runner.gamePath.clear();
            // The continue below jumps to the loop's condition, not to its top, so this must
            // already be true for another round to start.
            g_restart = true;
            g_changedGame = true;
            continue;
        }
        // A game that names a game to return to starts that one in the same process, however it
        // ended, as a fresh start in its own save area.
        if (!g_Runner.exitGame.empty()) {
            tokens = {"-game", g_Runner.exitGame};
            LoadSave_SetSaveFolder(nullptr);
            g_Runner.exitGame.clear();
            g_Runner.gamePath.clear();
            g_restart = true;
            g_changedGame = false;
        }
    } while (g_restart);
    return result;
}
