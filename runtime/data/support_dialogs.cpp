// The open and save file dialogs: the desktop's own (zenity) when a display is there. Without a
// display a file dialog picks nothing.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/memory.h"
#include "core/runner.h"
#include "data/support_files.h"
#include "platform/window.h"

extern char** environ;

namespace {

bool HasDisplay() {
    if (Runner_IsHeadless()) return false;
    const char* x = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

const char* Caption() {
    const char* caption = Window_GetCaption();
    return caption && *caption ? caption : "Scrivlet";
}

// The game's filter "Name|*.a;*.b|All|*.*" as the dialog's --file-filter arguments.
std::vector<std::string> FilterArguments(const char* filter) {
    std::vector<std::string> out;
    if (!filter || !*filter) return out;
    std::vector<std::string> parts;
    std::string part;
    for (const char* p = filter;; ++p) {
        if (*p == '|' || !*p) {
            parts.push_back(part);
            part.clear();
            if (!*p) break;
        } else {
            part += *p;
        }
    }
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string patterns = parts[i + 1];
        for (char& c : patterns)
            if (c == ';') c = ' ';
        out.push_back("--file-filter=" + parts[i] + " | " + patterns);
    }
    return out;
}

// Runs the dialog program and gives what it printed; false when it could not run or was cancelled.
bool RunForOutput(const std::vector<std::string>& args, std::string* output) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    char chunk[4096];
    for (;;) {
        ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // A path is never this long; more is not a path.
        if (output->size() < 65536) output->append(chunk, (size_t)n);
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    while (!output->empty() && (output->back() == '\n' || output->back() == '\r')) output->pop_back();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && !output->empty();
}

}  // namespace

bool Dialog_PickFile(bool save, const char* filter, const char* defaultName, const char* folder, const char* title,
                     const char* defaultExtension, char* out, int size) {
    if (!out || size <= 0) return false;
    out[0] = 0;
    if (!HasDisplay()) {
        fprintf(stderr, save ? "No display for the save-file dialog: nothing picked\n"
                             : "No display for the open-file dialog: nothing picked\n");
        return false;
    }
    std::vector<std::string> args{"zenity", "--file-selection",
                                  std::string("--title=") + (title && *title ? title : Caption())};
    if (save) {
        args.push_back("--save");
        args.push_back("--confirm-overwrite");
    }
    // The initial folder and name: zenity takes both as one path.
    std::string start = folder && *folder ? std::string(folder) : std::string();
    if (!start.empty() && start.back() != '/') start += '/';
    if (defaultName && *defaultName) start += defaultName;
    if (!start.empty()) args.push_back("--filename=" + start);
    for (std::string& a : FilterArguments(filter)) args.push_back(std::move(a));
    std::string picked;
    if (!RunForOutput(args, &picked)) return false;
    // A saved name without an extension takes the filter's first one.
    if (save && defaultExtension && *defaultExtension) {
        size_t slash = picked.find_last_of('/');
        if (picked.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos)
            picked += std::string(".") + defaultExtension;
    }
    if ((int)picked.size() >= size) return false;
    memcpy(out, picked.c_str(), picked.size() + 1);
    return true;
}

bool Dialog_OpenFile(const char* filter, char* out, int size) {
    return Dialog_PickFile(false, filter, nullptr, nullptr, nullptr, nullptr, out, size);
}

char* Dialog_OpenAnyFile() {
    char path[4096];
    if (!Dialog_OpenFile("All Files (*.*)|*", path, sizeof path)) return nullptr;
    size_t n = strlen(path);
    char* copy = (char*)MemoryManager_Alloc(n + 1, __FILE__, __LINE__, false);
    memcpy(copy, path, n + 1);
    return copy;
}
