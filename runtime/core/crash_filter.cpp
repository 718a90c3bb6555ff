// The headless crash filter: a fault while running without a window prints where the game was
// and ends the process with exit code 1 instead of leaving a core behind a silent test run.
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "script/code.h"
#include "vm/vm.h"

namespace {

void Write(const char* text) {
    size_t n = strlen(text);
    while (n > 0) {
        ssize_t w = write(STDOUT_FILENO, text, n);
        if (w <= 0) return;
        text += w;
        n -= (size_t)w;
    }
}

// At least the given number of hex digits, more when the value needs them.
void WriteHex(uint64_t value, int digits) {
    char buffer[17];
    int n = 0;
    do {
        int d = (int)(value & 0xf);
        buffer[16 - ++n] = (char)(d < 10 ? '0' + d : 'a' + d - 10);
        value >>= 4;
    } while (value || n < digits);
    buffer[16] = 0;
    Write(buffer + 16 - n);
}

void OnFault(int signal, siginfo_t* info, void*) {
    Write("\n");
    Write("Exception detected during headless!\n");
    Write("TSL stack frame is!\n");
    int guard = 0;
    for (const StackTraceFrame* f = StackTrace_Top; f && guard < 4096; f = f->previous, ++guard) {
        char line[256];
        VM_FormatFrame(f, line, sizeof line);
        Write(line);
        Write("\n");
    }
    if (Builtin_CurrentName) {
        Write("Failing function is\n");
        Write(Builtin_CurrentName);
        Write("\n");
    }
    Write("Exception happened code=");
    WriteHex((uint32_t)signal, 8);
    Write(" address=0x");
    WriteHex((uint64_t)(uintptr_t)(info ? info->si_addr : nullptr), 1);
    Write("\n");
    _exit(1);
}

}  // namespace

void Runner_InstallCrashFilter() {
    // A stack of its own, so that a stack overflow can still be reported.
    static uint8_t alternate[65536];
    stack_t ss{};
    ss.ss_sp = alternate;
    ss.ss_size = sizeof alternate;
    sigaltstack(&ss, nullptr);
    struct sigaction sa{};
    sa.sa_sigaction = OnFault;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    static const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
    for (int s : kSignals) sigaction(s, &sa, nullptr);
}
