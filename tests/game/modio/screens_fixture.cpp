/*
 * Plays the game through its menu the way a player does and reads back what the menu holds. Start
 * brings the game to the title menu; after that keys go in through Press, on which Select, Choose
 * and Fill are built, and Lines, Args and Selected decode the record of the page that takes the
 * input. Completions arrive through a script registered in SetUp, which must run before Start. The
 * recorder exists only once Start has nearly finished, so Messages can be asked only after that.
 */
#include "screens_fixture.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "graphics/image_codecs.h"
#include "script/code.h"
#include "script/scripts.h"
#include "script/instance.h"

namespace modio_screens_test {

namespace {

// Seventeen significant digits bring any double back unchanged, and whole numbers stay plain:
// 1700000000 prints without a point or an exponent, where the stream's default of six digits would
// give 1.7e+09.
std::string Number(double d) {
    std::ostringstream out;
    out.precision(17);
    out << d;
    return out.str();
}

// A string comes back as it is, a null one as empty. Kinds other than string, real and undefined
// all become "?", so two such values cannot be told apart in a line.
std::string Text(const Value& v) {
    if (is_string(v)) return v.Text() ? v.Text() : "";
    if (is_real(v)) return Number(v.Real());
    return is_undefined(v) ? "undefined" : "?";
}

// True only while EnsureLogin is inside its script call; the completion copies it, which tells an
// immediate answer from one that comes in a later frame.
bool g_insideCall = false;

TSL_SCRIPT(test_login_done) {
    Completion c;
    c.result = args[0];
    c.data = args[1];
    c.inside = g_insideCall;
    c.host = Value(self[v::id]).Real();
    // Read at the moment of the call, since the game may change the count before the test looks at
    // it.
    c.dlCount = global[g::dl_level_count];
    ModScreens::Completions().push_back(c);
    return 0;
}

}  // namespace

// The strings are put in without escaping, so a name or summary with a quote or backslash would
// break the JSON. The tags go in raw because they are already a JSON list. Without a thumb the
// "logo" key is left out altogether, not sent empty.
std::string Level::Json() const {
    // The mod's own dates differ from its file's: the tile's date line is the file's.
    std::string json = "{\"id\":" + Number(id) + ",\"date_added\":1600000000,\"date_updated\":1650000000" +
                       ",\"name\":\"" + name + "\",\"summary\":\"" + summary +
                       "\",\"stats\":{\"mod_id\":" + Number(id) + "},\"submitted_by\":{\"username\":\"" + author +
                       "\"},\"tags\":" + tags + ",\"modfile\":{\"filesize\":" + Number(size) +
                       ",\"date_added\":1700000000,\"filehash\":{\"md5\":\"" + md5 + "\"}}";
    if (!thumb.empty()) json += ",\"logo\":{\"thumb_640x360\":\"" + thumb + "\"}";
    return json + "}";
}

// The three numbers are sent as given and not counted from the levels, so a reply can hold two
// records and still announce a total of 50.
std::string ListReply(const std::vector<Level>& levels, double offset, double count, double total) {
    std::string data;
    for (const Level& l : levels) data.append(data.empty() ? "" : ",").append(l.Json());
    return "{\"data\":[" + data + "],\"result_offset\":" + Number(offset) + ",\"result_count\":" + Number(count) +
           ",\"result_total\":" + Number(total) + "}";
}

// The arguments are taken by value because argv points into them; the vector must not grow once
// those pointers are taken. An undefined self runs the builtin with no instance, and a given one
// serves as both self and other.
Value CallBuiltin(const char* name, std::vector<Value> args, const Value& self) {
    int id = Code_FindFunctionId(name);
    EXPECT_GE(id, 0) << name;
    std::vector<RValue*> argv;
    for (Value& a : args) argv.push_back(&a.v);
    Value result;
    CInstance* inst = is_undefined(self) ? nullptr : Instance_FindById(self.Int());
    // The expectation above does not end the function, so an unknown name is kept from the call
    // here and yields an undefined result.
    if (id >= 0) Code_CallBuiltin(inst, inst, result.v, (int)argv.size(), id, argv.data());
    return result;
}

// Returns an empty string when the encoding fails. The encoder's buffer is copied into the string
// before it is freed.
std::string Png(int width, int height) {
    std::vector<uint32_t> pixels((size_t)width * (size_t)height, 0xFF3366CCu);
    uint8_t* bytes = nullptr;
    size_t size = 0;
    if (!Image_EncodePNG(pixels.data(), width, height, &bytes, &size)) return "";
    std::string out(reinterpret_cast<char*>(bytes), size);
    free(bytes);
    return out;
}

// One list for the whole process, because the completion script is a plain function with no
// fixture to reach. It outlives each test, hence the clearing in SetUp.
std::vector<Completion>& ModScreens::Completions() {
    static std::vector<Completion> calls;
    return calls;
}

void ModScreens::SetUp() {
    Completions().clear();
    g_insideCall = false;
    game.AddScript("test_login_done", &tsl_Script_test_login_done);
    // A running game is seeded: its clock is the frames it ran, so that a reply held for two
    // minutes takes two minutes of frames, not of waiting.
    game.Seed(7);
}

// Replies still held are let go first, and the recorder goes while the game is still there. The
// player comes last, as the save area's paths are asked of it and the game uses that area until it
// has finished.
void ModScreens::TearDown() {
    service.Release();
    recorder.reset();
    game.Finish();
    player.reset();
}

void ModScreens::Start(const std::optional<std::string>& token) {
    // A test may have written into the save area before the start.
    if (!player) player = std::make_unique<ReturningPlayer>();
    // An empty but present token still writes the file; only nullopt leaves it out. The unnamed
    // stream closes at the end of its statement, so the bytes are in place before the game starts.
    if (token) {
        std::filesystem::path file = player->File("scrivlet/modio.token");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << *token;
    }
    ASSERT_TRUE(game.StartWithOptionsIni(service.OptionsIni(), startArgs)) << game.Error();
    // Up to 30 frames for the title room with exactly one menu object; the asserts after the loop
    // report a start that never got there.
    for (int i = 0; i < 30 && !(game.Global(g::room) == Value(1) && Command_InstanceNumber(o::obj_menu.index) == 1);
         ++i)
        game.Step(1);
    ASSERT_EQ(game.Global(g::room), Value(1));
    ASSERT_EQ(Command_InstanceNumber(o::obj_menu.index), 1);
    // The pointer keeps still presses from choosing for its first second; the menu keys lead.
    game.Step(40);
    // Made after the start-up frames, so calls from those are not among the recorded ones. The
    // game's url_open gets a function that does nothing but return undefined.
    recorder = std::make_unique<CallRecorder>(
        std::vector<std::string>{"show_message", "url_open", "draw_text", "draw_text_ext", "draw_sprite_stretched",
                                 "draw_sprite_stretched_ext", "http_get_file"},
        std::map<std::string, CallRecorder::StandIn>{{"url_open", [](const std::vector<Value>&) { return Value(); }}});
    ASSERT_TRUE(Shows(si::mdef_main));
}

Value ModScreens::Host(int n) const {
    Frame frame("test", nullptr, nullptr);
    return b::instance_find(o::obj_menu, n);
}

// Element 7 of a page record is the script index of its definition. A host without a page holds no
// array there, which gives -1.
int ModScreens::Page(int host) const {
    Value record = Var(v::mr_current, host);
    if (!is_array(record)) return -1;
    return Value(record[7]).Int();
}

int ModScreens::SubPage(int host) const {
    Value record = Var(v::mr_submenu, host);
    if (!is_array(record)) return -1;
    return Value(record[7]).Int();
}

Value ModScreens::Shown(int host) const {
    Value sub = Var(v::mr_submenu, host);
    return is_array(sub) ? sub : Var(v::mr_current, host);
}

// Element 0 of the record is one flat list, with element 6 giving the number of items in it. Each
// item is its script, its argument count n, then n arguments. A label with one argument at
// position 0 fills 0 to 2, so the next item starts at 3.
std::vector<std::string> ModScreens::Lines(int host) const {
    Frame frame("test", nullptr, nullptr);
    const std::map<int, std::string> kinds = {
        {si::mc_header_image_text, "header"}, {si::mc_label, "label"},    {si::mc_label_ext, "text"},
        {si::mc_button, "button"},           {si::mc_button_flex_pos, "button"}, {si::mc_exit, "back"},
        {si::mc_input1, "field"},            {si::mc_input, "field"},    {si::mc_reposition, "at"},
        {si::mc_modio_level, "level"},
    };
    std::vector<std::string> out;
    Value record = Shown(host);
    if (!is_array(record)) return out;
    Value calls = record[0];
    int count = Value(record[6]).Int();
    int pos = 0;
    for (int i = 0; i < count; ++i) {
        int script = Value(calls[pos]).Int();
        int n = Value(calls[pos + 1]).Int();
        auto it = kinds.find(script);
        std::string kind = it == kinds.end() ? "script " + std::to_string(script) : it->second;
        std::string line = kind;
        // A level's first argument is a map, so its name is looked up; a header's text is its
        // second argument.
        if (kind == "level") line += ":" + Text(s::qs_map_find_value(calls[pos + 2], "name"));
        else if (kind == "header") line += ":" + Text(calls[pos + 3]);
        else if (kind == "at") line += " " + Text(calls[pos + 2]) + "," + Text(calls[pos + 3]);
        else if (kind != "back" && n > 0) line += ":" + Text(calls[pos + 2]);
        out.push_back(line);
        pos += 2 + n;
    }
    return out;
}

int ModScreens::IndexOf(const std::string& line) const {
    std::vector<std::string> lines = Lines();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == line) return (int)i;
    return -1;
}

