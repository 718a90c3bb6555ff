// The level page as a player meets it: its buttons in each state of a level, the install and
// update of a level's archive from the fake service, the archives and downloads it refuses over
// an installed level (which stays listed and playable), the remove, the start's clean-up of a
// swap or remove cut short, and the web page it opens.
#include "level_archive.h"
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
    std::string Record(const std::string& md5, const std::string& profile = "") const {
        std::string url = profile.empty() ? service.Url("/m/12345") : profile;
        return "{\"id\":12345,\"name\":\"docks\",\"summary\":\"s\",\"stats\":{\"mod_id\":12345},"
               "\"submitted_by\":{\"username\":\"ann\"},\"tags\":[],\"profile_url\":\"" + url +
               "\",\"modfile\":{\"filesize\":2048,\"date_added\":1700000000,\"filehash\":{\"md5\":\"" + md5 +
               "\"},\"download\":{\"binary_url\":\"" + service.Url("/files/12345.zip") + "\"}}}";
    }
    void List(const std::string& md5, const std::string& profile = "") {
        service.Json("GET", kMods, 200,
                     "{\"data\":[" + Record(md5, profile) + "],\"result_offset\":0,\"result_count\":1,\"result_total\":1}");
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
    std::vector<std::string> Listed() const {
        std::vector<std::string> out;
        Value count = game.Global(g::dl_level_count);
        for (int i = 0; i < count.Int(); ++i) {
            Frame frame("test", nullptr, nullptr);
            out.push_back(std::to_string(Value(global[g::dl_level_id][i]).Int()) + " " +
                          Value(global[g::dl_levelname][i]).Text());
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

    std::vector<std::pair<std::string, std::string>> preset;
};

TEST_F(LevelPage, ShowsTheActionsOfEachStateAndClosesOnAnIndexOutsideThePage) {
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
}

TEST_F(LevelPage, InstallPutsTheLevelInItsFolderAndListsIt) {
    List("aa11");
    Serve(SavedZip("docks"));
    Begin();
    ToPage();
    Choose("button:Install");
    ASSERT_TRUE(StepUntil([&] { return SubPage() == -1; }));
    EXPECT_EQ(SaveFile(kDir + "/data/level.dat"), SavedFile("docks"));
    EXPECT_NE(SaveFile(kDir + "/config.json").find("\"binary_url\""), std::string::npos);
    EXPECT_FALSE(SaveExists(kDir + "/data.zip"));
    EXPECT_TRUE(TempClean());
    EXPECT_EQ(Listed(), std::vector<std::string>({"12345 docks"}));
    EXPECT_TRUE(Messages().empty());
    Choose("level:docks");
    game.Step(1);
    EXPECT_EQ(Lines(), std::vector<std::string>({"label:(UP TO DATE)", "button:Remove", "button:Open mod webpage", "back"}));
}

// Left at once and reopened while the archive is on its way, the page says the level downloads and
// offers neither removing it nor installing it again; once the archive is in, the level is
// installed and current. A download that ends without its archive (the reply promised more bytes
// than it sent, as a stalled one does when the runtime ends it) is told, and the page offers
// "Install" again.
TEST_F(LevelPage, LeftAtOnceAndReopenedBeforeTheReplyThePageShowsTheDownload) {
    const std::vector<std::string> downloading = {"label:DOWNLOADING...", "button:Open mod webpage", "back"};
    for (bool arrives : {true, false}) {
        SCOPED_TRACE(arrives ? "the archive arrives" : "the download stops short");
        List("aa11");
        if (arrives) Serve(SavedZip("docks"));
        else service.Reply("GET", "/files/12345.zip", HttpCutReplyBytes(200, "PK", 4096));
        service.Hold("/files/12345.zip");
        Begin();
        ToPage();
        Choose("button:Install");
        EXPECT_EQ(SubPage(), si::__lf_mdef_modio_item_menu_wait);
        EXPECT_EQ(Lines(), std::vector<std::string>({"label:DOWNLOADING...", "back"}));
        Press(kBack);
        EXPECT_EQ(SubPage(), -1);
        Choose("level:docks");
        game.Step(1);
        EXPECT_EQ(Lines(), downloading);
        service.Release();
        if (arrives) {
            ASSERT_TRUE(StepUntil([&] { return game.Global(g::dl_level_count) == Value(1); }));
            EXPECT_EQ(Listed(), std::vector<std::string>({"12345 docks"}));
            Choose("level:docks");
            game.Step(1);
            EXPECT_EQ(Lines(),
                      std::vector<std::string>({"label:(UP TO DATE)", "button:Remove", "button:Open mod webpage", "back"}));
        } else {
            ASSERT_TRUE(StepUntil([&] { return !Messages().empty(); }));
            // What came of the promised archive is no archive.
            EXPECT_EQ(Messages(), std::vector<std::string>({"Extraction failed for mod 12345"}));
            game.Step(1);
            EXPECT_EQ(Lines(), std::vector<std::string>({"button:Install", "button:Open mod webpage", "back"}));
            EXPECT_EQ(InstalledMd5(), "(none)");
        }
        TearDown();
        SetUp();
    }
}

TEST_F(LevelPage, UpdateKeepsTheOldLevelUntilTheNewOneIsIn) {
    Installed("0ld", "old docks");
    List("aa11");
    Serve(SavedZip("new docks"));
    service.Hold("/files/12345.zip");
    Begin();
    ToPage();
    EXPECT_EQ(Listed(), std::vector<std::string>({"12345 old docks"}));
    Choose("button:Update");
    game.Step(5);
    EXPECT_EQ(SaveFile(kDir + "/data/level.dat"), SavedFile("old docks")) << "nothing changes before the archive";
    EXPECT_NE(SaveFile(kDir + "/config.json").find("\"0ld\""), std::string::npos);
    EXPECT_EQ(Listed(), std::vector<std::string>({"12345 old docks"})) << "the old level stays listed meanwhile";
    service.Release();
    ASSERT_TRUE(StepUntil([&] { return SubPage() == -1; }));
    EXPECT_EQ(SaveFile(kDir + "/data/level.dat"), SavedFile("new docks"));
    EXPECT_NE(SaveFile(kDir + "/config.json").find("\"aa11\""), std::string::npos);
    EXPECT_EQ(Listed(), std::vector<std::string>({"12345 new docks"}));
    EXPECT_EQ(InstalledMd5(), "aa11");
    EXPECT_TRUE(TempClean());
}

TEST_F(LevelPage, RefusedDownloadsAndArchivesLeaveTheInstalledLevelAsItWas) {
    const std::string good = SavedFile("new docks");
    SavedFile("old docks");
    const std::string bomb(100 * 1024 * 1024, 'x');
    std::vector<ArchiveEntry> many;
    for (int i = 0; i < 65; ++i) many.push_back({"l" + std::to_string(i) + ".dat", good});
    const std::string whole = SavedZip("new docks");
    const char* kDownload = "Download failed for mod 12345";
    const char* kExtraction = "Extraction failed for mod 12345";
    struct Case {
        const char* what;
        std::string reply;
        const char* message;
    } cases[] = {
        {"an empty 404", HttpReplyBytes(404, ""), kDownload},
        {"17 MiB advertised", HttpCutReplyBytes(200, "PK", 17 * 1024 * 1024), kDownload},
        {"17 MiB sent with no length", HttpReplyBytes(200, std::string(17 * 1024 * 1024, 'z'), {}, false), kDownload},
        {"a 404 page", HttpReplyBytes(404, "<html>no such file</html>"), kExtraction},
        {"an archive cut short", HttpReplyBytes(200, whole.substr(0, whole.size() / 2)), kExtraction},
        {"65 entries", HttpReplyBytes(200, Archive(many)), kExtraction},
        {"a bomb recorded as 100 MiB", HttpReplyBytes(200, Archive({{"level.dat", bomb, true}})), kExtraction},
        {"a bomb recorded as 500 bytes", HttpReplyBytes(200, Archive({{"level.dat", bomb, true, 20, 500}})), kExtraction},
        // Beside a level that fits, an entry too large for a level: deflated, where only its
        // recorded size tells, and stored, under the download's cap.
        {"another entry of 100 MiB, deflated", HttpReplyBytes(200, Archive({{"level.dat", good}, {"big.bin", bomb, true}})),
         kExtraction},
        {"another entry of 2 MiB, stored",
         HttpReplyBytes(200, Archive({{"level.dat", good}, {"big.bin", std::string(2 * 1024 * 1024, 'y')}})), kExtraction},
        {"an escaping name", HttpReplyBytes(200, Archive({{"level.dat", good}, {"../x.dat", good}})), kExtraction},
        {"a link", HttpReplyBytes(200, Archive({{"level.dat", good}, {"l.dat", "/etc/passwd", false, 20, -1, true}})),
         kExtraction},
        {"a version-10 entry", HttpReplyBytes(200, Archive({{"level.dat", good, false, 10}})), kExtraction},
        {"a refused level", HttpReplyBytes(200, Archive({{"level.dat", "{\"levelname\":\"x\"}"}})), kExtraction},
        {"no level file", HttpReplyBytes(200, Archive({{"readme.txt", "hello"}})), kExtraction},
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
        ASSERT_TRUE(StepUntil([&] { return InstalledMd5() == "0ld" && service.RequestsTo("/files/12345.zip").size() > asked; }));
        game.Step(2);
        EXPECT_EQ(SaveFile(kDir + "/config.json"), config);
        EXPECT_EQ(SaveFile(kDir + "/data/level.dat"), SavedFile("old docks"));
        EXPECT_TRUE(TempClean());
        EXPECT_TRUE(SaveExists("modio/temp/level.png"));
        EXPECT_FALSE(SaveExists("modio/x.dat"));
        EXPECT_FALSE(SaveExists("modio/mods/x.dat"));
        Frame frame("test", nullptr, nullptr);
        s::scr_index_downloaded_levels();
        EXPECT_EQ(Listed(), std::vector<std::string>({"12345 old docks"}));
        EXPECT_EQ(Messages(), std::vector<std::string>({c.message})) << "every failure is told";
        EXPECT_EQ(SubPage(), si::__lf_mdef_modio_item_menu_wait) << "the wait page stays, with its exit";
        EXPECT_EQ(game.Unannounced(), "") << "no \"Version 14 only\" nor any other report";
        TearDown();
        SetUp();
    }
}

TEST_F(LevelPage, RemoveDeletesTheFolderAndWithoutOneOnlyCloses) {
    Installed("aa11", "docks");
    List("aa11");
    Begin();
    ToPage();
    Choose("button:Remove");
    EXPECT_EQ(SubPage(), -1);
    EXPECT_FALSE(SaveExists(kDir));
    EXPECT_EQ(game.Global(g::dl_level_count), Value(0));
    TearDown();
    SetUp();

    Installed("aa11", "docks");
    List("aa11");
    Begin();
    ToPage();
    std::filesystem::remove_all(SavePath(kDir));
    Choose("button:Remove");
    EXPECT_EQ(SubPage(), -1);
    EXPECT_EQ(game.Global(g::dl_level_count), Value(1)) << "no index run";
}

TEST_F(LevelPage, OpensOnlyAWebAddress) {
    struct Case {
        std::string profile;
        std::vector<std::string> opened;
    } cases[] = {
        {"", {}},
        {"modio.token", {}},
        {"file:///x", {}},
    };
    cases[0].opened = {service.Url("/m/12345")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        List("aa11", c.profile);
        Begin();
        ToPage();
        recorder->Clear();
        Choose("button:Open mod webpage");
        std::vector<std::string> opened;
        for (const RecordedCall& call : recorder->Of("url_open")) opened.push_back(call.args[0].Text());
        EXPECT_EQ(opened, c.opened);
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
         {{t + "/config.json", "{\"new\":1}"}, {t + "/data/level.dat", SavedFile("new")}}, {"12345 new"}},
        {"old files aside", false, true,
         {{t + "/config.json", "{\"new\":1}"}, {t + "/data/level.dat", SavedFile("new")}, {t + "/old/level.dat", SavedFile("old")},
          {t + "/swapping", ""}},
         {"12345 new"}},
        {"new files in, old config aside", false, false,
         {{kDir + "/data/level.dat", SavedFile("new")}, {t + "/config.json", "{\"new\":1}"}, {t + "/old/config.json", "{}"},
          {t + "/swapping", ""}},
         {"12345 new"}},
        {"unpacking", true, true, {{t + "/data/level.dat", SavedFile("new")}}, {"12345 old"}},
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
