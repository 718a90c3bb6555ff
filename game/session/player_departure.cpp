// The removal of one player slot whose peer has left: the round in progress forgets the player,
// every player and HUD panel goes, the per-player tables move one slot down from the departed
// one, and every remaining player is made again under its new number where it was. In a party
// set-up room the join screen's device bookkeeping is made again too.
#include <algorithm>
#include <vector>

#include "game_code.h"

using namespace tsl;

namespace {

constexpr int kKeyboard = 69;
constexpr int kNoDevice = 70;
constexpr int kSlots = 4;
constexpr int kConsole = 21;

// The tables that move with their player, in the order they are kept and written back. Lists
// (`partslist`, `cat_info`, `part_info`) move as handles: each list stays with its owner.
constexpr GlobalId kMoved[] = {
    g::finishtime,     g::checkpointtime, g::temptime,     g::finished,      g::cratescollected, g::partsplaced,
    g::partsdestroyed, g::trapattacks,    g::trappts,      g::trickpts,      g::speedtickets,    g::jumps,
    g::stars,          g::oversprite,     g::partslist,    g::cat_info,      g::part_info,       g::points,
    g::racestart,      g::playername,     g::playerpad,    g::playeruid,     g::playercartype,   g::playerdummy,
    g::roundmagic,     g::monkeymagic,    g::mycheckpoint, g::playerround,
};
// Kept by slot in the tables above, but a player's own too: a race's done marks. A player who
// stays takes his own with him, not the departed one's.
constexpr GlobalId kMovedMarks[] = {g::time_check, g::doneracing};
constexpr int kMarkCount = sizeof kMovedMarks / sizeof kMovedMarks[0];
constexpr int kMovedCount = sizeof kMoved / sizeof kMoved[0];
// Where `partslist` (then `cat_info` and `part_info`), `playerpad` and `playerround` are kept.
constexpr int kInventoryAt = 14;
constexpr int kPadAt = 20;
constexpr int kRoundAt = 27;

struct Kept {
    bool existed = false;
    Value x, y, state;
    Value moved[kMovedCount];
    Value marks[kMarkCount];
    Value colour, startx, starty;
};

// A done mark of slot i, 0 where the table has none yet (no race has been run).
Value Mark(GlobalId table, int i) {
    Value all = global[table].Peek();
    if (!is_array(all) || i >= all.Length()) return 0;
    return all[i];
}

bool PartyRoom() { return s::check_partyroom() > 0.5; }

bool ControlThere() { return static_cast<bool>(b::instance_exists(o::obj_control)); }

void ClearIfList(const Value& list) {
    if (s::qs_exists(list, 2)) s::qs_list_clear(list);
}

bool Mode(const char* mode) { return global[g::gamemode] == mode; }

// The modes where one player drives at a time, `ffa_pl` being the driver in turn.
bool TurnMode() { return Mode("farfaraway") || Mode("hotseat"); }

// What the round in progress must do once the departed slot is gone.
struct RoundAfter {
    bool endTurn = false;   // the departed player drove the turn in progress
};

// The round in progress: a ready player no longer counts, a race turn the departed player had
// still to drive ends, and so does the turn he was driving. Nobody else's race ends with his: in
// the all-together race the clock is everyone's, so a departure only takes the departed player
// out of the count of those done.
RoundAfter ForgetInRound(const Value& p) {
    RoundAfter after;
    if (!ControlThere()) return after;
    Value mine = global[g::player][p];
    if (o::obj_control[v::build] == 1 && b::instance_exists(mine) && at(mine)[v::iamready] == 1) global[g::ready] -= 1;
    if (o::obj_control[v::race] != 1) return after;
    if (global[g::playerround][p] > global[g::current_gameround]) o::obj_control[v::raceturn] -= 1;
    if (Value(global[g::tankgame])) {
        if (b::instance_exists(mine)) o::obj_control[v::turntime] = 0;
    } else if (TurnMode()) {
        Value driver = o::obj_control[v::ffa_pl];
        if (driver == p && b::instance_exists(mine)) after.endTurn = true;
        // The driver in turn moves down with the others above the departed slot.
        else if (driver > p) o::obj_control[v::ffa_pl] = driver - 1;
    } else if (Mode("alltogether")) {
        if (Mark(g::time_check, p.Int()) != 0 && o::obj_control[v::playersdone] > 0) o::obj_control[v::playersdone] -= 1;
    }
    return after;
}

// The departed driver's turn is over: the next turn starts as after any turn, or the round ends
// once every player left has driven. The turn clock is not run down: the end of the turn would
// then be read as the time-out of the player now in the departed one's slot, and his start point
// and times set from it.
void EndDepartedTurn() {
    using target::self;
    const int count = Value(global[g::playercount]).Int();
    if (count <= 0) return;
    TSL_WITH(o::obj_control) {
        self[v::ffa_pl] = std::min<int>(Value(self[v::ffa_pl]).Int(), count - 1);
        self[v::timeset] = 1;
        global[g::timing] = 0;
        if (Mode("farfaraway")) s::scr_switch_rounds_and_turns_ffa_race_end();
        else s::scr_switch_rounds_and_turns_hs_race_end();
    }
}

// The join screen's devices as the remaining slots hold them. A slot played on another peer takes
// no device here: its pad numbers that peer's devices, and counting it would keep this peer's own
// keyboard or pad from joining.
void RedoJoinDevices() {
    using target::self;
    Value keyboard = 0;
    Value devices[kSlots];
    for (int i = 0; i < kSlots; ++i) {
        devices[i] = s::player_is_local(i) ? Value(global[g::playerpad][i]) : Value(kNoDevice);
        if (global[g::os_type] != kConsole && devices[i] == kKeyboard) keyboard = 1;
    }
    TSL_WITH(o::obj_players_spawn) {
        for (int i = 0; i < kSlots; ++i) {
            const Value& d = devices[i];
            self[v::in_use][d] = d != kNoDevice ? 1 : 0;
            self[v::conpad][i] = d;
        }
        self[v::kb_in_use] = keyboard;
        self[v::lostplayers] += 1;
    }
}

// Makes the player of old slot `from` again as slot `i`, where the snapshot says it was.
void Remake(int i, const Kept& from) {
    if (from.existed) global[g::player][i] = b::instance_create_layer(from.x, from.y, "foreground", o::obj_player);
    Value made = global[g::player][i];
    if (!b::instance_exists(made)) return;
    TSL_WITH(made) { s::scr_init_player(from.moved[kPadAt], from.state, i); }
}

}  // namespace

