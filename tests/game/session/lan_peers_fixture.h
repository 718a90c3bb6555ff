// What the two-process LAN tests share: a game whose LAN page hosts and joins on a port of the
// test's, started with a rules preset of the test's own, the reports the other peer sent through
// peer_report, and the player this peer plays.
#pragma once
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "harness/peer_process.h"
#include "harness/first_course.h"
#include "harness/peer_session.h"
#include "session_fixture.h"

namespace session_test {

// A loose body as a peer has it in one frame: its object and start (by which both peers name it),
// its place and its speed in pixels a step (0 for one without a physics body).
struct BodyView {
    double object, xstart, ystart, x, y, vx, vy;
};

// The instances of `kinds` (children included) as this peer has them now.
inline std::vector<BodyView> BodiesNow(const std::vector<tsl::ObjectId>& kinds) {
    using namespace tsl;
    tsl::Frame frame("test", nullptr, nullptr);
    auto real = [](const Value& v) { return is_undefined(v) ? 0.0 : v.Real(); };
    std::vector<BodyView> out;
    for (ObjectId kind : kinds) {
        for (int k = 0; k < Value(b::instance_number(kind)).Int(); ++k) {
            auto body = at(b::instance_find(kind, k));
            out.push_back({Value(body[v::object_index]).Real(), Value(body[v::xstart]).Real(),
                           Value(body[v::ystart]).Real(), Value(body[v::x]).Real(), Value(body[v::y]).Real(),
                           real(body[v::phy_speed_x]), real(body[v::phy_speed_y])});
        }
    }
    return out;
}

// Two peers' views of the same bodies, compared where both have run as many frames from the
// host's word (its frame stamps, harness::SendPeerStamps): the host keeps its view of every frame;
// the joiner its latest, with the host's frame it last heard of and the frames it ran since that
// word (the one it came in included). The word of frame H runs in the joiner's frame after that
// frame's step, so its view after k frames of its own is the host's after frame H + k - 1.
class PeerViews {
public:
    // A pixel of rounding between two views of the same frames; the bodies' speed over any frames
    // between them adds to it.
    static constexpr double kSamePlace = 1;
    // A body made in play (a chunk of snow) starts where the state both peers took put it.
    static constexpr double kSameStart = 1e-3;

    // This frame's view.
    void Note(const std::vector<BodyView>& bodies) {
        harness::PeerClock* clock = harness::PeerClock::Current();
        if (!clock) return;
        if (clock->IsHost()) {
            frames_[clock->Mine()] = bodies;
            return;
        }
        const uint64_t heard = harness::PeerHeardFrame();
        if (heard != heard_) {
            heard_ = heard;
            since_ = 0;
        }
        ++since_;
        std::ostringstream out;
        out.precision(17);
        out << heard_ << " " << since_ << "|";
        for (const BodyView& p : bodies)
            out << p.object << " " << p.xstart << " " << p.ystart << " " << p.x << " " << p.y << " " << p.vx << " " << p.vy
                << ";";
        latest_ = out.str();
    }
    bool Noted() const { return !frames_.empty() || !latest_.empty(); }
    // The joiner's latest view, to send.
    const std::string& Latest() const { return latest_; }

