// The course's pieces: what they make around themselves and what a piece below the room makes
// not, the start marker and the level mask, the start's wait for a finish, the light boxes, the
// checkpoint parts' rebuild and look, and the start platform of the party rooms.
#include "course_room.h"

#include "harness/builtin_spy.h"
#include "harness/call_recorder.h"

namespace course_test {
namespace {

// Records the coloured rectangles drawn (the light boxes).
class BoxSpy {
public:
    struct Box {
        double x1, x2, colour;
    };
    BoxSpy() {
        Self() = this;
        original_ = TakeOverBuiltin("draw_rectangle_colour", &Draw);
    }
    ~BoxSpy() {
        Function_TakeOver("draw_rectangle_colour", original_);
        Self() = nullptr;
    }
    std::vector<Box> boxes;

private:
    static BoxSpy*& Self() {
        static BoxSpy* spy = nullptr;
        return spy;
    }
    static void Draw(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
        if (argc >= 5) Self()->boxes.push_back({Value(args[0]).Real(), Value(args[2]).Real(), Value(args[4]).Real()});
        Self()->original_(result, self, other, argc, args);
    }
    BuiltinFunction original_ = nullptr;
};

class Platforms : public CourseRoom {};

TEST_F(Platforms, APieceBelowTheRoomMakesNothing) {
    struct Case {
        const char* name;
        ObjectId object;
        int number;   // its entry of `checkpoint`; -1 none
    };
    const Case cases[] = {
        {"start position", o::obj_platform_startpos, 0}, {"finish", o::obj_platform_finish, -1},
        {"checkpoint 1", o::obj_checkpoint_1, 1},         {"checkpoint 2", o::obj_checkpoint_2, 2},
        {"checkpoint 3", o::obj_checkpoint_3, 3},         {"checkpoint 4", o::obj_checkpoint_4, 4},
    };
    FreshRoom();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 5; ++i) global[g::checkpoint][i] = -4;
        for (ObjectId gone : {o::obj_cp_bg, o::obj_start_mask, o::obj_cp_mask, o::obj_start1, o::obj_startfunnel})
            TSL_WITH(gone) { b::instance_destroy(); }

        Value low = Make(c.object, 1000, 2161);
        EXPECT_FALSE(Exists(low));
        for (ObjectId none : {o::obj_cp_bg, o::obj_start_mask, o::obj_cp_mask, o::obj_start1, o::obj_startfunnel})
            EXPECT_EQ(Count(none), Value(0));
        if (c.number >= 0) {
            EXPECT_EQ(global[g::checkpoint][c.number], Value(-4));
        }

        Value edge = Make(c.object, 1000, 2160);
        ASSERT_TRUE(Exists(edge));
        EXPECT_EQ(Count(o::obj_cp_bg), Value(1));
        if (c.number >= 0) {
            EXPECT_EQ(global[g::checkpoint][c.number], edge);
        }
        EXPECT_EQ(Var(edge, v::position), Value(c.number >= 0 ? c.number : 100));
        // Deleting the piece takes its sign and mask; the start position also its funnel.
        b::instance_destroy(edge);
        EXPECT_EQ(Count(o::obj_cp_bg), Value(0));
        EXPECT_EQ(Count(o::obj_cp_mask) + Count(o::obj_start_mask), Value(0));
        EXPECT_EQ(Count(o::obj_startfunnel), Value(0));
    }
}

