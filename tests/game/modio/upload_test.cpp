// The level upload against the fake service, as a player meets it in the small editor room with a
// start, two platforms and a finish, logged in with a stored token: "Upload level" on the editor's
// page takes the picture and shows the form; "Submit" sends the new mod (its logo, name and
// summary), then the level packed as one "level.dat"; each reply leads to one page, and neither
// temporary file is left behind.
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include "../gui/drawn_boxes.h"
#include "harness/console_capture.h"
#include "harness/write_obstacles.h"
#include "screens_fixture.h"

namespace modio_screens_test {
namespace {

const std::string kUploadToken = "stored-token-7";
const std::string kFiles = kMods + "/77/files";
constexpr int kEditorRoom = 106;

// One part of a multipart body: its field name, file name, media type and bytes.
struct FormPart {
    std::string name, file, type, bytes;
};

std::string Between(const std::string& text, const std::string& open, const std::string& close) {
    size_t a = text.find(open);
    if (a == std::string::npos) return "";
    a += open.size();
    size_t b = text.find(close, a);
    return b == std::string::npos ? "" : text.substr(a, b - a);
}

std::map<std::string, FormPart> Parts(const SeenHttpRequest& r) {
    std::map<std::string, FormPart> out;
    std::string boundary = "--" + r.Header("Content-Type").substr(r.Header("Content-Type").find("boundary=") + 9);
    size_t at = r.body.find(boundary);
    while (at != std::string::npos) {
        size_t head = at + boundary.size();
        if (r.body.compare(head, 2, "--") == 0) break;
        size_t headEnd = r.body.find("\r\n\r\n", head);
        size_t next = r.body.find("\r\n" + boundary, headEnd);
        if (headEnd == std::string::npos || next == std::string::npos) break;
        std::string headers = r.body.substr(head, headEnd - head);
        FormPart p;
        p.name = Between(headers, "name=\"", "\"");
        p.file = Between(headers, "filename=\"", "\"");
        p.type = Between(headers + "\r\n", "Content-Type: ", "\r\n");
        p.bytes = r.body.substr(headEnd + 4, next - headEnd - 4);
        out[p.name] = p;
        at = next + 2;
    }
    return out;
}

uint32_t Get32(const std::string& s, size_t at) {
    return (uint8_t)s[at] | (uint8_t)s[at + 1] << 8 | (uint8_t)s[at + 2] << 16 | (uint32_t)(uint8_t)s[at + 3] << 24;
}
unsigned Get16(const std::string& s, size_t at) { return (uint8_t)s[at] | (uint8_t)s[at + 1] << 8; }

// The entries of a ZIP archive by their local headers, inflated where deflated.
std::map<std::string, std::string> Entries(const std::string& zip) {
    std::map<std::string, std::string> out;
    size_t at = 0;
    while (at + 30 <= zip.size() && Get32(zip, at) == 0x04034b50) {
        unsigned method = Get16(zip, at + 8);
        uint32_t packed = Get32(zip, at + 18), size = Get32(zip, at + 22);
        unsigned nameLength = Get16(zip, at + 26), extra = Get16(zip, at + 28);
        std::string name = zip.substr(at + 30, nameLength);
        std::string data = zip.substr(at + 30 + nameLength + extra, packed);
        if (method == 8) {
            std::string plain(size, '\0');
            z_stream z{};
            inflateInit2(&z, -15);
            z.next_in = (Bytef*)data.data();
            z.avail_in = (uInt)data.size();
            z.next_out = (Bytef*)plain.data();
            z.avail_out = (uInt)plain.size();
            inflate(&z, Z_FINISH);
            inflateEnd(&z);
            data = plain;
        }
        out[name] = data;
        at += 30 + nameLength + extra + packed;
    }
    return out;
}

class Upload : public ModScreens {
protected:
    void SetUp() override {
        ModScreens::SetUp();
        service.Json("GET", "/me", 200, "{\"id\":5}");
        Start(kUploadToken);
        if (HasFatalFailure()) return;
        {
            Frame frame("test", nullptr, nullptr);
            // Logged in as the stored token's check leaves the player.
            global[g::g_modio_is_logged_in] = true;
            s::modio_set_user_token(kUploadToken.c_str());
            global[g::leveledit] = 1;
            global[g::playerpad][0] = 69;
            b::room_goto(kEditorRoom);
        }
        ASSERT_TRUE(game.StepToRoom(kEditorRoom, 10));
        game.Step(12);
        {
            Frame frame("test", nullptr, nullptr);
            Value editor = b::instance_find(o::obj_level_editor, 0);
            struct P {
                ObjectId object;
                double x, y;
                int cat, part;
            };
            for (const P& p : {P{o::obj_platform_startpos, 312, 600, 7, 0}, P{o::obj_platform_6x1, 720, 576, 0, 3},
                               P{o::obj_platform_6x1, 1008, 576, 0, 3}, P{o::obj_platform_finish, 1416, 600, 7, 1}}) {
                Value id = b::instance_create_layer(p.x, p.y, "instances", p.object);
                at(id)[v::creator] = editor;
                at(id)[v::cat] = p.cat;
                at(id)[v::part] = p.part;
                at(id)[v::rot] = 0;
            }
            TSL_WITH(editor) s::scr_open_editor_menu();
        }
        game.Step(3);
        ASSERT_EQ(Command_InstanceNumber(o::obj_menu.index), 1);
    }

