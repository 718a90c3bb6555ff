// The platform builtins: locale, OS version, URL opening, clipboard, priority, the achievement
// cache file, the inert service builtins with their reports, other platforms' names, the pause
// event, the GUI size and the application surface.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/runner.h"
#include "core/runtime_error.h"
#include "data/save_area.h"
#include "builtins/builtin_test_support.h"
#include "instances/game_builtins_support.h"
#include "library/platform_builtins.h"
#include "graphics/window_mapping.h"
#include "harness/wait.h"
#include "platform/platform_info.h"
#include "platform/window.h"

using namespace game_builtins_test;
using namespace builtin_test;

namespace {

// Gives an empty string for a value without text, because a std::string must not be built from a
// null pointer.
std::string Str(const tsl::Value& v) {
    const char* t = v.Text();
    return t ? t : "";
}

// Sets environment variables for the scope and puts the old values back.
struct EnvScope {
    // Holds copies of the old values, since the text getenv points to may change with the next
    // setenv. Names that had no value are kept apart, so the destructor can remove them instead of
    // leaving them set but empty.
    std::vector<std::pair<std::string, std::string>> saved;
    std::vector<std::string> unset;
    // A null value removes the variable for the scope, which is how a test asks what happens when
    // a setting is missing.
    void Set(const char* name, const char* value) {
        const char* old = getenv(name);
        if (old) saved.push_back({name, old});
        else unset.push_back(name);
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvScope() {
        for (auto& [n, v] : saved) setenv(n.c_str(), v.c_str(), 1);
        for (auto& n : unset) unsetenv(n.c_str());
    }
};

struct PlatformGame {
    GameHarness harness{std::vector<CodeScriptEntry>{}};
    CInstance* self = nullptr;
    PlatformGame() {
        // The harness has to start the game before the instance placed in the room can be looked
        // up.
        EXPECT_TRUE(harness.Start(OneRoom({Object("obj_a")}, {At(0)}))) << harness.Error();
        self = Instances(0).at(0);
    }
};

// Builds one cache record: the kind in four bytes, low byte first, the name with its closing zero,
// then the value in four bytes, low byte first. The length is therefore 9 bytes plus the name.
std::vector<uint8_t> Record(int32_t kind, const std::string& name, uint32_t value) {
    std::vector<uint8_t> out;
    out.reserve(4 + name.size() + 1 + 4);
    for (int i = 0; i < 4; ++i) out.push_back((uint8_t)((uint32_t)kind >> (8 * i)));
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(value >> (8 * i)));
    return out;
}

// Reads in binary, so the bytes compare exactly. A file that cannot be opened gives an empty
// string, which then fails the comparison in the caller.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(PlatformInfo, LanguageAndRegionFromTheLocaleSettings) {
    // A null setting is left unset. The first of the three that is set decides both answers, and a
    // locale that is not recognised gives "--" for both rather than half an answer.
    struct Case { const char* all; const char* messages; const char* lang; const char* language; const char* region; };
    const Case cases[] = {
        {nullptr, nullptr, "da_DK.UTF-8", "da", "DK"},
        {nullptr, nullptr, "de_AT", "de", "AT"},
        {"fr_CA.UTF-8", nullptr, "da_DK.UTF-8", "fr", "CA"},        // LC_ALL first
        {nullptr, "pt_BR.UTF-8", "en_GB.UTF-8", "pt", "BR"},        // then LC_MESSAGES
        {nullptr, nullptr, "C", "--", "--"},
        {nullptr, nullptr, nullptr, "--", "--"},
        {nullptr, nullptr, "xx_YY.UTF-8", "--", "--"},             // not in the table
        {nullptr, nullptr, "haw_US", "haw", "US"},
    };
    for (const Case& c : cases) {
        // Made anew in every round, so the old settings are back before the next case. All three
        // variables are set or removed each time, because one left from the tester's own locale
        // could win over the case.
        EnvScope env;
        env.Set("LC_ALL", c.all);
        env.Set("LC_MESSAGES", c.messages);
        env.Set("LANG", c.lang);
        EXPECT_EQ(Platform_GetLanguage(), c.language) << (c.lang ? c.lang : "(unset)");
        EXPECT_EQ(Platform_GetRegion(), c.region) << (c.lang ? c.lang : "(unset)");
    }
}