// The funnel lives only for a joint start: there the platform replaces an older one and tells the
// new one its platform; in any other mode the older funnel and the platform's own are both gone.
TEST_F(Platforms, TheStartPositionPlacesOneStartMarkerAndItsSigns) {
    for (const char* mode : {"alltogether", "farfaraway"}) {
        SCOPED_TRACE(mode);
        bool joint = std::string(mode) == "alltogether";
        FreshRoom(mode);
        Make(o::obj_start1, 100, 100, "control");
        Make(o::obj_start1, 300, 100, "control");
        Value old = Make(o::obj_startfunnel, 50, 50);
        EXPECT_EQ(Exists(old), joint);
        Value start = Make(o::obj_platform_startpos, 800, 1000);
        EXPECT_EQ(Count(o::obj_start1), Value(1));
        EXPECT_EQ(o::obj_start1[v::x], Value(800));
        EXPECT_EQ(o::obj_start1[v::y], Value(928));
        EXPECT_FALSE(Exists(old));
        Value funnel = Var(start, v::myfunnel);
        if (joint) {
            ASSERT_TRUE(Exists(funnel));
            EXPECT_EQ(Var(funnel, v::x), Value(800));
            EXPECT_EQ(Var(funnel, v::y), Value(520));
            EXPECT_EQ(Var(funnel, v::mystart), Var(start, v::id)) << "a replacing funnel is told its platform";
        } else {
            EXPECT_FALSE(Exists(funnel));
            EXPECT_EQ(Count(o::obj_startfunnel), Value(0));
        }
        EXPECT_EQ(Var(Var(start, v::bg), v::sprite_index), Value(228));
        EXPECT_EQ(global[g::checkpoint][0], start);
        b::instance_destroy(start);
    }

    Value finish = Make(o::obj_platform_finish, 3000, 1000);
    EXPECT_EQ(Var(Var(finish, v::bg), v::sprite_index), Value(229));
    Value third = Make(o::obj_checkpoint_3, 2000, 1000);
    EXPECT_EQ(Var(Var(third, v::bg), v::y), Value(880));
    EXPECT_EQ(Var(Var(third, v::bg), v::sprite_index), Value(223));
    EXPECT_EQ(Var(third, v::part), Value(4));
}

TEST_F(Platforms, TheStartMaskIsACheckpointMaskOnlyInTheCampaign) {
    for (const char* mode : {"farfaraway", "alltogether", "hotseat", "sp_campaign"}) {
        FreshRoom(mode);
        Value start = Make(o::obj_platform_startpos, 800, 1000);
        bool campaign = std::string(mode) == "sp_campaign";
        EXPECT_EQ(Var(Var(start, v::mymask), v::object_index),
                  Value(campaign ? o::obj_cp_mask.index : o::obj_start_mask.index))
            << mode;
        b::instance_destroy(start);
    }
    global[g::gamemode] = "farfaraway";   // the campaign's game end would save a campaign
}

TEST_F(Platforms, WithoutAFinishTheStartPollsEveryFiveFrames) {
    FreshRoom();
    global[g::checkpoint_r][0] = -1;
    Value start = Make(o::obj_platform_startpos, 800, 1000);
    EXPECT_EQ(at(start)[v::alarm][0], Value(3));
    game.Step(3);
    EXPECT_EQ(at(start)[v::alarm][0], Value(5));
    game.Step(5);
    EXPECT_EQ(at(start)[v::alarm][0], Value(5));
    EXPECT_EQ(global[g::checkpoint_r][0], Value(-1));
    EXPECT_EQ(Var(start, v::r), Value(1));
    Make(o::obj_platform_finish, 200, 1000);
    game.Step(5);
    EXPECT_LE(Value(at(start)[v::alarm][0]).Real(), 0) << "not re-armed once the work is done";
    EXPECT_EQ(Var(start, v::r), Value(-1));
}

