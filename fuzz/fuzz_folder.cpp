#include "fuzz_folder.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    remove(path);
    return 0;
}

std::string Base() {
    if (const char* given = getenv("TMPDIR"); given && *given) return given;
    struct stat st;
    if (stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return "/tmp";
}

// The watcher: it holds nothing of the fuzz process's (its files, its output pipes, which a
// caller reading them to their end would otherwise wait on), outlives the signals a terminal or a
// time limit sends the whole group, a kill of the group among them (it leads a group of its own),
// and ends once the folder is gone. It knows the fuzz process by the pipe's end, not by its id: a
// process that ended may have given its id to another by the time a look would come.
[[noreturn]] void Watch(int readEnd, const std::string& folder) {
    setpgid(0, 0);
    if (readEnd != 3) {
        dup2(readEnd, 3);
        close(readEnd);
    }
    close_range(4, ~0u, 0);
    const int null = open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
    if (null > 2) close(null);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2}) signal(sig, SIG_IGN);
    for (char byte;;) {
        const ssize_t got = read(3, &byte, 1);
        if (got == 0 || (got < 0 && errno != EINTR)) break;
    }
    nftw(folder.c_str(), RemoveEntry, 16, FTW_PHYS | FTW_DEPTH);
    _exit(0);
}

}  // namespace

std::string FuzzFolder_Make(const char* prefix) {
    std::string pattern = Base() + "/" + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        fprintf(stderr, "%s: no folder can be made in %s\n", prefix, Base().c_str());
        abort();
    }
    // The folder by its whole path: a TMPDIR given relative would name another once the game
    // changes the working folder.
    if (char* whole = realpath(pattern.c_str(), nullptr)) {
        pattern = whole;
        free(whole);
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        fprintf(stderr, "%s: no pipe for the folder's watcher\n", prefix);
        abort();
    }
    fflush(nullptr);
    const pid_t watcher = fork();
    if (watcher < 0) {
        fprintf(stderr, "%s: the folder's watcher cannot be started\n", prefix);
        abort();
    }
    if (watcher == 0) {
        close(ends[1]);
        Watch(ends[0], pattern);
    }
    // The watcher's group is its own before this returns, whichever of the two runs first: a kill
    // of the fuzz process's group right after would otherwise find it still there.
    setpgid(watcher, watcher);
    // The write end stays open, unused, until the process ends; nothing it starts inherits it.
    close(ends[0]);
    // A clean end removes the folder itself, before the process is gone: whoever waits for the
    // process finds no folder (the watcher then finds none to remove).
    static std::vector<std::string> made;
    if (made.empty())
        atexit([] {
            for (const std::string& folder : made) nftw(folder.c_str(), RemoveEntry, 16, FTW_PHYS | FTW_DEPTH);
        });
    made.push_back(pattern);
    return pattern;
}
