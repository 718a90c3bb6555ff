// What the turn-based tests share: the round room with a course (the start position at x 600,
// checkpoints 1 and 2 at 1500 and 2400, the finish at 3300, all at y 1000), players joined on
// the keyboard as cars, and the match room elsewhere, so that the controller's step leaves the
// round logic to the scripts a test runs.
#pragma once
#include "round_room.h"

namespace rounds_test {

constexpr double kCourseY = 1000;
constexpr double kCheckpointX[] = {600, 1500, 2400};
constexpr int kNoDevice = 70;

class TurnRoom : public RoundRoom {
protected:
    void SetUp() override {
        RoundRoom::SetUp();
        if (HasFatalFailure()) return;
        global[g::gamemode] = "farfaraway";
        global[g::tankgame] = 0;
        global[g::freeride] = 0;
        global[g::pause] = 0;
        global[g::gameend] = 0;
        global[g::gameroom] = 9;
        global[g::current_gameround] = 0;
        global[g::gamerounds] = 3;
        global[g::death_restart] = -1;
        global[g::checkpointcount] = 0;
        global[g::leveledit] = 0;
        global[g::startinitialized] = 0;
        global[g::playercount] = 0;
        for (int i = 0; i < 4; ++i) {
            global[g::playerpad][i] = kNoDevice;
            global[g::player][i] = -4;
            global[g::finished][i] = 0;
            global[g::death][i] = 0;
            global[g::mycheckpoint][i] = 0;
            global[g::temptime][i] = 0;
            global[g::checkpointtime][i] = 0;
            global[g::finishtime][i] = 0;
            global[g::playerround][i] = 0;
            global[g::racestart][i] = 0;
            global[g::playercolour][i] = 100 + i;
        }
        for (int n : {0, 1, 2}) SetAlarm(n, -1);
        at(Control())[v::raceturn] = 0;
        at(Control())[v::timeset] = 0;
        at(Control())[v::drawvote] = 0;
        at(Control())[v::buildvote] = 0;
        at(Control())[v::retryvote] = 0;
        for (int i = 0; i < 4; ++i) at(Control())[v::vote][i] = 0;
    }

    // The course, its lights built; then `players` players on the keyboard, in cars at the start.
    void Course(int players) {
        points[0] = b::instance_create_layer(kCheckpointX[0], kCourseY, "instances", o::obj_platform_startpos);
        points[1] = b::instance_create_layer(kCheckpointX[1], kCourseY, "instances", o::obj_checkpoint_1);
        points[2] = b::instance_create_layer(kCheckpointX[2], kCourseY, "instances", o::obj_checkpoint_2);
        b::instance_create_layer(3300, kCourseY, "instances", o::obj_platform_finish);
        global[g::checkpointcount] = 2;
        for (int i = 0; i < players; ++i) Join(i, 300 + 100 * i, 900);
        game.Step(16);
        AsControl([] { s::scr_startpos_init(); });
    }

    static Value Player(int i) { return global[g::player][i]; }
    static Value Start1(VarId var) { return o::obj_start1[var]; }

    // The host picks the next racer, as alarm 1 has it do.
    static void StartTurn() {
        AsControl([] { s::scr_ffa_start_raceround(); });
    }
    // The racer gives the start signal.
    static void Go() { s::__lf_scr_check_player_ready_(at(Control())[v::ffa_pl]); }
    static void WatchTurn() {
        AsControl([] { s::scr_switch_rounds_and_turns_ffa_race(); });
    }
    static void EndTurn() {
        AsControl([] { s::scr_switch_rounds_and_turns_ffa_race_end(); });
    }

    Value points[3];
};

}  // namespace rounds_test
