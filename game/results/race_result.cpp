// The multiplayer race result: the winner, the two awards and the praise line worked out when the
// screen is made, the statistics table that follows two seconds later, and the saved statistics.
#include "campaign/progress_save.h"
#include "game_code.h"
#include "results/result_shared.h"
#include "rounds/rounds.h"

using namespace tsl;

namespace {

constexpr double kWhite = 16777215;
// The same picture number is drawn in the table and measured for the winner's headline, so the
// headline's limit follows the picture that is really drawn.
constexpr int kCarSprite = 430;

bool OnConsole() { return global[g::os_type] == 21; }

// The lowest counted time wins; among equal ones the lowest player number, as the players are
// added in order and the queue keeps the first of equal priorities.
Value Winner(Inst& self) {
    // The queue is asked only once at least one player has been added to it; -1 stands for no
    // winner and matches no player's column in the table.
    return self[v::wehaveawinner] == 1 ? s::qs_priority_find_min(self[v::finishlist]) : Value(-1);
}

// Matches by name, not by slot. Both callers test that Steam is running first, since the persona
// name comes from it.
bool IsLocalSteamUser(const Value& player) {
    return global[g::playername][player] == b::steam_get_persona_name();
}

void DrawTable(Inst& self, const Value& gh) {
    s::scr_rectangle(0, 0, b::display_get_gui_width(), gh, 0.8, 0);
    results::AdvancePulse(self);
    // The order here fixes the rows on screen: row 1 is the stars, drawn as pictures, and rows 2
    // to 9 take `values[0]` to `values[7]`. A row added or moved here has to move in `values` too,
    // and the counts 9 and 8 with it.
    static const char* const kRows[][2] = {
        {"stars", "stars (5 bonus secs)"}, {"ftime", "finish time"},          {"ttime", "total time"},
        {"tpartsb", "track parts built"},  {"tpartsd", "track parts destroyed"}, {"crates", "crates collected"},
        {"trap", "trap attacks"},          {"pts1", "points from traps"},     {"pts2", "points from tricks"},
    };
    Value labels[9];
    for (int row = 0; row < 9; ++row) labels[row] = s::loc("objgamesum", kRows[row][0], kRows[row][1]);
    Value slower = s::loc("objgamesum", "slower", "slower");
    b::draw_set_font(Value(global[g::fnt])[global[g::fntid]]);
    Value widest = b::string_width(slower);
    for (const Value& label : labels) widest = b::max(widest, b::string_width(label));
    // The right edge of the label column, as the labels are right-aligned. Columns are 180 wide,
    // so the first player's figures end at labelX + 180 and the second's at labelX + 360.
    Value labelX = widest + 50;
    Value top = results::TableTop(gh);
    b::draw_set_colour(kWhite);
    b::draw_set_halign(2);
    for (int row = 1; row <= 9; ++row) b::draw_text(labelX, top + 40 * row, labels[row - 1]);

    for (Value i = 0; i < global[g::playercount]; ++i) {
        Value x0 = labelX + 180 * i;
        // Only the winner's car takes the changing scale; the others stay at full size.
        Value s = i == self[v::win] ? Value(self[v::scale]) : Value(1);
        b::draw_sprite_ext(kCarSprite, global[g::playercartype][i], x0 + 100, top + 20, s, s, 0, global[g::playercolour][i],
                           1);
        for (Value k = 0; k < global[g::stars][i]; ++k) b::draw_sprite(504, self[v::image_index], x0 + 60 + 15 * k, top + 40);
        // A player without a star shows none: the row says so in the column's figures.
        if (!(global[g::stars][i] > 0)) b::draw_text(x0 + 180, top + 40, "0");
        Value finish = global[g::finishtime][i];
        // The same sum that ranks the players, but cut off at zero for display only: 12 seconds
        // with 3 stars shows as 0, while the queue still ranks it as -3.
        Value total = finish - 5 * global[g::stars][i];
        if (total < 0) total = 0;
        const Value values[8] = {
            s::string_of_time(finish),
            s::string_of_time(total),
            b::string(global[g::partsplaced][i]),
            b::string(global[g::partsdestroyed][i]),
            b::string(global[g::cratescollected][i]),
            b::string(global[g::trapattacks][i]),
            b::string(global[g::trappts][i]),
            b::string(global[g::trickpts][i]),
        };
        for (int row = 2; row <= 9; ++row) b::draw_text(x0 + 180, top + 40 * row, values[row - 2]);
    }

    // The praise and award lines below the table are left out on the console.
    if (OnConsole()) return;
    b::draw_set_halign(0);
    Value names = global[g::playername];
    b::draw_text(labelX, top + 440, b::string(names[self[v::randomp]]) + Value(self[v::tx])[self[v::rtx]]);
    // -1 means nobody earned the award, so the line is skipped and the name array is never read at
    // -1.
    if (self[v::jumper] > -1)
        b::draw_text(labelX, top + 480, b::string(names[self[v::jumper]]) + " " +
                                            s::loc("objgamesum", "bunny", "won the dancing bunny award."));
    if (self[v::flasher] > -1)
        b::draw_text(labelX, top + 520, b::string(names[self[v::flasher]]) + " " +
                                            s::loc("objgamesum", "flash", "is in a paradise by the flash light."));
}

}  // namespace