TEST_F(Platforms, TheStartLightsItsPlayersInListOrderMirroredByTheDirection) {
    global[g::playercount] = 0;
    for (int i = 0; i < 4; ++i) {
        Join(i, 200 + 100 * i, 900);
        global[g::playercolour][i] = 1000 + i;
        global[g::mycheckpoint][i] = i % 2 == 0 ? 0 : 1;
        global[g::cp_position][i] = 9;
    }
    FreshRoom();
    Value start = Make(o::obj_platform_startpos, 800, 1000);
    Make(o::obj_platform_finish, 3000, 1000);
    Value cp = Make(o::obj_checkpoint_1, 1800, 1000);
    global[g::checkpointcount] = 1;
    game.Step(16);
    EXPECT_EQ(Entries(Var(start, v::lightlist)), (std::vector<double>{1000, 1002}));
    EXPECT_EQ(Entries(Var(start, v::positionlist)), (std::vector<double>{0, 2}));
    EXPECT_EQ(Var(start, v::curlight), Value(2));
    EXPECT_EQ(Entries(Var(cp, v::positionlist)), (std::vector<double>{1, 3}));
    EXPECT_EQ(Var(cp, v::curlight), Value(2));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(global[g::cp_position][i], Value(i)) << i;

    for (double r : {1.0, -1.0}) {
        at(start)[v::r] = r;
        BoxSpy spy;
        Perform(start, 8, 0);
        ASSERT_EQ(spy.boxes.size(), 4u);
        // Drawn box 3 first, box 0 last.
        const BoxSpy::Box& box0 = spy.boxes[3];
        EXPECT_EQ(box0.x1, r > 0 ? 872 : 632) << r;
        EXPECT_EQ(box0.x2, r > 0 ? 968 : 728) << r;
        EXPECT_EQ(box0.colour, 1000) << r;
        EXPECT_EQ(spy.boxes[2].colour, 1002) << r;
        EXPECT_EQ(spy.boxes[1].colour, kWhite) << r;
        EXPECT_EQ(spy.boxes[0].colour, kWhite) << r;
    }
}

TEST_F(Platforms, CheckpointsTwoToFourTakeTheCommonLookOnceAPlayerExists) {
    FreshRoom();
    global[g::playercount] = 0;
    Value one = Make(o::obj_checkpoint_1, 1000, 1000);
    Value two = Make(o::obj_checkpoint_2, 2000, 1000);
    Value before = Var(two, v::sprite_index);
    game.Step(1);
    EXPECT_EQ(Var(two, v::sprite_index), before);
    Join(0, 300, 900);
    game.Step(1);
    EXPECT_EQ(Var(two, v::sprite_index), Value(227));
    EXPECT_EQ(Var(one, v::sprite_index), before);
}

TEST_F(Platforms, TheStartPlatformStartsTheMatchOnceEveryCarHasStoodOnIt) {
    global[g::playercount] = 0;
    for (int i = 0; i < 4; ++i) Join(i, 300 + 200 * i, 900);
    Value platform = Make(o::obj_platform_start, 1000, 1000);
    EXPECT_EQ(Var(Var(platform, v::bg), v::sprite_index), Value(228));
    at(Control())[v::loading] = 0;
    at(platform)[v::count] = 3;
    game.Step(2);
    EXPECT_EQ(at(platform)[v::alarm][0], Value(-1));
    EXPECT_EQ(Var(Control(), v::loading), Value(0));

    // Every car counted, but one player not in a car (a helicopter here).
    at(platform)[v::count] = 4;
    Value walker = global[g::player][2];
    TSL_WITH(walker) { s::scr_init_player(global[g::playerpad][2], 2, 2); }
    game.Step(2);
    EXPECT_EQ(at(platform)[v::alarm][0], Value(-1));
    EXPECT_EQ(Var(Control(), v::loading), Value(0));

    global[g::gameroom] = 7;
    // The room change itself is the runtime's (the game room's own start needs the whole game);
    // here what is asked for, and when, counts.
    CallRecorder calls({"audio_play_sound", "room_goto"},
                       {{"room_goto", [](const std::vector<Value>&) { return Value(0); }}});
    auto rooms = [&] {
        std::vector<double> out;
        for (const RecordedCall& c : calls.Of("room_goto")) out.push_back(c.Arg(0));
        return out;
    };
    // The match-start sound, among those of the driver getting out.
    auto sounds = [&] {
        std::vector<double> out;
        for (const RecordedCall& c : calls.Of("audio_play_sound"))
            if (c.Arg(0) == 146) out.push_back(c.Arg(0));
        return out;
    };
    TSL_WITH(walker) { s::scr_init_player(global[g::playerpad][2], 1, 2); }
    game.Step(1);
    EXPECT_EQ(Var(Control(), v::loading), Value(1));
    EXPECT_EQ(at(platform)[v::alarm][0], Value(3));

    // Whatever the cars do next: one drives off in the tenth of a second, another follows, and a
    // driver gets out. The match starts a tenth of a second (three steps) after they all stood
    // there, with the game room, and the loading screen stays up meanwhile.
    at(platform)[v::count] = 3;
    game.Step(1);
    at(platform)[v::count] = 1;
    TSL_WITH(walker) { s::scr_init_player(global[g::playerpad][2], 0, 2); }
    game.Step(1);
    EXPECT_EQ(Var(Control(), v::loading), Value(1));
    EXPECT_TRUE(sends->Of(735).empty());
    EXPECT_TRUE(rooms().empty());
    game.Step(1);
    auto sent = sends->Of(735);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].args.size(), 1u);
    EXPECT_EQ(sent[0].args[0], Value(7));
    EXPECT_EQ(Value(global[g::gameroom]), Value(7));
    EXPECT_EQ(rooms(), (std::vector<double>{7}));
    EXPECT_EQ(sounds(), (std::vector<double>{146}));
}