    // On the host: the joiner's view `theirs` (Latest) against the host's of the same frames, or
    // where the host had left before them, its last.
    void ExpectSame(const std::string& theirs, const std::string& what) const {
        ASSERT_FALSE(frames_.empty()) << "the host saw no " << what;
        uint64_t heard = 0, since = 0;
        std::istringstream head(theirs.substr(0, theirs.find('|')));
        ASSERT_TRUE(head >> heard >> since) << what << ": " << theirs;
        ASSERT_GE(since, 1u) << theirs;
        std::vector<BodyView> bodies;
        std::istringstream in(theirs.substr(theirs.find('|') + 1));
        std::string one;
        while (std::getline(in, one, ';')) {
            std::istringstream fields(one);
            BodyView p{};
            if (fields >> p.object >> p.xstart >> p.ystart >> p.x >> p.y >> p.vx >> p.vy) bodies.push_back(p);
        }
        const uint64_t same = heard + since - 1;
        auto host = frames_.upper_bound(same);
        ASSERT_NE(host, frames_.begin()) << what << ": the joiner's view follows a frame before the host's first";
        --host;
        const double apart = (double)(same - host->first);
        const std::vector<BodyView>& mine = host->second;
        ASSERT_EQ(mine.size(), bodies.size()) << what << ": " << theirs;
        for (const BodyView& body : mine) {
            bool found = false;
            for (const BodyView& other : bodies) {
                if (other.object != body.object || std::abs(other.xstart - body.xstart) > kSameStart ||
                    std::abs(other.ystart - body.ystart) > kSameStart)
                    continue;
                found = true;
                const double speed = std::hypot(body.vx, body.vy) + std::hypot(other.vx, other.vy);
                const double within = kSamePlace + speed * (apart + 1);
                EXPECT_NEAR(other.x, body.x, within) << what << ": x of object " << body.object << " from " << body.xstart
                                                     << "," << body.ystart << ", host frame " << host->first
                                                     << ", the joiner's " << same;
                EXPECT_NEAR(other.y, body.y, within) << what << ": y of object " << body.object << " from " << body.xstart
                                                     << "," << body.ystart << ", host frame " << host->first
                                                     << ", the joiner's " << same;
            }
            EXPECT_TRUE(found) << what << ": the joiner has no object " << body.object << " from " << body.xstart << ","
                               << body.ystart;
        }
    }

private:
    std::map<uint64_t, std::vector<BodyView>> frames_;
    std::string latest_;
    uint64_t heard_ = 0, since_ = 0;
};

class LanPeers : public ::testing::Test {
protected:
    // The game's LAN page hosts and joins on `lanPort`; `presetJson` is saved as the rules preset
    // "settings/<preset>.dat".
    void Start(const std::string& firstPlayer, int lanPort, const std::string& preset, const std::string& presetJson) {
        ASSERT_GT(lanPort, 0) << "no port for the LAN game";
        save = std::make_unique<SaveArea>(firstPlayer);
        std::ofstream(save->File("settings/" + preset + ".dat")) << presetJson;
        harness::AddPeerScripts(game);
        ASSERT_TRUE(game.StartWithOptionsIni(harness::LanPortIni(lanPort))) << game.Error();
        harness::BridgeTheFirstCourseOnEveryVisit(game);
        StepToTitle(game);
        ASSERT_TRUE(MenuShows(v::mr_main));
    }
    void TearDown() override {
        game.Finish();
        save.reset();
    }

    static bool Reported(const char* what) { return !Report(what).empty(); }
    // The first report of `what` read so far.
    static std::vector<tsl::Value> Report(const char* what) {
        for (const std::vector<tsl::Value>& r : harness::PeerReports())
            if (!r.empty() && r[0] == tsl::Value(what)) return r;
        return {};
    }
    void Send(std::vector<tsl::Value> values) {
        tsl::Frame frame("test", nullptr, nullptr);
        const int report = game.ScriptIndex("peer_report");
        while (values.size() < 8) values.push_back(tsl::Value());
        s::rpc_call_ns(values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7], report);
    }

    // The player this peer plays: the slot its uid holds, -4 while there is none.
    static tsl::Value Mine() {
        using namespace tsl;
        for (int p = 0; p < 4; ++p)
            if (Value(global[g::playeruid][p]) == Value(global[g::g_rpc_net_local_uid])) return global[g::player][p];
        return -4;
    }
    // A variable of that player, -1 while there is none (between a driver and its car).
    static tsl::Value MineVar(VarId var) {
        using namespace tsl;
        Value p = Mine();
        return b::instance_exists(p) ? Value(at(p)[var]) : Value(-1);
    }

