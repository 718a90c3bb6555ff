// The callback-style downloads and the text dialog in the packed game: replies of the fake
// service as the callbacks get them, the redirect steps the reply handler takes for a 301 or 302
// that reaches it, and the dialog's answers.
#include <algorithm>

#include "callbacky_fixture.h"
#include "core/async.h"

namespace callbacky_test {
namespace {

using namespace tsl;

// These tests start downloads and text dialogs through the game's own scripts and check the calls
// that come back. Some let the fake service answer and step the game until the callback is logged;
// others hold the real request at the service and hand the handler a made-up event map through
// Deliver, so that each status and header is chosen by the test. Both ways meet in the fixture's
// Calls() log and in the count of filed records, which shows whether a finished request left
// anything behind. A test that loops over cases clears the log before each start, so that the
// counts refer to one request.
constexpr size_t kMiB = 1 << 20;

// Adds to the shared fixture the starters and map builders that these tests have in common.
class HttpGetCb : public CallbackyFixture {
protected:
    // Starts a text GET (no file name) or a download; the data only when given.
    void Get(const std::string& url, const std::string& file, const std::vector<Value>& data = {}) {
        // The scripts are called inside a Frame, as in every direct script call of these tests.
        // Leaving the data argument out is a different call from passing one, hence four calls
        // rather than a default value; only the first element of the vector is used.
        Frame frame("test", nullptr, nullptr);
        if (file.empty()) {
            if (data.empty()) s::http_get_cb(url.c_str(), Script(0));
            else s::http_get_cb(url.c_str(), Script(0), data[0]);
        } else {
            if (data.empty()) s::http_get_file_cb(url.c_str(), file.c_str(), Script(0));
            else s::http_get_file_cb(url.c_str(), file.c_str(), Script(0), data[0]);
        }
    }
    // Letters that repeat every 26 bytes, with the phase moved on by one after each 251, so that a
    // lost, doubled or swapped block shows up in a comparison. Byte 0 is 'a', byte 1 is 'h', and
    // byte 32768 is (229376 + 130) % 26 = 4, an 'e', so the second 32 KiB piece cannot pass for
    // the first.
    static std::string Pattern(size_t n) {
        std::string s(n, '\0');
        for (size_t i = 0; i < n; ++i) s[i] = (char)('a' + (i * 7 + i / 251) % 26);
        return s;
    }
    static std::vector<Value> Args3(const Value& error, const Value& result, const Value& data) {
        return {error, result, data};
    }
    // Reads one slot of a filed record. For a download, slot 0 is the id of the request it waits
    // for, slot 1 the caller's data and slot 3 the file name.
    static Value Element(const Value& array, int i) {
        Frame frame("test", nullptr, nullptr);
        return Value(array.Peek(i));
    }
    // A redirect the handler is to follow or refuse, as the runtime reports it.
    Value Redirect(const Value& id, int status, const std::vector<std::pair<std::string, Value>>& headers) {
        return Map({{"id", id},
                     {"status", 0},
                     {"http_status", status},
                     {"url", "http://127.0.0.1/old"},
                     {"result", "dl/r.bin"},
                     {"response_headers", Map(headers)}});
    }
};

TEST_F(HttpGetCb, ADownloadInThreePiecesCallsBackOnceWithTheWholeFile) {
    const std::string body = Pattern(96 * 1024);
    const std::string reply = HttpReplyBytes(200, body);
    // HoldPieces counts from the start of the whole reply, so the length of the status line and
    // headers is added to each cut. The first piece then carries exactly 32768 body bytes, the
    // second brings the sum to 65536, and the last 32 KiB follow.
    const size_t head = reply.size() - body.size();
    service.Reply("GET", "/files/level.zip", reply);
    service.HoldPieces("/files/level.zip", {head + 32 * 1024, head + 64 * 1024});
    // Spies filed before and after the download: the older one is offered every event first, the
    // younger one only what the download's handler leaves to it.
    std::vector<double> progress;
    double id = -1;
    // Every logged script call passes through here. Spy 1 notes the byte count of each progress
    // event (status 1), and the 0 returned tells the dispatcher that the event was not claimed, so
    // that it goes on to the download's record.
    Answer() = [&](const Call& c) {
        if (c.who == 1) {
            Frame frame("test", nullptr, nullptr);
            if (Value(b::ds_map_find_value(c.args[0], "status")) == Value(1))
                progress.push_back(Value(b::ds_map_find_value(c.args[0], "sizeDownloaded")).Real());
        }
        return Value(0);
    };
    {
        Frame frame("test", nullptr, nullptr);
        s::callbacky_create(k::ev_other, k::ev_async, Script(1), 0, 0);
    }
    Get(service.Url("/files/level.zip"), "dl/level.zip", {"data"});
    // Has to be read before the second spy is filed, since the youngest record would then be the
    // spy's.
    id = Element(YoungestRecord(k::ev_async), 0).Real();
    {
        Frame frame("test", nullptr, nullptr);
        s::callbacky_create(k::ev_other, k::ev_async, Script(2), 0, 0);
    }
    auto seen = [&](double n) { return std::find(progress.begin(), progress.end(), n) != progress.end(); };
    // The next piece is released only once this exact count was reported; advancing sooner could
    // merge two pieces into one report.
    ASSERT_TRUE(StepUntil([&] { return seen(32 * 1024); }));
    service.Advance("/files/level.zip");
    ASSERT_TRUE(StepUntil([&] { return seen(64 * 1024); }));
    service.Advance("/files/level.zip");
    // The spies write to the same log, so the wait looks for a call of script 0 instead of
    // counting calls.
    ASSERT_TRUE(StepUntil([&] {
        for (const Call& c : Calls())
            if (c.who == 0) return true;
        return false;
    }));
    // Two further steps give a second callback the chance to appear before the calls are counted.
    game.Step(2);
    std::vector<Call> own;
    for (const Call& c : Calls()) {
        EXPECT_NE(c.who, 2) << "the younger spy was offered an event the download claimed";
        if (c.who == 0) own.push_back(c);
    }
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].args, Args3(Value(), "dl/level.zip", "data"));
    EXPECT_EQ(own[0].eventNumber, k::ev_async);
    EXPECT_GE(progress.size(), 2u);
    EXPECT_TRUE(SavedFile("dl/level.zip") == body) << "the file differs";
    EXPECT_EQ(Filed(k::ev_async), 2) << "the two spies stay, the download's entry went";
    EXPECT_GT(id, 0);
}

