// The tank battle's clock and the match's bounds: the controller's `turntime` runs down once a
// second from the battle time the rules give, whatever the tanks hold, so every battle ends in
// that time: on a kill, or at 0 on the health left (the tank with the most wins the round, a
// draw only when the best are level). A match ends at a player's fifth win or when its ninth
// battle is over, whichever comes first, so a run of draws ends too.
#pragma once
#include "game_code.h"

namespace tank {

// Battles in a match at most: five wins are a majority of nine.
inline constexpr int kMostBattles = 9;
inline constexpr int kWinsToEndMatch = 5;

// Whether the controller's turn clock ticks in a tank battle: the battle in its arena, no outcome
// of the round decided and no victory celebrated.
bool BattleClockRuns();

// The battle's length in seconds: the rules' race time, or a minute when it holds no positive
// number, and never more than the rules page offers.
tsl::Value BattleSeconds();

// The battle's time left after one more second with `left` seconds left.
tsl::Value BattleTimeAfterASecond(const tsl::Value& left);

// The living tank with the most health left, or -1 when none leads alone.
int LeaderOnHealth();

// Whether the battle now being fought is the match's last.
bool LastBattle();

// Player `shooter`'s shot or blast hurt `tank`: a kill, should the tank be lost, is that player's.
void HurtBy(const tsl::Value& tank, const tsl::Value& shooter);

// Player `n`'s tank is lost in a battle (wrecked by a shot or a blast, burnt, fallen off the arena,
// drowned): one tank lost for the player, and one kill for the other player who hurt it last. A
// tank is counted once however many ways it goes; a warm-up in the party room counts nothing.
void CountLoss(const tsl::Value& tank, const tsl::Value& n);

}  // namespace tank
