// HTTP requests from a running game against a server the test starts on 127.0.0.1: what goes
// out, what comes back in the HTTP event (subtype 62), failures, redirects and the worker limit.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/save_area.h"
#include "http_test_support.h"
#include "net/http.h"
#include "net/http_headers.h"
#include "net/http_private.h"

namespace {

std::string ReadWhole(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

int BufferWith(const std::string& bytes, int type = BUFFER_GROW) {
    int b = Buffer_Create((int32_t)std::max<size_t>(bytes.size(), 1), type, 1);
    IBuffer* buf = Buffer_Get(b);
    memcpy(buf->m_pData, bytes.data(), bytes.size());
    buf->m_UsedSize = (int32_t)bytes.size();
    return b;
}

}  // namespace

TEST_F(HttpGameTest, GetReportsTheBodyStatusAndHeadersOfTheReply) {
    server.Route("/hello", [](const SeenHttpRequest&) {
        return HttpReplyBytes(200, "hello there", {{"X-Dup", "first"}, {"X-Dup", "second"}, {"X-Kind", "greeting"}});
    });
    int expected = Async_NextRequestId();
    int id = CallInt("http_get", {server.Url("/hello").c_str()});
    EXPECT_EQ(id, expected) << "the id is the one the request takes";
    const HttpEvent* e = WaitFor(62, id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Text("url"), server.Url("/hello"));
    EXPECT_EQ(e->Text("result"), "hello there");
    EXPECT_EQ(e->Real("http_status"), 200);
    EXPECT_EQ(e->Real("status"), 0);
    EXPECT_EQ(e->headers.at("X-Kind"), "greeting");
    EXPECT_EQ(e->headers.at("X-Dup"), "first") << "the first of two headers with one name stays";
    EXPECT_EQ(e->headers.at("Content-Length"), "11");

    auto seen = server.RequestsTo("/hello");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].Header("User-Agent"), "Tessarine HTTP");
    EXPECT_FALSE(seen[0].HasHeader("Accept")) << "a GET asks for no particular type";
}

TEST_F(HttpGameTest, PostStringSendsAFormBody) {
    server.Route("/form", [](const SeenHttpRequest& r) { return HttpReplyBytes(201, "got " + r.body); });
    int id = CallInt("http_post_string", {server.Url("/form").c_str(), "name=car&points=12"});
    const HttpEvent* e = WaitFor(62, id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Text("result"), "got name=car&points=12");
    EXPECT_EQ(e->Real("http_status"), 201);
    auto seen = server.RequestsTo("/form");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[0].Header("Accept"), "*/*");
    EXPECT_EQ(seen[0].body, "name=car&points=12");
}

TEST_F(HttpGameTest, RequestSendsItsVerbHeadersAndABufferBody) {
    server.Route("/put", [](const SeenHttpRequest&) { return HttpReplyBytes(200, "stored"); });
    int headers = DsMap_Create();
    DsMap_AddStringLocked(headers, "X-Token", "abc123");
    DsMap_AddStringLocked(headers, "Content-Type", "application/octet-stream");
    DsMap_AddRealLocked(headers, "X-Number", 42);
    int body = BufferWith(std::string("\x01\x02\0\x03", 4));
    int id = CallInt("http_request", {server.Url("/put").c_str(), "PUT", headers, body});
    const HttpEvent* e = WaitFor(62, id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Text("result"), "stored");
    auto seen = server.RequestsTo("/put");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "PUT");
    EXPECT_EQ(seen[0].Header("X-Token"), "abc123");
    EXPECT_EQ(seen[0].Header("X-Number"), "42");
    EXPECT_EQ(seen[0].Header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(seen[0].body, std::string("\x01\x02\0\x03", 4)) << "the buffer's used bytes, zeros included";
}

