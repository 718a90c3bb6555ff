// The mod-service client's tests: the packed game started with options.ini naming the fake
// service, at the title menu, with a callback that notes every reply it is given (the status and
// error text the client published, the reply map as JSON, the data) and whether the map was gone
// once the client was done with it.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fake_mod_service.h"
#include "game_code.h"
#include "harness/game_harness.h"
#include "reply_wait.h"

namespace modio_test {

struct Reply {
    tsl::Value status;       // g_modio_status while the callback ran
    tsl::Value errorText;    // g_modio_error_text while the callback ran
    std::string json;        // the reply map, as json_encode writes it
    std::map<std::string, tsl::Value> fields;   // its entries, and "error.code", "error.message"
    tsl::Value Field(const std::string& key) const {
        auto it = fields.find(key);
        return it == fields.end() ? tsl::Value("<absent>") : it->second;
    }
    tsl::Value data;
    double map = -1;         // the reply map's index, marked by the callback
};

// Whether the reply's map is gone: no map with that index holds the callback's mark.
bool MapGone(const Reply& reply);
// A builtin by name, for those the game's lists do not name.
tsl::Value CallBuiltin(const char* name, std::vector<tsl::Value> args);

// Every call of the test callback, in order; OnReply runs inside the callback when set.
std::vector<Reply>& Replies();
std::function<void()>& OnReply();

class ModioFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the game with options.ini naming the fake service (or the text given) and steps to
    // the title menu; the callback is the test's script "test_modio_reply".
    void StartGame(const std::string& optionsIni, std::vector<std::string> extraArgs = {});
    int Callback() const { return game.ScriptIndex("test_modio_reply"); }

    // A request of the client's own builder: start, the fields (a call made between start and
    // send), then send with the test callback and the data.
    void Send(const char* method, const std::string& path, const std::function<void()>& fields = {},
              const tsl::Value& data = tsl::Value());
    // The body built so far in the request buffer: its bytes from 0 to the position.
    static std::string BuiltBytes();
    // Steps frames until the condition holds; fails, saying what it saw, once it cannot come
    // (modio_wait::StepUntil).
    ::testing::AssertionResult StepUntil(const std::function<bool()>& done);
    // Waits for `count` replies in all.
    ::testing::AssertionResult WaitForReplies(size_t count) {
        return StepUntil([&] { return Replies().size() >= count; })
               << "; waited for " << count << (count == 1 ? " reply" : " replies");
    }
    // Waits until the service has read `count` requests in all.
    ::testing::AssertionResult WaitForRequests(size_t count) {
        return StepUntil([&] { return service.Requests().size() >= count; })
               << "; waited for " << count << (count == 1 ? " request" : " requests");
    }
    // Hands the client's reply handler an HTTP event map with these entries, as the controller's
    // HTTP event does; its result.
    tsl::Value Report(double id, double transferStatus, const tsl::Value& body, double httpStatus);

    FakeModService service;
    GameHarness game;
};

}  // namespace modio_test
