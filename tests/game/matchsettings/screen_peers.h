// What the two-process tests of a settings screen share: both games on their title menu with the
// session's scripts and a TCP transport; the host's start (host, the joiner started with the port
// in its setting, its arrival), its stop and its end; the joiner's join; and the reports of up to
// four values each way. The game is driven between frames, so each call into it runs in a frame
// of its own.
#pragma once
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "customiser_fixture.h"
#include "harness/peer_process.h"
#include "harness/peer_session.h"

namespace matchsettings_test {

template <class Screen>
class ScreenPeers : public Screen {
protected:
    void SetUp() override {
        harness::AddPeerScripts(this->game);
        this->StartOnTitle();
        if (this->HasFatalFailure()) return;
        Frame frame("test", nullptr, nullptr);
        harness::UsePeerTransport(this->game, "TCP");
    }
    bool FramesUntil(const std::function<bool()>& done) {
        return harness::PeerFramesUntil([this] { this->game.Step(1); }, done);
    }
    void Report(std::initializer_list<Value> values) {
        Frame frame("test", nullptr, nullptr);
        std::vector<Value> v(values);
        v.resize(4);
        s::rpc_call_ns(v[0], v[1], v[2], v[3], this->game.ScriptIndex("peer_report"));
    }
    // The joiner's next report, once it has come.
    std::vector<Value> NextReport(size_t index) {
        if (!FramesUntil([&] { return harness::PeerReports().size() > index; })) return {};
        return harness::PeerReports()[index];
    }

    // The host's start, up to the joiner's arrival: true once it came; false, with the failure
    // added (and the joiner stopped), when a step never came. The joiner runs as `name`, only
    // `joinerTest`, with the host's port in its `setting`.
    bool Host(const char* name, const char* joinerTest, const char* setting) {
        {
            Frame frame("test", nullptr, nullptr);
            s::rpc_net_host(0);
        }
        if (!FramesUntil([] { return harness::PeerSeen("host 0"); })) {
            ADD_FAILURE() << "the session was never hosted";
            return false;
        }
        int port = -1;
        {
            Frame frame("test", nullptr, nullptr);
            port = harness::SessionPort();
        }
        if (port <= 0) {
            ADD_FAILURE() << "the session's port: " << port;
            return false;
        }
        joiner = std::make_unique<harness::PeerProcess>(
            name, joinerTest, std::vector<std::pair<std::string, std::string>>{{setting, std::to_string(port)}});
        if (!joiner->Started()) {
            ADD_FAILURE() << "the joiner did not start";
            return false;
        }
        if (!FramesUntil([] { return harness::PeerSeen("arrival 2"); })) {
            Stop("the joiner never arrived");
            return false;
        }
        return true;
    }
    // Adds the failure `why`, stops the joiner and closes the session.
    void Stop(const char* why) {
        ADD_FAILURE() << why;
        if (joiner) joiner->Kill();
        Frame frame("test", nullptr, nullptr);
        s::rpc_net_reset();
    }
    // The host's end: the joiner's game ended and it passed; the session closed.
    void End() {
        EXPECT_TRUE(FramesUntil([] { return harness::PeerSeen("departure 2"); })) << "the joiner's game end";
        EXPECT_TRUE(joiner && joiner->Succeeded()) << "the joiner failed";
        Frame frame("test", nullptr, nullptr);
        s::rpc_net_reset();
    }

    // The joiner's join of the host its `setting` names, as a client: false, with the failure
    // added, when this process was not started by a host test or the join never came.
    bool Join(const char* setting) {
        if (!getenv(setting)) {
            ADD_FAILURE() << "started by the host tests";
            return false;
        }
        {
            Frame frame("test", nullptr, nullptr);
            s::rpc_net_join("127.0.0.1", harness::PeerPort(setting));
        }
        if (!FramesUntil([] { return harness::PeerSeen("join 0"); })) {
            ADD_FAILURE() << "never joined";
            return false;
        }
        const Value server = this->game.Global(g::g_rpc_net_is_server);
        EXPECT_EQ(server, Value(0)) << "a client";
        return static_cast<bool>(server == Value(0));
    }

    std::unique_ptr<harness::PeerProcess> joiner;
};

}  // namespace matchsettings_test