    bool OnEditorPage() const {
        Frame frame("test", nullptr, nullptr);
        Value host = b::instance_find(o::obj_menu, 0);
        return Same(at(host)[v::mr_current], at(host)[v::mr_leveledit]);
    }
    int Find(const std::string& prefix) const {
        std::vector<std::string> lines = Lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(prefix, 0) == 0) return (int)i;
        return -1;
    }
    void ChooseLine(const std::string& prefix) {
        int item = Find(prefix);
        ASSERT_GE(item, 0) << prefix << " in " << ::testing::PrintToString(Lines());
        Choose(item);
    }
    // "Upload level", the picture, the login check, the form.
    void OpenForm() {
        ASSERT_TRUE(OnEditorPage());
        ChooseLine("button:Upload level");
        ASSERT_TRUE(WaitForPage(si::mdef_modio_upload)) << ::testing::PrintToString(Lines());
    }
    std::vector<RecordedCall> UrlsOpened() const { return recorder->Of("url_open"); }
    bool Temporaries() const { return SaveExists("my_levels/__upload.dat") || SaveExists("modio/temp/__upload.zip"); }
    std::string Profile() const { return service.Url("/m/77"); }
    std::string Created(const std::string& url) const { return "{\"id\":77,\"profile_url\":\"" + url + "\"}"; }
};

TEST_F(Upload, TheDefaultsGoOutThenTheLevelAndAllIsGood) {
    OpenForm();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(SaveExists("modio/temp/level.png"));
    // The preview at 640 x 360, centred, 40 pixels above the bottom.
    recorder->Clear();
    game.Step(1);
    bool preview = false;
    for (const RecordedCall& c : recorder->Of("draw_sprite_stretched"))
        preview = preview || (c.Arg(0) == game.Global(g::modio_screenshot_sprite).Real() && c.Arg(2) == 640 &&
                              c.Arg(3) == 680 && c.Arg(4) == 640 && c.Arg(5) == 360);
    EXPECT_TRUE(preview);

    service.Json("POST", kMods, 201, Created(Profile()));
    service.Json("POST", kFiles, 201, "{\"id\":9}");
    service.Hold(kMods);
    service.Hold(kFiles);
    ChooseLine("button:Submit");
    ASSERT_TRUE(WaitForRequests(1));
    game.Step(2);
    EXPECT_TRUE(Shows(si::__lf_mdef_modio_upload_adding));
    SeenHttpRequest first = service.Requests().back();
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.path, "/v1" + kMods);
    EXPECT_EQ(first.Header("Authorization"), "Bearer " + kUploadToken);
    std::map<std::string, FormPart> parts = Parts(first);
    EXPECT_EQ(parts["logo"].file, "level.png");
    EXPECT_EQ(parts["logo"].type, "image/png");
    EXPECT_EQ(parts["logo"].bytes, SaveFile("modio/temp/level.png"));
    EXPECT_EQ(parts["name"].bytes, "My amazing level");
    EXPECT_EQ(parts["summary"].bytes, "You should try it");