TEST(PlatformInfo, BuiltinsAnswerFromThePlatform) {
    PlatformGame g;
    {
        EnvScope env;
        env.Set("LC_ALL", nullptr);
        env.Set("LC_MESSAGES", nullptr);
        env.Set("LANG", "da_DK.UTF-8");
        EXPECT_EQ(Str(Call(g.self, "os_get_language")), "da");
        EXPECT_EQ(Str(Call(g.self, "os_get_region")), "DK");
    }
    struct utsname u;
    ASSERT_EQ(uname(&u), 0);
    int major = 0, minor = 0;
    // Takes the first two numbers of the kernel release: a release beginning 6.8 gives 6 * 65536 +
    // 8 = 393224, the packed form the platform call must return.
    sscanf(u.release, "%d.%d", &major, &minor);
    EXPECT_EQ(Platform_GetOSVersion(), major * 65536.0 + minor);
    EXPECT_EQ(CallReal(g.self, "os_get_info") >= 0, true);
    double first = CallReal(g.self, "os_get_info");
    EXPECT_NE(CallReal(g.self, "os_get_info"), first);   // a fresh map every call
    // Str turns any value without text into an empty string, so this check alone does not settle
    // what is stored; the next line reads the same entry as the number 0.
    EXPECT_EQ(Str(Call(g.self, "ds_map_find_value", {first, "video_adapter_vendorid"})), "");
    EXPECT_EQ(CallReal(g.self, "ds_map_find_value", {first, "video_adapter_vendorid"}), 0);
    // The text differs from machine to machine, so its length alone is checked.
    EXPECT_EQ(Str(Call(g.self, "ds_map_find_value", {first, "udid"})).size(), 40u);
    EXPECT_EQ(Str(Call(g.self, "url_get_domain", {0})), "localhost");
    EXPECT_EQ(CallReal(g.self, "code_is_compiled"), 1);
    EXPECT_EQ(CallReal(g.self, "Wexo_GetDevice"), -1);
    EXPECT_EQ(CallReal(g.self, "qxv_player_restarted"), 0);
    g.harness.Finish();
}

TEST(PlatformInfo, UrlSlashesAreMendedBeforeOpening) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"http://example.com//a//b", "http://example.com/a/b"},
        {"http:\\\\example.com\\a\\\\b", "http://example.com/a/b"},
        {"http:///x", "http://x"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"a//b///c", "a/b/c"},
    };
    for (const Case& c : cases) EXPECT_EQ(Platform_NormaliseURL(c.in), c.out) << c.in;
}

// A machine with no web-page opener: the page is no report and no window, but one console line
// with the address, and url_open answers 1 so that the game can show the address itself.
TEST(PlatformInfo, AMissingOpenerIsAConsoleLineNotAReport) {
    PlatformGame g;
    // Declared before the environment scope, so it is destroyed after it: PATH is back to its old
    // value before the folder goes.
    TempDir bin;   // a PATH with no opener on it
    EnvScope env;
    // The whole PATH is this one empty folder, so an opener installed on the tester's machine
    // cannot be found.
    env.Set("PATH", bin.path.c_str());
    testing::internal::CaptureStdout();
    double answer = CallReal(g.self, "url_open", {"https://example.com/mods"});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(answer, 1);
    EXPECT_NE(out.find("https://example.com/mods"), std::string::npos) << out;
    g.harness.Finish();
}

