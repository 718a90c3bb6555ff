// The level page as a player meets it: its buttons in each state of a level, the install and
// update of a level's archive from the fake service, a download under way and one that stalls,
// the archives and downloads it refuses over an installed level (which stays listed and
// playable), the presses a player gives after INSTALL and UPDATE, the remove and the question it
// asks, the start's clean-up of a swap or remove cut short, and the web page it opens.
#include <SDL2/SDL_gamecontroller.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "game/gui/drawn_boxes.h"
#include "level_archive.h"
#include "net/http.h"
#include "saved_level.h"
#include "screens_fixture.h"

namespace modio_screens_test {
namespace {

// The level file the game's saver writes for a level of that name (made before the game starts).
const std::string& SavedFile(const std::string& name) { return SavedLevelArchive(name).level; }
// The same packed alone as "level.dat" by the game's ZIP writer.
const std::string& SavedZip(const std::string& name) { return SavedLevelArchive(name).archive; }

const std::string kDir = "modio/mods/12345";

class LevelPage : public ModScreens {
protected:
    void TearDown() override {
        ModScreens::TearDown();
        HttpReq_SetStallSeconds(0);
    }
    std::string Record(const std::string& md5, const std::string& profile = "") const {
        std::string url = profile.empty() ? service.Url("/m/12345") : profile;
        return RecordWith("{\"filesize\":2048,\"date_added\":1700000000,\"filehash\":{\"md5\":\"" + md5 +
                              "\"},\"download\":{\"binary_url\":\"" + service.Url("/files/12345.zip") + "\"}}",
                          "\"" + url + "\"");
    }
    // The level's record with these JSON values as its "modfile" and its "profile_url"; a key
    // given "" is left out.
    std::string RecordWith(const std::string& modfile, const std::string& profile) const {
        std::string record = "{\"id\":12345,\"name\":\"" + name + "\",\"summary\":\"s\",\"stats\":{\"mod_id\":12345},"
                             "\"submitted_by\":{\"username\":\"ann\"},\"tags\":[]";
        if (!profile.empty()) record += ",\"profile_url\":" + profile;
        if (!modfile.empty()) record += ",\"modfile\":" + modfile;
        return record + "}";
    }
    void List(const std::string& md5, const std::string& profile = "") { ListRecord(Record(md5, profile)); }
    void ListRecord(const std::string& record) {
        service.Json("GET", kMods, 200, "{\"data\":[" + record + "],\"result_offset\":0,\"result_count\":1,\"result_total\":1}");
    }
    void Serve(const std::string& archive) {
        service.Reply("GET", "/files/12345.zip", HttpReplyBytes(200, archive, {{"Content-Type", "application/zip"}}));
    }
    // An installed copy of the level, written before the game starts.
    void Installed(const std::string& md5, const std::string& name) {
        preset = {{kDir + "/config.json", Record(md5)}, {kDir + "/data/level.dat", SavedFile(name)}};
    }
    void Begin() {
        player = std::make_unique<ReturningPlayer>();
        for (const auto& [file, bytes] : preset) WriteSave(file, bytes);
        Start();
    }
    // From the title menu to the level's page: "get levels", "popular", its tile.
    void ToPage() {
        Choose("button:get levels");
        ASSERT_TRUE(Shows(si::mdef_modio_catalogue));
        Choose("button:popular");
        ASSERT_TRUE(WaitForPage(si::mdef_modio_browse));
        Choose("level:docks");
        game.Step(1);
        ASSERT_EQ(SubPage(), si::mdef_modio_item_menu);
    }
    // The listed levels as "id, the name the lists show / the name inside the level's file".
    std::vector<std::string> Listed() const {
        std::vector<std::string> out;
        Value count = game.Global(g::dl_level_count);
        for (int i = 0; i < count.Int(); ++i) {
            Frame frame("test", nullptr, nullptr);
            out.push_back(std::to_string(Value(global[g::dl_level_id][i]).Int()) + " " +
                          Value(global[g::dl_levelname][i]).Text() + " / " +
                          Value(s::qs_map_find_value(global[g::dl_level][i], "levelname")).Text());
        }
        return out;
    }
    std::string InstalledMd5() const {
        Frame frame("test", nullptr, nullptr);
        Value r = s::qs_map_find_value(global[g::modio_config_map], 12345);
        if (is_undefined(r)) return "(none)";
        return Value(s::qs_get(r, "modfile", "filehash", "md5")).Text();
    }
    // What the level's downloads left under "modio/temp/".
    bool TempClean() const { return !SaveExists("modio/temp/12345") && !SaveExists("modio/temp/12345.zip"); }
    // The progress notes of downloads into the level's files: a download's goes when it ends.
    int ProgressNotes() const {
        Value notes = game.Global(g::http_file_progress);
        int n = 0;
        if (is_array(notes))
            for (int32_t i = 0; i < notes.Length(); ++i) {
                Value file = Value(notes.Peek(i)).Peek(0);
                if (is_string(file) && std::string(file.Text()).find("12345") != std::string::npos) ++n;
            }
        return n;
    }

    // The first line of the active tile's info block this frame, "<none>" when none was drawn.
    std::string TileSizeLine() {
        recorder->Clear();
        game.Step(1);
        return DrawnTileSizeLine();
    }
    // The same as drawn since the recorder was last cleared.
    std::string DrawnTileSizeLine() {
        double left = 0;
        {
            Frame frame("test", nullptr, nullptr);
            left = b::display_get_gui_width().Real() - 680;
        }
        for (const RecordedCall& call : recorder->Of("draw_text"))
            if (call.Arg(0) == left - 10 && call.Arg(1) == 40 && call.args[2].IsString()) {
                std::string info = call.args[2].Text();
                return info.substr(0, info.find('\n'));
            }
        return "<none>";
    }
    // Any line of the shown page that says the level is installed or offers what only an installed
    // level has; "" when none does.
    std::string InstalledLine() const {
        for (const std::string& line : Lines())
            if (line == "label:(UP TO DATE)" || line == "button:Remove" || line == "button:Update") return line;
        return "";
    }

    // The shown page's lines with a failure told over several labels (wrapped to the page's column)
    // read as one: the labels before the page's first button or its "(up to date)".
    std::vector<std::string> FailureJoined() const {
        std::vector<std::string> lines = Lines(), out;
        bool told = false;
        for (const std::string& line : lines) {
            bool part = line.rfind("label:", 0) == 0 && line != "label:(UP TO DATE)" && out.size() <= 1 &&
                        (out.empty() || told);
            if (part && told) out.back().append(" ").append(line, 6);
            else out.push_back(line);
            told = part;
        }
        return out;
    }
    // Waits between frames until the archive's download has ended and takes it in as the async
    // stage's first step does, so that the next frame delivers it: a press can be given in that
    // very frame.
    ::testing::AssertionResult DownloadEndsNextFrame() {
        return modio_wait::SleepUntil(service, [] {
                   HttpReq_Reap();
                   return HttpReq_RunningCount() == 0;
               }, [this] { return Seen(); }) << "; waited for the download's worker to end";
    }
    // The level installed from the listed record, with `level`'s file: its folder, its record on
    // disk and in the map, and the downloaded levels' list.
    void ExpectInstalled(const std::string& level, const std::string& when) {
        EXPECT_EQ(SaveFile(kDir + "/data/level.dat"), SavedFile(level)) << when;
        EXPECT_NE(SaveFile(kDir + "/config.json").find("\"aa11\""), std::string::npos) << when;
        EXPECT_EQ(InstalledMd5(), "aa11") << when;
        EXPECT_EQ(Listed(), std::vector<std::string>({"12345 docks / " + level})) << when;
    }
    // A click of the pointer at a point of the GUI layer.
    void ClickAt(double gx, double gy) {
        PointAt(gx, gy);
        game.MouseDown(1);
        game.Step(1);
        game.MouseUp(1);
        game.Step(2);
    }
    double GuiWidth() const {
        Frame frame("test", nullptr, nullptr);
        return b::display_get_gui_width().Real();
    }