// Each case gets a path of its own and its number as data, so a callback can be tied to the
// request that caused it.
TEST_F(HttpGetCb, RepliesReachTheCallbackAsTheRuntimeReportsThem) {
    const std::string sixteen = Pattern(16 * kMiB);
    // Plain filler is enough here: a body over the limit is never passed on, so its bytes are not
    // compared.
    const std::string seventeen(17 * kMiB, 'z');
    struct Case {
        const char* what;
        std::string reply;         // the bytes the service sends; empty: the port is refused
        bool toFile;
        Value error;
        bool passesBody;           // the result is the body (a text) or the file's name
        std::string content;       // the text or the file's bytes; "<none>" for no file
        int httpErrors;            // "HttpError:" lines; -1: not counted
    };
    // A text with a body is handed over without an error even for a 404, while an empty one yields
    // "HTTP 404". A download reports an error status and still names its file if a body came.
    // "HTTP 200" is also what a refused port gives, so the number alone does not prove that a
    // server answered. Exactly 16 MiB passes; 17 MiB fails, whether the Content-Length announces
    // it or the bytes merely arrive without one.
    const std::vector<Case> cases = {
        {"a 404 with a body", HttpReplyBytes(404, "gone"), false, Value(), true, "gone", -1},
        {"a 404 with an empty body", HttpReplyBytes(404, ""), false, "HTTP 404", false, "<none>", -1},
        {"a 302 with a body and no Location", HttpReplyBytes(302, "moved"), false, "Malformed redirect", false,
         "<none>", -1},
        {"a refused port, text", "", false, "HTTP 200", false, "<none>", 1},
        {"a refused port, download", "", true, "HTTP 200", false, "<none>", 1},
        {"an empty 301, download", HttpReplyBytes(301, ""), true, "HTTP 301", false, "<none>", -1},
        // A download answered with an error status names it, and hands on the file with the answer.
        {"a 500 with a body, download", HttpReplyBytes(500, "{\"error\":{}}"), true, "HTTP 500", true,
         "{\"error\":{}}", -1},
        {"a 404 with a body, download", HttpReplyBytes(404, "gone"), true, "HTTP 404", true, "gone", -1},
        // A reply that promised more than it sent is no reply: nothing of it is passed on or saved,
        // and a download names why after its status.
        {"a download cut short", HttpCutReplyBytes(200, "partial"), true, "HTTP 200 cut short", false, "<none>", 1},
        {"a text cut short", HttpCutReplyBytes(200, "partial"), false, "HTTP 200", false, "<none>", 1},
        {"a download advertising 17 MiB", HttpCutReplyBytes(200, "z", 17 * kMiB), true, "HTTP 200 too large", false,
         "<none>", 1},
        {"a download of 17 MiB with no length", HttpReplyBytes(200, seventeen, {}, false), true, "HTTP 200 too large",
         false, "<none>", 1},
        {"a text of 17 MiB with no length", HttpReplyBytes(200, seventeen, {}, false), false, "HTTP 200", false,
         "<none>", 1},
        {"a download of 16 MiB", HttpReplyBytes(200, sixteen), true, Value(), true, sixteen, 0},
        {"a text of 16 MiB", HttpReplyBytes(200, sixteen), false, Value(), true, sixteen, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = "/case" + std::to_string(n);
        const std::string file = c.toFile ? "dl/case" + std::to_string(n) + ".bin" : "";
        ++n;
        // With an empty reply no route is set, and the request goes to a port that refuses it.
        if (!c.reply.empty()) service.Reply("GET", path, c.reply);
        const std::string url =
            c.reply.empty() ? FakeModService::RefusingBaseUrl() + path : service.Url(path);
        Calls().clear();
        // The count of error lines runs on through all cases, so each case compares with its own
        // starting value.
        const int errorsBefore = HttpErrors();
        Get(url, file, {n});
        ASSERT_TRUE(WaitForCalls(1));
        // One more step before counting, to catch a callback that comes twice.
        game.Step(1);
        ASSERT_EQ(Calls().size(), 1u);
        const Call& call = Calls()[0];
        ASSERT_EQ(call.args.size(), 3u);
        EXPECT_EQ(call.args[0], c.error);
        Value result = !c.passesBody ? Value() : c.toFile ? Value(file.c_str()) : Value(c.content.c_str());
        if (c.passesBody && !c.toFile) {
            // Long texts are compared as a bool, so that a failure does not print 16 MiB; the file
            // check below does the same.
            ASSERT_TRUE(call.args[1].IsString());
            EXPECT_TRUE(call.args[1].Text() == c.content) << "the text differs";
        } else {
            EXPECT_EQ(call.args[1], result);
        }
        EXPECT_EQ(call.args[2], Value(n));
        if (c.toFile) {
            EXPECT_TRUE(SavedFile(file) == c.content) << "the file differs";
        }
        if (c.httpErrors >= 0) {
            EXPECT_EQ(HttpErrors() - errorsBefore, c.httpErrors);
        }
        // Success or failure, the record must be gone, or it would be offered later events.
        EXPECT_EQ(Filed(k::ev_async), 0);
    }
}

TEST_F(HttpGetCb, AnAddressTheRuntimeRefusesStartsNothingAndIsAnsweredAtTheNextBeginStep) {
    for (const char* url : {"ftp://x", "/x"}) {
        for (const char* file : {"", "dl/x.bin"}) {
            SCOPED_TRACE(std::string(url) + " " + file);
            Calls().clear();
            // Reading the next id does not use it up, so an equal value after the call shows that
            // no request was made in between.
            const int32_t nextId = Async_NextRequestId();
            Get(url, file, {"data"});
            EXPECT_TRUE(Calls().empty()) << "answered inside the starting call";
            EXPECT_EQ(Async_NextRequestId(), nextId) << "a request was made";
            // Nothing is filed for the async event, because the answer comes from a begin step
            // event instead: one step is enough, with no network involved.
            EXPECT_EQ(Filed(k::ev_async), 0);
            game.Step(1);
            ASSERT_EQ(Calls().size(), 1u);
            EXPECT_EQ(Calls()[0].args, Args3("Invalid call", Value(), "data"));
            EXPECT_EQ(Calls()[0].eventType, k::ev_step);
            EXPECT_EQ(Calls()[0].eventNumber, k::ev_step_begin);
        }
    }
    EXPECT_TRUE(service.Requests().empty());
}

// Covers a text, a download and a refused address, as the last is answered by another route. The
// order of the three calls is left open.
TEST_F(HttpGetCb, WithoutTheDataArgumentTheCallbacksDataIsUndefined) {
    service.Reply("GET", "/page", HttpReplyBytes(200, "page"));
    Get(service.Url("/page"), "");
    Get(service.Url("/page"), "dl/page.bin");
    Get("ftp://x", "");
    ASSERT_TRUE(WaitForCalls(3));
    for (const Call& c : Calls()) {
        ASSERT_EQ(c.args.size(), 3u);
        EXPECT_TRUE(is_undefined(c.args[2]));
    }
}

TEST_F(HttpGetCb, RedirectsThatReachTheHandlerAreFollowedUnderTheSameRecord) {
    for (const char* path : {"/a", "/b", "/c"}) {
        service.Reply("GET", path, HttpReplyBytes(200, std::string("body of ") + path));
        // All three paths are held, so no real reply can finish the download before the made-up
        // redirects are delivered.
        service.Hold(path);
    }
    Get(service.Url("/a"), "dl/r.bin", {"d"});
    const Value record = YoungestRecord(k::ev_async);
    // Waiting until the service has read the request fixes the order /a, /b, /c that is checked
    // further down.
    ASSERT_TRUE(StepUntil([&] { return service.Waiting() == 1; }));
    const Value first = Element(record, 0);
    // The handler starts a request for /b and writes its id into slot 0 of the same record, which
    // is why the record fetched earlier can be read again for the new id.
    Deliver(k::ev_async, Redirect(first, 302, {{"Location", service.Url("/b").c_str()}}));
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Filed(k::ev_async), 1);
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_TRUE(Same(record, YoungestRecord(k::ev_async))) << "the follow-up keeps the record";
    }
    const Value second = Element(record, 0);
    EXPECT_NE(second, first);
    ASSERT_TRUE(StepUntil([&] { return service.Waiting() == 2; }));
    Deliver(k::ev_async, Redirect(second, 301, {{"Location", service.Url("/c").c_str()}}));
    ASSERT_TRUE(StepUntil([&] { return service.Waiting() == 3; }));
    const Value third = Element(record, 0);
    EXPECT_NE(third, second);
    // The request the handler is waiting for answers first; the two it left answer later.
    service.Release("/c");
    ASSERT_TRUE(WaitForCalls(1));
    EXPECT_EQ(Calls()[0].args, Args3(Value(), "dl/r.bin", "d"));
    EXPECT_EQ(SavedFile("dl/r.bin"), "body of /c");
    // The test's own reference keeps the record readable after it was taken off the list, with
    // data and file name unchanged by the two redirects.
    EXPECT_EQ(Element(record, 0), third);
    EXPECT_EQ(Element(record, 1), Value("d"));
    EXPECT_EQ(Element(record, 3), Value("dl/r.bin"));
    std::vector<std::string> paths;
    for (const SeenHttpRequest& r : service.Requests()) paths.push_back(r.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"/v1/a", "/v1/b", "/v1/c"}));
    service.Release();
    // The replies of /a and /b now arrive under ids that no record waits for, so the number of
    // calls must stay at one.
    ASSERT_TRUE(StepUntil([] { return Async_PendingCount() == 0; }));
    game.Step(2);
    EXPECT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Filed(k::ev_async), 0);
}