// A client in a session never starts the match itself: a view of every car on its platform asks
// the server once, and the loading screen stays up for the server's start whatever the cars do.
TEST_F(Platforms, AClientsPlatformAsksTheServerOnce) {
    global[g::playercount] = 0;
    for (int i = 0; i < 2; ++i) Join(i, 300 + 200 * i, 900);
    Value platform = Make(o::obj_platform_start, 1000, 1000);
    at(Control())[v::loading] = 0;
    global[g::partysetup_room][0] = 7;
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_net_is_server] = 0;
    global[g::start_asked_at] = -1;
    at(platform)[v::count] = 2;
    game.Step(1);
    const Value asked = global[g::start_asked_at];
    EXPECT_GE(asked.Real(), 0) << "asked as every car stood there";
    at(platform)[v::count] = 0;
    game.Step(6);
    global[g::g_rpc_net_is_active] = 0;
    global[g::g_rpc_net_is_server] = 1;
    EXPECT_EQ(Value(global[g::start_asked_at]), asked) << "once";
    EXPECT_EQ(Var(Control(), v::loading), Value(1));
    EXPECT_EQ(at(platform)[v::alarm][0], Value(-1));
    EXPECT_TRUE(sends->Of(735).empty());
}

// The players present are counted, whatever slots they hold and whatever the player count says:
// two players in slots 1 and 3 (slot 0 freed by a pulled pad, say), with a count of four left from
// the menus or the count of two the join point keeps for them, start the match once their two cars
// have stood on the platform, not before.
TEST_F(Platforms, TheStartPlatformWaitsForThePlayersPresentAlone) {
    global[g::playercount] = 0;
    Join(1, 300, 900);
    Join(3, 700, 900);
    global[g::gameroom] = 7;
    // The room change itself is the runtime's; here what is asked for counts.
    CallRecorder calls({"room_goto"}, {{"room_goto", [](const std::vector<Value>&) { return Value(0); }}});
    for (int count : {4, 2}) {
        SCOPED_TRACE("player count " + std::to_string(count) + ", players in slots 1 and 3");
        global[g::playercount] = count;
        Value platform = Make(o::obj_platform_start, 1000, 1000);
        at(Control())[v::loading] = 0;
        sends->calls.clear();
        at(platform)[v::count] = 1;
        game.Step(2);
        EXPECT_EQ(at(platform)[v::alarm][0], Value(-1)) << "one car of two";
        EXPECT_EQ(Var(Control(), v::loading), Value(0)) << "one car of two";
        at(platform)[v::count] = 2;
        game.Step(1);
        EXPECT_EQ(Var(Control(), v::loading), Value(1)) << "both cars on the platform";
        EXPECT_EQ(at(platform)[v::alarm][0], Value(3)) << "both cars on the platform";
        // The car that drives on off the platform no longer holds the start back.
        at(platform)[v::count] = 1;
        game.Step(4);
        EXPECT_EQ(sends->Of(735).size(), 1u) << "the match starts";
        b::instance_destroy(platform);
        game.Step(1);
    }
}