TEST(PlatformInfo, AUrlReachesTheOpenerAsOneArgument) {
    PlatformGame g;
    TempDir bin;
    std::string log = bin.File("args.txt");
    // A shell script under the name of the desktop's opener records how it was called, so no
    // browser starts and the arguments can be compared.
    std::string opener = bin.File("xdg-open");
    {
        // The inner scope closes the stream before the script runs; otherwise its text might not
        // be written out yet, and a file still open for writing cannot be executed. The script
        // writes to a .part file and renames it, so the wait below cannot see the log half
        // written.
        std::ofstream s(opener);
        s << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << log << ".part\"\nmv \"" << log << ".part\" \"" << log
          << "\"\n";
    }
    // A file written through a stream has no execute permission, and the search along PATH needs
    // it.
    chmod(opener.c_str(), 0755);
    EnvScope env;
    // The script's folder comes first, so it wins over an installed opener. The old PATH stays
    // behind it because the script itself needs mv.
    std::string path = bin.path + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
    env.Set("PATH", path.c_str());
    // The semicolon and the backquotes mean something to a shell. If the address went through one,
    // it would be split or changed; the log must show a count of 1 and the text exactly as it is
    // here.
    const char* url = "http://example.com/a;b`touch /tmp/scrivlet_owned`";
    EXPECT_EQ(CallReal(g.self, "url_open", {url}), 0);
    // The opener runs on its own; wait (30 s and as many 10 ms sleeps, harness/wait.h) until it
    // has written what it was given.
    harness::SleepUntil([&] { return access(log.c_str(), F_OK) == 0; }, 30, 3000, 10);
    EXPECT_EQ(ReadWhole(log), std::string("1\n") + url + "\n");
    {
        // The protocol is recognised in capitals too. The call reports it and answers 0, the same
        // answer as for an address that was opened, so the report is what tells them apart.
        ExpectReports(g.harness, {"file URI protocol not support."},
            [&] { EXPECT_EQ(CallReal(g.self, "url_open", {"FILE:/etc/passwd"}), 0); });
    }
    {
        // The colon alone does not make a protocol: this name has none of the accepted ones and is
        // no file the game has, so it ends in the report.
        ExpectReports(g.harness,
                      {"Protocol missing from URL. Should start with http, https, mailto etc or reference a saved "
                       "or included file."},
                      [&] { EXPECT_EQ(CallReal(g.self, "url_open", {"C:nothing_here.txt"}), 0); });
    }
    {
        // A number is not turned into text to make an address of it.
        ExpectReports(g.harness, {"Illegal argument type"}, [&] { EXPECT_EQ(CallReal(g.self, "url_open", {5}), 0); });
    }
    g.harness.Finish();
}

TEST(PlatformInfo, ClipboardPriorityAndTitle) {
    PlatformGame g;
    // Letters outside ASCII show that the text comes back byte for byte.
    Call(g.self, "clipboard_set_text", {"Größe"});
    EXPECT_EQ(CallReal(g.self, "clipboard_has_text"), 1);
    EXPECT_EQ(Str(Call(g.self, "clipboard_get_text")), "Größe");
    EXPECT_EQ(CallReal(g.self, "clipboard_set_text", {3}), 0);   // no text: the clipboard stays
    EXPECT_EQ(Str(Call(g.self, "clipboard_get_text")), "Größe");
    struct Case { int level, nice; };
    // Higher levels give lower nice values, which is how the system expresses more processor time.
    // Levels outside the range, here 5 and -4, fall back to the normal 0.
    for (Case c : {Case{-3, 19}, Case{-1, 5}, Case{0, 0}, Case{2, -10}, Case{3, -15}, Case{5, 0}, Case{-4, 0}})
        EXPECT_EQ(Platform_PriorityNice(c.level), c.nice) << c.level;
    // Uses a level outside the range, which maps to 0, so the test process keeps its normal
    // priority. An ordinary process could not count on undoing a raised nice value.
    Call(g.self, "set_program_priority", {5});
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), 0);
    Call(g.self, "set_application_title", {"Scrivlet test"});
    EXPECT_STREQ(Window_GetCaption(), "Scrivlet test");
    g.harness.Finish();
}

TEST(AchievementCache, ReadOnceWithoutRewritingAndWrittenAgainAtTheEnd) {
    std::vector<uint8_t> bytes = Record(1, "ach_first", 5);
    // The four bytes of this value all differ, so a wrong byte order in reading or writing cannot
    // pass unnoticed.
    std::vector<uint8_t> second = Record(2, "board", 0x40490fdb);
    bytes.insert(bytes.end(), second.begin(), second.end());
    std::vector<AchievementEntry> read = AchievementCache_Parse(bytes.data(), bytes.size());
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].kind, 1);
    EXPECT_EQ(read[0].name, "ach_first");
    EXPECT_EQ(read[1].value, 0x40490fdbu);
    // Writing what was read must give the same bytes again, which ties the parser and the writer
    // to one layout.
    EXPECT_EQ(AchievementCache_Serialise(read), bytes);
    // Every cut of the file keeps the records before the cut and drops the one it ends.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_EQ(AchievementCache_Parse(bytes.data(), cut).size(), cut < 18 ? 0u : 1u) << cut;

    PlatformGame g;
    char mapped[2048];
    // The mapped path lets the test read the file directly, past the loader whose effect on it is
    // being checked.
    ASSERT_EQ(LoadSave_SaveFileName(mapped, sizeof mapped, "playerachievementcache.dat"), 0);
    std::string file = mapped;
    std::vector<uint8_t> onDisk = bytes;
    onDisk.insert(onDisk.end(), {3, 0, 0, 0, 'x'});   // a third record cut short
    ASSERT_TRUE(LoadSave_WriteFile("playerachievementcache.dat", onDisk.data(), (int64_t)onDisk.size())) << file;
    // The queue is shared by the whole process, so it is emptied first; the count of 2 can then
    // come only from the file.
    AchievementQueue_Clear();
    AchievementQueue_Load();
    ASSERT_EQ(AchievementQueue_Count(), 2);
    EXPECT_EQ(AchievementQueue_At(1)->name, "board");
    // Loading wrote nothing: the cut record is still in the file.
    EXPECT_EQ(ReadWhole(file), std::string(onDisk.begin(), onDisk.end()));
    // Writes the entries in memory over the file. The five bytes of the cut record were never an
    // entry, so the file shrinks from 37 bytes to 32.
    AchievementQueue_Save();
    EXPECT_EQ(ReadWhole(file), std::string(bytes.begin(), bytes.end()));
    // Nothing is posted on this platform: the queue step leaves the entries.
    Platform_Step();
    EXPECT_EQ(AchievementQueue_Count(), 2);
    // Leaves the shared queue empty for whatever runs next.
    AchievementQueue_Clear();
    g.harness.Finish();
}