    service.Release(kMods);
    ASSERT_TRUE(WaitForRequests(2));
    ASSERT_TRUE(WaitForPage(si::__lf_mdef_modio_upload_1_uploading));
    SeenHttpRequest second = service.Requests().back();
    EXPECT_EQ(second.path, "/v1" + kFiles);
    parts = Parts(second);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts["filedata"].file, "__upload.zip");
    EXPECT_EQ(parts["filedata"].type, "application/zip");
    std::map<std::string, std::string> entries = Entries(parts["filedata"].bytes);
    ASSERT_EQ(entries.size(), 1u);
    const std::string& level = entries["level.dat"];
    EXPECT_NE(level.find("\"levelname\":\"My amazing level\""), std::string::npos) << level;
    EXPECT_NE(level.find("\"obj_platform_finish\""), std::string::npos);
    EXPECT_FALSE(Temporaries());

    service.Release(kFiles);
    ASSERT_TRUE(WaitForPage(si::__lf_mdef_modio_upload_1__all_good));
    ChooseLine("button:Open level profile");
    ASSERT_EQ(UrlsOpened().size(), 1u);
    EXPECT_EQ(std::string(Value(UrlsOpened()[0].args[0]).Text()), Profile());
    Press(kBack);
    EXPECT_TRUE(OnEditorPage());
    EXPECT_FALSE(Temporaries());
    EXPECT_FALSE(SaveExists("modio/temp/level.png")) << "the upload's picture goes with it";
}

// Logged out, the e-mail code login comes first and its success shows the form, whose request
// carries the new token.
TEST_F(Upload, LoggedOutTheLoginComesFirst) {
    {
        Frame frame("test", nullptr, nullptr);
        global[g::g_modio_is_logged_in] = false;
        s::modio_set_user_token(Value());
    }
    std::remove(SavePath("modio.token").c_str());
    service.Json("POST", "/oauth/emailrequest", 200, "{\"code\":200,\"message\":\"Look in your inbox\"}");
    service.Json("POST", "/oauth/emailexchange", 200, "{\"code\":200,\"access_token\":\"tok-1\"}");
    ChooseLine("button:Upload level");
    ASSERT_TRUE(WaitForPage(si::__lf_scr_modio_ensure_login_enter_email));
    Fill("field:Please enter your email address to receive a verification code from Scrivlet Mods.", "p@example.com");
    ASSERT_TRUE(WaitForPage(si::__lf_scr_modio_ensure_login_enter_code));
    Fill("field:Look in your inbox", "8F3K2");
    ASSERT_TRUE(WaitForPage(si::mdef_modio_upload)) << ::testing::PrintToString(Lines());
    service.Json("POST", kMods, 422, "{}");
    ChooseLine("button:Submit");
    ASSERT_TRUE(StepUntil([&] { return !service.RequestsTo(kMods).empty(); }));
    EXPECT_EQ(service.RequestsTo(kMods)[0].Header("Authorization"), "Bearer tok-1");
}

