// Replies of the wrong shape, one table in one game: each row answers one step (the list, the
// e-mail request, the code exchange, the token check, a thumbnail) and says what the player then
// meets. Nothing stops the game and no value of the wrong kind is used as if it were right.
#include <cstdio>
#include <map>
#include <mutex>

#include "screens_fixture.h"

namespace modio_screens_test {
namespace {

// One game is led through a table of odd mod-service replies, and after each the test reads what
// the player would see. Rows builds the table; each row names the step its reply answers, and the
// switch in the test plays that step and checks the outcome. The fixture's handlers look a reply
// up in replies_ when a request arrives, so a row must store its reply before it triggers the
// request. Every row starts from the catalogue, but saved files, stored replies and the thumbnail
// map carry over from row to row, which is why some steps tidy up. The row that drops the list's
// connections has to stay last.
enum Flow { kAskList, kAskCode, kSendCode, kCheckToken, kLoadThumbnail };

// One row of the table. The rows are written positionally, so a new field belongs at the end, with
// a default. The empty defaults of tiles, description, info and counter mean "not checked" rather
// than "expected to be empty".
struct Bad {
    const char* what;
    Flow flow;
    std::string reply;       // the whole HTTP reply; for a thumbnail its picture's bytes
    std::string expect;      // the message box (list), the code field's line, the trouble text
    // This also picks the branch of the list step: below zero the test expects a message box with
    // the text in expect, from zero up it expects the browse page with exactly this many levels.
    int count = -1;          // the list's levels when it opens; -1: it does not open
    std::vector<std::string> tiles = {};
    std::string description = "";   // the first tile's description, when given
    std::string info = "";          // the first tile's info block, when given
    std::string counter = "";       // the counter over the tiles, when given
};

std::string Json200(const std::string& body) { return HttpReplyBytes(200, body, {{"Content-Type", "application/json"}}); }

// Both arguments go into the JSON as they stand, so a text needs its own quotes: Record("7",
// "\"seven\"") is well formed, while Record("9", "5") gives a name that is a number. That is how
// the table gets values of the wrong kind.
std::string Record(const std::string& id, const std::string& name = "\"x\"") {
    return "{\"name\":" + name + ",\"summary\":\"s\",\"stats\":{\"mod_id\":" + id + "}}";
}

// The count is taken from the records but the total is the caller's, so the two may disagree, as
// in the row with nine records of which two are usable. The cast writes 9 rather than 9.000000; it
// also cuts off fractions, so the row with a total of 2.5 spells out its JSON by hand.
std::string Records(const std::vector<std::string>& records, double total) {
    std::string data;
    for (const std::string& r : records) data += (data.empty() ? "" : ",") + r;
    return "{\"data\":[" + data + "],\"result_offset\":0,\"result_count\":" + std::to_string(records.size()) +
           ",\"result_total\":" + std::to_string((long long)total) + "}";
}

// A record whose texts run long and whose other values are of the wrong kinds, and what its
// tile shows of it.
std::string OddRecord() {
    // The lengths sit one past what the tile is expected to keep: a name of 101 characters for
    // 100, a summary of 1001 for 1000, a user name of 201 for 200, and 21 named tags for 20. A
    // changed limit in the game has to be followed here and in the expected texts.
    std::string tags;
    for (int i = 1; i <= 21; ++i) tags.append(i > 1 ? "," : "").append("{\"name\":\"t").append(std::to_string(i)).append("\"}");
    return "{\"name\":\"" + std::string(101, 'n') + "\",\"summary\":\"" + std::string(1001, 's') +
           "\",\"stats\":{\"mod_id\":31},\"submitted_by\":{\"username\":\"" + std::string(201, 'u') +
           "\"},\"tags\":[" + tags + ",{\"name\":5}],\"modfile\":{\"filesize\":\"big\",\"date_added\":[]},"
           "\"logo\":{\"thumb_640x360\":\"ftp://mods.invalid/31.png\"}}";
}
// The info block expected for OddRecord: two dashes, then t1 to t20 without t21, then the user
// name cut to 200 characters.
std::string OddInfo() {
    std::string tags;
    for (int i = 1; i <= 20; ++i) tags += (i > 1 ? ", t" : "t") + std::to_string(i);
    return "-\n-\n" + tags + "\nby " + std::string(200, 'u');
}

std::vector<Bad> Rows() {
    std::vector<std::string> many;
    // Ids 1 to 101, all valid, so a count of 100 in that row can come from the limit on the list's
    // length alone and not from a refused record.
    for (int i = 1; i <= 101; ++i) many.push_back(Record(std::to_string(i)));
    // In the row of ids, 7 and 2147483647 survive; a path, 0, 2.5, 2147483648, a bare number, a
    // bare text and a record without stats do not. The largest accepted id is thus the largest
    // signed 32-bit number, and the counter reads "1-2 / 2" although the reply claims a total of
    // 9. Rows of the code request expect "field:" with nothing after it, since a message that is
    // not text is treated as absent.
    return {
        {"a record of long texts and wrong kinds", kAskList, Json200(Records({OddRecord()}, 1)), "", 1, {},
         std::string(100, 'n') + "\n" + std::string(1000, 's'), OddInfo()},
        {"data that is no list", kAskList, Json200("{\"data\":5,\"result_offset\":0,\"result_count\":0,\"result_total\":0}"),
         "Couldn't get the mods: invalid reply"},
        {"a negative total", kAskList, Json200("{\"data\":[],\"result_offset\":0,\"result_count\":0,\"result_total\":-1}"),
         "Couldn't get the mods: invalid reply"},
        {"a total with a fraction", kAskList,
         Json200("{\"data\":[],\"result_offset\":0,\"result_count\":0,\"result_total\":2.5}"),
         "Couldn't get the mods: invalid reply"},
        {"no offset", kAskList, Json200("{\"data\":[],\"result_count\":0,\"result_total\":0}"),
         "Couldn't get the mods: invalid reply"},
        {"ids that name no folder", kAskList,
         Json200(Records({Record("\"../../savegames\"", "\"a\""), Record("0", "\"b\""), Record("2.5", "\"c\""),
                          Record("2147483648", "\"d\""), Record("7", "\"seven\""), "5", "\"text\"",
                          "{\"name\":\"no stats\"}", Record("2147483647", "\"eight\"")},
                         9)),
         "", 2, {"level:seven", "level:eight"}, "", "", "label:LEVEL 1-2 / 2"},
        {"101 levels", kAskList, Json200(Records(many, 101)), "", 100, {}, "", "", "label:LEVEL 1-100 / 100"},
        {"a list cut short", kAskList, HttpCutReplyBytes(200, Records({Record("7")}, 1).substr(0, 30)),
         "Couldn't get the mods: no answer from the mod service"},
        {"a whole list in a reply cut short", kAskList, HttpCutReplyBytes(200, Records({Record("7")}, 1)),
         "Couldn't get the mods: no answer from the mod service"},
        {"a name that is no text", kAskList, Json200(Records({Record("9", "5")}, 1)), "", 1, {}, "\ns"},
        {"a page of HTML", kAskList, HttpReplyBytes(200, "<html><body>busy</body></html>", {{"Content-Type", "text/html"}}),
         "Couldn't get the mods: the reply was not the mod service's"},
        {"an object followed by more text", kAskList, Json200(Records({Record("7", "\"seven\"")}, 1) + " and more"),
         "Couldn't get the mods: the reply was not the mod service's"},
        {"an empty reply", kAskList, HttpReplyBytes(200, "", {{"Content-Type", "application/json"}}),
         "Couldn't get the mods: the mod service's reply was empty"},
        {"a reply of 6 MiB", kAskList, Json200("{\"data\":[],\"pad\":\"" + std::string(6 << 20, 'p') + "\"}"),
         "Couldn't get the mods: the reply was too large"},
        {"an error text of 1,500 characters", kAskList,
         HttpReplyBytes(400, "{\"error\":{\"code\":400,\"message\":\"" + std::string(1500, 'e') + "\"}}",
                        {{"Content-Type", "application/json"}}),
         "Couldn't get the mods: " + std::string(1000, 'e')},
        {"a message that is an object", kAskCode, Json200("{\"message\":{}}"), "field:"},
        {"a message that is a number", kAskCode, Json200("{\"message\":5}"), "field:"},
        {"a token that is a number", kSendCode, Json200("{\"access_token\":5}"), "text:NO VALID TOKEN IN THE REPLY"},
        {"an empty token", kSendCode, Json200("{\"access_token\":\"\"}"), "text:NO VALID TOKEN IN THE REPLY"},
        {"a token with a blank", kSendCode, Json200("{\"access_token\":\"a b\"}"), "text:NO VALID TOKEN IN THE REPLY"},
        {"a token of 5,000 characters", kSendCode, Json200("{\"access_token\":\"" + std::string(5000, 't') + "\"}"),
         "text:NO VALID TOKEN IN THE REPLY"},
        {"no token", kSendCode, Json200("{}"), "text:NO VALID TOKEN IN THE REPLY"},
        {"a token check that never ends", kCheckToken, "", "text:NO ANSWER FROM THE MOD SERVICE"},
        {"a thumbnail of 4000 x 4000", kLoadThumbnail, Png(4000, 4000), "Failed to load :("},
        {"a thumbnail that is no picture", kLoadThumbnail, "GIF89a but not really", "Failed to load :("},
        // The last row: the list's connections are closed from here on.
        {"a closed connection", kAskList, "", "Couldn't get the mods: no answer from the mod service"},
    };
}

// Keeps the replies in a map that the service's handlers read on each request, so a row can change
// an answer while the game runs without registering a handler again.
class BadReplies : public ModScreens {
protected:
    void SetUp() override {
        ModScreens::SetUp();
        for (const char* path : {"/games/1/mods", "/oauth/emailrequest", "/oauth/emailexchange"}) {
            std::string key = path;
            // The key is captured by value because the handler outlives the loop. The lock lets
            // the handler and the test use the map from different threads.
            service.Answer("", path, [this, key](const SeenHttpRequest&) {
                std::lock_guard<std::mutex> lock(mutex_);
                auto it = replies_.find(key);
                // With nothing stored, the path answers with the message "sent". The send-code
                // rows depend on this default: it is what makes the code field read "field:sent".
                return it == replies_.end() ? Json200("{\"message\":\"sent\"}") : it->second;
            });
        }
    }
    // The reply stays in force for later requests, also across rows, until it is overwritten or
    // forgotten. It has an effect just for the paths registered in SetUp.
    void Answer(const std::string& path, const std::string& reply) {
        std::lock_guard<std::mutex> lock(mutex_);
        replies_[path] = reply;
    }
    // Brings back the default "sent" reply for the path; erasing a path that holds nothing is
    // harmless.
    void Forget(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        replies_.erase(path);
    }
    // Back to the catalogue from wherever a row left the player.
    void ToCatalogue() {
        // From the main menu the way is forward, from any other page it is back. Four moves at
        // most, so a page that cannot be left ends in the failed assertion below instead of an
        // endless loop.
        for (int guard = 0; guard < 4 && !Shows(si::mdef_modio_catalogue); ++guard) {
            if (Shows(si::mdef_main)) Choose("button:get levels");
            else Press(kBack);
        }
        ASSERT_TRUE(Shows(si::mdef_modio_catalogue));
        game.Step(1);
    }
    // Filling in the address sends the e-mail request, so a row that tests that request's reply
    // must store it before calling this.
    void ToCodePage() {
        EnsureLogin(false);
        game.Step(1);
        ASSERT_TRUE(Shows(si::__lf_scr_modio_ensure_login_enter_email));
        Fill(Lines()[0], "a@b.c");
        ASSERT_TRUE(WaitForPage(si::__lf_scr_modio_ensure_login_enter_code));
    }

