// Steam's answers to the leaderboard requests: an upload answer fetches the window around the
// player, a download answer rebuilds the entry rows the drawing scripts show. Only the answer to
// the request started last counts. The answers are outside input: an entry that cannot be drawn
// is left out, details count only as the detail record the game uploads, and what the JSON reader
// made goes again on every path.
#include <cmath>

#include "data/buffer.h"
#include "game_code.h"
#include "rpc/rpc_values.h"

using namespace tsl;

namespace {

// The most rows any caller asks for (the level summary and the overworld panel ask for 1500).
const int kMaxRows = 1500;
const int kDetailValues = 3;

bool IsNumber(const Value& v) { return is_real(v) || is_int32(v) || is_int64(v); }

bool IsFinite(const Value& v) {
    if (is_real(v)) return std::isfinite(v.Real());
    return is_int32(v) || is_int64(v);
}

// A flag of the answer: numbers and booleans as the script language reads them, anything else
// false rather than a conversion error.
bool Truth(const Value& v) { return (IsNumber(v) || is_bool(v)) && static_cast<bool>(v); }

// Whether an answer's request id is the one stored; an id that is no number matches nothing.
bool IsRequest(const Value& id, GlobalId stored) { return IsNumber(id) && id == Value(global[stored]); }

// The detail record of an entry's Base64 details: the array of three finite numbers the summary
// uploads ([1, level index, stars]), or undefined. The bytes are checked whole before anything is
// built, and details holding a map, a list or a buffer are refused unread, so nothing is left
// behind for a detail that does not fit.
Value DetailRecord(const Value& data) {
    if (!is_string(data)) return Value();
    Value buffer = b::buffer_base64_decode(data);
    IBuffer* bytes = rpc::BufferAt(buffer);
    if (!bytes) return Value();
    Value record;
    rpc::ValueCheck check = rpc::CheckValue(bytes->m_pData, bytes->m_Size, 0);
    if (check.ok && !check.handles) {
        b::buffer_seek(buffer, k::buffer_seek_start, 0);
        record = s::rpc_impl_read(buffer);
    }
    b::buffer_delete(buffer);
    if (!is_array(record) || record.Length() != kDetailValues || b::array_height_2d(record) != 1) return Value();
    for (int i = 0; i < kDetailValues; ++i)
        if (!IsFinite(Value(record.Peek(i)))) return Value();
    return record;
}

// The rows of a downloaded entry list, in its order: at most kMaxRows, each entry a map with a
// text "name" and finite "rank" and "score".
Value Rows(const Value& list) {
    Value table = Value::Array();
    int kept = 0;
    Value n = s::qs_list_size(list);
    for (Value i = 0; i < n && kept < kMaxRows; ++i) {
        Value entry = s::qs_list_find_value(list, i);
        if (!s::qs_exists(entry, 1)) continue;
        Value name = s::qs_map_find_value(entry, "name");
        Value rank = s::qs_map_find_value(entry, "rank");
        Value score = s::qs_map_find_value(entry, "score");
        if (!is_string(name) || !IsFinite(rank) || !IsFinite(score)) continue;
        Value row = b::array_create(7, 0);
        row[0] = name;
        row[2] = score;
        row[1] = rank;
        Value record = DetailRecord(s::qs_map_find_value(entry, "data"));
        if (is_array(record)) {
            row[6] = 1;
            row[5] = record;
            row[3] = s::string_of_time(score / 1000);
            row[4] = s::string_of_time(score / 1000);
        }
        table[kept++] = row;
    }
    return table;
}

// Destroys what the JSON reader made. A text that is no object comes back as a map holding the
// value under "default" unmarked, so a list there is not taken with the map: it goes on its own.
void DestroyDecoded(const Value& decoded) {
    if (!s::qs_exists(decoded, 1)) return;
    Value inner = b::ds_map_find_value(Value(decoded.Peek(1)), "default");
    if (s::qs_exists(inner, 2)) s::qs_list_destroy(inner);
    s::qs_map_destroy(decoded);
}

void DownloadAnswer(const Value& text) {
    Value decoded = s::qs_json_decode(text);
    b::show_debug_message("entries!");
    // A text that is no JSON decodes to -1; one that holds no list of entries gives an empty table.
    Value list = s::qs_exists(decoded, 1) ? s::qs_map_find_value(decoded, "entries") : Value();
    global[g::highscores_array] = s::qs_exists(list, 2) ? Rows(list) : Value::Array();
    DestroyDecoded(decoded);
}

}  // namespace

// Every Steam event of the network controller passes through here (async_load as the argument);
// other events and answers to other requests change nothing.
TSL_SCRIPT(scr_highscores_async) {
    Value map = args[0];
    Value type = b::ds_map_find_value(map, "event_type");
    if (!is_string(type)) return 0;
    if (type == Value("leaderboard_upload")) {
        if (!IsRequest(b::ds_map_find_value(map, "post_id"), g::highscores_submit_req)) return 0;
        if (!Truth(b::ds_map_find_value(map, "success"))) {
            b::show_message("Failed to submit the score");
            return 0;
        }
        // The window around the player on the board just written.
        Value board = b::ds_map_find_value(map, "lb_name");
        if (is_string(board)) s::scr_highscores_update(board, 1, 0, global[g::highscores_default_count]);
    } else if (type == Value("leaderboard_download")) {
        if (!IsRequest(b::ds_map_find_value(map, "id"), g::highscores_update_req)) return 0;
        Value text = b::ds_map_find_value(map, "entries");
        if (is_string(text)) DownloadAnswer(text);
    }
    return 0;
}
