// The outcome of a campaign level, worked out once when its result screen is made: the counted
// time against the best, the next level opened, the medal, the leaderboard score and the saved
// progress.
#include "campaign/progress_save.h"
#include "controls/spent_controls.h"
#include "game_code.h"
#include "results/result_shared.h"

using namespace tsl;

namespace {

constexpr double kWhite = 16777215;
constexpr int kMedalObjectSprites[] = {505, 506, 507};

bool OnConsole() { return global[g::os_type] == 21; }

// The first element of a global per-player array, or undefined when it holds none.
Value FirstOf(GlobalId array) {
    Value held = global[array].Peek();
    return is_array(held) && held.Length() > 0 ? Value(held.Peek(0)) : Value();
}

void EmptyInventory() {
    for (GlobalId list : {g::partslist, g::cat_info, g::part_info}) {
        Value l = FirstOf(list);
        if (s::qs_exists(l, 2)) s::qs_list_clear(l);
    }
}

// The best time of the level: a first completion or a faster run becomes the best and counts in
// the campaign's total; an equal or slower run only says how far it was off.
void JudgeTime(Inst& self, const Value& level) {
    s::scr_save_sp_track_json(level, 0, 0);
    Value best = global[g::sp_leveltime][level];
    self[v::prevtime] = best;
    Value run = global[g::finishtime][0] - 5 * global[g::stars][0];
    self[v::fintime] = run;
    if (best > run || best == 0) {
        self[v::timediv] = self[v::prevtime] - run;
        global[g::sp_leveltime][level] = run;
        Value total = 0;
        for (Value i = 0; i <= level; ++i) total += global[g::sp_leveltime][i];
        global[g::sp_time_race] = total;
        self[v::improved] = 1;
    } else {
        self[v::timediv] = run - best;
    }
}

// The medal of the counted time; none for a level without a stored time.
void JudgeMedal(Inst& self, const Value& level, const Value texts[4]) {
    self[v::showsum] = 0;
    self[v::medal_col] = kWhite;
    self[v::medal_text] = texts[3];
    self[v::gold] = 0;
    self[v::silver] = 0;
    self[v::bronze] = 0;
    if (global[g::sp_leveltime][level] == 0) return;
    Value time = self[v::fintime];
    if (time <= Value(self[v::goldtime])[level]) {
        self[v::medal_col] = Value(global[g::colour])[1];
        self[v::medal_text] = texts[0];
        self[v::gold] = 1;
    } else if (time <= Value(self[v::silvertime])[level]) {
        self[v::medal_col] = b::make_colour_rgb(149, 149, 149);
        self[v::medal_text] = texts[1];
        self[v::silver] = 1;
    } else if (time <= Value(self[v::bronzetime])[level]) {
        self[v::medal_col] = b::make_colour_rgb(152, 116, 54);
        self[v::medal_text] = texts[2];
        self[v::bronze] = 1;
    }
}

void SubmitScore(Inst& self, const Value& level) {
    Value detail = Value::Array(1, level, global[g::stars][0]);
    s::scr_highscores_submit(global[g::leaderboard][level], self[v::fintime] * 1000, detail);
}

// The medal pops in from the left of the screen; the panel waits three seconds for it.
void PopInMedal(Inst& self) {
    const VarId flags[] = {v::gold, v::silver, v::bronze};
    const GlobalId counters[] = {g::gold_medals, g::silver_medals, g::bronze_medals};
    if (!Value(self[v::gold]) && !Value(self[v::silver]) && !Value(self[v::bronze])) {
        self[v::showsum] = 1;
        return;
    }
    self[v::medal] = b::instance_create_layer(-300, b::display_get_gui_height() / 2, "foreground", o::obj_medal);
    for (int i = 0; i < 3; ++i) {
        if (!Value(self[flags[i]])) continue;
        at(self[v::medal])[v::sprite_index] = kMedalObjectSprites[i];
        global[counters[i]] += 1;
    }
    // A silver medal keeps the medal's own colour.
    if (!Value(self[v::silver])) at(self[v::medal])[v::col] = self[v::medal_col];
    self[v::alarm][0] = 3 * global[g::room_speed];
}

// The level times go into the campaign map as the text of their one-element holder list, ahead of
// the other campaign keys; "goldmedals" goes into the meta map ahead of its statistics. The maps
// change in memory in every case; the console writes only what its rules allow.
void SaveProgress(bool opened) {
    if (!s::qs_exists(global[g::sp_leveltime_list].Peek(), 2)) global[g::sp_leveltime_list] = s::qs_list_create();
    Value holder = global[g::sp_leveltime_list];
    s::qs_set(holder, 0, global[g::sp_leveltime]);
    if (!s::qs_exists(global[g::gamestate_sp].Peek(), 1)) global[g::gamestate_sp] = s::qs_map_create();
    s::qs_map_replace(global[g::gamestate_sp], "leveltimes", s::qs_list_write(holder));
    if (opened || !OnConsole()) campaign::SaveCampaignProgress();
    else campaign::PutCampaignProgress();

    if (!s::qs_exists(global[g::gamestate].Peek(), 1)) global[g::gamestate] = s::qs_map_create();
    s::qs_map_replace(global[g::gamestate], "goldmedals", global[g::gold_medals]);
    if (!OnConsole()) campaign::SaveMetaProgress();
    else campaign::PutMetaProgress();
}

}  // namespace

TSL_EVENT(obj_game_summary_sp, Create, 0) {
    // A control held on from the race (the drive key, the stick) is the race's: it acts on the
    // result page only once let go and pressed again.
    controls::SpendHeldControls();
    o::obj_control[v::race] = 0;
    o::obj_control[v::build] = 0;
    bool steam = static_cast<bool>(b::steam_initialised());
    if (!OnConsole() && steam) self[v::pname] = b::string_lower(b::steam_get_persona_name());
    else self[v::pname] = global[g::playername][0];
    EmptyInventory();

    Value level = global[g::current_splevel];
    self[v::prevtime] = 0;
    self[v::timediv] = 0;
    self[v::improved] = 0;
    self[v::fintime] = 0;
    bool opened = false;
    if (global[g::finished][0] == 1) JudgeTime(self, level);
    if (global[g::finished][0] == 1 && global[g::sp_room] == level) {
        global[g::sp_room] += 1;
        opened = true;
    }

    self[v::gray] = 1;
    self[v::alarm][1] = global[g::room_speed];
    self[v::rtx] = b::irandom(10);
    self[v::tx] = results::PraiseTexts();
    const Value medalTexts[4] = {
        s::loc("objgamesum", "gold", "Gold medal"),
        s::loc("objgamesum", "Silver", "Silver medal"),
        s::loc("objgamesum", "bronze", "Bronze medal"),
        s::loc("objgamesum", "no medal", "No medal"),
    };
    s::scr_medal_times();
    JudgeMedal(self, level, medalTexts);
    if (!OnConsole() && self[v::improved] == 1) SubmitScore(self, level);
    PopInMedal(self);
    if (steam && global[g::gold_medals] == 1 && !b::steam_get_achievement("FIRST_GOLD"))
        b::steam_set_achievement("FIRST_GOLD");
    SaveProgress(opened);
}