    // A frame of this peer's game; a test that watches something every frame steps its own way.
    virtual void Frame() { game.Step(1); }
    bool StepUntil(const std::function<bool()>& done) {
        return harness::PeerFramesUntil([this] { Frame(); }, done);
    }
    static tsl::Value RoomNow() {
        tsl::Frame frame("test", nullptr, nullptr);
        return tsl::global[g::room];
    }
    static double PlatformX() {
        tsl::Frame frame("test", nullptr, nullptr);
        return tsl::Value(o::obj_platform_start[v::x]).Real();
    }
    // On the LAN page: the host's address on loopback typed into its field, and JOIN.
    void JoinByTheAddress() {
        Select(game, 1);
        Press(game, kAccept);
        game.Type("127.0.0.1");
        game.Step(1);
        Press(game, kAccept);
        Choose(game, "join");
    }
    // From the title to the LAN page, joined there by the address, and on to the party room.
    void JoinFromTheTitle() {
        Choose(game, "multiplayer");
        Choose(game, "LAN");
        JoinByTheAddress();
        ASSERT_TRUE(game.StepToRoom(6, 5));
    }
    // One Return in the set-up room, and the player it made, with no second press.
    void JoinByOneReturn() {
        using namespace tsl;
        game.KeyTap(kReturnKey);
        int frames = 0;
        StepUntil([&] { return static_cast<bool>(b::instance_exists(Mine())) || ++frames > kJoinFrameLimit; });
        ASSERT_TRUE(static_cast<bool>(b::instance_exists(Mine()))) << "one Return did not join";
    }
    // On foot to the nearest parked car and into it by one press of the door key.
    void Board() {
        using namespace tsl;
        int held = 0;
        auto hold = [&](int key) {
            if (key == held) return;
            if (held) game.KeyUp(held);
            if (key) game.KeyDown(key);
            held = key;
        };
        const bool atCar = harness::PeerFramesUntil([&] {
            tsl::Frame frame("test", nullptr, nullptr);
            Value me = Mine(), car = -4;
            if (b::instance_exists(me)) car = b::instance_nearest(at(me)[v::x], at(me)[v::y], o::obj_dummy_parent);
            hold(b::instance_exists(car) ? (Value(at(car)[v::x]) > Value(at(me)[v::x]) ? 'D' : 'A') : 0);
            Frame();
        }, [] { return b::instance_exists(Mine()) && b::instance_exists(Value(at(Mine())[v::dummy])); });
        hold(0);
        ASSERT_TRUE(atCar) << "never reached a parked car";
        game.KeyTap(kReturnKey);
        ASSERT_TRUE(StepUntil([] { return MineVar(v::playerstate) == Value(1); })) << "never got in";
    }
    // The car and its wheels moved together to x on the start platform's level, upright and at
    // rest.
    static void SetAt(double x) {
        using namespace tsl;
        tsl::Frame frame("test", nullptr, nullptr);
        Value car = Mine();
        const double dx = x - Value(at(car)[v::phy_position_x]).Real();
        const double dy = Value(o::obj_platform_start[v::y]).Real() - 90 - Value(at(car)[v::phy_position_y]).Real();
        at(car)[v::phy_rotation] = 0;
        for (const Value& part : {car, Value(at(car)[v::wheel]), Value(at(car)[v::wheel2])}) {
            if (!b::instance_exists(part)) continue;
            at(part)[v::phy_position_x] = Value(at(part)[v::phy_position_x]) + dx;
            at(part)[v::phy_position_y] = Value(at(part)[v::phy_position_y]) + dy;
            at(part)[v::phy_speed_x] = 0;
            at(part)[v::phy_speed_y] = 0;
            at(part)[v::phy_angular_velocity] = 0;
        }
    }
    // Onto the start platform, on this side of its middle.
    void SetOnThePlatform(double side) {
        using namespace tsl;
        SetAt(PlatformX() + side);
        ASSERT_TRUE(StepUntil([] { return MineVar(v::hitstart) == Value(1) || RoomNow() != Value(kSetUpRoom); }))
            << "the car never stood on the start platform";
    }
    // The rules preset "brief": two rounds, a race of `raceSeconds`, and a finish's points win the
    // match at once.
    static std::string BriefRules(int raceSeconds) {
        return "{\"name\": \"brief\", \"rounds\": 2, \"btime\": 10, \"rtime\": " + std::to_string(raceSeconds) +
               ", \"pts\": 100, \"deathstart\": 1, \"spointer\": -1, \"cpointer\": -1, \"autoinv\": 1, "
               "\"showinv\": -1, \"keepinv\": 1, \"maxbtime\": 400}";
    }
    // On the party page: the rules preset `preset` chosen under "Setup game", and "Done" back to the
    // party page.
    void ChooseRules(const char* preset) {
        using namespace tsl;
        Choose(game, "Setup game");
        ASSERT_TRUE(MenuShows(v::mr_setupgame));
        Select(game, 1);
        for (int k = 0; k < 12; ++k) {
            Value menu = MenuHost();
            Value names = game.Get(menu, v::loc_gameplaysettingsname);
            if (Value(names[game.Get(menu, v::selectedgameplaysetting)]) == Value(preset)) break;
            Press(game, kRightArrowKey);
        }
        Choose(game, "Done");
        ASSERT_TRUE(MenuShows(v::mr_party));
    }
    static constexpr int kSetUpRoom = 3;
    static constexpr int kReturnKey = 13;
    static constexpr int kRightArrowKey = 39;
    // Frames a join by one Return may take to come back from the host.
    static constexpr int kJoinFrameLimit = 90;

    std::unique_ptr<SaveArea> save;
    GameHarness game;
};

}  // namespace session_test