// The level file's request unanswered: "Uploading file..." has no way back, two minutes of the
// game's clock end it on the failure page, and the late reply changes nothing.
TEST_F(Upload, AHeldLevelFileEndsAfterTwoMinutes) {
    OpenForm();
    if (HasFatalFailure()) return;
    service.Json("POST", kMods, 201, Created(Profile()));
    service.Json("POST", kFiles, 201, "{\"id\":9}");
    service.Hold(kFiles);
    // The clock before the submit: the file's request goes once the service's answer to the level's
    // has come, on a step this test does not see, and the page may show a step after it.
    const double sent = game.Global(g::current_time).Real();
    ChooseLine("button:Submit");
    ASSERT_TRUE(WaitForPage(si::__lf_mdef_modio_upload_1_uploading));
    Press(kBack);
    EXPECT_TRUE(Shows(si::__lf_mdef_modio_upload_1_uploading)) << "no way back";
    ASSERT_TRUE(StepUntil([&] { return Shows(si::__lf_mdef_modio_upload_1__upload_failed); }));
    game.Step(1);
    EXPECT_GE(game.Global(g::current_time).Real() - sent, 120000);
    EXPECT_EQ(game.Global(g::modio_upload_error), Value("no answer from the mod service"));
    std::vector<std::string> lines = Lines();
    // A paragraph longer than a line keeps its room with a gap.
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("script ", 0) == 0; }),
                lines.end());
    EXPECT_EQ(lines, std::vector<std::string>(
                         {"label:UPLOAD FAILED:", "text:NO ANSWER FROM THE MOD SERVICE", "button:Manual upload", "back"}));
    service.Release(kFiles);
    game.Step(30);
    EXPECT_TRUE(Shows(si::__lf_mdef_modio_upload_1__upload_failed)) << "the late reply is ignored";
    EXPECT_FALSE(Temporaries());
}

// A level with destructible terrain: its save writes the terrain's picture beside the level file,
// and the upload, which sends the level file alone, leaves neither behind.
TEST_F(Upload, ALevelWithTerrainLeavesNoPictureBehind) {
    {
        Frame frame("test", nullptr, nullptr);
        Value terrain = b::instance_create_layer(960, 700, "instances", o::obj_destruct_mountain);
        at(terrain)[v::creator] = b::instance_find(o::obj_level_editor, 0);
    }
    game.Step(2);
    OpenForm();
    if (HasFatalFailure()) return;
    service.Json("POST", kMods, 201, Created(Profile()));
    service.Json("POST", kFiles, 201, "{\"id\":9}");
    service.Hold(kFiles);
    ChooseLine("button:Submit");
    ASSERT_TRUE(WaitForRequests(2));
    ASSERT_TRUE(WaitForPage(si::__lf_mdef_modio_upload_1_uploading));
    std::map<std::string, std::string> entries = Entries(Parts(service.Requests().back())["filedata"].bytes);
    const std::string picture = "my_levels/__upload_destruct_0.png";
    EXPECT_NE(entries["level.dat"].find("\"" + picture + "\""), std::string::npos) << "the save made the picture";
    EXPECT_FALSE(SaveExists(picture));
    EXPECT_FALSE(Temporaries());
    service.Release(kFiles);
    ASSERT_TRUE(WaitForPage(si::__lf_mdef_modio_upload_1__all_good));
    EXPECT_FALSE(SaveExists(picture));
}

// The level file's failure page with errors of one line and of several: no text drawn over
// another, and "Manual upload" with its caption below the error's last line.
TEST_F(Upload, TheFailurePageLaysOutItsErrorClearOfTheButton) {
    const std::string lines3 =
        "{\"error\":{\"message\":\"The level could not be taken.\",\"errors\":{\"filedata\":\"The archive must "
        "hold one level file of at most a megabyte and nothing else besides it.\"}}}";
    const struct Case {
        const char* what;
        int status;
        std::string body;
    } cases[] = {
        {"one line", 500, "{}"},
        {"two lines", 422, "{\"error\":{\"message\":\"The level file was refused by the service.\"}}"},
        {"three lines or more", 422, lines3},
    };
    OpenForm();
    if (HasFatalFailure()) return;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!Shows(si::mdef_modio_upload)) {
            ChooseLine("button:Upload level");
            ASSERT_TRUE(WaitForPage(si::mdef_modio_upload));
        }
        service.Json("POST", kMods, 201, Created(Profile()));
        service.Json("POST", kFiles, c.status, c.body);
        ChooseLine("button:Submit");
        ASSERT_TRUE(WaitForPage(si::__lf_mdef_modio_upload_1__upload_failed));
        game.Step(2);
        std::vector<gui_test::DrawnBox> texts;
        {
            gui_test::DrawnBoxes boxes;
            game.Step(1);
            texts = boxes.Texts();
            EXPECT_EQ(boxes.Overlapping(), std::vector<std::string>{});
        }
        double errorBottom = -1, captionTop = -1, buttonTop = -1;
        for (const gui_test::DrawnBox& t : texts) {
            if (t.text.find("HTTP 500") == 0 || t.text.find("THE LEVEL") == 0) errorBottom = t.bottom;
            if (t.text == "upload zip file") captionTop = t.top;
            if (t.text == "MANUAL UPLOAD" || t.text == "Manual upload") buttonTop = t.top;
        }
        ASSERT_GE(errorBottom, 0) << "the error is drawn";
        ASSERT_GE(captionTop, 0) << "the caption is drawn";
        ASSERT_GE(buttonTop, 0) << "the button is drawn";
        EXPECT_GT(captionTop, errorBottom);
        EXPECT_GT(buttonTop, captionTop);
        Press(kBack);
        ASSERT_TRUE(OnEditorPage());
    }
}

