// An outside library for the extension tests: one function per calling form the runtime must
// produce, start and end functions that count their calls, and a RegisterCallbacks entry whose
// event is posted from a thread of the library's own. Built on its own, linking nothing of the
// runtime: the runtime reaches it only by name.
#include <cstdio>
#include <cstring>
#include <thread>

namespace {
using PostEvent = void (*)(int map, int subtype);
using CreateMap = int (*)(int count, ...);
using AddReal = bool (*)(int map, const char* key, double value);
using AddText = bool (*)(int map, const char* key, const char* value);

PostEvent g_post = nullptr;
CreateMap g_createMap = nullptr;
AddReal g_addReal = nullptr;
AddText g_addText = nullptr;
int g_registered = 0, g_inits = 0, g_finals = 0;

double Length(const char* s) { return s ? (double)strlen(s) : -1; }
}  // namespace

extern "C" {

__attribute__((visibility("default"))) double ext_answer() { return 42; }                    // key 1
__attribute__((visibility("default"))) double ext_other_answer() { return 7; }
__attribute__((visibility("default"))) const char* ext_greeting() { return "hello"; }       // key 2
__attribute__((visibility("default"))) const char* ext_no_text() { return nullptr; }

__attribute__((visibility("default"))) const char* ext_real_text(double d) {                // key 12
    static char text[64];
    snprintf(text, sizeof text, "<%g>", d);
    return text;
}

__attribute__((visibility("default"))) double ext_length(const char* s) { return Length(s); }  // key 21

__attribute__((visibility("default"))) double ext_scaled_length(const char* s, double scale) {  // key 121
    return Length(s) * scale;
}

__attribute__((visibility("default"))) double ext_mixed(double d, const char* a, const char* b) {  // key 2211
    return d * 100 + Length(a) * 10 + Length(b);
}

// Sixteen reals, each weighted by its place, so a swapped or dropped argument shows.
__attribute__((visibility("default"))) double ext_sixteen(double a1, double a2, double a3, double a4, double a5,
                                                          double a6, double a7, double a8, double a9, double a10,
                                                          double a11, double a12, double a13, double a14, double a15,
                                                          double a16) {
    const double a[] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16};
    double sum = 0;
    for (int i = 0; i < 16; ++i) sum += a[i] * (i + 1);
    return sum;
}

__attribute__((visibility("default"))) double ext_init() { return ++g_inits; }
__attribute__((visibility("default"))) double ext_final() { return ++g_finals; }

__attribute__((visibility("default"))) void RegisterCallbacks(void* post, void* createMap, void* addReal,
                                                              void* addText) {
    g_post = (PostEvent)post;
    g_createMap = (CreateMap)createMap;
    g_addReal = (AddReal)addReal;
    g_addText = (AddText)addText;
    ++g_registered;
}

// Posts an event (subtype 70) carrying the value, from a thread of the library's own.
__attribute__((visibility("default"))) double ext_post_from_thread(double value) {
    if (!g_post) return 0;
    std::thread worker([value] {
        int map = g_createMap(1, "value", value, (const char*)nullptr);
        g_addText(map, "source", "worker");
        g_addReal(map, "twice", value * 2);
        g_post(map, 70);
    });
    worker.join();
    return 1;
}

// What the tests read back through the loader: registrations, start and end calls.
__attribute__((visibility("default"))) int ext_test_registered() { return g_registered; }
__attribute__((visibility("default"))) int ext_test_inits() { return g_inits; }
__attribute__((visibility("default"))) int ext_test_finals() { return g_finals; }
}