TEST_F(HttpGameTest, LargeUploadsReuseTheKeptBodyRoom) {
    // The reuse changes no byte on the wire: only the kept room's size and its count of takes show it.
    server.Route("/up", [](const SeenHttpRequest&) { return HttpReplyBytes(200, "ok"); });
    HttpReq_DropKeptBody();
    struct Case {
        const char* what;
        size_t size;
        size_t roomAfter;   // the kept room is at least this large once the request is deleted
        int64_t takes;      // bodies copied into the kept room by this upload
    };
    constexpr size_t MiB = 1u << 20;
    const Case cases[] = {
        {"a first large body is kept when it ends", 2 * MiB, 2 * MiB, 0},
        {"a body larger than the room takes fresh memory, then its room is kept", 3 * MiB, 3 * MiB, 0},
        {"a body of exactly a megabyte takes the kept room, which is kept again", MiB, 3 * MiB, 1},
        {"a smaller body comes from the heap and leaves the room alone", MiB - 1, 3 * MiB, 0},
    };
    for (const Case& c : cases) {
        std::string bytes(c.size, '\0');
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (char)(i * 131 >> 7);
        int64_t takesBefore = HttpReq_KeptBody().takes;
        int id = CallInt("http_request", {server.Url("/up").c_str(), "PUT", DsMap_Create(), BufferWith(bytes)});
        ASSERT_NE(WaitFor(62, id), nullptr) << c.what;
        auto seen = server.RequestsTo("/up");
        ASSERT_FALSE(seen.empty()) << c.what;
        EXPECT_TRUE(seen.back().body == bytes) << c.what << ": the body arrives whole";
        HttpKeptBody kept = HttpReq_KeptBody();
        EXPECT_GE(kept.room, c.roomAfter) << c.what;
        EXPECT_EQ(kept.takes - takesBefore, c.takes) << c.what;
    }
    HttpReq_DropKeptBody();
    EXPECT_EQ(HttpReq_KeptBody().room, 0u);
}

TEST_F(HttpGameTest, ContentLengthHeaderShortensTheBody) {
    server.Route("/short", [](const SeenHttpRequest&) { return HttpReplyBytes(200, "ok"); });
    struct Case { const char* length; const char* sent; };
    const Case cases[] = {
        {"4", "0123"},            // fewer than the buffer holds
        {"100", "0123456789"},    // more than there is: never past the body
        {"-3", ""},               // nonsense: nothing
    };
    for (const Case& c : cases) {
        int headers = DsMap_Create();
        DsMap_AddStringLocked(headers, "Content-Length", c.length);
        int body = BufferWith("0123456789");
        int id = CallInt("http_request", {server.Url("/short").c_str(), "POST", headers, body});
        ASSERT_NE(WaitFor(62, id), nullptr) << c.length;
        auto seen = server.RequestsTo("/short");
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().body, c.sent) << c.length;
        EXPECT_EQ(seen.back().Header("Content-Length"), std::to_string(strlen(c.sent))) << c.length;
    }
}

TEST_F(HttpGameTest, HeaderWithALineBreakIsNotSent) {
    server.Route("/inject", [](const SeenHttpRequest&) { return HttpReplyBytes(200, "ok"); });
    int headers = DsMap_Create();
    DsMap_AddStringLocked(headers, "X-Name", "car\r\nX-Admin: yes");
    DsMap_AddStringLocked(headers, "X-Plain", "fine");
    int id = CallInt("http_request", {server.Url("/inject").c_str(), "GET", headers, ""});
    ASSERT_NE(WaitFor(62, id), nullptr);
    auto seen = server.RequestsTo("/inject");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].HasHeader("X-Admin"));
    EXPECT_FALSE(seen[0].HasHeader("X-Name"));
    EXPECT_EQ(seen[0].Header("X-Plain"), "fine");
}

TEST_F(HttpGameTest, EmptyBufferReceivesTheReply) {
    std::string reply(5000, 'r');
    server.Route("/data", [&](const SeenHttpRequest&) { return HttpReplyBytes(200, reply); });
    int target = Buffer_Create(16, BUFFER_GROW, 1);
    IBuffer* b = Buffer_Get(target);
    b->m_UsedSize = 0;
    b->m_Position = 3;
    int id = CallInt("http_request", {server.Url("/data").c_str(), "GET", -1, target});
    EXPECT_EQ(Buffer_Get(target)->m_UserCount, 1) << "the buffer is in use until the reply is in";
    const HttpEvent* e = WaitFor(62, id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Real("result"), 5003) << "the position after the copy";
    EXPECT_EQ(e->Real("contentLength"), 5000);
    EXPECT_EQ(e->Real("sizeDownloaded"), 5000);
    EXPECT_EQ(e->Real("status"), 0);
    b = Buffer_Get(target);
    EXPECT_EQ(b->m_UserCount, 0);
    EXPECT_EQ(b->m_Position, 5003);
    EXPECT_EQ(std::string((const char*)b->m_pData + 3, 5000), reply);
}

