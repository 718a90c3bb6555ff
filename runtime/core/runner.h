// The process: command line, start-up, the outer loop and shut-down.
#pragma once
#include <string>
#include <vector>

#include "script/code.h"

struct RunnerSettings {
    bool debug = false, trace = false, vmtrace = false, noExtensions = false, noErrors = false;
    bool noAudio = false, inAWindow = false, steam = false, headless = false, noDirectInput = false;
    bool audioDebug = false, networkDebug = false, multiVB = false, noVB = false, manualVSync = false;
    bool sleepMarginGiven = false;
    int debugFlags = 0;
    // -record and -playback share one file name: the last one given names it, and playback wins.
    bool recordInput = false, playbackInput = false;
    std::string gamePath, exitGame, dir, qxDebugPath, inputFile, output, debugOutput;
    std::string profileDump, launchText;
    int profileDumpNumber = 0;
};
extern RunnerSettings g_Runner;

// Splits a command line into tokens: blanks separate tokens outside double quotes.
std::vector<std::string> Runner_Tokenize(const std::string& commandLine);
void Runner_ParseCommandLine(const std::vector<std::string>& tokens);

// Runs the whole program with the given link function; returns the process exit code.
int Runner_Main(int argc, char** argv, CodeLinkFunction link);

// Loads and prepares the game and enters the first room; false (with the reason) on failure. The
// program name and the tokens are kept as the program's parameters.
// The display mode the change-resolution option asks for at start: mode receives width, height,
// frequency and bits (-1 for a setting outside its range); null when the option is off.
const int* Runner_StartDisplayMode(int* mode);
bool Runner_BeginRun(const char* programName, const std::vector<std::string>& tokens, std::string* error);
// The parameters of the run: the program name, then every command-line token, each cut to 4,095
// bytes; a game change replaces the tokens. Null outside 0 .. count - 1.
int Runner_ParameterCount();
const char* Runner_ParameterString(int index);
// Ends the game (room end, game end events) and frees everything.
void Runner_EndRun();

bool Runner_IsHeadless();
// True for a game started by another game's end (-exit): a changed game.
bool Runner_IsChangedGame();
// For programs that embed the runner (tests, benchmarks): draw into the recording device instead
// of opening a window, without the other effects of -headless.
void Runner_SetWindowless(bool on);
[[noreturn]] void Runner_HeadlessExit();
int Runner_ExitCode();
void Runner_SetExitCode(int code);
std::string Runner_GetGameDirectory();
// Five frames of "splash.png" beside the game, or of the built-in picture the header asks for;
// nothing headless or when there is neither.
void Runner_ShowSplash();
// Frames the splash of the last start showed (0 without one).
int Runner_SplashFramesShown();
std::string Platform_GetExecutablePath();
void Runner_Shutdown();
// qxv_player_run: ends the running game after the frame and starts the named game file, which
// returns to this one when it ends (-game and -exit); the new game's save root is saveFolder (a
// mapped path; empty keeps the one its name gives).
void Runner_RequestGameChange(const std::string& gameFile, const std::string& saveFolder);
bool Runner_GameChangePending();
// Cleans every runtime table so another game can be run in the same process.
void Runner_ResetForNewGame();
