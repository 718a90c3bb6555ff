// What the liquids tests share: the effects tests' empty room (speed 30, 0.0390625 m/px), seeded, with a
// floor of static boxes; cars set up as a joining player's; the physics world's particles read
// back; and a session hosted with one client linked whose transport keeps the calls sent.
#pragma once
#include <vector>

#include "effects_fixture.h"

namespace effects_test {

// One particle of the physics world, in pixels.
struct Particle {
    double x, y;
    int category;
    unsigned flags;
};

// A call packet the session sent: its body and its arguments.
struct SentCall {
    int body;
    std::vector<Value> args;
};

// Every call packet a session hosted by LiquidTest::Host sent, in order.
std::vector<SentCall>& Sent();

class LiquidTest : public EffectsTest {
public:
    static constexpr double kFloorTop = 1600;
    static std::vector<Particle> Particles();

protected:

    void SetUp() override;
    void TearDown() override;

    // A static box of w x h px centred on (x, y), that particles and cars rest on.
    Value Box(double x, double y, double w, double h);
    // Player 0's car at (x, y), set up as the join point sets one up.
    Value Car(double x, double y);
    // No gravity: what the test puts down stays where it is put.
    static void Weightless();
    static int Count();
    // The centre of a group as the liquids read it.
    static double CentreX(const Value& group);
    static double CentreY(const Value& group);
    // Steps until the instance's alarm `n` fires at the next step (at most `limit` steps): what the
    // test sets up then is what that alarm finds. False when it never came.
    bool StepToEve(const Value& id, int n = 0, int limit = 400);
    // Runs the instance's alarm `n` event now, as the alarm stage would.
    static void Perform(const Value& id, int n = 0);
    // Moves an instance by (dx, dy): its position, its body and, for a car, its wheels with it.
    static void Shift(const Value& id, double dx, double dy);
    // Moves an instance so that its mask covers (x, y), its middle at y and its edge on the side of
    // `awayX` a quarter of its width from x, or half way to awayX where that is nearer: a point at
    // awayX is not covered.
    static void Cover(const Value& id, double x, double y, double awayX);
    // The car moved so that its body (above its wheels) is at (x, y).
    static void BodyAt(const Value& car, double x, double y);
    // The car moved so that (x, y) lies in its first wheel, 8 px below the wheel's middle: below
    // the car's own mask.
    static void WheelAt(const Value& car, double x, double y);
    // The draw_sprite calls of one sprite that a recorder saw.
    static std::vector<RecordedCall> DrawsOf(const CallRecorder& calls, double sprite);
    // Moves the particles of a group by (dx, dy).
    static void MoveGroup(const Value& group, double dx, double dy);
    // Hosts a session with one client linked; player 0 is this machine's.
    void Host();
    static std::vector<SentCall> SentOf(int body);
};

}  // namespace effects_test
