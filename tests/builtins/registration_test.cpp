// The resource, action, Wexo, Windows 8 and push groups register exactly the names and counts of the
// lists in tests/fixtures/builtins/, in their order, for each data-file generation and version mode,
// and each group sits right after the group before it.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/game_data.h"
#include "library/action_builtins.h"
#include "library/platform_builtins.h"
#include "library/resource_builtins.h"
#include "net/steam.h"
#include "data/file_builtins.h"
#include "assets/sprite_builtins.h"
#include "assets/layers_builtins.h"
#include "graphics/graphics_builtins_lists.h"
#include "script/builtins.h"

namespace {

struct Entry {
    std::string name;
    int argc;
    std::string when;
};

std::vector<Entry> ReadList(const char* file) {
    std::ifstream in(std::string(SCRIVLET_FIXTURES) + "/builtins/" + file);
    EXPECT_TRUE(in.good()) << file;
    std::vector<Entry> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        // A name may hold a blank: the count is the first number after the name's words.
        size_t k = 1;
        while (k < w.size() && !(isdigit((unsigned char)w[k][0]) || w[k][0] == '-')) ++k;
        Entry e;
        for (size_t i = 0; i < k; ++i) e.name += (i ? " " : "") + w[i];
        e.argc = std::stoi(w[k]);
        if (k + 1 < w.size()) e.when = w[k + 1];
        out.push_back(e);
    }
    return out;
}

bool Applies(const Entry& e, int generation, bool v2) {
    if (e.when.empty()) return true;
    if (e.when == "800") return generation == 800;
    if (e.when == "700") return generation == 700;
    if (e.when == "v2") return v2;
    if (e.when == "!v2") return !v2;
    ADD_FAILURE() << "unknown condition " << e.when;
    return false;
}

std::vector<Entry> Registered() {
    std::vector<Entry> out;
    for (int i = 0; i < Function_Count(); ++i) {
        const RFunction* f = Function_Get(i);
        out.push_back({f->name, f->argc, ""});
    }
    return out;
}

void ExpectGroup(void (*init)(), const char* file, int generation, bool v2) {
    Function_FreeAll();
    init();
    std::vector<Entry> expected;
    for (const Entry& e : ReadList(file))
        if (Applies(e, generation, v2)) expected.push_back(e);
    std::vector<Entry> got = Registered();
    ASSERT_EQ(got.size(), expected.size()) << file << " generation " << generation << " v2 " << v2;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].name, expected[i].name.substr(0, BUILTIN_NAME_MAX - 1)) << file << " #" << i;
        EXPECT_EQ(got[i].argc, expected[i].argc) << file << " " << expected[i].name;
    }
}

struct HeaderScope {
    GameHeader saved = g_Header;
    bool savedVersion2 = g_Version2;
    HeaderScope(int generation, bool v2) {
        g_Header.formatGeneration = generation;
        g_Header.majorVersion = v2 ? 2 : 1;
        g_Version2 = v2;
    }
    ~HeaderScope() {
        g_Header = saved;
        g_Version2 = savedVersion2;
        Function_FreeAll();
    }
};

}  // namespace

TEST(BuiltinRegistration, GroupsMatchTheirListsInEveryMode) {
    struct Mode { int generation; bool v2; };
    const Mode modes[] = {{800, true}, {800, false}, {700, false}, {700, true}};
    for (const Mode& m : modes) {
        HeaderScope scope(m.generation, m.v2);
        ExpectGroup(InitResourceFunctions, "resource.txt", m.generation, m.v2);
        ExpectGroup(InitActionFunctions, "action.txt", m.generation, m.v2);
        // The Wexo group ends with the object model's internal builtins, which are not its own.
        Function_FreeAll();
        InitWexoFunctions();
        std::vector<Entry> wexo = ReadList("wexo.txt");
        std::vector<Entry> got = Registered();
        ASSERT_GE(got.size(), wexo.size());
        for (size_t i = 0; i < wexo.size(); ++i) {
            // A name longer than the record's field is kept cut there and still found by its whole text.
            EXPECT_EQ(got[i].name, wexo[i].name.substr(0, BUILTIN_NAME_MAX - 1)) << "wexo #" << i;
            EXPECT_EQ(Code_FindFunctionId(wexo[i].name.c_str()), (int)i) << wexo[i].name;
            EXPECT_EQ(got[i].argc, wexo[i].argc) << wexo[i].name;
        }
        Function_FreeAll();
        InitWin8Functions();
        InitPushFunctions();
        std::vector<Entry> stubs = ReadList("win8_push.txt");
        got = Registered();
        ASSERT_EQ(got.size(), stubs.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name, stubs[i].name) << i;
            EXPECT_EQ(got[i].argc, stubs[i].argc) << stubs[i].name;
        }
    }
}

namespace {

// The names a group registers on its own.
std::vector<std::string> NamesOf(void (*init)()) {
    Function_FreeAll();
    init();
    std::vector<std::string> out;
    for (int i = 0; i < Function_Count(); ++i) out.push_back(Function_Get(i)->name);
    return out;
}

}  // namespace

TEST(BuiltinRegistration, EachGroupFollowsTheOneBeforeIt) {
    HeaderScope scope(800, true);
    struct Pair { void (*before)(); void (*group)(); const char* what; };
    const Pair pairs[] = {
        {[] { InitGraphicsFunctions(); InitSpriteDrawFunctions(); }, InitActionFunctions, "Action.. after Graphic.."},
        {InitFileFunctions, InitResourceFunctions, "Resource.. after File.."},
        {InitSteamFunctions, InitPushFunctions, "the push stubs after the Steam group"},
        {InitPushFunctions, InitWexoFunctions, "Wexo.. after the push stubs"},
        {InitWexoFunctions, InitWin8Functions, "the Windows 8 stubs after the Wexo group"},
        {InitWin8Functions, InitLayerFunctions, "the layer builtins after the Windows 8 stubs"},
    };
    std::vector<std::pair<std::vector<std::string>, std::string>> bounds;
    for (const Pair& p : pairs) bounds.push_back({NamesOf(p.before), NamesOf(p.group).at(0)});
    Function_FreeAll();
    InitTSLFunctions();
    // A group starts right after the last place the group before it holds (some of its names may
    // take over places held earlier).
    for (size_t i = 0; i < bounds.size(); ++i) {
        int last = -1;
        for (const std::string& n : bounds[i].first) last = std::max(last, Code_FindFunctionId(n.c_str()));
        int first = Code_FindFunctionId(bounds[i].second.c_str());
        EXPECT_EQ(first, last + 1) << pairs[i].what;
        for (int k = last + 1; k < first; ++k) ADD_FAILURE() << "between: " << Function_Get(k)->name;
    }
    // The misc group's window, clipboard and GIF places are taken over.
    for (const char* name : {"window_handle", "window_device", "set_program_priority", "set_application_title",
                             "clipboard_has_text", "clipboard_set_text", "clipboard_get_text", "gif_open",
                             "gif_add_surface", "gif_save", "gif_save_buffer"}) {
        const RFunction* f = Function_Get(Code_FindFunctionId(name));
        ASSERT_NE(f, nullptr) << name;
        EXPECT_FALSE(f->standIn) << name;
    }
}
