// The piggy bank broken by a car: the pieces it bursts into, the points its breaker gets, and each
// piece's clatter, its rest and its puff.
#include <map>
#include <vector>

#include "collectibles_room.h"

namespace tutorials_test {
namespace {

constexpr int kPiggyPieceSound = 215;

class PiggyBank : public CollectiblesRoom {
protected:
    // A piece's step run alone, as the frame's step stage runs it.
    static void PieceStep(const Value& piece) { Perform(piece, k::ev_step, k::ev_step_normal); }
    static std::vector<double> Pitches(const CallRecorder& calls) {
        std::vector<double> out;
        for (const RecordedCall& c : calls.Of("audio_sound_pitch")) out.push_back(c.Arg(1));
        return out;
    }
    static int Clatters(const CallRecorder& calls) { return Plays(calls, 60) + Plays(calls, 61); }
    static void ClearPieces() {
        for (ObjectId piece : {o::obj_piggybank_part, o::obj_piggybank_part1, o::obj_piggybank_part2,
                               o::obj_piggybank_part3})
            TSL_WITH(piece) { b::instance_destroy(Value(target::self[v::id]), false); }
    }
};

// 200 seeded breaks: one each of the first three pieces and 0 to 4 of the fourth, each number
// about as often as the others, every piece with its one sound.
TEST_F(PiggyBank, EachBreakMakesThreeToSevenPieces) {
    std::map<int, int> extra;
    for (int k = 0; k < 200; ++k) {
        Place(o::obj_piggy_bank, 2000, 600);
        CallRecorder calls({"audio_play_sound"});
        s::rpc_call(2000, 600, 1, si::__lf_obj_piggy_bank_step_);
        ASSERT_EQ(Count(o::obj_piggy_bank), 0);
        for (ObjectId piece : {o::obj_piggybank_part, o::obj_piggybank_part1, o::obj_piggybank_part2})
            ASSERT_EQ(Count(piece), 1) << "break " << k;
        const int last = Count(o::obj_piggybank_part3);
        ASSERT_GE(last, 0);
        ASSERT_LE(last, 4);
        ++extra[last];
        EXPECT_EQ(Plays(calls, kPiggyPieceSound), 3 + last) << "break " << k;
        ClearPieces();
    }
    for (int n = 0; n <= 4; ++n) {
        EXPECT_GE(extra[n], 20) << n << " of the fourth piece";
        EXPECT_LE(extra[n], 60) << n << " of the fourth piece";
    }
}

// A car driven into the bank breaks it with the two calls in their order, and its player gets 400
// points with "Amazing!".
TEST_F(PiggyBank, TheBreakerIsPaid) {
    Place(o::obj_piggy_bank, 1500);
    Car(1, 1500);
    global[g::points][1] = 0;
    Frames(1);
    EXPECT_EQ(Count(o::obj_piggy_bank), 0);
    EXPECT_GE(Count(o::obj_piggybank_part), 1);
    std::vector<players_test::SentCall> bank;
    for (const players_test::SentCall& c : sends->calls)
        if (c.body == si::__lf_obj_piggy_bank_step_ || c.body == si::__lf_obj_piggy_bank_step_1) bank.push_back(c);
    ASSERT_EQ(bank.size(), 2u);
    EXPECT_EQ(bank[0].body, si::__lf_obj_piggy_bank_step_);
    EXPECT_EQ(bank[0].args, (std::vector<Value>{1500, kOnTheFloor, 1}));
    EXPECT_EQ(bank[1].body, si::__lf_obj_piggy_bank_step_1);
    EXPECT_EQ(bank[1].args, (std::vector<Value>{1, 400}));
    EXPECT_EQ(Value(global[g::points][1]), Value(400));
    EXPECT_EQ(global[g::actiontxt], Value("Amazing!"));
    // The pieces fly apart and clatter against the floor and the car.
    CallRecorder calls({"audio_play_sound"});
    Frames(90);
    EXPECT_GE(Plays(calls, 60) + Plays(calls, 61), 1);
}

// With nothing still sounding, a piece that bumps a part fast enough clatters at pitch 1, 1.2, 1.4
// and 1.6, then goes at its next step with 6 sparks and a puff of smoke; a piece at rest on a part
// stays silent; a car sounds a piece once a contact, until the piece has left every contact.
TEST_F(PiggyBank, PiecesClatterAndGo) {
    auto silent = [](const std::vector<Value>&) { return Value(0); };
    CallRecorder calls({"audio_play_sound", "audio_sound_pitch", "audio_is_playing", "part_particles_create"},
                       {{"audio_is_playing", silent}});
    Value piece = Place(o::obj_piggybank_part, 3000, 400);
    Place(o::obj_platform_6x1, 3000, 400);
    at(piece)[v::phy_speed_x] = 5;
    at(piece)[v::phy_speed_y] = 0;
    calls.Clear();
    for (int k = 0; k < 4; ++k) PieceStep(piece);
    EXPECT_EQ(Clatters(calls), 4);
    const std::vector<double> pitches = Pitches(calls);
    ASSERT_EQ(pitches.size(), 4u);
    const double expected[] = {1, 1.2, 1.4, 1.6};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(pitches[k], expected[k], 1e-9) << k;
    EXPECT_EQ(at(piece)[v::soundcount], Value(4));
    EXPECT_EQ(at(piece)[v::pitch], Value(1));
    ASSERT_TRUE(Exists(piece));
    calls.Clear();
    PieceStep(piece);
    EXPECT_FALSE(Exists(piece));
    EXPECT_EQ(Clatters(calls), 0);
    std::vector<RecordedCall> puff = calls.Of("part_particles_create");
    ASSERT_EQ(puff.size(), 2u);
    EXPECT_EQ(puff[0].Arg(3), Value(global[g::esparkpixl]).Real());
    EXPECT_EQ(puff[0].Arg(4), 6);
    EXPECT_EQ(puff[1].Arg(3), Value(global[g::smoke]).Real());
    EXPECT_EQ(puff[1].Arg(4), 1);

    Value resting = Place(o::obj_piggybank_part1, 3000, 400);
    at(resting)[v::phy_speed_x] = 0;
    at(resting)[v::phy_speed_y] = 0;
    calls.Clear();
    for (int k = 0; k < 5; ++k) PieceStep(resting);
    EXPECT_EQ(Clatters(calls), 0);
    EXPECT_EQ(at(resting)[v::col], Value(1)) << "touching, too slow to sound";
    EXPECT_TRUE(Exists(resting));

    Value car = Car(0, 1000);
    Value bumped = Place(o::obj_piggybank_part2, 1000, Value(at(car)[v::y]).Real());
    at(bumped)[v::phy_speed_x] = 5;
    calls.Clear();
    PieceStep(bumped);
    PieceStep(bumped);
    EXPECT_EQ(Clatters(calls), 1) << "once for the contact";
    CallBuiltin("instance_deactivate_object", car);
    PieceStep(bumped);
    EXPECT_EQ(at(bumped)[v::col], Value(0)) << "out of every contact";
    CallBuiltin("instance_activate_object", car);
    PieceStep(bumped);
    EXPECT_EQ(Clatters(calls), 2) << "a new contact sounds again";
}

}  // namespace
}  // namespace tutorials_test