    std::mutex mutex_;
    std::map<std::string, std::string> replies_;
};

TEST_F(BadReplies, AreTakenAsAbsentOrAsFailures) {
    Start();
    ToCatalogue();
    int thumbs = 0;
    for (const Bad& row : Rows()) {
        SCOPED_TRACE(row.what);
        ToCatalogue();
        // A failed ASSERT inside ToCatalogue returns from that helper alone. Without this check
        // the row would go on from the wrong page.
        if (HasFatalFailure()) return;
        // The messages add up over the whole game, so a row compares against the number before its
        // own step.
        const size_t messages = Messages().size();
        switch (row.flow) {
            case kAskList: {
                // An empty reply stands for a closed connection. The drop is not undone, so a list
                // row placed after this one would get no answer either.
                if (row.reply.empty()) service.Drop(kMods);
                Answer(kMods, row.reply);
                // The dialog's answer is set before the button is chosen, because that choice is
                // what leads to the message box.
                if (row.count < 0) game.AnswerDialog(true);
                Choose("button:popular");
                // Waits for either outcome, so that a row with the wrong one fails at the checks
                // below, which show what came instead, and not by running out of steps.
                ASSERT_TRUE(StepUntil([&] { return Shows(si::mdef_modio_browse) || Messages().size() > messages; }));
                game.Step(2);
                if (row.count < 0) {
                    ASSERT_EQ(Messages().size(), messages + 1);
                    EXPECT_EQ(Messages().back(), row.expect);
                    EXPECT_TRUE(Shows(si::mdef_modio_catalogue));
                    break;
                }
                ASSERT_TRUE(Shows(si::mdef_modio_browse));
                EXPECT_EQ(Var(v::ml_count), Value(row.count));
                // The stored array must be as long as the count: refused records may leave no gaps
                // in it.
                EXPECT_EQ(Value(Var(v::ml_json)).Length(), row.count);
                if (!row.counter.empty()) {
                    EXPECT_EQ(Lines()[1], row.counter);
                }
                if (!row.tiles.empty()) {
                    // The page's lines hold more than tiles, so those starting with "level:" are
                    // picked out. Comparing whole vectors checks their order as well as their
                    // names.
                    std::vector<std::string> lines = Lines();
                    std::vector<std::string> tiles;
                    for (const std::string& l : lines)
                        if (l.rfind("level:", 0) == 0) tiles.push_back(l);
                    EXPECT_EQ(tiles, row.tiles);
                }
                if (!row.description.empty()) {
                    // Clearing first limits the record to the draws of a single step; the info
                    // check below reads this same step, so a row that gives an info needs a
                    // description too.
                    recorder->Clear();
                    game.Step(1);
                    auto texts = recorder->Of("draw_text_ext");
                    ASSERT_FALSE(texts.empty());
                    // The third argument of draw_text_ext is the text. A name of the wrong kind
                    // leaves its line empty, hence the expected "\ns": no name, a line break, the
                    // summary.
                    EXPECT_EQ(Value(texts.back().args[2]), Value(row.description.c_str()));
                }
                if (!row.info.empty()) {
                    Frame frame("test", nullptr, nullptr);
                    // The info block is recognised by its place, 690 from the right edge and 40
                    // from the top; on a GUI 1920 wide that is x 1230. Moving the block in the
                    // game means changing these numbers.
                    const double x = b::display_get_gui_width().Real() - 690;
                    // A marker no row expects, so a block that was not drawn at all shows up
                    // clearly in the failure.
                    std::string info = "<none>";
                    for (const RecordedCall& c : recorder->Of("draw_text"))
                        if (c.Arg(0) == x && c.Arg(1) == 40 && c.args[2].IsString()) info = c.args[2].Text();
                    EXPECT_EQ(info, row.info);
                    // 31 is the id in OddRecord, whose picture has an ftp address. It gets -2, the
                    // same value a failed thumbnail ends with.
                    EXPECT_EQ(s::qs_map_find_value(global[g::modio_thumbs_map], 31), Value(-2))
                        << "no web address, no download";
                    EXPECT_TRUE(recorder->Of("http_get_file").empty());
                }
                break;
            }
            case kAskCode:
                Answer("/oauth/emailrequest", row.reply);
                ToCodePage();
                EXPECT_EQ(Lines()[1], row.expect);
                // Later rows need the default answer again; with a stored reply left behind, the
                // code field would not read "field:sent" and Fill could not find it.
                Forget("/oauth/emailrequest");
                break;
            case kSendCode:
                Answer("/oauth/emailexchange", row.reply);
                ToCodePage();
                // The field is addressed by its current line, which holds the default reply's
                // message.
                Fill("field:sent", "CODE1");
                ASSERT_TRUE(WaitForPage(si::__lf_scr_modio_ensure_login_trouble));
                EXPECT_EQ(Lines()[0], row.expect);
                EXPECT_FALSE(SaveExists("modio.token"));
                EXPECT_EQ(game.Global(g::g_modio_is_logged_in), Value(false));
                break;
            case kCheckToken: {
                WriteSave("modio.token", "held");
                // The hold must be in place before the login starts, or the check could be
                // answered at once and never time out.
                service.Hold("/me");
                EnsureLogin(false);
                ASSERT_TRUE(StepUntil([&] { return service.RequestsTo("/me").size() == 1; }));
                // Two minutes of the game's clock, frame by frame.
                ASSERT_TRUE(StepUntil([&] { return Shows(si::__lf_scr_modio_ensure_login_trouble); }));
                game.Step(1);
                // Guards against giving up too early: the clock is in milliseconds, so 120000 is
                // the two minutes.
                EXPECT_GE(game.Global(g::current_time).Real(), 120000);
                EXPECT_EQ(Lines()[0], row.expect);
                EXPECT_TRUE(SaveExists("modio.token")) << "no reply is no refusal";
                service.Release("/me");
                // The test wrote this token itself, and the check above has just shown that it is
                // kept. Left there, it would still be held when later rows run.
                std::remove(SavePath("modio.token").c_str());
                break;
            }
            case kLoadThumbnail: {
                // The ids run 900, 901 and so on. The map of thumbnails lives as long as the game,
                // so with a repeated id the second row would find the first one's -2 and pass
                // without loading anything.
                const int id = 900 + thumbs++;
                const std::string path = "/thumbs/" + std::to_string(id) + ".png";
                service.Reply("GET", path, HttpReplyBytes(200, row.reply, {{"Content-Type", "image/png"}}));
                Level level;
                level.id = id;
                level.thumb = service.Url(path);
                // The list itself is well formed here; only the picture it points to is bad.
                Answer(kMods, Json200(ListReply({level}, 0, 1, 1)));
                Choose("button:popular");
                ASSERT_TRUE(WaitForPage(si::mdef_modio_browse));
                Value thumb;
                // -1 marks a thumbnail still on its way. The wait ends on any other value, and the
                // check after it insists on -2, so a picture wrongly accepted fails there.
                ASSERT_TRUE(StepUntil([&] {
                    Frame frame("test", nullptr, nullptr);
                    thumb = s::qs_map_find_value(global[g::modio_thumbs_map], id);
                    return !(thumb == Value(-1));
                }));
                EXPECT_EQ(thumb, Value(-2));
                // Starts a new record so that the failure text must be drawn now, with the tile
                // already marked as failed.
                recorder->Clear();
                game.Step(1);
                bool said = false;
                for (const RecordedCall& c : recorder->Of("draw_text"))
                    said = said || (c.args[2].IsString() && row.expect == c.args[2].Text());
                EXPECT_TRUE(said);
                // The downloaded bytes must not stay behind in the save folder after the picture
                // is refused.
                EXPECT_FALSE(SaveExists("modio/temp/" + std::to_string(id) + ".png"));
                break;
            }
        }
    }
}

}  // namespace
}  // namespace modio_screens_test
