// The campaign's Steam leaderboards: the request state, the score upload with its detail record,
// the entry requests, and the drawing of the downloaded rows. Without Steam every request stops at
// its first test with a debug line; the rows then stay an empty table, which the drawing shows as
// its headers and "-" placeholders.
#include "game_code.h"

using namespace tsl;

namespace {

const int kSortAscending = 1;
const int kDisplaySeconds = 2;
const int kDetailBytes = 256;
const double kWhite = 16777215;

// Entry row fields of a downloaded entry.
enum Row { kName = 0, kRank = 1, kTimeText = 3, kTotalText = 4, kRecord = 5, kHasDetails = 6 };

Value Field(const Value& row, int field) { return Value(row.Peek(field)); }

Value InterfaceFont() { return global[g::fnt][global[g::fntid]]; }

// The two lines of the record and the player's rank: the first row is the record, the last row
// bearing the player's display name is the player's own.
void LeaderboardLines(Value* record, Value* own) {
    Value rankLabel = s::loc("leaderboards_update", "leaderboard rank", "rank") + Value(": ");
    Value recordLabel = s::loc("leaderboards_update", "leaderboard world record", "world record") + Value(": ");
    Value mine = "-", recordTime = "-", recordName = "-";
    Value persona = b::steam_get_persona_name();
    Value table = global[g::highscores_array];
    for (int i = 0; i < table.Length(); ++i) {
        Value row = Value(table.Peek(i));
        if (Field(row, kName) == persona) mine = b::string(Field(row, kRank));
        if (i == 0) {
            recordTime = b::string(Field(row, kTimeText)) + Value(" ");
            recordName = Value("(") + Field(row, kName) + Value(")");
        }
    }
    *record = recordLabel + recordTime + recordName;
    *own = persona + Value(" ") + rankLabel + mine;
}

}  // namespace

TSL_SCRIPT(scr_highscores_init) {
    global[g::highscores_submit_req] = -1;
    global[g::highscores_update_req] = -1;
    global[g::highscores_default_count] = 15;
    global[g::highscores_array] = Value::Array();
    return 0;
}

// Uploads a finish time in milliseconds with its detail record ([1, level index, stars]) written
// in the remote-call value form; 1 when the upload was started.
TSL_SCRIPT(scr_highscores_submit) {
    Value name = args[0], score = args[1], record = args[2];
    if (!b::steam_create_leaderboard(name, kSortAscending, kDisplaySeconds)) {
        b::show_debug_message("Failed to create leaderboard");
        return 0;
    }
    Value buffer = b::buffer_create(kDetailBytes, k::buffer_fixed, 1);
    s::rpc_impl_write(buffer, record);
    Value request = b::steam_upload_score_buffer(name, score, buffer);
    b::buffer_delete(buffer);
    if (request < 0) {
        b::show_debug_message("Failed to start submission");
        return 0;
    }
    global[g::highscores_submit_req] = request;
    return 1;
}

// Asks for entries of a board: kind 1 a window of count rows around the player, 2 the friends'
// entries, any other the global ranks from start; 1 when the download was started.
TSL_SCRIPT(scr_highscores_update) {
    Value name = args[0], kind = args[1];
    Value start = args.Count() > 2 ? args[2] : Value(0);
    Value count = args.Count() > 3 ? args[3] : Value(global[g::highscores_default_count]);
    if (!b::steam_create_leaderboard(name, kSortAscending, kDisplaySeconds)) {
        b::show_debug_message("Failed to init leaderboard");
        return 0;
    }
    Value request;
    if (kind == 1) {
        Value half = b::ceil(count / 2);
        request = b::steam_download_scores_around_user(name, Value(1) - half, count - half);
    } else if (kind == 2) {
        request = b::steam_download_friends_scores(name);
    } else {
        request = b::steam_download_scores(name, start, count);
        b::show_debug_message("Fetched leaderboard info");
    }
    if (request < 0) {
        b::show_debug_message("Failed to start fetching");
        return 0;
    }
    global[g::highscores_update_req] = request;
    return 1;
}

// The leaderboard table: a header line at y, then one row a line of the interface font further
// down each, a row without details showing its rank alone.
TSL_SCRIPT(scr_highscores_draw) {
    Value x = args[0], y = args[1];
    b::draw_set_font(InterfaceFont());
    Value h = b::string_height("Q");
    const struct {
        const char* title;
        int offset;
    } columns[] = {{"#", 50}, {"Name", 100}, {"Level", 450}, {"Time", 550}, {"Stars", 700}, {"Total", 800}};
    for (const auto& column : columns)
        s::draw_text_outline_ext_a(x + column.offset, y, column.title, 1, global[g::shopcol], 0);
    b::draw_set_halign(k::fa_left);
    b::draw_set_font(InterfaceFont());
    b::draw_set_colour(kWhite);
    Value table = global[g::highscores_array];
    for (int i = 0; i < table.Length(); ++i) {
        Value row = Value(table.Peek(i));
        Value ry = y + h * (i + 1);
        b::draw_set_halign(k::fa_right);
        b::draw_text(x + 50, ry, b::string(Field(row, kRank)));
        b::draw_set_halign(k::fa_left);
        if (!(Field(row, kHasDetails) == 1)) continue;
        // Wrapped at 300 with a separation no row reaches: only the first line of a long name shows.
        b::draw_text_ext(x + 100, ry, Field(row, kName), 9999, 300);
        Value record = Field(row, kRecord);
        b::draw_text(x + 450, ry, b::string(Value(record.Peek(1))));
        b::draw_text(x + 550, ry, Field(row, kTimeText));
        b::draw_text(x + 700, ry, b::string(Value(record.Peek(2))));
        b::draw_text(x + 800, ry, Field(row, kTotalText));
    }
    return 0;
}

// The level's record and the player's rank, centred, for the build-choice screen.
TSL_SCRIPT(scr_draw_leaderboard) {
    Value x = args[0], y = args[1];
    Value record, own;
    LeaderboardLines(&record, &own);
    s::draw_text_outline_ext_a(x, y, record, 2, global[g::shopcol], 1);
    s::draw_text_outline_ext_a(x, y + 50, own, 2, global[g::shopcol], 1);
    return 0;
}

// The same two lines as plain text in the font and alignment in force, for the level summary.
TSL_SCRIPT(scr_draw_leaderboard_sum) {
    Value x = args[0], y = args[1];
    Value record, own;
    LeaderboardLines(&record, &own);
    b::draw_set_colour(global[g::shopcol]);
    b::draw_text(x, y, record);
    b::draw_text(x, y + 40, own);
    b::draw_set_colour(kWhite);
    return 0;
}
