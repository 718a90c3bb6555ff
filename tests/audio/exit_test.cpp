// A process that returns from main with a game still running, sounds playing: the audio threads
// stop before the process's statics go, on the SDL output and on the null device alike.
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness/game_harness.h"

extern char** environ;

namespace {

int RunChild(const char* device, const std::string& tmp) {
    std::string tmpdir = "TMPDIR=" + tmp;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, "TMPDIR=", 7) != 0) env.push_back(*e);
    env.push_back(tmpdir);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = AUDIO_EXIT_CHILD;
    std::string arg = device;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(AudioAtExit, ThreadsStopWhenAProcessLeavesWithAGameRunning) {
    for (const char* device : {"sdl", "null"}) {
        // The game the child leaves running keeps its temporary folder: it goes with this one.
        TempDir tmp;
        ASSERT_FALSE(tmp.path.empty());
        EXPECT_EQ(RunChild(device, tmp.path), 0) << device;
    }
}