// Ranks the players from the global race arrays, then draws the random praise, and only then
// shares the outcome: the call to the peers carries the winner, both awards and the praise, so all
// of them must be settled before it.
TSL_EVENT(obj_game_summary, Create, 0) {
    self[v::gray] = 0;
    self[v::alarm][1] = global[g::room_speed] * 2;
    self[v::wehaveawinner] = 0;
    self[v::wehaveajumper] = 0;
    self[v::wehaveaflasher] = 0;
    // The queues outlive this event, because the server asks `finishlist` for the winner again
    // when the table appears.
    self[v::finishlist] = s::qs_priority_create();
    self[v::jumplist] = s::qs_priority_create();
    self[v::flashlist] = s::qs_priority_create();
    self[v::scale] = 1;
    self[v::mbtn][0] = -4;
    self[v::canscroll] = 0;
    self[v::selected] = 0;
    self[v::select] = -1;
    self[v::scaleup] = 1;
    self[v::fintime] = 0;
    self[v::jumper] = -1;
    self[v::flasher] = -1;

    bool steam = static_cast<bool>(b::steam_initialised());
    for (Value i = 0; i < global[g::playercount]; ++i) {
        // A player without a finish time stays out of the queue, or its zero would win. Stars
        // count five seconds each: 42 seconds with 2 stars ranks as 32 and beats 35 with none.
        if (global[g::finishtime][i] > 0) {
            self[v::wehaveawinner] = 1;
            s::qs_priority_add(self[v::finishlist], i, global[g::finishtime][i] - 5 * global[g::stars][i]);
        }
        if (global[g::jumps][i] > 0) {
            self[v::wehaveajumper] = 1;
            s::qs_priority_add(self[v::jumplist], i, global[g::jumps][i]);
        }
        if (global[g::speedtickets][i] > 0) {
            self[v::wehaveaflasher] = 1;
            s::qs_priority_add(self[v::flashlist], i, global[g::speedtickets][i]);
        }
        // Exactly 200 points are not enough. Each peer looks only for its own player, as an
        // achievement goes to the local Steam account.
        if (steam && global[g::trickpts][i] > 200 && IsLocalSteamUser(i) && !b::steam_get_achievement("STUNT_MAN"))
            b::steam_set_achievement("STUNT_MAN");
    }
    if (self[v::wehaveajumper] == 1) self[v::jumper] = s::qs_priority_find_min(self[v::jumplist]);
    if (self[v::wehaveaflasher] == 1) self[v::flasher] = s::qs_priority_find_min(self[v::flashlist]);
    // `irandom` includes its upper bound, so four players give 0 to 3.
    self[v::randomp] = b::irandom(global[g::playercount] - 1);
    // Eleven outcomes, 0 to 10, so the praise texts need an entry for each.
    self[v::rtx] = b::irandom(10);
    self[v::tx] = results::PraiseTexts();

    self[v::win] = Winner(self);
    // Wins are counted only online, from this peer's own table.
    if (self[v::win] != -1 && steam && global[g::g_rpc_net_is_active]) {
        if (IsLocalSteamUser(self[v::win])) global[g::matcheswon] += 1;
        if (global[g::matcheswon] == 10 && !b::steam_get_achievement("CHAMPION")) b::steam_set_achievement("CHAMPION");
    }

    // The player the praise names goes with the rest: each peer's own draw named another.
    if (global[g::g_rpc_net_is_server])
        s::rpc_call_ns(self[v::rtx], self[v::jumper], self[v::flasher], self[v::win], self[v::randomp],
                       si::__lf_obj_game_summary_create_);
    else if (!rounds::ShowEarlySummary(self))
        self[v::visible] = 0;

    // Every peer keeps its own statistics at every race result.
    campaign::SaveMetaProgress();
}

