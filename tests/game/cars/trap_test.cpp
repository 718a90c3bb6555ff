// Trap points: each trap-hit body pays the trap's builder through a pop-up, its message and the
// award sound, and counts in the builder's trap statistics; the spike also wrecks the car.
#include "damage_room.h"

namespace cars_test {
namespace {

class TrapBodies : public DamageRoom {
protected:
    void SetUp() override {
        DamageRoom::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(game.WaitForAudioGroups());
        ASSERT_EQ(Number(o::obj_action_text), 1);
    }

    static Value Popup() { return b::instance_find(o::obj_actionscore, 0); }
};

// One row a body: builder 1 is paid for a hit on player 0's car.
TEST_F(TrapBodies, EachBodyPaysItsBuilder) {
    struct Case {
        int32_t body;
        double pts;
        const char* message;
        bool wrecks;
    } cases[] = {
        {si::__lf_scr_car_damage_, 50, "got one!", true},
        {si::__lf_scr_car_damage_1, 10, "poof ha ha!", false},
        {si::__lf_scr_car_damage_2, 15, "something between my teeth", false},
        {si::__lf_scr_car_damage_3, 15, "i am so sorry", false},
        {si::__lf_scr_car_damage_4, 15, "fish slap!", false},
        {si::__lf_scr_car_damage_5, 50, "refreshing?", false},
        {si::__lf_scr_car_damage_6, 10, "got you on camera", false},
        {si::__lf_scr_car_damage_7, 5, "shocking...", false},
    };
    Value car = Car();
    Value text = b::instance_find(o::obj_action_text, 0);
    double trappts = 0, attacks = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        at(car)[v::criticalhp] = 100;
        TSL_WITH(o::obj_actionscore) { b::instance_destroy(Value(target::self[v::id]), false); }
        global[g::pointaction] = 0;
        at(text)[v::timerset] = 1;
        at(text)[v::pl] = 3;
        CallRecorder sound({"audio_play_sound"});
        s::rpc_call(0, 1, c.body);

        trappts += c.pts;
        attacks += 1;
        EXPECT_EQ(Value(global[g::trappts][1]).Real(), trappts);
        EXPECT_EQ(Value(global[g::trapattacks][1]).Real(), attacks);
        EXPECT_EQ(Value(global[g::points][1]).Real(), 0) << "paid when the pop-up lands, not at once";
        EXPECT_EQ(std::string(Value(global[g::actiontxt]).Text()), c.message);
        EXPECT_EQ(Value(global[g::pointaction]).Real(), 1);
        EXPECT_EQ(Real(text, v::pl), 1);
        EXPECT_EQ(Real(text, v::timerset), 0);
        ASSERT_EQ(Number(o::obj_actionscore), 1);
        EXPECT_EQ(Real(Popup(), v::pts), c.pts);
        EXPECT_EQ(Real(Popup(), v::pl), 1);
        // At the car, in GUI units: the view is at the origin and the GUI the view's size.
        Value camera = global[g::view_camera][0];
        EXPECT_EQ(Real(Popup(), v::x), Real(car, v::x) - b::camera_get_view_x(camera).Real());
        std::vector<double> played;
        for (const auto& call : sound.Of("audio_play_sound")) {
            played.push_back(call.Arg(0));
            EXPECT_EQ(call.Arg(1), 1);
            EXPECT_EQ(call.Arg(2), 0);
        }
        const std::vector<double> expected = c.wrecks ? std::vector<double>{157, 288} : std::vector<double>{157};
        EXPECT_EQ(played, expected);
        EXPECT_EQ(Real(car, v::criticalhp), c.wrecks ? 0 : 100);
    }
}

// The builder's points grow only when the pop-up lands, capped at 9999; the trap statistics at once.
TEST_F(TrapBodies, BuilderPaidWhenThePopupLands) {
    Value car = Car();
    global[g::points][1] = 9990;
    s::rpc_call(0, 1, si::__lf_scr_car_damage_5);
    EXPECT_EQ(Value(global[g::trappts][1]).Real(), 50);
    EXPECT_EQ(Value(global[g::points][1]).Real(), 9990);
    ASSERT_EQ(Number(o::obj_actionscore), 1);
    for (int step = 0; step < 30 && Number(o::obj_actionscore) > 0; ++step) game.Step(1);
    EXPECT_EQ(Number(o::obj_actionscore), 0);
    EXPECT_EQ(Value(global[g::points][1]).Real(), 9999);
    EXPECT_EQ(Value(global[g::trappts][1]).Real(), 50);
    EXPECT_EQ(Real(car, v::criticalhp), 100);
}

// The pop-up starts at the car in GUI units: a view twice the GUI's width halves the offsets.
TEST_F(TrapBodies, PopupAtTheCarInGuiUnits) {
    Value car = Car();
    global[g::ratio] = 2;
    s::rpc_call(0, 1, si::__lf_scr_car_damage_6);
    ASSERT_EQ(Number(o::obj_actionscore), 1);
    Value camera = global[g::view_camera][0];
    EXPECT_EQ(Real(Popup(), v::x), (Real(car, v::x) - b::camera_get_view_x(camera).Real()) / 2);
    EXPECT_EQ(Real(Popup(), v::y), (Real(car, v::y) - b::camera_get_view_y(camera).Real()) / 2);
}

// A trap of the level itself, or a builder that is no player, credits nobody; the spike still
// wrecks the car.
TEST_F(TrapBodies, BuilderThatIsNoPlayerCreditsNobody) {
    struct Case {
        int32_t body;
        double builder;
        double criticalhp;
    } cases[] = {
        {si::__lf_scr_car_damage_, -4, 0},  {si::__lf_scr_car_damage_, 4, 0},
        {si::__lf_scr_car_damage_, 1.5, 0}, {si::__lf_scr_car_damage_5, -4, 100},
        {si::__lf_scr_car_damage_5, 4, 100}, {si::__lf_scr_car_damage_3, 1e9, 100},
    };
    Value car = Car();
    for (const Case& c : cases) {
        at(car)[v::criticalhp] = 100;
        global[g::actiontxt] = "";
        CallRecorder sound({"audio_play_sound"});
        s::rpc_call(0, c.builder, c.body);
        EXPECT_EQ(Real(car, v::criticalhp), c.criticalhp) << c.builder;
        EXPECT_TRUE(sound.calls.empty()) << c.builder;
        EXPECT_EQ(Number(o::obj_actionscore), 0) << c.builder;
        EXPECT_EQ(std::string(Value(global[g::actiontxt]).Text()), "") << c.builder;
        for (int n = 0; n < 4; ++n) {
            EXPECT_EQ(Value(global[g::trappts][n]).Real(), 0) << c.builder;
            EXPECT_EQ(Value(global[g::trapattacks][n]).Real(), 0) << c.builder;
        }
    }
    EXPECT_EQ(Value(global[g::trappts]).Length(), 4) << "no slot made for a builder that is no player";
}

// Online, a call from a peer that does not own the hit player changes nothing; one from its owner
// pays as offline.
TEST_F(TrapBodies, OnlyTheOwnersCallCounts) {
    Value car = Car();
    global[g::g_rpc_net_is_active] = 1;
    global[g::playeruid][0] = 7;
    global[g::g_rpc_sender] = 8;
    s::__lf_scr_car_damage_5(0, 2);
    s::__lf_scr_car_damage_(0, 2);
    EXPECT_EQ(Value(global[g::trappts][2]).Real(), 0);
    EXPECT_EQ(Number(o::obj_actionscore), 0);
    EXPECT_EQ(Real(car, v::criticalhp), 100);
    global[g::g_rpc_sender] = 7;
    s::__lf_scr_car_damage_5(0, 2);
    EXPECT_EQ(Value(global[g::trappts][2]).Real(), 50);
    global[g::g_rpc_net_is_active] = 0;
}

// Received calls with too few arguments or the wrong kinds change nothing and say so once.
TEST_F(TrapBodies, MisfitCallsIgnored) {
    Value car = Car();
    std::string log = Console([&] {
        s::__lf_scr_car_damage_(0);
        s::__lf_scr_car_damage_("0", 1);
        s::__lf_scr_car_damage_4(0, "1");
        s::__lf_scr_car_damage_7();
    });
    EXPECT_EQ(Count(log, "[RPC:Warn] "), 4) << log;
    EXPECT_EQ(Real(car, v::criticalhp), 100);
    EXPECT_EQ(Number(o::obj_actionscore), 0);
}

}  // namespace
}  // namespace cars_test