// Removes the slot in `disconnected_p` (set by the departure callback) and renumbers the rest.
TSL_SCRIPT(scr_player_disconnected) {
    Value p = global[g::disconnected_p];
    Value count = global[g::playercount];
    if (count <= 0 || p < 0) return 0;
    // A slot past the players holds a player who moved down at an earlier removal: its stale uid
    // names a player who is still there.
    if (p >= count) return 0;
    const int n = count.Int() < kSlots ? count.Int() : kSlots;
    const int gone = p.Int();

    // Held while the slots move; afterwards as it was: a race held at its start (the count-down)
    // stays held, so the stayers' turn clock does not run before "GO!!" and no car moves.
    const Value held = global[g::pause];
    global[g::pause] = 1;
    const RoundAfter after = ForgetInRound(p);

    std::vector<Kept> kept(n);
    for (int i = 0; i < n; ++i) {
        Kept& k = kept[i];
        Value inst = global[g::player][i];
        if (b::instance_exists(inst)) {
            k.existed = true;
            k.x = at(inst)[v::x];
            k.y = at(inst)[v::y];
            k.state = at(inst)[v::playerstate];
            b::instance_destroy(inst);
        }
        if (!PartyRoom()) {
            Value panel = global[g::gui][i];
            if (b::instance_exists(panel)) b::instance_destroy(panel);
        }
        for (int a = 0; a < kMovedCount; ++a) k.moved[a] = global[kMoved[a]][i];
        for (int a = 0; a < kMarkCount; ++a) k.marks[a] = Mark(kMovedMarks[a], i);
        k.colour = global[g::playercolour][i];
        k.startx = global[g::startx][i];
        k.starty = global[g::starty][i];
    }

    // In the set-up rooms a slot's name and colour go with its player.
    if (PartyRoom()) {
        Value names[kSlots], colours[kSlots];
        for (int i = 0; i < kSlots; ++i) {
            names[i] = global[g::playername][i];
            colours[i] = global[g::playercolour][i];
        }
        for (int i = gone; i < kSlots - 1; ++i) {
            global[g::playername][i] = names[i + 1];
            global[g::playercolour][i] = colours[i + 1];
        }
    }

    global[g::playercount] -= 1;
    const int m = n - 1;
    global[g::playerpad][m] = kNoDevice;
    global[g::player][m] = -4;
    // The vacated slot takes the departed player's lists, emptied: otherwise it would share the
    // lists of the slot below it, and the departed ones would be lost.
    for (int a = kInventoryAt; a < kInventoryAt + 3; ++a) {
        ClearIfList(kept[gone].moved[a]);
        global[kMoved[a]][m] = kept[gone].moved[a];
    }

    for (int i = 0; i < m; ++i) {
        if (i >= gone) {
            const Kept& from = kept[i + 1];
            for (int a = 0; a < kMovedCount; ++a) global[kMoved[a]][i] = from.moved[a];
            for (int a = 0; a < kMarkCount; ++a) global[kMovedMarks[a]][i] = from.marks[a];
            global[g::death][i] = 0;
            global[g::startx][i] = from.startx;
            global[g::starty][i] = from.starty;
            Remake(i, from);
        } else {
            const Kept& own = kept[i];
            if (own.existed) global[g::playerround][i] = own.moved[kRoundAt];
            Remake(i, own);
        }
        if (!PartyRoom()) {
            Value panel = b::instance_create_depth(self[v::x], self[v::y], 0, o::obj_player_gui);
            global[g::gui][i] = panel;
            at(panel)[v::playernr] = i;
            at(panel)[v::pad] = global[g::playerpad][i];
        }
    }

    if (PartyRoom() && b::instance_exists(o::obj_players_spawn)) RedoJoinDevices();
    // Every player is made again not counted on the start platform, and each owner's car that
    // stands there counts itself in again at its next step. A count kept from before would hold
    // the departed player's car, and the match would start with the others' cars anywhere.
    if (b::instance_exists(o::obj_platform_start)) TSL_WITH(o::obj_platform_start) { self[v::count] = 0; }

    if (after.endTurn) EndDepartedTurn();

    global[g::disconnected_p] = -1;
    // A departed driver's turn is over, whether he drove it or waited at its start: the next one
    // starts only with play running.
    global[g::pause] = after.endTurn ? Value(0) : held;
    return 0;
}
