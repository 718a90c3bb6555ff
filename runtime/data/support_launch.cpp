// Starting programs and opening documents. Nothing goes through a shell: the program and each
// argument reach the new process as they are, so no character of a name or argument a script
// passes can be taken as a command.
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/support_files.h"
#include "platform/window.h"

extern char** environ;

namespace {

// Programs started without waiting, reaped once they end so none lingers as a zombie.
std::vector<pid_t> g_children;

void ReapChildren() {
    for (size_t i = 0; i < g_children.size();) {
        int status;
        pid_t r = waitpid(g_children[i], &status, WNOHANG);
        if (r == 0) {
            ++i;
            continue;
        }
        g_children[i] = g_children.back();
        g_children.pop_back();
    }
}

// The argument text as the program would see it on its command line: blanks separate, double
// quotes group (and are dropped), \" is a quote.
std::vector<std::string> SplitArguments(const char* text) {
    std::vector<std::string> out;
    if (!text) return out;
    const char* p = text;
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
        if (!*p) break;
        std::string arg;
        bool quoted = false;
        while (*p && (quoted || (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r'))) {
            if (p[0] == '\\' && p[1] == '"') {
                arg += '"';
                p += 2;
                continue;
            }
            if (*p == '"') quoted = !quoted;
            else arg += *p;
            ++p;
        }
        out.push_back(arg);
    }
    return out;
}

bool Spawn(const std::vector<std::string>& args, const char* folder, pid_t* pid) {
    if (args.empty() || args[0].empty()) return false;
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    if (folder && *folder) posix_spawn_file_actions_addchdir_np(&actions, folder);
    // posix_spawnp reports a program that cannot be run as its result, so a missing program is
    // a failure here and not a child that exits at once.
    int rc = posix_spawnp(pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0;
}

// A name that begins with "-" would be read as an option by the program it is handed to.
std::string AsOperand(const char* name) {
    return name[0] == '-' ? std::string("./") + name : std::string(name);
}

}  // namespace

bool Support_ExecuteProgram(const char* program, const char* arguments, const char* folder, bool wait) {
    ReapChildren();
    if (!program || !*program) return false;
    std::vector<std::string> args{program};
    for (std::string& a : SplitArguments(arguments)) args.push_back(std::move(a));
    pid_t pid;
    if (!Spawn(args, folder, &pid)) return false;
    if (!wait) {
        g_children.push_back(pid);
        return true;
    }
    for (;;) {
        int status;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR)) break;
        usleep(50 * 1000);
        if (Window_Exists()) Platform_ProcessMessages();
    }
    return true;
}

bool Support_ShellOpen(const char* file, const char* parameters, const char* folder) {
    ReapChildren();
    if (!file || !*file) return false;
    // An executable file is run with the parameters, as the shell's "open" does; anything else
    // (a document, a folder, a URL) goes to the desktop's opener.
    struct stat st;
    bool url = strstr(file, "://") != nullptr;
    if (!url && stat(file, &st) == 0 && S_ISREG(st.st_mode) && access(file, X_OK) == 0) {
        std::string path = strchr(file, '/') ? std::string(file) : std::string("./") + file;
        return Support_ExecuteProgram(path.c_str(), parameters, folder, false);
    }
    pid_t pid;
    if (!Spawn({"xdg-open", url ? std::string(file) : AsOperand(file)}, folder, &pid)) return false;
    g_children.push_back(pid);
    return true;
}