// The fields deliver a text as typed; one longer than the field takes is cut, in capitals.
TEST_F(Upload, TypedValuesGoOutAsTheFieldsDeliverThem) {
    OpenForm();
    if (HasFatalFailure()) return;
    Fill("field:Level name", "Loop");
    Fill("field:Summary (<250 chars)", "Fast & short");
    service.Json("POST", kMods, 422, "{}");
    ChooseLine("button:Submit");
    ASSERT_TRUE(WaitForRequests(1));
    std::map<std::string, FormPart> parts = Parts(service.Requests().back());
    EXPECT_EQ(parts["name"].bytes, "Loop");
    EXPECT_EQ(parts["summary"].bytes, "Fast & short");
    ASSERT_TRUE(WaitForPage(si::__lf_mdef_modio_upload_1_submit_failed));
    Press(kBack);
    ASSERT_TRUE(WaitForPage(si::mdef_modio_upload));
    Fill("field:Level name", "abcdefghijklmnopqrst");
    EXPECT_EQ(game.Global(g::modio_upload_name), Value("ABCDEFGHIJKLMNOP")) << "16 characters";
}

// Every failure ends on one page, with the service's error text or the reply's fault, and leaves
// no temporary file.
struct FailureRow {
    const char* what;
    int firstStatus;        // 0: the connection dropped
    std::string firstBody;
    int secondStatus;       // 0: no second request
    std::string url;        // the profile address the first reply gives
    int page;
    std::string error;
};

void PrintTo(const FailureRow& r, std::ostream* os) { *os << r.what; }

class UploadFailure : public Upload, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(UploadFailure, EndsOnItsPage) {
    const FailureRow& r = GetParam();
    OpenForm();
    if (HasFatalFailure()) return;
    std::string body = r.firstBody;
    size_t hole = body.find("@URL@");
    if (hole != std::string::npos) body.replace(hole, 5, r.url == "profile" ? Profile() : r.url);
    if (r.firstStatus) service.Json("POST", kMods, r.firstStatus, body);
    else service.Drop(kMods);
    if (r.secondStatus) service.Json("POST", kFiles, r.secondStatus, "{}");
    ChooseLine("button:Submit");
    ASSERT_TRUE(WaitForPage(r.page)) << ::testing::PrintToString(Lines());
    EXPECT_EQ(game.Global(g::modio_upload_error), Value(r.error.c_str()));
    EXPECT_FALSE(Temporaries());
    if (r.page == si::__lf_mdef_modio_upload_1_submit_failed) {
        // Its way back is a new form with the values as they were, and the picture to send again;
        // the form left, the picture goes.
        Press(kBack);
        ASSERT_TRUE(WaitForPage(si::mdef_modio_upload));
        EXPECT_EQ(game.Global(g::modio_upload_name), Value("My amazing level"));
        EXPECT_EQ(game.Global(g::modio_upload_desc), Value("You should try it"));
        EXPECT_TRUE(SaveExists("modio/temp/level.png"));
        Press(kBack);
        EXPECT_TRUE(OnEditorPage());
        EXPECT_FALSE(SaveExists("modio/temp/level.png"));
        return;
    }
    // The upload has ended: its picture goes, but where its own folder was read-only.
    EXPECT_EQ(SaveExists("modio/temp/level.png"), std::string(r.what) == "ArchiveInAReadOnlyFolder");
    ChooseLine("button:Manual upload");
    std::vector<RecordedCall> urls = UrlsOpened();
    if (r.url == "profile") {
        ASSERT_EQ(urls.size(), 1u);
        EXPECT_EQ(std::string(Value(urls[0].args[0]).Text()), Profile());
    } else {
        EXPECT_TRUE(urls.empty()) << "no web address, nothing opened";
    }
    Press(kBack);
    EXPECT_TRUE(OnEditorPage());
}

