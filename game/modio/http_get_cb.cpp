// Callback-style downloads and the text dialog: the starting scripts file a reply handler in the
// callback registry, and the handler calls the caller's callback once, with (error, result, data)
// for HTTP and (text, data) for the dialog. The HTTP handler follows a 301 or 302 that reaches it
// by starting the request again at its "Location", under the same bound record; the runtime has
// already followed every redirect it could, so only a reply whose target it refused gets here.
//
// Bound record of a request: [request id, data, kind (0 text, 1 file), file name].
//
// While a download into a file receives its body, its progress reports are noted under the file
// name in `http_file_progress` ([file name, bytes so far, announced length] each), and the note
// goes when the handler is done with the request, so that a screen can show how far it has come.
#include "game_code.h"
#include "modio/level_downloads.h"

using namespace tsl;

namespace {

Value DataArgument(const Args& args, int position) { return args.Count() > position ? args[position] : Value(); }

// The debug line of a map: its JSON text, re-indented.
void ShowMap(const char* prefix, const Value& map) {
    b::show_debug_message(Value(prefix) + s::json_beautify(b::json_encode(map)));
}

// Starts the follow-up GET or download of a record's kind at a redirect's target; the runtime's
// id, negative when it refused the target.
Value Restart(const Value& url, const Value& record) {
    return Value(record.Peek(2)) ? b::http_get_file(url, record.Peek(3)) : b::http_get(url);
}

Value StartCallbacked(const Value& url, const Value& callback, const Value& data, bool toFile, const Value& fileName) {
    Value id = toFile ? b::http_get_file(url, fileName) : b::http_get(url);
    if (id < 0) {
        s::callbacky_soon(callback, "Invalid call", Value(), data);
        return 0;
    }
    Value record = toFile ? Value::Array(id, data, 1, fileName) : Value::Array(id, data, 0);
    s::callbacky_create(k::ev_other, k::ev_async, global[g::f_http_get_cb_lf], callback, record);
    return 0;
}

bool IsFileRecord(const Value& record) { return is_array(record) && record.Length() > 3 && Value(record.Peek(2)); }

// The notes of every download but the one into `file`, and that one's new note when given.
void NoteProgress(const Value& file, const Value* note) {
    Value notes = global[g::http_file_progress].Peek();
    Value kept = Value::Array();
    if (is_array(notes))
        for (int32_t i = 0; i < notes.Length(); ++i)
            if (Value(Value(notes.Peek(i)).Peek(0)) != file) kept[kept.Length()] = notes.Peek(i);
    if (note) kept[kept.Length()] = *note;
    global[g::http_file_progress] = kept;
}

Value Count(const Value& map, const char* key) {
    Value n = b::ds_map_find_value(map, key);
    return is_real(n) ? n : Value(-1);
}

}  // namespace

namespace modio {

bool FileDownloadSoFar(const Value& file, double* bytes, double* length) {
    Value notes = global[g::http_file_progress].Peek();
    if (!is_array(notes)) return false;
    for (int32_t i = 0; i < notes.Length(); ++i) {
        Value note = notes.Peek(i);
        if (Value(note.Peek(0)) != file) continue;
        *bytes = Value(note.Peek(1)).Real();
        *length = Value(note.Peek(2)).Real();
        return true;
    }
    return false;
}

}  // namespace modio

TSL_SCRIPT(http_get_cb) {
    Value url = args[0], callback = args[1];
    return StartCallbacked(url, callback, DataArgument(args, 2), false, Value());
}

TSL_SCRIPT(http_get_file_cb) {
    Value url = args[0], fileName = args[1], callback = args[2];
    return StartCallbacked(url, callback, DataArgument(args, 3), true, fileName);
}

TSL_SCRIPT(get_string_async_cb) {
    Value message = args[0], text = args[1], callback = args[2];
    Value data = DataArgument(args, 3);
    Value id = b::get_string_async(message, text);
    s::callbacky_create(k::ev_other, k::ev_dialog, global[g::f_get_string_async_cb_lf], callback,
                        Value::Array(id, data));
    return 0;
}

TSL_SCRIPT(http_get_cb_lf) {
    Value map = args[0], callback = args[1], record = args[2];
    if (b::ds_map_find_value(map, "id") != record.Peek(0)) return 0;
    Value status = b::ds_map_find_value(map, "status");
    if (status <= 0) ShowMap("HTTP: ", map);
    const bool toFile = IsFileRecord(record);
    if (status != 0 && status != -1) {
        if (toFile) {
            Value note = Value::Array(record.Peek(3), Count(map, "sizeDownloaded"), Count(map, "contentLength"));
            NoteProgress(record.Peek(3), &note);
        }
        return -1;
    }
    // The bytes the download's progress counted last: a stall comes seconds after the last of them,
    // so they are all counted by then.
    double bytes = 0, length = -1;
    const bool counted = toFile && modio::FileDownloadSoFar(record.Peek(3), &bytes, &length);
    // The request ends here, well or not; a followed redirect starts its count afresh.
    if (toFile) NoteProgress(record.Peek(3), nullptr);
    Value data = record.Peek(1);
    if (status == -1) {
        // A failed download names why after its status ("HTTP 200 stalled", "HTTP 200 cut short"),
        // and a stall whether none of its body had come by then ("HTTP 200 stalled, nothing
        // came"): the status of a reply that never began is the one every request starts with.
        Value error = Value("HTTP ") + b::string(b::ds_map_find_value(map, "http_status"));
        Value failure = b::ds_map_find_value(map, "failure");
        if (is_string(failure) && failure != "") error += Value(" ") + failure;
        if (failure == "stalled" && (!counted || bytes <= 0)) error += ", nothing came";
        CallScriptIndex(callback, error, Value(), data);
        return 1;
    }
    Value httpStatus = b::ds_map_find_value(map, "http_status");
    if (!(httpStatus == 302) && !(httpStatus == 301)) {
        // A download answered with an error status holds the service's answer, not the file asked
        // for: the caller is told the status, and gets the file to read the answer from.
        Value error;
        if (toFile && !(httpStatus >= 200 && httpStatus < 300)) error = Value("HTTP ") + b::string(httpStatus);
        CallScriptIndex(callback, error, b::ds_map_find_value(map, "result"), data);
        return 1;
    }
    Value headers = b::ds_map_find_value(map, "response_headers");
    ShowMap("redirect: ", headers);
    // Names are kept as the server sent them; these two spellings are the only ones looked for.
    Value location = b::ds_map_find_value(headers, "Location");
    if (is_undefined(location)) location = b::ds_map_find_value(headers, "location");
    Value id = -1;
    if (!is_undefined(location)) id = Restart(location, record);
    if (id < 0) {
        CallScriptIndex(callback, "Malformed redirect", Value(), data);
        return 1;
    }
    // The same record goes on: the caller's data, the kind and the file name carry over.
    Shared(record)[0] = id;
    s::callbacky_create(k::ev_other, k::ev_async, global[g::f_http_get_cb_lf], callback, record);
    return 1;
}

TSL_SCRIPT(get_string_async_cb_lf) {
    Value map = args[0], callback = args[1], record = args[2];
    if (b::ds_map_find_value(map, "id") != record.Peek(0)) return 0;
    Value text;
    if (Value(b::ds_map_find_value(map, "status"))) text = b::ds_map_find_value(map, "result");
    CallScriptIndex(callback, text, record.Peek(1));
    return 1;
}