// Wheels and hulls meet the course's pieces (and their parent's children) instead of falling
// through them; nothing under them but the piece.
TEST_F(Platforms, CarsRestOnTheCoursePieces) {
    FreshRoom();
    global[g::playercount] = 0;
    struct Case {
        const char* name;
        ObjectId piece;
    };
    const Case cases[] = {
        {"start position", o::obj_platform_startpos}, {"finish", o::obj_platform_finish},
        {"checkpoint", o::obj_checkpoint_2},          {"party start", o::obj_platform_start},
    };
    int slot = 0;
    for (const Case& c : cases) {
        double x = 600 + 800 * slot;
        Make(c.piece, x, 600);
        Join(slot, x, 450);
        ++slot;
    }
    game.Step(60);
    // The face's top is at 552; free fall would have taken the cars some 400 pixels lower.
    for (int i = 0; i < 4; ++i) {
        Value car = global[g::player][i];
        EXPECT_LT(Var(car, v::y).Real(), 552) << cases[i].name;
        EXPECT_GT(Var(car, v::y).Real(), 450) << cases[i].name;
        for (VarId wheel : {v::wheel, v::wheel2}) EXPECT_LT(Var(Var(car, wheel), v::y).Real(), 552) << cases[i].name;
    }
}

}  // namespace
}  // namespace course_test

namespace course_test {
namespace {

class PlatformEdges : public CourseRoom {};

// A sign or mask already gone by other means is skipped when its piece goes.
TEST_F(PlatformEdges, APieceWhoseSignIsGoneStillLeavesCleanly) {
    FreshRoom();
    for (ObjectId piece : {o::obj_platform_finish, o::obj_platform_startpos, o::obj_checkpoint_1}) {
        Value id = Make(piece, 1000, 1000);
        Value mask = Var(id, v::mymask);
        b::instance_destroy(Var(id, v::bg));
        b::instance_destroy(id);
        EXPECT_FALSE(Exists(id));
        b::instance_destroy(mask);
    }
    Value finish = Make(o::obj_platform_finish, 1000, 1000);
    b::instance_destroy(Var(finish, v::mymask));
    b::instance_destroy(finish);
    EXPECT_EQ(Count(o::obj_cp_bg), Value(0));
}

// In the level editor outside test play the start waits without polling and keeps its direction.
TEST_F(PlatformEdges, TheEditorKeepsTheStartAsleepOutsideTestPlay) {
    FreshRoom();
    global[g::leveledit] = 1;
    global[g::checkpoint_r][0] = 1;
    Value start = Make(o::obj_platform_startpos, 2000, 1000);
    Make(o::obj_platform_finish, 500, 1000);
    at(start)[v::alarm][0] = -1;
    Perform(start, 2, 0);   // the room itself is not stepped: the editor's own objects are absent
    global[g::leveledit] = 0;
    EXPECT_EQ(Value(at(start)[v::alarm][0]), Value(-1));
    EXPECT_EQ(Var(start, v::r), Value(1));
    EXPECT_EQ(global[g::checkpoint_r][0], Value(1));
    // Out of the editor the same alarm takes the course's direction.
    Perform(start, 2, 0);
    EXPECT_EQ(Var(start, v::r), Value(-1));
}

}  // namespace
}  // namespace course_test
