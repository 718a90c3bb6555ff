// The mod-hosting service as the game's tests see it: a server on 127.0.0.1 at a port the system
// picks (gone with the test), whose API base URL ends in "/v1" as the real one does. Paths are
// given as the client names them ("/games/7/mods"); canned JSON replies answer by method and
// path, and a path can be held (no byte until Release, or its reply in pieces as the test
// advances it), cut short (a longer Content-Length than the body), dropped (closed without a
// byte) or refused (a base URL whose port nobody listens on).
// Every request the service read is kept: method, path, query, headers in order, body.
//
// The game reaches it through options.ini beside its data file: OptionsIni() is that file's text,
// for GameHarness::StartWithOptionsIni. The requests bypass any proxy the machine names.
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

#include "net/http_test_server.h"

class FakeModService {
public:
    FakeModService() {
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    }

    // The API base URL, "http://127.0.0.1:<port>/v1", and the URL of one of its paths.
    std::string BaseUrl() const { return server.Url("/v1"); }
    std::string Url(const std::string& path) const { return server.Url("/v1" + path); }
    // A base URL on this machine where nothing listens: every request to it is refused.
    static std::string RefusingBaseUrl() { return "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/v1"; }
    std::string OptionsIni() const { return "[Game]\r\nModServiceURL=" + BaseUrl() + "\r\n"; }

    // The reply to a method ("" for any) and path: a JSON text with its status.
    void Json(const std::string& method, const std::string& path, int status, const std::string& json) {
        server.Route(method, "/v1" + path, [status, json](const SeenHttpRequest&) {
            return HttpReplyBytes(status, json, {{"Content-Type", "application/json"}});
        });
    }
    // The raw bytes of a reply (HttpReplyBytes, HttpCutReplyBytes), or a reply made per request.
    void Reply(const std::string& method, const std::string& path, const std::string& bytes) {
        server.Route(method, "/v1" + path, [bytes](const SeenHttpRequest&) { return bytes; });
    }
    void Answer(const std::string& method, const std::string& path, TestHttpServer::Handler handler) {
        server.Route(method, "/v1" + path, std::move(handler));
    }
    // A success cut short: the Content-Length announces more than the body holds.
    void Cut(const std::string& method, const std::string& path, int status, const std::string& json) {
        Reply(method, path, HttpCutReplyBytes(status, json));
    }
    void Hold(const std::string& path) { server.Hold("/v1" + path); }
    // The reply in pieces, up to each cut (in bytes of the whole reply) and on at each Advance.
    void HoldPieces(const std::string& path, std::vector<size_t> cuts) {
        server.HoldPieces("/v1" + path, std::move(cuts));
    }
    void Advance(const std::string& path) { server.Advance("/v1" + path); }
    void Release() { server.Release(); }
    void Release(const std::string& path) { server.Release("/v1" + path); }
    int Waiting() const { return server.Waiting(); }
    void Drop(const std::string& path) { server.Drop("/v1" + path); }

    std::vector<SeenHttpRequest> Requests() const { return server.Requests(); }
    std::vector<SeenHttpRequest> RequestsTo(const std::string& path) const { return server.RequestsTo("/v1" + path); }

    TestHttpServer server;
};
