/*
 * Gives the session tests a private save folder, text readings of the menu and lobby pages, and
 * packets that seem to come from other peers. The page readers first find the live object through
 * Net or MenuHost, and answer empty, false or -1 when it is absent. Select and Choose build on
 * them: read the page, press a key, step the game, read again. Host and Join bring a session up by
 * way of Receive, then clear the recorded packets and log lines, so a test sees just what follows.
 */
#include "session_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "core/run.h"
#include "data/save_area.h"

namespace session_test {

namespace fs = std::filesystem;

SaveArea::SaveArea(const std::string& firstPlayer, std::vector<std::string> markers) {
    const char* previous = getenv("XDG_DATA_HOME");
    // A variable set to empty text differs from one that is unset, so the flag is kept beside the
    // text. The text is copied before setenv, which may invalidate the pointer getenv gave.
    hadPrevious_ = previous != nullptr;
    if (previous) previous_ = previous;
    setenv("XDG_DATA_HOME", dir_.path.c_str(), 1);
    // Must follow the change of the variable, here as in the destructor.
    LoadSave_Init();
    fs::create_directories(fs::path(File("settings/general")));
    // The unnamed stream closes at the end of its statement, so the file is complete before the
    // game can read it.
    std::ofstream(File("settings/general/locsettings.ini"))
        << "[langselected]\nselected=\"1.000000\"\nlang=\"English\"\nlang_id=\"0.000000\"\n";
    std::ofstream(File("settings/general/names.ini")) << "[names]\np1=\"" << firstPlayer << "\"\n";
    // A stream makes no folders: a marker has to lie in one that exists by now, or no file appears
    // and nothing reports it.
    for (const std::string& marker : markers) std::ofstream(File(marker)) << "";
}

SaveArea::~SaveArea() {
    if (hadPrevious_) setenv("XDG_DATA_HOME", previous_.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    LoadSave_Init();
}

namespace {

std::string Text(const Value& v) {
    if (is_string(v)) return v.Text();
    if (is_real(v)) {
        char t[32];
        // Whole numbers lose their decimals, 1.0 giving "1"; beyond six significant digits the
        // text is rounded.
        snprintf(t, sizeof t, "%g", v.Real());
        return t;
    }
    return is_undefined(v) ? "undefined" : "?";
}

}  // namespace

// record[0] is one flat list of calls, each a script number, an argument count n, then n
// arguments; record[6] says how many calls to read.
std::vector<std::string> ItemLines(const Value& record) {
    Frame frame("test", nullptr, nullptr);
    const std::map<int, std::string> kinds = {{si::mc_header, "header"}, {si::mc_label, "label"},
                                              {si::mc_button, "button"}, {si::mc_gap, "gap"},
                                              {si::mc_exit, "back"}, {si::mc_button_flex_pos, "button"},
                                              {si::mc_scroller_flex_pos, "scroller"}};
    std::vector<std::string> out;
    if (!is_array(record)) return out;
    Value calls = record[0];
    const int count = Value(record[6]).Int();
    int pos = 0;
    for (int i = 0; i < count; ++i) {
        const int script = Value(calls[pos]).Int();
        const int n = Value(calls[pos + 1]).Int();
        auto it = kinds.find(script);
        std::string line = it == kinds.end() ? "script " + std::to_string(script) : it->second;
        // The test of n comes first because with one argument calls[pos + 3] already belongs to
        // the next call.
        if (line == "header" && n > 1 && !is_undefined(Value(calls[pos + 3])))
            line.append(":").append(Text(calls[pos + 2])).append("|").append(Text(calls[pos + 3]));
        else if (line != "back" && n > 0)
            line += ":" + Text(calls[pos + 2]);
        out.push_back(line);
        // With n = 2, a call at 0 is followed by one at 4.
        pos += 2 + n;
    }
    return out;
}

int Selected(const Value& record) {
    Frame frame("test", nullptr, nullptr);
    return is_array(record) ? Value(record[5]).Int() : -1;
}

Value Net() {
    Frame frame("test", nullptr, nullptr);
    return b::instance_exists(o::obj_net_control) ? Value(o::obj_net_control[v::id]) : Value(-4);
}

Value MenuHost() {
    Frame frame("test", nullptr, nullptr);
    return b::instance_exists(o::obj_menu) ? Value(o::obj_menu[v::id]) : Value(-4);
}

std::vector<std::string> LobbyItems() {
    Value net = Net();
    if (net == -4) return {};
    Frame frame("test", nullptr, nullptr);
    return ItemLines(at(net)[v::mr_net_ui]);
}

std::vector<std::string> MenuItems() {
    Value menu = MenuHost();
    if (menu == -4) return {};
    Frame frame("test", nullptr, nullptr);
    return ItemLines(at(menu)[v::mr_current]);
}

bool MenuShows(VarId page) {
    Value menu = MenuHost();
    if (menu == -4) return false;
    Frame frame("test", nullptr, nullptr);
    return Same(Value(at(menu)[v::mr_current]), Value(at(menu)[page]));
}

void Press(GameHarness& game, int key, int frames) {
    // Held for a frame: the menu directions read the held keys, not the taps between frames.
    game.KeyDown(key);
    game.Step(1);
    game.KeyUp(key);
    game.Step(frames);
}

void Select(GameHarness& game, int index) {
    auto selected = [] {
        Value menu = MenuHost();
        Frame frame("test", nullptr, nullptr);
        return menu == -4 ? -1 : Selected(at(menu)[v::mr_current]);
    };
    // The selection is read again after each press; a target not reached in 20 presses fails the
    // assertion below.
    for (int guard = 0; guard < 20 && selected() != index; ++guard)
        Press(game, selected() < index ? kDown : kUp);
    ASSERT_EQ(selected(), index);
}

void Choose(GameHarness& game, const std::string& text) {
    std::vector<std::string> items = MenuItems();
    int index = -1;
    // The index counts headers, labels and gaps too; of buttons with equal text the last wins.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == "button:" + text) index = (int)i;
    ASSERT_GE(index, 0) << "no button " << text;
    Select(game, index);
    // A failed assertion in Select returns from Select alone, so without this check the accept key
    // would fire whatever item is selected.
    if (!::testing::Test::HasFatalFailure()) Press(game, kAccept);
}

void StepToTitle(GameHarness& game) {
    for (int i = 0; i < 40 && !(game.Global(g::room) == Value(1) && MenuHost() != -4); ++i) game.Step(1);
    ASSERT_EQ(game.Global(g::room), Value(1));
    ASSERT_NE(MenuHost(), Value(-4));
    game.Step(1);
}

// ---- Sessions over the recording transport ----

void SessionRpc::SetUp() {
    RpcFixture::SetUp();
    if (HasFatalFailure()) return;
    UseRecordingAdapter();
}

std::string SessionRpc::HelloHex(const std::string& name) {
    std::string version = Value(global[g::g_rpc_net_version]).Text();
    std::vector<uint8_t> bytes = {0x40};
    // The 3 is the leading byte and the two closing zeros.
    bytes.reserve(version.size() + name.size() + 3);
    bytes.insert(bytes.end(), version.begin(), version.end());
    bytes.push_back(0);
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
    return HexOf(bytes);
}

void SessionRpc::Host(const std::vector<std::pair<const char*, std::string>>& peers) {
    global[g::g_rpc_net_local_name] = "Ann";
    s::rpc_net_host(0);
    s::rpc_adapter_server_created(0);
    for (const auto& [remote, name] : peers) Receive(remote, HelloHex(name));
    rpc_test::Sent().clear();
    rpc_test::Lines().clear();
}

// Numbers in the packet are four bytes, lowest first, so 02 00 00 00 is two.
void SessionRpc::Join() {
    s::rpc_net_join("S", 0);
    s::rpc_adapter_connected_to_server(0, "S");
    // Two users, "Ann" (1) and "Bo" (2), and this peer is uid 2.
    Receive("S", "41 02 00 00 00 01 00 00 00 41 6E 6E 00 02 00 00 00 42 6F 00 02 00 00 00");
    rpc_test::Sent().clear();
    rpc_test::Lines().clear();
}

void SessionRpc::Receive(const Value& remote, const std::string& hex) {
    Value net = Net();
    Frame frame("test", nullptr, nullptr);
    if (net == -4) {
        RpcFixture::Receive(remote, hex);
        return;
    }
    // The base class is named because a plain Receive would call this method again without end.
    TSL_WITH(net) { RpcFixture::Receive(remote, hex); }
}

std::string SessionRpc::Goodbye(int status) {
    char hex[8];
    // Status 6 gives "43 06"; a status must fit one byte.
    snprintf(hex, sizeof hex, "43 %02X", status);
    return hex;
}

}  // namespace session_test
