#include "fuzz_process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool Fuzz_ConsoleQuiet() {
    const char* console = getenv("FUZZ_CONSOLE");
    if (console && strcmp(console, "0") == 0) return true;
#ifdef SCRIVLET_FUZZ_REPLAY_BUILD
    return false;
#else
    return console == nullptr;
#endif
}

namespace {
// Before main, so that nothing a target or the runtime starts sees the process otherwise.
__attribute__((constructor)) void SetUpProcess() {
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    if (!Fuzz_ConsoleQuiet()) return;
    fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, 1);
        close(null);
    }
}
}  // namespace