// The target must be an absolute URL, and one found only under "LOCATION" counts as missing. The
// callback then gets the error and its data at once, and the record is dropped although the real
// request is still held.
TEST_F(HttpGetCb, ARedirectWithoutAUsableTargetIsMalformed) {
    service.Reply("GET", "/held", HttpReplyBytes(200, "held"));
    service.Hold("/held");
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, Value>> headers;
    };
    const Case cases[] = {
        {"the target only under LOCATION", {{"LOCATION", service.Url("/y").c_str()}}},
        {"a relative target", {{"Location", "/y"}}},
        {"a relative target under location", {{"location", "/y"}}},
        {"no target", {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Calls().clear();
        Get(service.Url("/held"), "dl/held.bin", {++n});
        const Value id = Element(YoungestRecord(k::ev_async), 0);
        Deliver(k::ev_async, Redirect(id, 302, c.headers));
        ASSERT_EQ(Calls().size(), 1u) << "answered in the redirect's own event";
        EXPECT_EQ(Calls()[0].args, Args3("Malformed redirect", Value(), n));
        EXPECT_EQ(Filed(k::ev_async), 0);
    }
    // The held requests of all cases add up: after four cases four are waiting, and a fifth at the
    // service would be a follow-up that should not exist.
    ASSERT_TRUE(StepUntil([&] { return service.Waiting() == n; }));
    EXPECT_EQ(service.Requests().size(), (size_t)n) << "no follow-up was started";
}

// A stalled download says whether any of its body had come, judged by the bytes the runtime's
// progress reports counted before the stall: no report, or reports that counted no bytes, is
// "nothing came"; a single byte counted is a stall of a body begun, and a download that ends
// otherwise never says so.
TEST_F(HttpGetCb, AStallSaysNothingCameUnlessBodyBytesWereCounted) {
    service.Reply("GET", "/held", HttpReplyBytes(200, "held"));
    service.Hold("/held");
    struct Case {
        const char* what;
        std::vector<double> progress;   // sizeDownloaded of each report before the end
        const char* failure;
        Value error;
    };
    const Case cases[] = {
        {"a stall with no report", {}, "stalled", "HTTP 200 stalled, nothing came"},
        {"a stall after a report of no bytes", {0}, "stalled", "HTTP 200 stalled, nothing came"},
        {"a stall after reports of no bytes, twice", {0, 0}, "stalled", "HTTP 200 stalled, nothing came"},
        {"a stall after 100 bytes", {0, 100}, "stalled", "HTTP 200 stalled"},
        {"a stall after one byte", {1}, "stalled", "HTTP 200 stalled"},
        {"cut short with no bytes", {0}, "cut short", "HTTP 200 cut short"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Calls().clear();
        // The real request stays held, so the only progress the handler sees is what the case
        // delivers.
        Get(service.Url("/held"), "dl/held.bin", {++n});
        const Value id = Element(YoungestRecord(k::ev_async), 0);
        for (double bytes : c.progress) {
            Deliver(k::ev_async, Map({{"id", id}, {"status", 1}, {"url", service.Url("/held").c_str()},
                                      {"contentLength", 4096}, {"sizeDownloaded", bytes}}));
            EXPECT_TRUE(Calls().empty()) << "a progress report calls nothing back";
        }
        // Status -1 ends the download, and the error is built from http_status and failure. With
        // reports {0, 100} it is "HTTP 200 stalled"; with {0, 0} nothing was counted and ",
        // nothing came" is added. The same zero count before "cut short" adds nothing.
        Deliver(k::ev_async, Map({{"id", id}, {"status", -1}, {"http_status", 200},
                                  {"url", service.Url("/held").c_str()}, {"result", "dl/held.bin"},
                                  {"failure", c.failure}}));
        ASSERT_EQ(Calls().size(), 1u);
        const std::vector<Value>& got = Calls()[0].args;
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[0], c.error) << "told " << (got[0].IsString() ? got[0].Text() : "no error");
        EXPECT_TRUE(is_undefined(got[1]));
        EXPECT_EQ(got[2], Value(n));
        EXPECT_EQ(Filed(k::ev_async), 0);
    }
}

// Calls the handler directly with a hand-made record waiting for id 41. A return of 0 leaves the
// event to other listeners, even if it is a final reply; -1 claims it, as for progress of its own
// request. None of the three may run the callback.
TEST_F(HttpGetCb, TheHandlerAnswersOnlyItsOwnRequest) {
    Frame frame("test", nullptr, nullptr);
    Value record = Value::Array(41, "d", 0);
    struct Case {
        const char* what;
        double id, status;
        Value expected;
    };
    const Case cases[] = {
        {"another id's final reply", 40, 0, 0},
        {"another id's progress", 42, 1, 0},
        {"its own progress", 41, 1, -1},
    };
    for (const Case& c : cases) {
        Value map = Map({{"id", c.id}, {"status", c.status}, {"http_status", 200}, {"result", "x"}});
        EXPECT_EQ(s::http_get_cb_lf(map, Script(0), record), c.expected) << c.what;
        // The map was made by the test and not by an event, so the test destroys it.
        b::ds_map_destroy(map);
    }
    EXPECT_TRUE(Calls().empty());
}

TEST_F(HttpGetCb, TheDialogGivesTheTypedTextOrUndefinedAndTheData) {
    struct Case {
        bool confirm;
        const char* typed;
        Value expected;
    };
    // A confirmed empty text comes back as "", and only a cancelled dialog gives undefined, even
    // when something had been typed.
    const Case cases[] = {
        {true, "abc", "abc"},
        {true, "", ""},
        {false, "typed", Value()},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Calls().clear();
        // The answer is set up before the script opens the dialog.
        game.AnswerDialog(c.confirm, c.typed);
        {
            Frame frame("test", nullptr, nullptr);
            // The data is an array here, to show that a compound value reaches the callback with
            // its contents.
            s::get_string_async_cb("Name?", "", Script(0), Value::Array(++n));
        }
        ASSERT_TRUE(WaitForCalls(1));
        game.Step(1);
        ASSERT_EQ(Calls().size(), 1u);
        ASSERT_EQ(Calls()[0].args.size(), 2u);
        EXPECT_EQ(Calls()[0].args[0], c.expected);
        EXPECT_EQ(Element(Calls()[0].args[1], 0), Value(n));
        EXPECT_EQ(Calls()[0].eventNumber, k::ev_dialog);
        EXPECT_EQ(Filed(k::ev_dialog), 0);
    }
    // Without the data argument the callback still gets two arguments, the second undefined.
    Calls().clear();
    game.AnswerDialog(true, "no data");
    {
        Frame frame("test", nullptr, nullptr);
        s::get_string_async_cb("Name?", "", Script(0));
    }
    ASSERT_TRUE(WaitForCalls(1));
    EXPECT_EQ(Calls()[0].args, (std::vector<Value>{"no data", Value()}));
}

}  // namespace
}  // namespace callbacky_test