TEST_F(HttpGameTest, GetFileWritesTheReplyIntoTheSaveArea) {
    server.Route("/level", [](const SeenHttpRequest&) { return HttpReplyBytes(200, "LEVEL DATA"); });
    int id = CallInt("http_get_file", {server.Url("/level").c_str(), "downloads/levels/one.dat"});
    const HttpEvent* e = WaitFor(62, id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Text("result"), "downloads/levels/one.dat");
    EXPECT_EQ(e->Real("status"), 0);
    char path[LOADSAVE_NAME_MAX];
    LoadSave_SaveFileName(path, sizeof path, "downloads/levels/one.dat");
    EXPECT_EQ(std::string(path).rfind(saveArea.path, 0), 0u) << path;
    EXPECT_EQ(ReadWhole(path), "LEVEL DATA");
}

TEST_F(HttpGameTest, RedirectChainEndsAtTheFinalReply) {
    server.Route("/a", [&](const SeenHttpRequest&) {
        return HttpReplyBytes(302, "moved", {{"Location", server.Url("/b")}, {"X-Hop", "a"}});
    });
    server.Route("/b", [&](const SeenHttpRequest&) { return HttpReplyBytes(301, "", {{"Location", "/c"}}); });
    server.Route("/c", [](const SeenHttpRequest&) { return HttpReplyBytes(200, "arrived", {{"X-Final", "yes"}}); });
    int id = CallInt("http_get", {server.Url("/a").c_str()});
    const HttpEvent* e = WaitFor(62, id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Text("result"), "arrived");
    EXPECT_EQ(e->Real("http_status"), 200);
    EXPECT_EQ(e->headers.count("X-Hop"), 0u) << "only the final reply's headers are kept";
    EXPECT_EQ(e->headers.at("X-Final"), "yes");
    EXPECT_EQ(server.RequestsTo("/c").size(), 1u);
}

TEST_F(HttpGameTest, RedirectOutOfHttpIsRefused) {
    server.Route("/to-file", [](const SeenHttpRequest&) {
        return HttpReplyBytes(302, "", {{"Location", "file:///etc/passwd"}});
    });
    int id = CallInt("http_get", {server.Url("/to-file").c_str()});
    const HttpEvent* e = WaitFor(62, id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Real("status"), -1);
    EXPECT_EQ(e->Real("http_status"), 200);
    EXPECT_EQ(e->Text("result"), "");
    EXPECT_TRUE(LineSeen("HttpError:"));
}

TEST_F(HttpGameTest, RedirectsAreBounded) {
    server.Route("/loop", [&](const SeenHttpRequest&) { return HttpReplyBytes(302, "", {{"Location", "/loop"}}); });
    int id = CallInt("http_get", {server.Url("/loop").c_str()});
    const HttpEvent* e = WaitFor(62, id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Real("status"), -1);
    EXPECT_EQ(server.RequestsTo("/loop").size(), (size_t)HTTP_MAX_REDIRECTS + 1);
}

TEST_F(HttpGameTest, NotFoundStillDeliversItsBody) {
    int id = CallInt("http_get", {server.Url("/missing").c_str()});
    const HttpEvent* e = WaitFor(62, id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Real("http_status"), 404);
    EXPECT_EQ(e->Text("result"), "no such page");
    EXPECT_EQ(e->Real("status"), 0);
    EXPECT_FALSE(LineSeen("HttpError:"));
}

TEST_F(HttpGameTest, ReplyWithoutLengthAndLargerThanTheBufferIsReadWhole) {
    // Larger than the first body buffer, and with no announced length: read until the peer closes.
    std::string big;
    for (int i = 0; i < 100000; ++i) big += (char)('a' + i % 26);
    big += std::string(300000, 'z');
    server.Route("/big", [&](const SeenHttpRequest&) { return HttpReplyBytes(200, big, {}, false); });
    server.Route("/sized", [&](const SeenHttpRequest&) { return HttpReplyBytes(200, big); });
    for (const char* path : {"/big", "/sized"}) {
        int id = CallInt("http_get", {server.Url(path).c_str()});
        const HttpEvent* e = WaitFor(62, id);
        ASSERT_NE(e, nullptr) << path;
        EXPECT_EQ(e->Text("result").size(), big.size()) << path;
        EXPECT_TRUE(e->Text("result") == big) << path;
        EXPECT_EQ(e->Real("status"), 0) << path;
    }
}

