// scrivlet_padplay: the game as `scrivlet` runs it, with one game pad more, fed from the standard
// input. A developer's tool for walking the game in a real window with two players on a machine
// that has no pad: the window system's virtual joystick is made inside this process (a virtual
// joystick is seen only by the program that made it), and a script or a terminal drives it while
// the keyboard is the window's own. It is built, not shipped, and changes nothing in the game.
//
// Commands, one a line, read between frames:
//   button N 0|1   the pad's button N (the window system's controller order: 0 A, 1 B, 2 X, 3 Y,
//                  ...) up or down
//   axis N V       axis N (0 left x, 1 left y, 2 right x, 3 right y, 4 left trigger, 5 right
//                  trigger) to V, -32768 to 32767; a trigger at rest is -32768
//   quit           ends the game
// Everything else on the command line goes to the game as `scrivlet` takes it (-game FILE, ...).
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/run.h"
#include "core/runner.h"
#include "core/runtime_error.h"
#include "game_link.h"
#include "platform/input_inject.h"
#include "script/code.h"

namespace {

// The lines waiting on the standard input, taken without blocking the frame.
std::vector<std::string> TakeLines(std::string* partial, bool* closed) {
    std::vector<std::string> lines;
    for (;;) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (*closed || poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP))) break;
        char buffer[512];
        ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            *closed = true;
            break;
        }
        partial->append(buffer, (size_t)n);
    }
    size_t cut;
    while ((cut = partial->find('\n')) != std::string::npos) {
        lines.push_back(partial->substr(0, cut));
        partial->erase(0, cut + 1);
    }
    return lines;
}

// One command; false for "quit".
bool Apply(const std::string& line, int pad) {
    std::istringstream in(line);
    std::string verb;
    int index = 0, value = 0;
    in >> verb >> index >> value;
    if (verb == "quit") return false;
    bool ok = false;
    if (verb == "button") ok = Platform_InjectPadSet(pad, INJECT_PAD_BUTTON, index, value);
    else if (verb == "axis") ok = Platform_InjectPadSet(pad, INJECT_PAD_AXIS, index, value);
    if (!ok && !verb.empty()) fprintf(stderr, "padplay: not understood: %s\n", line.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    MemoryManager_SetFailureCallback([](const char* message) { Runtime_RaiseError("%s", message); });
    Code_SetLinkFunction(Game_LinkCode);
    std::vector<std::string> tokens;
    for (int i = 1; i < argc; ++i) tokens.push_back(argv[i]);
    std::string error;
    if (!Runner_BeginRun(argc > 0 ? argv[0] : "", tokens, &error)) {
        fprintf(stderr, "padplay: %s\n", error.c_str());
        return 1;
    }
    InjectPadDesc desc;
    desc.name = "Padplay Controller";
    const int pad = Platform_InjectPadAttach(desc);
    if (pad < 0) fprintf(stderr, "padplay: no pad could be made (the pad subsystem is not running)\n");
    Platform_InjectPadSet(pad, INJECT_PAD_AXIS, 4, -32768);
    Platform_InjectPadSet(pad, INJECT_PAD_AXIS, 5, -32768);
    std::string partial;
    bool closed = false;
    while (Run_Running) {
        for (const std::string& line : TakeLines(&partial, &closed))
            if (!Apply(line, pad)) Run_Running = false;
        if (Run_Running) Run_MainStep();
    }
    Runner_EndRun();
    return Runner_ExitCode();
}