TEST(PlatformServices, FixedAnswersAndTheirReports) {
    PlatformGame g;
    EXPECT_EQ(CallReal(g.self, "achievement_available"), 0);
    // A well-formed call answers 0 without a report. The two blocks below get the same 0 for a
    // missing argument and for a wrong type, so the report is the one difference.
    EXPECT_EQ(CallReal(g.self, "achievement_post", {"a", 50}), 0);
    {
        ExpectReports(g.harness, {"Illegal argument count"},
            [&] { EXPECT_EQ(CallReal(g.self, "achievement_post", {"a"}), 0); });
    }
    {
        ExpectReports(g.harness, {"Illegal argument type"},
            [&] { EXPECT_EQ(CallReal(g.self, "achievement_post", {3, 50}), 0); });
    }
    double id = CallReal(g.self, "cloud_string_save", {"data", "desc"});
    // Saving the same text again gives back the same id rather than a new one.
    EXPECT_EQ(CallReal(g.self, "cloud_string_save", {"data", "desc"}), id);
    testing::internal::CaptureStdout();
    EXPECT_EQ(CallReal(g.self, "cloud_file_save", {"absent.sav", "desc"}), 0);
    // Compared as a whole, so the call must print this line and nothing else.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR!!! :: Failed to open file: absent.sav\n");
    {
        // The slots end at 4: the number 5 is reported, while 4 below answers 0 quietly.
        ExpectReports(g.harness, {"Illegal advertising slot number"},
            [&] { Call(g.self, "ads_get_display_width", {5}); });
    }
    EXPECT_EQ(CallReal(g.self, "ads_get_display_width", {4}), 0);
    // Clears the error text left by the calls above; without this the empty text checked below
    // would say nothing about this call.
    Error_ResetState();
    Call(g.self, "analytics_event_ext", {"ev", "key", 1, "odd"});   // the odd last argument is ignored
    EXPECT_EQ(LastErrorText(), "");
    // The output is caught just to keep it out of the test log. The message is read from the error
    // state instead, because the second value is text where a number belongs.
    testing::internal::CaptureStdout();
    Call(g.self, "analytics_event_ext", {"ev", "key", "text"});
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(LastErrorText(), "malformed analytics parameter must be string, number pair");
    {
        ExpectReports(g.harness, {"Illegal virtual key handle"}, [&] { Call(g.self, "virtual_key_show", {0}); });
    }
    g.harness.Finish();
}