TEST_F(HttpGameTest, RefusedConnectionEndsWithStatusMinusOne) {
    std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x";
    int id = CallInt("http_get", {url.c_str()});
    const HttpEvent* e = WaitFor(62, id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Real("status"), -1);
    EXPECT_EQ(e->Real("http_status"), 200) << "no reply: the status stays at its default";
    EXPECT_EQ(e->Text("result"), "");
    EXPECT_TRUE(LineSeen("HttpError:HttpSendRequest: "));
}

TEST_F(HttpGameTest, OnlyHttpAndHttpsAddressesAreRequested) {
    struct Case { const char* builtin; const char* url; };
    const Case cases[] = {
        {"http_get", "ftp://127.0.0.1/file"},
        {"http_get", "file:///etc/passwd"},
        {"http_get", "HTTP://127.0.0.1/"},   // compared as written
        {"http_post_string", "gopher://x/"},
        {"http_get_file", "ftp://x/"},
        {"http_request", "ws://x/"},
    };
    int before = Async_PendingCount();
    for (const Case& c : cases) {
        Value r = std::string(c.builtin) == "http_request" ? Call(c.builtin, {c.url, "GET", -1, ""})
                  : std::string(c.builtin) == "http_get"   ? Call(c.builtin, {c.url})
                                                           : Call(c.builtin, {c.url, "x"});
        EXPECT_EQ(r.Real(), -1) << c.builtin << " " << c.url;
    }
    EXPECT_EQ(Async_PendingCount(), before) << "no request was made";
    EXPECT_EQ(HttpReq_RunningCount(), 0);
}

TEST_F(HttpGameTest, NinthRequestWaitsForAWorker) {
    server.Route("/slow", [](const SeenHttpRequest& r) { return HttpReplyBytes(200, "done " + r.path); });
    server.Hold("/slow");
    std::vector<int> ids;
    for (int i = 0; i < 9; ++i) ids.push_back(CallInt("http_get", {server.Url("/slow").c_str()}));
    EXPECT_EQ(HttpReq_RunningCount(), HTTP_MAX_THREADS);
    int waiting = 0, waitingId = -1;
    Async_Lock();
    for (HTTP_REQ_CONTEXT* r = Async_ListHead(); r; r = r->next)
        if (r->state == ASYNC_WAIT_GET) {
            ++waiting;
            waitingId = r->id;
        }
    Async_Unlock();
    EXPECT_EQ(waiting, 1);
    EXPECT_EQ(waitingId, ids[8]);
    // The eight reach the server; the ninth is not sent while they are held.
    ASSERT_TRUE(StepUntil([&] { return server.Waiting() == 8; }));
    game->Step(3);
    EXPECT_EQ(server.Waiting(), 8);
    EXPECT_EQ(server.RequestsTo("/slow").size(), 8u);

    server.Release();
    ASSERT_TRUE(StepUntil([&] {
        for (int id : ids)
            if (!EventFor(62, id)) return false;
        return true;
    }));
    for (int id : ids) EXPECT_EQ(EventFor(62, id)->Text("result"), "done /slow") << id;
    EXPECT_EQ(server.RequestsTo("/slow").size(), 9u);
    EXPECT_EQ(HttpReq_RunningCount(), 0);
}

TEST_F(HttpGameTest, ProgressIsReportedWhileABodyArrives) {
    // The reply stops after its headers and 1000 body bytes: the request sits in state 3 and each
    // async stage reports how far it is.
    std::string body(140000, 'h');
    std::string reply = HttpReplyBytes(200, body);
    size_t head = reply.size() - body.size();
    server.Route("/half", [&](const SeenHttpRequest&) { return reply; });
    server.Hold("/half", head + 1000);
    int id = CallInt("http_get", {server.Url("/half").c_str()});
    auto progress = [&]() -> const HttpEvent* {
        for (const HttpEvent& e : events)
            if (e.subtype == 62 && e.Real("status") == 1 && e.Real("sizeDownloaded") == 1000) return &e;
        return nullptr;
    };
    ASSERT_TRUE(StepUntil([&] { return progress() != nullptr; }));
    EXPECT_EQ(progress()->Real("id"), id);
    EXPECT_EQ(progress()->Real("contentLength"), 140000);
    EXPECT_EQ(progress()->Text("url"), server.Url("/half"));
    EXPECT_EQ(EventFor(62, id), nullptr) << "not finished while the body is held";
    server.Release();
    const HttpEvent* done = WaitFor(62, id);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->Text("result").size(), body.size());
}