// Walks the same flat list as Lines, so an index from IndexOf fits here. An index outside the list
// gives an empty vector.
std::vector<Value> ModScreens::Args(int index) const {
    std::vector<Value> out;
    Value record = Shown(0);
    if (!is_array(record)) return out;
    Value calls = record[0];
    int count = Value(record[6]).Int();
    int pos = 0;
    for (int i = 0; i < count; ++i) {
        int n = Value(calls[pos + 1]).Int();
        if (i == index)
            for (int j = 0; j < n; ++j) out.push_back(calls[pos + 2 + j]);
        pos += 2 + n;
    }
    return out;
}

// Element 5 of the record is the selected item. There is no check for a missing page, so one must
// be shown.
int ModScreens::Selected() const { return Value(Shown(0)[5]).Int(); }

void ModScreens::Press(int key, int frames) {
    // Held for a frame: the menu directions read the held keys, not the taps between frames.
    game.KeyDown(key);
    game.Step(1);
    game.KeyUp(key);
    game.Step(frames);
}

// The selection is read again after each press, so items the arrows skip do no harm on the way. An
// index the selection cannot rest on would send it back and forth, and the limit of 40 presses
// turns that into a failure.
void ModScreens::Select(int index) {
    for (int guard = 0; guard < 40 && Selected() != index; ++guard) Press(Selected() < index ? kDown : kUp);
    ASSERT_EQ(Selected(), index) << "the selection does not reach item " << index;
}