const int kSubmitFailed = si::__lf_mdef_modio_upload_1_submit_failed;
const int kUploadFailed = si::__lf_mdef_modio_upload_1__upload_failed;

INSTANTIATE_TEST_SUITE_P(
    Replies, UploadFailure,
    ::testing::Values(
        FailureRow{"Refused", 422, "{\"error\":{\"message\":\"Bad\",\"errors\":{\"name\":\"too long\"}}}", 0, "",
                   kSubmitFailed, "Badname: too long"},
        FailureRow{"Dropped", 0, "", 0, "", kSubmitFailed, "no answer from the mod service"},
        FailureRow{"NoJson", 200, "<html>", 0, "", kSubmitFailed, "the reply was not the mod service's"},
        FailureRow{"IdNotANumber", 200, "{\"id\":\"x\"}", 0, "", kSubmitFailed, "invalid reply"},
        FailureRow{"IdNotWhole", 200, "{\"id\":2.5}", 0, "", kSubmitFailed, "invalid reply"},
        FailureRow{"FileRefused", 201, "{\"id\":77,\"profile_url\":\"@URL@\"}", 500, "profile", kUploadFailed,
                   "HTTP 500"},
        FailureRow{"NoWebAddress", 201, "{\"id\":77,\"profile_url\":\"@URL@\"}", 500, "file:///x", kUploadFailed,
                   "HTTP 500"}),
    [](const auto& info) { return std::string(info.param.what); });

// The level file or its archive refused by the save area (a read-only folder, a full disk, a
// folder in the way), with a file of an earlier upload lying where the obstacle lets one lie: the
// refusal is said on the console with the file, and on the failure page with the system's reason;
// nothing goes to the new mod, neither the earlier file nor an archive without the level, and
// nothing this upload wrote is left. The mod stands without its file, so "Manual upload" opens its
// page.
using Obstacle = std::function<std::unique_ptr<harness::WriteObstacle>(const std::string&)>;

struct RefusedRow {
    const char* what;
    const char* file;
    Obstacle make;
    bool stale;   // an earlier upload's file lies at the file's place
};

void PrintTo(const RefusedRow& r, std::ostream* os) { *os << r.what; }

class UploadRefused : public Upload, public ::testing::WithParamInterface<RefusedRow> {};