TEST_F(HttpGameTest, AReplyCutShortByAStallIsAFailureForEveryKind) {
    // The peer sends its headers and part of the body, then nothing: the request ends at the stall
    // limit with what arrived, which is no whole reply. No kind reports it as a success, and
    // http_get_file writes no file from it.
    HttpReq_SetStallSeconds(1);
    struct StallBack { ~StallBack() { HttpReq_SetStallSeconds(0); } } stallBack;
    std::string body(140000, 'c');
    std::string reply = HttpReplyBytes(200, body);
    size_t head = reply.size() - body.size();
    // One body byte, then nothing: libcurl's speed is an average over its last seconds, so more
    // bytes would keep a one-second stall limit from striking for several seconds.
    struct Case { const char* kind; const char* path; int id; };
    Case cases[] = {{"text", "/cut-text", -1}, {"file", "/cut-file", -1}, {"buffer", "/cut-buffer", -1}};
    int target = Buffer_Create(16, BUFFER_GROW, 1);
    for (Case& c : cases) {
        server.Route(c.path, [&](const SeenHttpRequest&) { return reply; });
        server.Hold(c.path, head + 1);
        std::string url = server.Url(c.path);
        c.id = c.kind == std::string("text")   ? CallInt("http_get", {url.c_str()})
               : c.kind == std::string("file") ? CallInt("http_get_file", {url.c_str(), "downloads/cut.dat"})
                                               : CallInt("http_request", {url.c_str(), "GET", -1, target});
    }
    for (const Case& c : cases) {
        const HttpEvent* e = WaitFor(62, c.id);
        ASSERT_NE(e, nullptr) << c.kind;
        EXPECT_EQ(e->Real("status"), -1) << c.kind << ": a body cut short is no reply";
    }
    server.Release();
    Buffer_Destroy(target);
    char path[LOADSAVE_NAME_MAX];
    LoadSave_SaveFileName(path, sizeof path, "downloads/cut.dat");
    FILE* f = fopen(path, "rb");
    EXPECT_EQ(f, nullptr) << "no file is written from a body cut short";
    if (f) fclose(f);
}