void ModScreens::Choose(int index) {
    Select(index);
    // A failed assert in Select returns only from Select; without this check Enter would go to
    // whichever item happens to be selected.
    if (!HasFatalFailure()) Press(kAccept);
}

void ModScreens::Choose(const std::string& line) {
    int index = IndexOf(line);
    ASSERT_GE(index, 0) << "no item " << line;
    Choose(index);
}

void ModScreens::Fill(const std::string& line, const std::string& text) {
    Choose(line);
    if (HasFatalFailure()) return;
    // An opened field keeps its text in keyboard_string, so its length gives the number of
    // backspaces. The step after them lets the game take them before the new text is typed.
    Value opened = game.Global(g::keyboard_string);
    const size_t n = opened.Text() ? std::string(opened.Text()).size() : 0;
    for (size_t k = 0; k < n; ++k) game.KeyTap(kBackspace);
    game.Step(1);
    game.Type(text);
    game.Step(1);
    Press(kAccept);
}

::testing::AssertionResult ModScreens::StepUntil(const std::function<bool()>& done) {
    // Seen is handed over as a function, so the text can describe the screens when the wait gives
    // up, not when it began.
    return modio_wait::StepUntil(game, service, done, [this] { return Seen(); });
}

std::string ModScreens::PageName(int definition) {
    const char* name = definition >= 0 ? Script_GetName(definition) : nullptr;
    return name ? name : definition < 0 ? "none" : "script " + std::to_string(definition);
}

std::string ModScreens::Seen() const {
    std::string out = "the page shown is " + PageName(Page()) + ", its sub-page " + PageName(SubPage()) + ", items " +
                      ::testing::PrintToString(Lines());
    // A wait can fail before Start has made the recorder.
    if (recorder) out += "; message boxes " + ::testing::PrintToString(Messages());
    out += "; " + std::to_string(Completions().size()) + " completions";
    return out;
}

void ModScreens::PointAt(double gx, double gy) {
    // A move of the mouse makes it the way of choosing; the pointer then stands exactly at the
    // GUI point (the window's pixels need not meet every GUI pixel), where the mouse leaves it
    // while it does not move again.
    if (!(game.Global(g::mouseactive) == Value(1))) {
        // The counter makes each move end at a new place; moving to the same pixel again would be
        // no move.
        game.MouseMove(++nudge_, 1);
        game.Step(1);
    }
    {
        Frame frame("test", nullptr, nullptr);
        o::obj_menu_mouse[v::x] = gx;
        o::obj_menu_mouse[v::y] = gy;
    }
    game.Step(1);
    EXPECT_EQ(game.Global(g::mouse_gui_x), Value(gx));
    EXPECT_EQ(game.Global(g::mouse_gui_y), Value(gy));
}

void ModScreens::EnsureLogin(bool optional, const Value& data) {
    Frame frame("test", nullptr, nullptr);
    g_insideCall = true;
    // Runs as the first menu host, whose id the completion then notes as its own.
    TSL_WITH(Host()) { s::scr_modio_ensure_login(optional ? 1 : 0, CompletionScript(), data); }
    g_insideCall = false;
}

// Needs the player to exist: a test that writes a file before Start must create it first, and
// Start then keeps that one.
std::string ModScreens::SavePath(const std::string& name) const { return player->File("scrivlet/" + name); }

bool ModScreens::SaveExists(const std::string& name) const { return std::filesystem::exists(SavePath(name)); }

// A missing file reads as an empty string, just like an empty one; SaveExists tells them apart.
std::string ModScreens::SaveFile(const std::string& name) const {
    std::ifstream in(SavePath(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void ModScreens::WriteSave(const std::string& name, const std::string& bytes) const {
    std::filesystem::path file = SavePath(name);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

std::vector<std::string> ModScreens::Messages() const {
    std::vector<std::string> out;
    for (const RecordedCall& c : recorder->Of("show_message")) out.push_back(Text(c.args[0]));
    return out;
}

}  // namespace modio_screens_test