TSL_EVENT(obj_game_summary, Alarm, 1) {
    // From here on the draw event adds the table under the headline.
    self[v::gray] = 1;
    self[v::start] = 1;
    self[v::dest] = 2;
    self[v::duration] = 10;
    self[v::time] = 0;
    // A client shows the server's winner, which its own table need not give.
    if (global[g::g_rpc_net_is_server]) self[v::win] = Winner(self);
    // A menu that is already open keeps the page it is on. Inside the block `self` is the menu, so
    // the page number is read from the menu as well.
    if (!b::instance_exists(o::obj_menu)) {
        b::instance_create_layer(0, 0, "foreground", o::obj_menu);
        TSL_WITH(o::obj_menu) { self[v::mr_current] = self[v::mr_gamesum_mp]; }
    }
    s::scr_switch_set_guisize(1408, 792);
}

TSL_EVENT(obj_game_summary, Alarm, 2) { self[v::canscroll] = 1; }

TSL_EVENT(obj_game_summary, Draw, 74) {
    if (b::instance_exists(o::obj_unlock_menu)) return;
    Value gw = b::display_get_gui_width(), gh = b::display_get_gui_height();
    Value cx = gw / 2;
    Value colours = global[g::colour];
    if (self[v::gray] == 1) DrawTable(self, gh);

    if (self[v::wehaveawinner] == 1) {
        Value headline = b::string(global[g::playername][self[v::win]]) + " " + s::loc("objgamesum", "win", "wins!");
        // Above the table's car pictures, which come with the table two seconds later.
        Value below = results::SpriteTop(kCarSprite, results::TableTop(gh) + 20);
        results::Headline place = results::PlaceHeadline(headline, results::HeadlineSize(false), below);
        s::draw_text_outline_ext_a(cx, place.y, headline, place.size, global[g::playercolour][self[v::win]], 1, 1);
    } else {
        // Shown when no player has a finish time.
        s::draw_text_outline_ext_a(cx, 120, s::loc("objgamesum", "fail", "Practice makes perfect!"), 3, colours[1], 0);
    }

    // Only a client waits for the host; the server and an offline game show no such line.
    if (global[g::g_rpc_net_is_active] && !Value(global[g::g_rpc_net_is_server])) {
        Value y = OnConsole() ? gh - 240 : gh - 160;
        s::draw_text_outline_ext_a(gw / 2, y, s::loc("menu", "waiting2", "Please wait for the host to start the next game..."),
                                   2, colours[2], 1);
    }
}

TSL_EVENT(obj_game_summary, Destroy, 0) { s::scr_switch_set_guisize(1408, 792); }

// A page that goes with its room ("retry level", the menu) takes no destroy event: its queues go
// here, however it goes.
TSL_EVENT(obj_game_summary, CleanUp, 0) {
    for (VarId queue : {v::finishlist, v::jumplist, v::flashlist})
        if (s::qs_exists(self[queue], 6)) s::qs_priority_destroy(self[queue]);
}