// A file download that does not come whole says why in its "failure" entry, so that a game can
// tell the player which it was: a reply cut short (its connection closed early or reset after its
// head, in its body, or in a chunked body), a peer that stalled, a body refused for its size; a
// whole reply, and one that never began (the one a redirect leads to among them), name nothing.
TEST_F(HttpGameTest, AFailedFileDownloadNamesWhy) {
    HttpReq_SetStallSeconds(1);
    struct StallBack { ~StallBack() { HttpReq_SetStallSeconds(0); } } stallBack;
    const std::string stalling = HttpReplyBytes(200, std::string(140000, 's'));
    // A head that promises 4096 bytes, and a chunked body that ends in its second chunk.
    const std::string head = HttpCutReplyBytes(200, "", 4096);
    const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n100\r\n" +
                                std::string(256, 'c') + "\r\n100\r\n" + std::string(100, 'c');
    const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
    struct Case {
        const char* what;
        std::string path, reply;
        size_t hold;   // bytes sent before the peer stalls; 0 for none
        bool reset;    // the connection is reset once the reply is sent
        const char* failure;
        double status;
    };
    const Case cases[] = {
        {"whole", "/whole", HttpReplyBytes(200, "LEVEL"), 0, false, "", 0},
        {"cut short", "/cut", HttpCutReplyBytes(200, "PK", 4096), 0, false, "cut short", -1},
        {"reset after the head", "/reset-head", head, 0, true, "cut short", -1},
        {"reset in the body", "/reset-body", head + std::string(100, 'b'), 0, true, "cut short", -1},
        {"a chunked body cut short", "/chunked-cut", chunked, 0, false, "cut short", -1},
        {"a chunked body reset", "/chunked-reset", chunked, 0, true, "cut short", -1},
        {"stalled", "/stall", stalling, stalling.size() - 140000 + 1, false, "stalled", -1},
        {"too large", "/large", HttpCutReplyBytes(200, "PK", 17 * 1024 * 1024), 0, false, "too large", -1},
        // An interim head is no reply: the connection ending after it ends a reply that never began,
        // and the final reply after it is the one read.
        {"an interim head, then the end", "/continue-end", kContinue, 0, false, "", -1},
        {"an interim head, then a reset", "/continue-reset", kContinue, 0, true, "", -1},
        {"an interim head, then a whole reply", "/continue-whole", kContinue + HttpReplyBytes(200, "LEVEL"), 0, false,
         "", 0},
        // The redirect is followed, and the reply it leads to never begins.
        {"moved to nowhere", "/moved",
         HttpReplyBytes(302, "", {{"Location", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x"}}), 0, false, "",
         -1},
    };
    const size_t n = std::size(cases);
    std::vector<int> ids;
    for (const Case& c : cases) {
        server.Route(c.path, [&c](const SeenHttpRequest&) { return c.reply; });
        if (c.hold) server.Hold(c.path, c.hold);
        if (c.reset) server.Reset(c.path);
        ids.push_back(CallInt("http_get_file", {server.Url(c.path).c_str(), "downloads/why.dat"}));
    }
    ids.push_back(CallInt("http_get_file",
                          {("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x").c_str(), "downloads/none.dat"}));
    for (size_t i = 0; i < ids.size(); ++i) {
        const char* what = i < n ? cases[i].what : "refused";
        const HttpEvent* e = WaitFor(62, ids[i]);
        ASSERT_NE(e, nullptr) << what;
        EXPECT_EQ(e->Real("status"), i < n ? cases[i].status : -1) << what;
        EXPECT_EQ(e->Text("failure"), i < n ? cases[i].failure : "") << what;
    }
    server.Release();
}

TEST(HttpUrls, RequestedForm) {
    struct Case { const char* given; const char* requested; };
    const Case cases[] = {
        {"http://example.com:443/x", "https://example.com:443/x"},     // port 443: secure
        {"https://example.com:8443/x", "https://example.com:8443/x"},  // https: secure at any port
        {"http://example.com:8080/x?a=1", "http://example.com:8080/x?a=1"},
        {"http://user:secret@example.com/", "http://user@example.com/"},  // no password is taken
        {"http://example.com/a b", "http://example.com/a%20b"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(HttpReq_RequestedUrl(c.given, &error), c.requested) << c.given << " " << error;
    }
    std::string error;
    EXPECT_EQ(HttpReq_RequestedUrl("http://exa mple.com:99999/", &error), "");
    EXPECT_FALSE(error.empty());
}

TEST(HttpHeaders, ReplyHeaderLines) {
    struct Case { const char* text; std::vector<std::pair<std::string, std::string>> expected; };
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nA: 1\r\nB: two words\r\n\r\n", {{"A", "1"}, {"B", "two words"}}},
        {"A:no space\r\nC: x: y\r\n", {{"C", "x: y"}}},   // only ": " separates; the first one
        {"A: 1\nB: 2\rC: 3", {{"A", "1"}, {"B", "2"}, {"C", "3"}}},
        {": empty name\r\nD: \r\n", {{"", "empty name"}, {"D", ""}}},
        {"no colon at all", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::string>> got;
        HttpReq_ParseHeaders(
            c.text, strlen(c.text),
            [](void* ctx, const char* n, size_t nl, const char* v, size_t vl) {
                ((std::vector<std::pair<std::string, std::string>>*)ctx)->emplace_back(std::string(n, nl),
                                                                                         std::string(v, vl));
            },
            &got);
        EXPECT_EQ(got, c.expected) << c.text;
    }
    // A line cut by the end of the buffer ends there: nothing past the length is read.
    const char text[] = "A: 12345";
    std::vector<std::pair<std::string, std::string>> got;
    HttpReq_ParseHeaders(
        text, 5,
        [](void* ctx, const char* n, size_t nl, const char* v, size_t vl) {
            ((std::vector<std::pair<std::string, std::string>>*)ctx)->emplace_back(std::string(n, nl),
                                                                                     std::string(v, vl));
        },
        &got);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].second, "12");
}