TEST_P(UploadRefused, SendsNothingAndSaysWhy) {
    const RefusedRow& r = GetParam();
    const std::string stale = "{\"levelname\":\"an earlier upload\"}";
    OpenForm();
    if (HasFatalFailure()) return;
    service.Json("POST", kMods, 201, Created(Profile()));
    service.Json("POST", kFiles, 201, "{\"id\":9}");
    if (r.stale) WriteSave(r.file, stale);
    std::string console;
    {
        std::unique_ptr<harness::WriteObstacle> obstacle = r.make(SavePath(r.file));
        ASSERT_TRUE(obstacle->Reason()) << r.what << " cannot be arranged here";
        const std::string reason = obstacle->Reason();
        ::testing::AssertionResult ended = ::testing::AssertionSuccess();
        console = harness::CaptureConsole([&] {
            ChooseLine("button:Submit");
            ended = StepUntil([&] {
                return Shows(kUploadFailed) || Shows(si::__lf_mdef_modio_upload_1__all_good) || Shows(kSubmitFailed);
            });
        });
        ASSERT_TRUE(ended) << ::testing::PrintToString(Lines());
        ASSERT_TRUE(Shows(kUploadFailed)) << ::testing::PrintToString(Lines()) << "\nsent: "
                                          << service.RequestsTo(kFiles).size();
        EXPECT_EQ(harness::CountOf(console, "ERROR!!! :: Failed to write file: " + SavePath(r.file) + ": " + reason), 1)
            << console;
        const std::string said = "The level could not be written: " + reason;
        EXPECT_EQ(game.Global(g::modio_upload_error), Value(said.c_str()));
        game.Step(30);
        EXPECT_TRUE(service.RequestsTo(kFiles).empty()) << "nothing sent to the new mod";
        std::vector<std::string> lines = Lines();
        lines.erase(std::remove_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("script ", 0) == 0; }),
                    lines.end());
        std::string shown = said;
        std::transform(shown.begin(), shown.end(), shown.begin(), [](unsigned char c) { return std::toupper(c); });
        EXPECT_EQ(lines, std::vector<std::string>({"label:UPLOAD FAILED:", "text:" + shown, "button:Manual upload", "back"}));
    }
    EXPECT_FALSE(SaveExists(std::string(r.file) + ".tmp")) << "no half-written file";
    // A read-only folder keeps the earlier file it holds; nothing else of the upload is left.
    const bool kept = r.stale && std::string(r.what).find("ReadOnly") != std::string::npos;
    for (const char* file : {"my_levels/__upload.dat", "modio/temp/__upload.zip"}) {
        if (kept && std::string(file) == r.file) EXPECT_EQ(SaveFile(file), stale) << file;
        else EXPECT_FALSE(SaveExists(file)) << file;
    }
    // The upload has ended: its picture goes, but where its own folder was read-only.
    EXPECT_EQ(SaveExists("modio/temp/level.png"), std::string(r.what) == "ArchiveInAReadOnlyFolder");
    ChooseLine("button:Manual upload");
    ASSERT_EQ(UrlsOpened().size(), 1u);
    EXPECT_EQ(std::string(Value(UrlsOpened()[0].args[0]).Text()), Profile());
    Press(kBack);
    EXPECT_TRUE(OnEditorPage());
}

Obstacle ReadOnly() {
    return [](const std::string& f) { return std::make_unique<harness::ReadOnlyFolder>(f); };
}
Obstacle Full() {
    return [](const std::string& f) { return std::make_unique<harness::FullDisk>(f); };
}
Obstacle FolderInTheWay() {
    return [](const std::string& f) { return std::make_unique<harness::FolderInTheWay>(f); };
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, UploadRefused,
    ::testing::Values(RefusedRow{"LevelFileInAReadOnlyFolder", "my_levels/__upload.dat", ReadOnly(), true},
                      RefusedRow{"LevelFileOnAFullDisk", "my_levels/__upload.dat", Full(), true},
                      RefusedRow{"LevelFileWithAFolderInTheWay", "my_levels/__upload.dat", FolderInTheWay(), false},
                      RefusedRow{"ArchiveInAReadOnlyFolder", "modio/temp/__upload.zip", ReadOnly(), true},
                      RefusedRow{"ArchiveOnAFullDisk", "modio/temp/__upload.zip", Full(), true},
                      RefusedRow{"ArchiveWithAFolderInTheWay", "modio/temp/__upload.zip", FolderInTheWay(), false}),
    [](const auto& info) { return std::string(info.param.what); });

