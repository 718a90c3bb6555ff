// The steps the two-process tests of one level share. The host hosts over TCP, starts the joiner
// (this program again, running only the joiner's test) with the transport and the host's port in
// its settings, waits for it to arrive, sets the level up, says "level" and waits for the joiner's
// "ready"; at its end it waits for the joiner's game to end and for the joiner's result. The joiner
// joins on the transport and port its settings give and, once the host says "level", sets the
// same level up. What each peer then does, and says "ready" after, is the test's own.
#pragma once
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "harness/peer_process.h"
#include "harness/peer_session.h"

namespace harness {
namespace {

class PeerLevel {
public:
    using FramesUntilFn = std::function<bool(const std::function<bool()>&)>;
    using LevelFn = std::function<void(double hostUid, double joinerUid)>;

    // `framesUntil` steps this peer until its condition holds (or the wait ends); `level` sets the
    // level up with the players' uids; the joiner's settings are `settings`_TRANSPORT and
    // `settings`_PORT.
    PeerLevel(GameHarness& game, FramesUntilFn framesUntil, LevelFn level, std::string settings)
        : game_(game), framesUntil_(std::move(framesUntil)), level_(std::move(level)), settings_(std::move(settings)) {}

    // The host's part up to the joiner's "ready": true once it came; false, with the failure added
    // and the joiner stopped, when a step never came. The joiner runs as `name`, only `joinerTest`.
    bool Host(const char* name, const char* joinerTest) {
        using namespace tsl;
        UsePeerTransport(game_, "TCP");
        s::rpc_net_host(0);
        if (!framesUntil_([] { return PeerSeen("host 0"); })) {
            ADD_FAILURE() << "the session was never hosted";
            return false;
        }
        const int port = SessionPort();
        if (port <= 0) {
            ADD_FAILURE() << "the session's port: " << port;
            return false;
        }
        joiner_ = std::make_unique<PeerProcess>(
            name, joinerTest,
            std::vector<std::pair<std::string, std::string>>{{settings_ + "_TRANSPORT", "TCP"},
                                                             {settings_ + "_PORT", std::to_string(port)}});
        if (!joiner_->Started()) {
            ADD_FAILURE() << "the joiner did not start";
            return false;
        }
        if (!framesUntil_([] { return PeerSeen("arrival 2"); })) {
            Stop("the joiner never arrived");
            return false;
        }
        level_(global[g::g_rpc_net_local_uid].Peek().Real(), 2);
        PeerSendReport(game_, "level");
        if (!framesUntil_([] { return PeerReportText(0) == "ready"; })) {
            Stop("the joiner never got ready");
            return false;
        }
        return true;
    }

    // Adds the failure `why` and stops the joiner.
    void Stop(const std::string& why) {
        ADD_FAILURE() << why;
        if (joiner_) joiner_->Kill();
    }

    // The host's end: the joiner's game ended and it passed; the session closed.
    void End() {
        using namespace tsl;
        EXPECT_TRUE(framesUntil_([] { return PeerSeen("departure 2"); })) << "the joiner's game end";
        EXPECT_TRUE(joiner_ && joiner_->Succeeded()) << "the joiner failed";
        s::rpc_net_reset();
    }

    // The joiner's part up to the host's level, set up here: false, with the failure added, when
    // this process was not started by a host test or a step never came.
    bool Join() {
        using namespace tsl;
        const char* transport = getenv((settings_ + "_TRANSPORT").c_str());
        if (!transport) {
            ADD_FAILURE() << "started by the host test";
            return false;
        }
        UsePeerTransport(game_, transport);
        s::rpc_net_join("127.0.0.1", PeerPort((settings_ + "_PORT").c_str()));
        if (!framesUntil_([] { return PeerSeen("join 0"); })) {
            ADD_FAILURE() << "never joined";
            return false;
        }
        if (!framesUntil_([] { return PeerReportText(0) == "level"; })) {
            ADD_FAILURE() << "the host never set the level up";
            return false;
        }
        level_(1, global[g::g_rpc_net_local_uid].Peek().Real());
        return true;
    }

private:
    GameHarness& game_;
    FramesUntilFn framesUntil_;
    LevelFn level_;
    std::string settings_;
    std::unique_ptr<PeerProcess> joiner_;
};

}  // namespace
}  // namespace harness
