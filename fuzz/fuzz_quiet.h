// A target's standard output sent to /dev/null, for readers that name every input they refuse:
// millions of lines a minute past the fuzzer's own, which libFuzzer writes to standard error.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

inline void Fuzz_QuietStdout() {
    fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, 1);
        close(null);
    }
}