// A name with a blank, typed as a keyboard sends it (the key down, its character, the key up) at
// the frame rates of a loaded machine: a key between two frames, several, the whole name in one.
// The blank is a character whatever else Space is to the menus: the accept binding, or the confirm
// of a button under the resting pointer (Submit, BACK).
TEST_F(Upload, ANameWithBlanksIsKeptWholeAtAnyFrameRate) {
    OpenForm();
    if (HasFatalFailure()) return;
    struct Case {
        const char* what;
        int keysAFrame;
        int acceptKey;          // the keyboard's accept (spawn) binding
        const char* pointer;    // the button the pointer rests on, "" for none
    };
    const Case cases[] = {
        {"a key a frame", 1, 13, ""},
        {"three keys a frame", 3, 13, ""},
        {"the whole name in one frame", 100, 13, ""},
        {"Space as the accept key", 1, 32, ""},
        {"Space as the accept key, all in one frame", 100, 32, ""},
        {"the pointer on Submit", 1, 13, "SUBMIT"},
        {"the pointer on BACK", 2, 13, "BACK"},
    };
    const std::string name = "keys run";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Shows(si::mdef_modio_upload));
        {
            Frame frame("test", nullptr, nullptr);
            global[g::kb_key_spawn] = 13;
        }
        // The field opened with Enter, then the binding: an accept key of Space opens it itself.
        ChooseLine("field:Level name");
        {
            Frame frame("test", nullptr, nullptr);
            global[g::kb_key_spawn] = c.acceptKey;
        }
        Value opened = game.Global(g::keyboard_string);
        const size_t n = opened.Text() ? std::string(opened.Text()).size() : 0;
        for (size_t k = 0; k < n; ++k) game.KeyTap(kBackspace);
        game.Step(1);
        if (*c.pointer) {
            double x = -1, y = -1;
            {
                gui_test::DrawnBoxes boxes;
                game.Step(1);
                for (gui_test::DrawnBox t : boxes.Texts()) {
                    std::transform(t.text.begin(), t.text.end(), t.text.begin(),
                                   [](unsigned char ch) { return std::toupper(ch); });
                    if (t.text == c.pointer) x = (t.left + t.right) / 2, y = (t.top + t.bottom) / 2;
                }
            }
            ASSERT_GE(x, 0) << c.pointer << " is drawn";
            PointAt(x, y);
        }
        int typed = 0;
        for (char ch : name) {
            const int key = ch == ' ' ? 32 : std::toupper((unsigned char)ch);
            game.KeyDown(key);
            game.Type(std::string(1, ch));
            game.KeyUp(key);
            if (++typed % c.keysAFrame == 0) game.Step(1);
        }
        game.Step(1);
        EXPECT_TRUE(Shows(si::mdef_modio_upload)) << "the form stays while its name is typed";
        if (!Shows(si::mdef_modio_upload)) return;
        game.KeyTap(kAccept);
        game.Step(2);
        EXPECT_EQ(game.Global(g::modio_upload_name), Value(name.c_str()));
        EXPECT_TRUE(service.Requests().empty() || service.Requests().back().path == "/v1/me") << "nothing submitted";
        PointAt(5, 5);
    }
}

// What was typed on the form, left with BACK, is on it again when "Upload level" opens it, and is
// what goes out.
TEST_F(Upload, TheFormKeepsWhatWasTypedWhenLeftWithBack) {
    OpenForm();
    if (HasFatalFailure()) return;
    Fill("field:Level name", "keys run");
    Fill("field:Summary (<250 chars)", "up and over");
    Press(kBack);
    ASSERT_TRUE(OnEditorPage());
    OpenForm();
    if (HasFatalFailure()) return;
    EXPECT_EQ(game.Global(g::modio_upload_name), Value("keys run"));
    EXPECT_EQ(game.Global(g::modio_upload_desc), Value("up and over"));
    service.Json("POST", kMods, 422, "{}");
    ChooseLine("button:Submit");
    ASSERT_TRUE(WaitForRequests(1));
    std::map<std::string, FormPart> parts = Parts(service.RequestsTo(kMods).back());
    EXPECT_EQ(parts["name"].bytes, "keys run");
    EXPECT_EQ(parts["summary"].bytes, "up and over");
}

}  // namespace
}  // namespace modio_screens_test