TEST(PlatformServices, OtherPlatformsNamesAndPhoneTiles) {
    PlatformGame g;
    // The names of other platforms answer -1 and print nothing, whatever number of arguments they
    // get.
    testing::internal::CaptureStdout();
    EXPECT_EQ(CallReal(g.self, "switch_accounts_get_accounts"), -1);
    EXPECT_EQ(CallReal(g.self, "xboxone_get_user_count", {1, 2, 3}), -1);
    EXPECT_EQ(CallReal(g.self, "psn_tick"), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // A fresh capture for the calls that do print. A wrong argument type gets its own line in
    // place of the one about missing support. Five calls give four lines, so one of the two push
    // calls is silent.
    testing::internal::CaptureStdout();
    EXPECT_EQ(CallReal(g.self, "winphone_tile_title", {3}), 0);
    EXPECT_EQ(CallReal(g.self, "winphone_tile_title", {"t"}), 0);
    EXPECT_EQ(CallReal(g.self, "win8_search_disable"), 0);
    EXPECT_EQ(CallReal(g.self, "push_local_notification", {0, 0, "t", "m"}), 0);
    EXPECT_EQ(CallReal(g.self, "push_get_application_badge_number"), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "incorrect arguments to winphone_tile_title( title )\n"
              "Windows Phone functionality not supported on this platform\n"
              "Windows8 functionality not supported\n"
              "Push notification functionality not supported on this platform\n");
    // Ten arguments, one more than the nine the builtin takes. The pointers collected below lead
    // into this vector, so it must not grow after they are taken.
    std::vector<tsl::Value> ten(10, tsl::Value("f"));
    std::vector<RValue*> argv;
    for (tsl::Value& v : ten) argv.push_back(&v.v);
    tsl::Value result;
    // Announced by hand instead of through ExpectReports, which would announce every text it looks
    // for. Here the first text is a plain console line and only the second is a report.
    g.harness.ExpectError("Illegal argument count");
    std::string out = Captured([&] {
        Code_CallBuiltin(g.self, g.self, result.v, 10, Code_FindFunctionId("winphone_tile_cycle_images"), argv.data());
    });
    EXPECT_TRUE(InOrder(out, {"incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to "
                              "filename9 )\n", "Illegal argument count"})) << out;
    g.harness.Finish();
}

// Another program taking the focus pauses the game for one frame.
TEST(PlatformServices, PauseEventLastsOneFrame) {
    PlatformGame g;
    // One frame with the focus still held shows that the game does not begin paused.
    g.harness.Step(1);
    EXPECT_EQ(CallReal(g.self, "os_is_paused"), 0);
    // The loss of focus is noticed in the next frame, so the capture is opened before that step to
    // catch its line.
    g.harness.Focus(false);
    testing::internal::CaptureStdout();
    g.harness.Step(1);
    EXPECT_EQ(CallReal(g.self, "os_is_paused"), 1);
    // The focus has not come back, yet this frame ends the pause: it marks the moment of losing
    // the focus, not the time without it.
    g.harness.Step(1);
    EXPECT_EQ(CallReal(g.self, "os_is_paused"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Pause event has been registered for this frame\nPause event has been unregistered\n");
    g.harness.Finish();
}

TEST(PlatformDisplay, GuiSizeApplicationSurfaceAndDevices) {
    PlatformGame g;
    EXPECT_EQ(CallReal(g.self, "application_surface_is_enabled"), 1);
    EXPECT_EQ(CallReal(g.self, "display_get_dpi_x"), 96);
    Call(g.self, "display_set_gui_size", {320, 200});
    EXPECT_EQ(CallReal(g.self, "display_get_gui_width"), 320);
    EXPECT_EQ(CallReal(g.self, "display_get_gui_height"), 200);
    // Drops the fixed size of 320 by 200 set above; the GUI width follows the application surface
    // again.
    Call(g.self, "display_set_gui_maximise", {1, 1});
    EXPECT_EQ(CallReal(g.self, "display_get_gui_width"), g_AppSurface.width);
    // 0.4 counts as false here, so the surface is switched off. It is switched on again before its
    // position is asked for.
    Call(g.self, "application_surface_enable", {0.4});
    EXPECT_EQ(CallReal(g.self, "application_surface_is_enabled"), 0);
    Call(g.self, "application_surface_enable", {1});
    tsl::Value rect = Call(g.self, "application_get_position");
    ASSERT_TRUE(rect.IsArray());
    EXPECT_EQ(CallReal(g.self, "array_length_1d", {rect}), 4);
    // Device 10 has a raw position but no GUI mapping.
    EXPECT_EQ(CallReal(g.self, "device_mouse_raw_x", {10}), 0);
    EXPECT_EQ(CallReal(g.self, "device_mouse_raw_x", {11}), 0);
    // The raw position answers even for device 11, but the GUI position of device 10 is undefined
    // rather than 0, so a game can tell the two apart.
    EXPECT_EQ(Call(g.self, "device_mouse_x_to_gui", {10}).v.Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(CallReal(g.self, "device_get_tilt_z"), 0);
    g.harness.Finish();
}
