#include "platform/platform_info.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "core/console.h"
#include "core/runtime_error.h"
#include "data/support_files.h"
#include "platform/window.h"
#include "script/builtin_variables.h"

namespace {

// The language codes the runtime reports; any other language gives "--".
const char* const kLanguages[] = {
    "af", "sq", "gsw", "am", "ar", "hy", "as", "az", "ba", "eu", "be", "bn", "br", "bg", "ku", "chr", "ca", "zh",
    "co", "hr", "cs", "da", "prs", "dv", "nl", "en", "et", "fo", "fil", "fi", "fr", "fy", "gl", "ka", "de", "el",
    "kl", "gu", "ha", "haw", "he", "hi", "hu", "is", "ig", "id", "iu", "ga", "xh", "zu", "it", "ja", "kn", "kk",
    "kh", "qut", "rw", "kok", "ko", "ky", "lo", "lv", "lt", "dsb", "lb", "mk", "ms", "ml", "mt", "mi", "arn", "mr",
    "moh", "mn", "ne", "no", "oc", "or", "ps", "pl", "pt", "ff", "pa", "quz", "ro", "rm", "ru", "sah", "smn", "sa",
    "nso", "tn", "si", "sk", "sl", "es", "sw", "sv", "syr", "tg", "tzm", "ta", "tt", "te", "th", "bo", "ti", "tr",
    "tk", "uk", "hsb", "ur", "ug", "uz", "vi", "cy", "wo", "ii", "yo",
};

// The locale setting that names the messages' language: "ll[_CC][.charset][@modifier]".
std::string LocaleSetting() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = getenv(name);
        if (v && *v) return v;
    }
    return "";
}

std::string g_clipboard;   // the clipboard without a window system

}  // namespace

std::string Platform_GetLanguage() {
    std::string s = LocaleSetting();
    size_t n = 0;
    while (n < s.size() && islower((unsigned char)s[n])) ++n;
    std::string code = s.substr(0, n);
    for (const char* known : kLanguages)
        if (code == known) return code;
    return "--";
}

std::string Platform_GetRegion() {
    std::string s = LocaleSetting();
    size_t at = s.find('_');
    if (at == std::string::npos || Platform_GetLanguage() == "--") return "--";
    size_t end = at + 1;
    while (end < s.size() && isalpha((unsigned char)s[end])) ++end;
    std::string region = s.substr(at + 1, end - at - 1);
    if (region.empty() || region.size() > 9) return "--";
    return region;
}

double Platform_GetOSVersion() {
    struct utsname u;
    if (uname(&u) != 0) return -1;
    char* end = nullptr;
    long major = strtol(u.release, &end, 10);
    if (end == u.release || major < 0 || major > 32767) return -1;
    long minor = (*end == '.') ? strtol(end + 1, nullptr, 10) : 0;
    if (minor < 0 || minor > 65535) minor = 0;
    return (double)major * 65536.0 + (double)minor;
}

bool Platform_IsNetworkConnected() {
    struct ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (struct ifaddrs* i = list; i && !up; i = i->ifa_next) {
        if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP)) continue;
        int family = i->ifa_addr->sa_family;
        up = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    return up;
}

const char* Platform_GetUserName() { return "player"; }
int Platform_GetDeviceType() { return -1; }

std::string Platform_NormaliseURL(const std::string& url) {
    std::string s = url;
    for (char& c : s)
        if (c == '\\') c = '/';
    std::string out;
    for (char c : s) {
        // A slash after a slash is dropped unless the first one came right after ":" (the
        // scheme's "//" stays, a longer run still collapses).
        if (c == '/' && !out.empty() && out.back() == '/') {
            size_t n = out.size();
            if (!(n >= 2 && out[n - 2] == ':')) continue;
        }
        out += c;
    }
    return out;
}

int Platform_OpenURL(const char* url) {
    std::string target = Platform_NormaliseURL(url ? url : "");
    // The opener starts in the game's working folder; one that is gone leaves the folder as it is.
    const char* folder = Variable_WorkingDirectory();
    if (folder && !Support_DirectoryExists(folder)) folder = nullptr;
    if (Support_ShellOpen(target.c_str(), nullptr, folder)) return 0;
    // A machine without a desktop opener is no fault of the game's code: the player is told where
    // the page is, and the caller learns that it did not open (1), so it can show the address.
    Console_Main("Could not open the web page %s: no program to open it could be started.\n", target.c_str());
    return 1;
}

void* Platform_WindowHandle() { return Window_GetNativeHandle(); }

void* Platform_GLContext() { return SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GL_GetCurrentContext() : nullptr; }

std::string Platform_GLRenderer() {
    if (!Platform_GLContext()) return "";
    using GetString = const unsigned char* (*)(unsigned int);
    auto get = (GetString)SDL_GL_GetProcAddress("glGetString");
    const unsigned int kRenderer = 0x1F01;   // GL_RENDERER
    const unsigned char* text = get ? get(kRenderer) : nullptr;
    return text ? (const char*)text : "";
}

bool Window_HasFocus() {
    SDL_Window* w = (SDL_Window*)Window_GetNativeHandle();
    return w && SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetKeyboardFocus() == w;
}

bool Clipboard_HasText() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return SDL_HasClipboardText() == SDL_TRUE;
    return !g_clipboard.empty();
}

std::string Clipboard_GetText() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return g_clipboard;
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

void Clipboard_SetText(const char* text) {
    if (!text) return;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(text);
    else g_clipboard = text;
}

int Platform_PriorityNice(int level) {
    static const int kNice[7] = {19, 10, 5, 0, -5, -10, -15};
    return level >= -3 && level <= 3 ? kNice[level + 3] : 0;
}

void Platform_SetProgramPriority(int level) {
    // Without the right to raise it, setpriority fails and the priority stays where it is.
    setpriority(PRIO_PROCESS, 0, Platform_PriorityNice(level));
}