    // REMOVE and the question it asks answered yes.
    void Remove() {
        Choose("button:Remove");
        ASSERT_EQ(SubPage(), si::__lf_mdef_modio_item_menu_sure_remove);
        Choose("button:Yes, remove it");
    }
    const std::vector<std::string> kQuestion = {"label:REMOVE THIS LEVEL?", "button:No, keep it", "button:Yes, remove it",
                                                "back"};
    // The level page of an installed, current level.
    bool ShowsInstalledPage() const {
        return SubPage() == si::mdef_modio_item_menu &&
               Lines() == std::vector<std::string>({"label:(UP TO DATE)", "button:Remove", "button:Open mod webpage", "back"});
    }

    std::vector<std::pair<std::string, std::string>> preset;
    std::string name = "docks";   // the level's name on the service
};

TEST_F(LevelPage, ShowsTheActionsOfEachStateAndClosesOnAnIndexOutsideThePageOrARecordWithNoId) {
    struct Case {
        const char* state;
        std::string installedMd5;
        std::vector<std::string> lines;
    } cases[] = {
        {"not installed", "", {"button:Install", "button:Open mod webpage", "back"}},
        {"current", "aa11", {"label:(UP TO DATE)", "button:Remove", "button:Open mod webpage", "back"}},
        {"outdated", "0ld", {"button:Update", "button:Remove", "button:Open mod webpage", "back"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        preset.clear();
        if (!c.installedMd5.empty()) Installed(c.installedMd5, "docks");
        List("aa11");
        Begin();
        ToPage();
        EXPECT_EQ(Lines(), c.lines);
        Press(kBack);
        EXPECT_EQ(SubPage(), -1) << "back closes the page";
        EXPECT_TRUE(Shows(si::mdef_modio_browse));
        TearDown();
        SetUp();
    }
    for (double index : {-1.0, 1.0}) {
        List("aa11");
        Begin();
        ToPage();
        {
            Frame frame("test", nullptr, nullptr);
            at(Host())[v::ml_index] = index;
        }
        game.Step(1);
        EXPECT_EQ(SubPage(), -1) << index;
        TearDown();
        SetUp();
    }
    // The page's record changed under it, or under the question REMOVE asks, to one whose id
    // names no folder.
    for (const bool question : {false, true})
        for (const Value& id : {Value("../x"), Value(0), Value(2.5), Value()}) {
            SCOPED_TRACE(is_string(id) ? id.Text() : is_undefined(id) ? "none" : std::to_string(id.Real()));
            SCOPED_TRACE(question ? "the question" : "the level page");
            if (question) Installed("aa11", "docks");
            List("aa11");
            Begin();
            ToPage();
            if (question) {
                Choose("button:Remove");
                ASSERT_EQ(SubPage(), si::__lf_mdef_modio_item_menu_sure_remove);
            }
            {
                Frame frame("test", nullptr, nullptr);
                Value stats = s::qs_map_find_value(Value(at(Host())[v::ml_json])[0], "stats");
                if (is_undefined(id)) s::qs_map_delete(stats, "mod_id");
                else s::qs_map_set(stats, "mod_id", id);
            }
            game.Step(1);
            EXPECT_EQ(SubPage(), -1);
            EXPECT_FALSE(SaveExists("modio/x"));
            if (question) {
                EXPECT_EQ(SaveFile(kDir + "/data/level.dat"), SavedFile("docks"));
            }
            EXPECT_EQ(game.Unannounced(), "");
            preset.clear();
            TearDown();
            SetUp();
        }
}

TEST_F(LevelPage, InstallPutsTheLevelInItsFolderAndListsIt) {
    List("aa11");
    Serve(SavedZip("docks"));
    Begin();
    ToPage();
    Choose("button:Install");
    // The level put in closes the page the player waited on: back on the list.
    ASSERT_TRUE(StepUntil([&] { return game.Global(g::dl_level_count) == Value(1); }));
    EXPECT_EQ(SubPage(), -1);
    EXPECT_TRUE(Shows(si::mdef_modio_browse));
    EXPECT_EQ(SaveFile(kDir + "/data/level.dat"), SavedFile("docks"));
    EXPECT_NE(SaveFile(kDir + "/config.json").find("\"binary_url\""), std::string::npos);
    EXPECT_FALSE(SaveExists(kDir + "/data.zip"));
    EXPECT_TRUE(TempClean());
    EXPECT_EQ(Listed(), std::vector<std::string>({"12345 docks / docks"}));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(ProgressNotes(), 0) << "the download's progress note went with it";
    Choose("level:docks");
    game.Step(1);
    EXPECT_TRUE(ShowsInstalledPage()) << "opened again";
}

// INSTALL or UPDATE, then the accept key or the pad's accept button pressed again, once or over and
// over, as a player does who is not sure the first press took: while the wait page shows, in the
// very frame the archive is put in, or from the frame after it on. Whatever page each press meets
// (the wait page, the list, the level's page, the question REMOVE asks), the level stays installed
// after every press; two presses or more after the level is in reach REMOVE and its question.
TEST_F(LevelPage, PressesAfterInstallOrUpdateNeverRemoveTheLevel) {
    struct Case {
        const char* what;
        bool update;      // UPDATE over an older copy, not INSTALL
        bool pad;         // the pad's accept button, not the accept key
        int waiting;      // presses while the wait page shows, before the archive comes
        bool sameFrame;   // a press in the frame whose async stage puts the level in
        int after;        // presses from the frame after that on
    };
    const Case cases[] = {
        {"keys: a press in the frame the level goes in", false, false, 0, true, 0},
        {"keys: a press the frame after", false, false, 0, false, 1},
        {"keys: two presses from the frame after", false, false, 0, false, 2},
        {"keys: a press in that frame and six after", false, false, 0, true, 6},
        {"keys: two while the wait page shows, then four", false, false, 2, false, 4},
        {"pad: a press the frame after", false, true, 0, false, 1},
        {"pad: two presses from the frame after", false, true, 0, false, 2},
        {"pad: a press in that frame and three after", false, true, 0, true, 3},
        {"pad: one while the wait page shows, then six", false, true, 1, false, 6},
        {"UPDATE, keys: a press the frame after", true, false, 0, false, 1},
        {"UPDATE, keys: a press in that frame and five after", true, false, 0, true, 5},
        {"UPDATE, pad: two presses from the frame after", true, true, 0, false, 2},
        {"UPDATE, pad: two while the wait page shows, then four", true, true, 2, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string level = c.update ? "new docks" : "docks";
        if (c.update) Installed("0ld", "old docks");
        List("aa11");
        Serve(SavedZip(level));
        service.Hold("/files/12345.zip");
        Begin();
        int pad = -1;
        if (c.pad) {
            pad = game.AttachController();
            ASSERT_GE(pad, 0) << "no pad could be attached (SDL's virtual pads)";
            game.Step(1);
            Frame frame("test", nullptr, nullptr);
            global[g::masterpad] = pad;
        }
        auto accept = [&] {
            if (pad < 0) {
                Press(kAccept);
                return;
            }
            game.PadButton(pad, SDL_CONTROLLER_BUTTON_A, true);
            game.Step(1);
            game.PadButton(pad, SDL_CONTROLLER_BUTTON_A, false);
            game.Step(2);
        };
        ToPage();
        ASSERT_EQ(Selected(), IndexOf(c.update ? "button:Update" : "button:Install")) << "the page opens on it";
        accept();
        ASSERT_EQ(SubPage(), si::__lf_mdef_modio_item_menu_wait);
        for (int k = 0; k < c.waiting; ++k) accept();
        service.Release();
        ASSERT_TRUE(DownloadEndsNextFrame());
        ASSERT_NE(InstalledMd5(), "aa11") << "not in before that frame";
        if (c.sameFrame) accept();
        else game.Step(1);
        ExpectInstalled(level, "in that frame");
        bool asked = false;
        for (int k = 1; k <= c.after; ++k) {
            accept();
            ExpectInstalled(level, "after press " + std::to_string(k));
            asked = asked || SubPage() == si::__lf_mdef_modio_item_menu_sure_remove;
        }
        if (c.after >= 2) {
            EXPECT_TRUE(asked) << "the presses reached REMOVE";
        }
        EXPECT_TRUE(Messages().empty());
        TearDown();
        SetUp();
    }
}

// Left at once and reopened while the archive is on its way, the page and the level's tile say the
// level downloads and how far it has come, and offer neither removing it nor installing it again;
// once the archive is in, the level is installed and current, and the reopened page closes. A
// reply that promised more bytes than it sent is a failed download: the page tells the failure
// and offers "Install" again. A player who left the wait page for the list and stays there is not
// called back to the level's page when the download ends, whichever way it ends.
TEST_F(LevelPage, LeftAtOnceAndReopenedBeforeTheReplyThePageShowsTheDownload) {
    struct Case {
        const char* what;
        bool arrives;   // the archive comes whole, or the download stops short
        bool reopen;    // the level's page opened again from the list before the end
    };
    const Case cases[] = {
        {"the archive arrives, the page reopened", true, true},
        {"the download stops short, the page reopened", false, true},
        {"the archive arrives, the player stays on the list", true, false},
        {"the download stops short, the player stays on the list", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool arrives = c.arrives;
        List("aa11");
        if (arrives) Serve(SavedZip("docks"));
        else service.Reply("GET", "/files/12345.zip", HttpCutReplyBytes(200, "PK", 4096));
        service.Hold("/files/12345.zip");
        Begin();
        ToPage();
        Choose("button:Install");
        EXPECT_EQ(SubPage(), si::__lf_mdef_modio_item_menu_wait);
        std::vector<std::string> lines = Lines();
        ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
        EXPECT_EQ(lines[0], "label:DOWNLOADING...");
        EXPECT_EQ(lines[1].rfind("label:0KB, ", 0), 0u) << lines[1];
        EXPECT_EQ(lines[2], "back");
        Press(kBack);
        EXPECT_EQ(SubPage(), -1);
        const std::string tile = TileSizeLine();
        EXPECT_EQ(tile.rfind("Downloading 0KB, ", 0), 0u) << tile;
        if (!c.reopen) {
            service.Release();
            if (arrives) ASSERT_TRUE(StepUntil([&] { return game.Global(g::dl_level_count) == Value(1); }));
            else ASSERT_TRUE(StepUntil([&] { return !Messages().empty(); }));
            game.Step(2);
            EXPECT_EQ(SubPage(), -1) << "no level page opens over the list";
            if (arrives) {
                EXPECT_EQ(Listed(), std::vector<std::string>({"12345 docks / docks"}));
            }
            TearDown();
            SetUp();
            continue;
        }
        Choose("level:docks");
        game.Step(1);
        lines = Lines();
        ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
        EXPECT_EQ(lines[0], "label:DOWNLOADING...");
        EXPECT_EQ(lines[1].rfind("label:0KB, ", 0), 0u) << lines[1];
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()),
                  std::vector<std::string>({"button:Open mod webpage", "back"}));
        service.Release();
        if (arrives) {
            ASSERT_TRUE(StepUntil([&] { return game.Global(g::dl_level_count) == Value(1); }));
            EXPECT_EQ(Listed(), std::vector<std::string>({"12345 docks / docks"}));
            EXPECT_EQ(SubPage(), -1) << "the reopened page closes once the level is in";
        } else {
            ASSERT_TRUE(StepUntil([&] { return !Messages().empty(); }));
            // The promised archive never came whole: the download was cut off, and says so.
            EXPECT_EQ(Messages(), std::vector<std::string>(
                                      {"Download failed for mod 12345: the download was cut off before the archive was whole"}));
            game.Step(1);
            EXPECT_EQ(SubPage(), si::mdef_modio_item_menu);
            EXPECT_EQ(FailureJoined(),
                      std::vector<std::string>({"label:DOWNLOAD FAILED: THE DOWNLOAD WAS CUT OFF BEFORE THE ARCHIVE WAS WHOLE",
                                                "button:Install", "button:Open mod webpage", "back"}));
            EXPECT_EQ(InstalledMd5(), "(none)");
        }
        TearDown();
        SetUp();
    }
}

// A reply that never comes, that stops after its headers, or after part of the archive, until the
// runtime gives it up (its stall limit made short here): while it lasts no page says the level is
// installed and nothing is listed, and the bytes so far and the seconds show it under way; then the
// failure is told, as it was (nothing of the archive came, or the service stopped sending it), on
// the page the player waits on, or on the level page reopened, which offers "Install" again, and
// that installs the level.
TEST_F(LevelPage, AStalledDownloadNeverReadsInstalledAndEndsOfferingInstallAgain) {
    const std::string reply = HttpReplyBytes(200, SavedZip("docks"), {{"Content-Type", "application/zip"}});
    const size_t headers = reply.find("\r\n\r\n") + 4;
    const size_t half = (reply.size() - headers) / 2;
    const char* kNothing = "Download failed for mod 12345: the download never began: nothing of the archive came";
    const char* kNothingLabel = "label:DOWNLOAD FAILED: THE DOWNLOAD NEVER BEGAN: NOTHING OF THE ARCHIVE CAME";
    const char* kStalled = "Download failed for mod 12345: the download stalled: the service stopped sending the archive";
    const char* kStalledLabel = "label:DOWNLOAD FAILED: THE DOWNLOAD STALLED: THE SERVICE STOPPED SENDING THE ARCHIVE";
    struct Case {
        const char* what;
        bool head;     // the reply's headers are sent
        size_t sent;   // bytes of the body sent after them before the stall
        bool leave;    // the wait page left and the level page reopened
        const char* message;
        const char* label;
    } cases[] = {
        {"no reply at all, on the wait page", false, 0, false, kNothing, kNothingLabel},
        {"nothing after the headers, on the wait page", true, 0, false, kNothing, kNothingLabel},
        {"nothing after the headers, the page reopened", true, 0, true, kNothing, kNothingLabel},
        // What came before the stall is no whole reply, so nothing reaches the extraction.
        {"half the archive, then nothing", true, half, false, kStalled, kStalledLabel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HttpReq_SetStallSeconds(2);
        List("aa11");
        service.Reply("GET", "/files/12345.zip", reply);
        service.server.Hold("/v1/files/12345.zip", c.head ? headers + c.sent : 0);
        Begin();
        ToPage();
        Choose("button:Install");
        ASSERT_EQ(SubPage(), si::__lf_mdef_modio_item_menu_wait);
        if (c.leave) {
            Press(kBack);
            const std::string tile = TileSizeLine();
            EXPECT_EQ(tile.rfind("Downloading ", 0), 0u) << tile;
            Choose("level:docks");
            game.Step(1);
            ASSERT_EQ(SubPage(), si::mdef_modio_item_menu);
        }
        std::set<std::string> progress;
        std::string installed;
        ASSERT_TRUE(StepUntil([&] {
            if (!Messages().empty()) return true;
            std::vector<std::string> lines = Lines();
            if (installed.empty()) installed = InstalledLine();
            if (installed.empty() && (InstalledMd5() != "(none)" || !Listed().empty())) installed = "the lists";
            if (lines.size() >= 2) progress.insert(lines[1]);
            return false;
        }));
        EXPECT_EQ(installed, "") << "said installed while the download lasted";
        EXPECT_GE(progress.size(), 2u) << "the progress line moves while no byte comes";
        // The bytes so far, and the announced total once the body has begun.
        bool total = false;
        for (const std::string& line : progress) {
            if (c.sent == 0) {
                EXPECT_EQ(line.rfind("label:0KB, ", 0), 0u) << line;
            }
            total = total || line.find("KB OF ") != std::string::npos;
        }
        EXPECT_EQ(total, c.sent > 0) << ::testing::PrintToString(progress);
        EXPECT_EQ(Messages(), std::vector<std::string>({c.message}));
        game.Step(1);
        EXPECT_EQ(SubPage(), si::mdef_modio_item_menu);
        EXPECT_EQ(FailureJoined(), std::vector<std::string>({c.label, "button:Install", "button:Open mod webpage", "back"}));
        EXPECT_EQ(Selected(), IndexOf("button:Install")) << "the install is the page's first choice";
        EXPECT_FALSE(SaveExists(kDir));
        EXPECT_TRUE(TempClean());
        EXPECT_EQ(ProgressNotes(), 0) << "the failed download's progress note went with it";

        // The second install counts from nothing, not from where the first one stopped. Its hold
        // is the test's, not a stall: the runtime's own limit again, whatever a loaded machine
        // makes of the frames before the release.
        HttpReq_SetStallSeconds(0);
        service.Release();
        service.Hold("/files/12345.zip");
        Choose("button:Install");
        ASSERT_EQ(SubPage(), si::__lf_mdef_modio_item_menu_wait);
        std::vector<std::string> lines = Lines();
        ASSERT_GE(lines.size(), 2u) << ::testing::PrintToString(lines);
        EXPECT_EQ(lines[1].rfind("label:0KB, ", 0), 0u) << lines[1];
        service.Release();
        ASSERT_TRUE(StepUntil([&] { return InstalledMd5() == "aa11"; }));
        EXPECT_EQ(SubPage(), -1) << "back on the list";
        EXPECT_EQ(Listed(), std::vector<std::string>({"12345 docks / docks"}));
        TearDown();
        SetUp();
    }
}

// DOWNLOADS names a level as the service's page did, not by the name inside its file: the party's
// level select offers it by that name.
TEST_F(LevelPage, AnInstalledLevelIsListedByItsServiceName) {
    name = "Stand-in Ramp Run";
    List("aa11");
    Serve(SavedZip("WALKB1"));
    Begin();
    Choose("button:get levels");
    Choose("button:popular");
    ASSERT_TRUE(WaitForPage(si::mdef_modio_browse));
    Choose("level:Stand-in Ramp Run");
    game.Step(1);
    Choose("button:Install");
    ASSERT_TRUE(StepUntil([&] { return game.Global(g::dl_level_count) == Value(1); }));
    EXPECT_EQ(Listed(), std::vector<std::string>({"12345 Stand-in Ramp Run / WALKB1"}));
    game.Step(1);
    EXPECT_EQ(SubPage(), -1);
    Press(kBack);
    ASSERT_TRUE(Shows(si::mdef_modio_catalogue));
    Press(kBack);
    ASSERT_TRUE(Shows(si::mdef_main));
    editor_test::party_road::PartyRoad road(game);
    road.EnterParty();
    road.ChooseLevel("Downloads", "Stand-in Ramp Run");
}

TEST_F(LevelPage, UpdateKeepsTheOldLevelUntilTheNewOneIsIn) {
    Installed("0ld", "old docks");
    List("aa11");
    Serve(SavedZip("new docks"));
    service.Hold("/files/12345.zip");
    Begin();
    ToPage();
    EXPECT_EQ(Listed(), std::vector<std::string>({"12345 docks / old docks"}));
    Choose("button:Update");
    game.Step(5);
    EXPECT_EQ(SaveFile(kDir + "/data/level.dat"), SavedFile("old docks")) << "nothing changes before the archive";
    EXPECT_NE(SaveFile(kDir + "/config.json").find("\"0ld\""), std::string::npos);
    EXPECT_EQ(Listed(), std::vector<std::string>({"12345 docks / old docks"})) << "the old level stays listed meanwhile";
    service.Release();
    ASSERT_TRUE(StepUntil([&] { return InstalledMd5() == "aa11"; }));
    EXPECT_EQ(SubPage(), -1) << "back on the list";
    EXPECT_EQ(SaveFile(kDir + "/data/level.dat"), SavedFile("new docks"));
    EXPECT_NE(SaveFile(kDir + "/config.json").find("\"aa11\""), std::string::npos);
    EXPECT_EQ(Listed(), std::vector<std::string>({"12345 docks / new docks"}));
    EXPECT_EQ(InstalledMd5(), "aa11");
    EXPECT_TRUE(TempClean());
}

TEST_F(LevelPage, RefusedDownloadsAndArchivesLeaveTheInstalledLevelAsItWas) {
    const std::string good = SavedFile("new docks");
    SavedFile("old docks");
    const std::string bomb(100 * 1024 * 1024, 'x');
    std::vector<ArchiveEntry> many;
    for (int i = 0; i < 65; ++i) many.push_back({std::string("l").append(std::to_string(i)).append(".dat"), good});
    const std::string whole = SavedZip("new docks");
    // What the message box says after "... failed for mod 12345: ", and the page after "... failed: ".
    const std::string kTooLarge = "the archive is larger than a level may be";
    const std::string kNoArchive = "the file is no whole level archive";
    const std::string kOverMiB = "a file in the archive is over 1 MiB";
    const std::string kUnsafe = "the archive holds a file that cannot be unpacked safely";
    const std::string kNoReply = "no archive came from the service";
    struct Case {
        const char* what;
        std::string reply;    // none: the connection is closed once the request is read, with no byte
        bool download;        // the download failed, not the extraction
        std::string reason;
    } cases[] = {
        {"the connection closed with no reply", "", true, kNoReply},
        {"an empty success", HttpReplyBytes(200, ""), true, kNoReply},
        {"an empty 404", HttpReplyBytes(404, ""), true, "the service answered 404"},
        {"an empty 300", HttpReplyBytes(300, ""), true, "the service answered 300"},
        {"17 MiB advertised", HttpCutReplyBytes(200, "PK", 17 * 1024 * 1024), true, kTooLarge},
        {"17 MiB sent with no length", HttpReplyBytes(200, std::string(17 * 1024 * 1024, 'z'), {}, false), true, kTooLarge},
        // An error status with a body is the service's answer, named with what it says in it.
        {"a 404 page", HttpReplyBytes(404, "<html>no such file</html>"), true, "the service answered 404"},
        {"a 500 with the service's error",
         HttpReplyBytes(500, "{\"error\":{\"code\":500,\"message\":\"The file is not ready.\"}}",
                        {{"Content-Type", "application/json"}}),
         true, "the service answered 500: The file is not ready."},
        {"a 500 with the service's error after a byte-order mark",
         HttpReplyBytes(500, "\xEF\xBB\xBF{\"error\":{\"code\":500,\"message\":\"The file is not ready.\"}}",
                        {{"Content-Type", "application/json"}}),
         true, "the service answered 500: The file is not ready."},
        {"a 500 whose error holds no message", HttpReplyBytes(500, "{\"error\":{\"code\":500}}"), true,
         "the service answered 500"},
        {"a 503 page", HttpReplyBytes(503, "<html>busy</html>"), true, "the service answered 503"},
        {"an archive cut short", HttpReplyBytes(200, whole.substr(0, whole.size() / 2)), false, kNoArchive},
        {"65 entries", HttpReplyBytes(200, Archive(many)), false, "the archive holds more than 64 files"},
        {"a bomb recorded as 100 MiB", HttpReplyBytes(200, Archive({{"level.dat", bomb, true}})), false, kOverMiB},
        {"a bomb recorded as 500 bytes", HttpReplyBytes(200, Archive({{"level.dat", bomb, true, 20, 500}})), false, kUnsafe},
        // Beside a level that fits, an entry too large for a level: deflated, where only its
        // recorded size tells, and stored, under the download's cap.
        {"another entry of 100 MiB, deflated", HttpReplyBytes(200, Archive({{"level.dat", good}, {"big.bin", bomb, true}})),
         false, kOverMiB},
        {"another entry of 2 MiB, stored",
         HttpReplyBytes(200, Archive({{"level.dat", good}, {"big.bin", std::string(2 * 1024 * 1024, 'y')}})), false, kOverMiB},
        {"an escaping name", HttpReplyBytes(200, Archive({{"level.dat", good}, {"../x.dat", good}})), false, kUnsafe},
        {"a link", HttpReplyBytes(200, Archive({{"level.dat", good}, {"l.dat", "/etc/passwd", false, 20, -1, true}})),
         false, kUnsafe},
        {"a version-10 entry", HttpReplyBytes(200, Archive({{"level.dat", good, false, 10}})), false, kNoArchive},
        {"a refused level", HttpReplyBytes(200, Archive({{"level.dat", "{\"levelname\":\"x\"}"}})), false,
         "the archive holds a level the game cannot take"},
        {"no level file", HttpReplyBytes(200, Archive({{"readme.txt", "hello"}})), false, "the archive holds no level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Installed("0ld", "old docks");
        List("aa11");
        service.Reply("GET", "/files/12345.zip", c.reply);
        preset.push_back({"modio/temp/level.png", "png"});
        Begin();
        ToPage();
        const std::string config = SaveFile(kDir + "/config.json");
        const size_t asked = service.RequestsTo("/files/12345.zip").size();
        Choose("button:Update");
        EXPECT_EQ(InstalledMd5(), "0ld") << "the old version until the new one is in";
        ASSERT_TRUE(StepUntil([&] { return !Messages().empty() && service.RequestsTo("/files/12345.zip").size() > asked; }));
        EXPECT_EQ(InstalledMd5(), "0ld");
        game.Step(2);
        EXPECT_EQ(SaveFile(kDir + "/config.json"), config);
        EXPECT_EQ(SaveFile(kDir + "/data/level.dat"), SavedFile("old docks"));
        EXPECT_TRUE(TempClean());
        EXPECT_TRUE(SaveExists("modio/temp/level.png"));
        EXPECT_FALSE(SaveExists("modio/x.dat"));
        EXPECT_FALSE(SaveExists("modio/mods/x.dat"));
        Frame frame("test", nullptr, nullptr);
        s::scr_index_downloaded_levels();
        EXPECT_EQ(Listed(), std::vector<std::string>({"12345 docks / old docks"}));
        const std::string what = c.download ? "Download" : "Extraction";
        EXPECT_EQ(Messages(), std::vector<std::string>({what + " failed for mod 12345: " + c.reason})) << "every failure is told";
        std::string label = "label:" + what + " failed: " + c.reason;
        std::transform(label.begin(), label.end(), label.begin(), [](unsigned char ch) { return (char)std::toupper(ch); });
        label.replace(0, 6, "label:");
        EXPECT_EQ(SubPage(), si::mdef_modio_item_menu) << "the level page comes back in the wait page's place";
        EXPECT_EQ(FailureJoined(), std::vector<std::string>({label, "button:Update", "button:Remove", "button:Open mod webpage", "back"}));
        EXPECT_EQ(game.Unannounced(), "") << "no \"Version 14 only\" nor any other report";
        TearDown();
        SetUp();
    }
}

// A first install whose archive cannot be unpacked leaves no level behind: no folder, nothing
// listed, nothing recorded as installed, the archive gone; the failure is told, and the level's
// page offers the install again, first.
TEST_F(LevelPage, AFirstInstallFromAnArchiveThatFailsLeavesNoLevel) {
    const std::string good = SavedFile("docks");
    const std::string whole = SavedZip("docks");
    struct Case {
        const char* what;
        std::string reply;
        std::string reason;
    } cases[] = {
        {"an archive cut short", HttpReplyBytes(200, whole.substr(0, whole.size() / 2)),
         "the file is no whole level archive"},
        {"an escaping name", HttpReplyBytes(200, Archive({{"level.dat", good}, {"../x.dat", good}})),
         "the archive holds a file that cannot be unpacked safely"},
        {"no level file", HttpReplyBytes(200, Archive({{"readme.txt", "hello"}})), "the archive holds no level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        List("aa11");
        service.Reply("GET", "/files/12345.zip", c.reply);
        Begin();
        ToPage();
        Choose("button:Install");
        ASSERT_TRUE(StepUntil([&] { return !Messages().empty(); }));
        game.Step(2);
        EXPECT_EQ(Messages(), std::vector<std::string>({"Extraction failed for mod 12345: " + c.reason}));
        EXPECT_FALSE(SaveExists(kDir)) << "no half-made level folder";
        EXPECT_FALSE(SaveExists("modio/x.dat"));
        EXPECT_FALSE(SaveExists("modio/mods/x.dat"));
        EXPECT_TRUE(TempClean());
        EXPECT_EQ(InstalledMd5(), "(none)");
        EXPECT_EQ(ProgressNotes(), 0);
        {
            Frame frame("test", nullptr, nullptr);
            s::scr_index_downloaded_levels();
        }
        EXPECT_TRUE(Listed().empty()) << ::testing::PrintToString(Listed());
        std::string label = "label:EXTRACTION FAILED: " + c.reason;
        std::transform(label.begin() + 6, label.end(), label.begin() + 6,
                       [](unsigned char ch) { return (char)std::toupper(ch); });
        EXPECT_EQ(SubPage(), si::mdef_modio_item_menu);
        EXPECT_EQ(FailureJoined(), std::vector<std::string>({label, "button:Install", "button:Open mod webpage", "back"}));
        EXPECT_EQ(Selected(), IndexOf("button:Install")) << "the install is the page's first choice";
        EXPECT_EQ(game.Unannounced(), "");
        TearDown();
        SetUp();
    }
}

// A listed level whose record gives no download address is not downloaded: no file at all (as a
// level whose upload's file step failed is listed), or an address that is of another kind or no web
// address. INSTALL, and UPDATE over an installed copy (its tile offers "Update (-)"), tell the
// player so in a message box and on the page, which offers the same again; nothing is asked of the
// service, nothing changes on disk, REMOVE still takes the installed copy, and the player goes on
// to the list and the title menu.
TEST_F(LevelPage, InstallAndUpdateWithoutADownloadAddressAreToldAndTheGameRunsOn) {
    const std::string kFile = "\"filesize\":2048,\"filehash\":{\"md5\":\"aa11\"}";
    auto address = [&](const std::string& url) { return "{" + kFile + ",\"download\":{\"binary_url\":" + url + "}}"; };
    const std::vector<std::pair<const char*, std::string>> modfiles = {
        {"no file", "null"},
        {"no modfile key", ""},
        {"a modfile that is a number", "5"},
        {"a modfile that is a text", "\"x\""},
        {"a modfile that is a list", "[1]"},
        {"no download", "{" + kFile + "}"},
        {"a download that is a list", "{" + kFile + ",\"download\":[]}"},
        {"an address that is null", address("null")},
        {"an address that is a number", address("7")},
        {"an address that is an object", address("{\"url\":\"" + service.Url("/files/12345.zip") + "\"}")},
        {"an address that is a list", address("[\"" + service.Url("/files/12345.zip") + "\"]")},
        {"an address that is a flag", address("true")},
        {"an empty address", address("\"\"")},
        {"an address of no web", address("\"ftp://127.0.0.1/files/12345.zip\"")},
        {"a scheme alone", address("\"https://\"")},
    };
    const char* kMessage = "Download failed for mod 12345: the level has no download address";
    const std::string kLabel = "label:DOWNLOAD FAILED: THE LEVEL HAS NO DOWNLOAD ADDRESS";
    const std::string profile = "\"" + service.Url("/m/12345") + "\"";
    for (const bool update : {false, true})
        for (const auto& [what, modfile] : modfiles) {
            SCOPED_TRACE(std::string(update ? "UPDATE, " : "INSTALL, ") + what);
            if (update) Installed("0ld", "old docks");
            ListRecord(RecordWith(modfile, profile));
            Begin();
            ToPage();
            const std::string button = update ? "button:Update" : "button:Install";
            const std::vector<std::string> offered =
                update ? std::vector<std::string>({kLabel, button, "button:Remove", "button:Open mod webpage", "back"})
                       : std::vector<std::string>({kLabel, button, "button:Open mod webpage", "back"});
            const std::string config = update ? SaveFile(kDir + "/config.json") : "";
            const size_t asked = service.Requests().size();
            std::vector<std::string> told;   // one message box for each try
            for (int tries = 1; tries <= 2; ++tries) {
                Choose(button);
                game.Step(2);
                told.push_back(kMessage);
                EXPECT_EQ(Messages(), told);
                EXPECT_EQ(SubPage(), si::mdef_modio_item_menu);
                EXPECT_EQ(FailureJoined(), offered);
            }
            EXPECT_EQ(service.Requests().size(), asked) << "nothing asked of the service";
            EXPECT_TRUE(TempClean());
            EXPECT_EQ(ProgressNotes(), 0);
            if (update) {
                EXPECT_EQ(SaveFile(kDir + "/config.json"), config);
                EXPECT_EQ(SaveFile(kDir + "/data/level.dat"), SavedFile("old docks"));
                EXPECT_EQ(InstalledMd5(), "0ld");
                Remove();
                EXPECT_FALSE(SaveExists(kDir));
                EXPECT_EQ(Lines(), std::vector<std::string>({"button:Install", "button:Open mod webpage", "back"}));
            } else {
                EXPECT_FALSE(SaveExists(kDir));
                EXPECT_EQ(InstalledMd5(), "(none)");
            }
            Press(kBack);
            EXPECT_EQ(SubPage(), -1);
            EXPECT_TRUE(Shows(si::mdef_modio_browse));
            Press(kBack);
            Press(kBack);
            EXPECT_TRUE(Shows(si::mdef_main));
            EXPECT_EQ(game.Unannounced(), "");
            TearDown();
            SetUp();
        }
    // The tile of a level installed whose listing has no file offers the update with no size.
    Installed("0ld", "old docks");
    ListRecord(RecordWith("null", ""));
    Begin();
    ToPage();
    Press(kBack);
    EXPECT_EQ(TileSizeLine(), "Update (-)");
}

// An installed level is current only when its own record and the listing name the same file by
// their hashes as texts: a hash missing or of another kind on either side, equal or not, offers
// the update.
TEST_F(LevelPage, AHashMissingOrOfAnotherKindOffersTheUpdate) {
    auto hashed = [](const std::string& filehash) { return "{\"filesize\":2048,\"filehash\":" + filehash + "}"; };
    struct Case {
        const char* what;
        std::string installed, listed;   // the two records' "modfile" values
        bool current;
    } cases[] = {
        {"the same text", hashed("{\"md5\":\"aa11\"}"), hashed("{\"md5\":\"aa11\"}"), true},
        {"the same number", hashed("{\"md5\":5}"), hashed("{\"md5\":5}"), false},
        {"the same list", hashed("{\"md5\":[\"aa11\"]}"), hashed("{\"md5\":[\"aa11\"]}"), false},
        {"a hash map that is a text", hashed("\"aa11\""), hashed("\"aa11\""), false},
        {"none listed", hashed("{\"md5\":\"aa11\"}"), "null", false},
        {"none installed", "null", hashed("{\"md5\":\"aa11\"}"), false},
        {"a listed hash that is an object", hashed("{\"md5\":\"aa11\"}"), hashed("{\"md5\":{\"v\":\"aa11\"}}"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        preset = {{kDir + "/config.json", RecordWith(c.installed, "")}, {kDir + "/data/level.dat", SavedFile("docks")}};
        ListRecord(RecordWith(c.listed, ""));
        Begin();
        ToPage();
        EXPECT_EQ(Lines(), c.current ? std::vector<std::string>({"label:(UP TO DATE)", "button:Remove", "button:Open mod webpage", "back"})
                                     : std::vector<std::string>({"button:Update", "button:Remove", "button:Open mod webpage", "back"}));
        EXPECT_EQ(game.Unannounced(), "");
        TearDown();
        SetUp();
    }
}

// REMOVE asks first, with the choice that keeps the level under the cursor; kept, or left by the
// back item or the back key, the level's page comes back unchanged. Answered yes, the folder goes
// and the page offers the install; without a folder it only offers the install.
TEST_F(LevelPage, RemoveAsksThenDeletesTheFolderAndWithoutOneOnlyOffersTheInstall) {
    const std::vector<std::string> offered = {"button:Install", "button:Open mod webpage", "back"};
    Installed("aa11", "docks");
    List("aa11");
    Begin();
    ToPage();
    for (const char* keep : {"button:No, keep it", "back", "the back key"}) {
        SCOPED_TRACE(keep);
        Choose("button:Remove");
        ASSERT_EQ(SubPage(), si::__lf_mdef_modio_item_menu_sure_remove);
        EXPECT_EQ(Lines(), kQuestion);
        EXPECT_EQ(Selected(), IndexOf("button:No, keep it")) << "the cursor on the choice that keeps the level";
        if (std::string(keep) == "the back key") Press(kBack);
        else Choose(keep);
        EXPECT_TRUE(ShowsInstalledPage()) << ::testing::PrintToString(Lines());
        EXPECT_EQ(SaveFile(kDir + "/data/level.dat"), SavedFile("docks"));
        EXPECT_EQ(InstalledMd5(), "aa11");
    }
    // A double click on REMOVE (its box is the second row's, 60 pixels under the page's top at 240):
    // the second lands on the choice that keeps the level.
    ClickAt(GuiWidth() / 2, 240 + 60 + 25);
    ASSERT_EQ(SubPage(), si::__lf_mdef_modio_item_menu_sure_remove);
    ClickAt(GuiWidth() / 2, 240 + 60 + 25);
    EXPECT_TRUE(ShowsInstalledPage()) << ::testing::PrintToString(Lines());
    EXPECT_EQ(InstalledMd5(), "aa11");
    Press(kDown);   // the keys lead again
    Remove();
    EXPECT_EQ(SubPage(), si::mdef_modio_item_menu) << "the page stays";
    EXPECT_EQ(Lines(), offered);
    EXPECT_FALSE(SaveExists(kDir));
    EXPECT_EQ(game.Global(g::dl_level_count), Value(0));
    TearDown();
    SetUp();

    Installed("aa11", "docks");
    List("aa11");
    Begin();
    ToPage();
    std::filesystem::remove_all(SavePath(kDir));
    Remove();
    EXPECT_EQ(SubPage(), si::mdef_modio_item_menu);
    EXPECT_EQ(game.Global(g::dl_level_count), Value(1)) << "no index run";
}

// REMOVE on a level reached from the INSTALLED list takes it off that list at once, back on the list
// without it, its counter and the ids it pages with; the last one removed leaves it saying so.
TEST_F(LevelPage, RemoveTakesTheLevelOffTheInstalledListAtOnce) {
    std::string other = Record("aa11");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"12345", "777"}, {"\"docks\"", "\"quay\""}})
        for (size_t at = other.find(from); at != std::string::npos; at = other.find(from, at + to.size()))
            other.replace(at, from.size(), to);
    Installed("aa11", "docks");
    preset.push_back({"modio/mods/777/config.json", other});
    preset.push_back({"modio/mods/777/data/level.dat", SavedFile("quay")});
    service.Json("GET", kMods, 200,
                 "{\"data\":[" + Record("aa11") + "," + other + "],\"result_offset\":0,\"result_count\":2,"
                 "\"result_total\":2}");
    Begin();
    Choose("button:get levels");
    Choose("button:installed");
    ASSERT_TRUE(WaitForPage(si::mdef_modio_browse));
    ASSERT_EQ(Lines(), std::vector<std::string>({"at 50,50", "label:LEVEL 1-2 / 2", "level:docks", "level:quay", "back"}));

    Choose("level:docks");
    game.Step(1);
    ASSERT_EQ(SubPage(), si::mdef_modio_item_menu);
    Remove();
    EXPECT_FALSE(SaveExists(kDir));
    EXPECT_EQ(SubPage(), -1) << "back on the list";
    EXPECT_EQ(Lines(), std::vector<std::string>({"at 50,50", "label:LEVEL 1-1 / 1", "level:quay", "back"}));
    EXPECT_EQ(Listed(), std::vector<std::string>({"777 quay / quay"}));
    {
        Frame frame("test", nullptr, nullptr);
        Value filter = Value(global[g::_scr_modio_get_all_mods_filters])[0];
        EXPECT_EQ(Value(filter[1]), Value("id"));
        EXPECT_EQ(Value(Value(filter[2])[0]), Value(777)) << "a later page asks for what is installed now";
        EXPECT_EQ(Value(filter[2]).Length(), 1);
    }

    Choose("level:quay");
    game.Step(1);
    Remove();
    EXPECT_EQ(Lines(), std::vector<std::string>({"at 50,50", "label:NO LEVELS INSTALLED", "back"}));
    EXPECT_EQ(game.Global(g::dl_level_count), Value(0));
}

// The frame in which the level's state changes already shows its new state: the one whose async
// stage puts the installed level in shows the list with no page over it, the level's tile saying
// it is installed; the one in which the question's "yes" is pressed shows the level's page with
// "Install", and Up reaches the buttons.
TEST_F(LevelPage, TheFrameTheStateChangesInShowsTheNewState) {
    List("aa11");
    Serve(SavedZip("docks"));
    service.Hold("/files/12345.zip");
    Begin();
    ToPage();
    Choose("button:Install");
    auto drawn = std::make_unique<gui_test::DrawnBoxes>();
    auto shows = [&](const char* text) { return !drawn->TextsWith(text).empty(); };
    recorder->Clear();
    service.Release();
    ASSERT_TRUE(StepUntil([&] {
        if (game.Global(g::dl_level_count) == Value(1)) return true;
        drawn->Clear();
        recorder->Clear();
        return false;
    }));
    EXPECT_EQ(SubPage(), -1);
    EXPECT_FALSE(shows("DOWNLOADING"));
    EXPECT_FALSE(shows("REMOVE"));
    EXPECT_FALSE(shows("OPEN MOD WEBPAGE"));
    EXPECT_EQ(DrawnTileSizeLine(), "installed");

    Choose("level:docks");
    game.Step(1);
    ASSERT_TRUE(ShowsInstalledPage());
    Choose("button:Remove");
    Select(IndexOf("button:Yes, remove it"));
    drawn->Clear();
    game.KeyDown(kAccept);
    game.Step(1);
    game.KeyUp(kAccept);
    EXPECT_FALSE(SaveExists(kDir)) << "removed in this frame";
    EXPECT_TRUE(shows("INSTALL"));
    EXPECT_FALSE(shows("REMOVE"));
    EXPECT_TRUE(shows("OPEN MOD WEBPAGE"));
    drawn.reset();
    game.Step(1);
    EXPECT_EQ(Lines(), std::vector<std::string>({"button:Install", "button:Open mod webpage", "back"}));
    const int webpage = IndexOf("button:Open mod webpage");
    Select(webpage + 1);
    Press(kUp);
    EXPECT_EQ(Selected(), webpage) << "Up walks the new buttons";
    Press(kUp);
    EXPECT_EQ(Selected(), IndexOf("button:Install"));
}

// A failure told on the level page stands clear of the level's details panel and of the page's
// buttons, however long its reason: it is told in lines as wide as the page's column.
TEST_F(LevelPage, AFailureToldOnThePageStandsClearOfItsTexts) {
    List("aa11");
    service.Reply("GET", "/files/12345.zip", HttpCutReplyBytes(200, "PK", 4096));
    Begin();
    ToPage();
    Choose("button:Install");
    ASSERT_TRUE(StepUntil([&] { return !Messages().empty(); }));
    game.Step(2);
    ASSERT_EQ(SubPage(), si::mdef_modio_item_menu);
    gui_test::DrawnBoxes drawn;
    game.Step(1);
    EXPECT_FALSE(drawn.TextsWith("CUT OFF").empty());
    EXPECT_FALSE(drawn.TextsWith("Failed to load").empty()) << "the panel's picture box tells its state";
    EXPECT_EQ(drawn.Overlapping(), std::vector<std::string>());
    // Nor across the panel's picture box.
    std::vector<gui_test::DrawnBox> page;
    for (const gui_test::DrawnBox& t : drawn.Texts())
        if (t.text.find("FAILED") != std::string::npos || t.text.find("WHOLE") != std::string::npos) page.push_back(t);
    for (const gui_test::DrawnBox& b : drawn.SpritesOf({492}))
        for (const gui_test::DrawnBox& t : page) EXPECT_FALSE(t.Meets(b)) << t.Name() << " across " << b.Name();
}

// A page that cannot be opened leaves its address on the level page, clear of every text there:
// the level's name, its size, date and tags, its author, the page's buttons.
TEST_F(LevelPage, TheWebNoticeStandsClearOfThePagesTexts) {
    List("aa11");
    Begin();
    ToPage();
    {
        // No program opens a page on this machine.
        CallRecorder noOpener({"url_open"}, {{"url_open", [](const std::vector<Value>&) { return Value(1); }}});
        Choose("button:Open mod webpage");
    }
    gui_test::DrawnBoxes drawn;
    game.Step(1);
    std::vector<gui_test::DrawnBox> notice = drawn.TextsWith(service.Url("/m/12345"));
    ASSERT_EQ(notice.size(), 1u) << "the notice names the page";
    EXPECT_FALSE(drawn.TextsWith("by ann").empty()) << "the level's details are shown";
    EXPECT_EQ(drawn.Overlapping(), std::vector<std::string>());
}

// "Open mod webpage" hands the system a web address and nothing else: not a file's name, another
// scheme, or a value of another kind, and for those the page says the level names no web page; it
// stays and the game runs on.
TEST_F(LevelPage, OpensOnlyAWebAddress) {
    struct Case {
        std::string profile;   // the record's "profile_url" as JSON, left out for ""
        std::vector<std::string> opened;
    } cases[] = {
        {"\"" + service.Url("/m/12345") + "\"", {service.Url("/m/12345")}},
        {"\"modio.token\"", {}},
        {"\"file:///x\"", {}},
        {"\"HTTPS://example.org/m/1\"", {"HTTPS://example.org/m/1"}},
        {"\"https://\"", {}},
        {"", {}},
        {"null", {}},
        {"7", {}},
        {"{\"url\":\"" + service.Url("/m/12345") + "\"}", {}},
        {"[\"" + service.Url("/m/12345") + "\"]", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        ListRecord(RecordWith("null", c.profile));
        Begin();
        ToPage();
        recorder->Clear();
        Choose("button:Open mod webpage");
        std::vector<std::string> opened;
        for (const RecordedCall& call : recorder->Of("url_open")) opened.push_back(call.args[0].Text());
        EXPECT_EQ(opened, c.opened);
        {
            gui_test::DrawnBoxes drawn;
            game.Step(1);
            EXPECT_EQ(drawn.TextsWith("the service names no web page for this level").size(), c.opened.empty() ? 1u : 0u);
        }
        EXPECT_EQ(SubPage(), si::mdef_modio_item_menu);
        EXPECT_EQ(game.Unannounced(), "");
        TearDown();
        SetUp();
    }
}

TEST_F(LevelPage, AStartFinishesOrUndoesWhatASwapOrRemoveLeftHalfDone) {
    const std::string t = "modio/temp/12345";
    struct Case {
        const char* state;
        bool oldData, oldConfig;   // what is left of the installed level in its folder
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> listed;
    } cases[] = {
        {"checked, nothing moved", true, true,
         {{t + "/config.json", "{\"new\":1}"}, {t + "/data/level.dat", SavedFile("new")}}, {"12345 new / new"}},
        {"old files aside", false, true,
         {{t + "/config.json", "{\"new\":1}"}, {t + "/data/level.dat", SavedFile("new")}, {t + "/old/level.dat", SavedFile("old")},
          {t + "/swapping", ""}},
         {"12345 new / new"}},
        {"new files in, old config aside", false, false,
         {{kDir + "/data/level.dat", SavedFile("new")}, {t + "/config.json", "{\"new\":1}"}, {t + "/old/config.json", "{}"},
          {t + "/swapping", ""}},
         {"12345 new / new"}},
        {"unpacking", true, true, {{t + "/data/level.dat", SavedFile("new")}}, {"12345 old / old"}},
        {"remove begun", true, false, {{t + "/remove/config.json", "{}"}}, {}},
        {"remove, files moved", false, false, {{t + "/remove/config.json", "{}"}, {t + "/remove/level.dat", "x"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        player = std::make_unique<ReturningPlayer>();
        // The save area as a stop in the middle left it.
        if (c.oldConfig) WriteSave(kDir + "/config.json", "{}");
        if (c.oldData) WriteSave(kDir + "/data/level.dat", SavedFile("old"));
        else std::filesystem::create_directories(SavePath(kDir + "/data"));
        for (const auto& [file, bytes] : c.files) WriteSave(file, bytes);
        WriteSave("modio/temp/12345.zip", "PK");
        WriteSave("modio/temp/level.png", "png");
        Start();
        game.Step(3);
        Frame frame("test", nullptr, nullptr);
        s::scr_index_downloaded_levels();
        EXPECT_EQ(Listed(), c.listed);
        EXPECT_TRUE(TempClean());
        EXPECT_TRUE(SaveExists("modio/temp/level.png"));
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace modio_screens_test
