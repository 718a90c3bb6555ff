// The end of every request of the mod-service client: the reply, outside input, is checked where
// it enters, decoded, turned into a status and an error text, and handed to the request's
// callback; the decoded map goes when the callback returns. A request that got no usable reply
// (none at all, one cut short, a success whose body is no JSON object, a body too large) is answered with
// status 0 and an error text that says what happened (no answer, an empty reply, a reply that is
// not the service's, a reply too large), never as the success the runtime's preset status would
// read as.
#include <algorithm>
#include <vector>

#include "containers/qs_checks.h"
#include "game_code.h"
#include "modio/modio_reply.h"

using namespace tsl;

namespace {

// The error text is shown on the mod screens; the service never sends one near this long.
constexpr int kMaxErrorTextLength = 1000;

bool IsNumber(const Value& v) { return is_real(v) || is_int32(v) || is_int64(v) || is_bool(v); }

// The first and last bytes of the text that are no JSON blanks, after a leading byte-order mark;
// false for a blank text.
bool Ends(const char* text, int64_t length, int* first, int* last) {
    int64_t a = 0, z = length;
    if (length >= 3 && (unsigned char)text[0] == 0xEF && (unsigned char)text[1] == 0xBB &&
        (unsigned char)text[2] == 0xBF)
        a = 3;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (a < z && blank(text[a])) ++a;
    while (z > a && blank(text[z - 1])) --z;
    if (a >= z) return false;
    *first = (unsigned char)text[a];
    *last = (unsigned char)text[z - 1];
    return true;
}

// What a request without a usable reply says on the screens.
const char* const kNoAnswer = "no answer from the mod service";
const char* const kEmptyReply = "the mod service's reply was empty";
const char* const kNotTheService = "the reply was not the mod service's";
const char* const kTooLarge = "the reply was too large";

// The reply the client makes for a request without a result: the service's error shape, with
// the status as its code and the text given as its message.
Value ResultWithoutReply(const Value& status, const Value& text) {
    Value result = b::ds_map_create();
    Value error = b::ds_map_create();
    b::ds_map_set(error, "code", status);
    b::ds_map_set(error, "message", text);
    b::ds_map_set(result, "code", status);
    b::ds_map_add_map(result, "error", error);
    return result;
}

// The error text of a reply, read from its checked copy: "error" counts only as an object,
// its "message" only as a text and its "errors" only as an object, whose fields join the text as
// "name: value" (a value that is a text or a number; any other is skipped). Undefined when the
// reply has none of it.
Value ErrorText(const Value& checked) {
    Value text;
    if (!s::qs_exists(checked, 1)) return text;
    Value error = s::qs_map_find_value(checked, "error");
    if (!s::qs_exists(error, 1)) return text;
    Value message = s::qs_map_find_value(error, "message");
    if (is_string(message)) text = message;
    Value errors = s::qs_map_find_value(error, "errors");
    if (!s::qs_exists(errors, 1)) return text;
    Value keys = s::modio_dictionary_impl__keys(s::qs_get_index(errors));
    for (int i = 0; i < keys.Length(); ++i) {
        Value key = keys[i];
        Value value = s::qs_map_find_value(errors, key);
        if (!is_string(value) && !IsNumber(value)) continue;
        if (is_undefined(text)) text = "";
        text += b::string(key) + Value(": ") + s::modio_std_Std_string(value);
    }
    return text;
}

// Calls the entry's callback with the result map and its data under the status and error text
// given, then destroys the map.
void Deliver(const Value& entry, const Value& result, const Value& status, Value text) {
    if (!is_undefined(text) && b::string_length(text) > kMaxErrorTextLength)
        text = b::string_copy(text, 1, kMaxErrorTextLength);
    global[g::g_modio_status] = status;
    global[g::g_modio_error_text] = text;
    CallScriptIndex(entry.Peek(0), result, entry.Peek(1));
    b::ds_map_destroy(result);
}

void DeliverWithoutReply(const Value& entry, const char* why) {
    Value result = ResultWithoutReply(0, why);
    Deliver(entry, result, 0, why);
}

// Whether a response came at all: the runtime reports its header lines; a refused or dropped
// connection, or one that sent nothing, has none.
bool ResponseCame(const Value& event) {
    Value headers = b::ds_map_find_value(event, "response_headers");
    return IsNumber(headers) && b::ds_exists(headers, 1) && b::ds_map_size(headers) > 0;
}

}  // namespace

namespace modio {

Value ServiceErrorText(const Value& body) {
    if (!is_string(body)) return Value();
    const char* text = body.Text() ? body.Text() : "";
    const int64_t length = b::string_byte_length(body).Int64();
    int first = 0, last = 0;
    if (length > kMaxReplyBytes || !Ends(text, length, &first, &last) || first != '{') return Value();
    Value checked = length >= 3 && text[0] == '\xEF' ? s::qs_json_decode(text + 3) : s::qs_json_decode(body);
    Value message = ErrorText(checked);
    if (s::qs_exists(checked, 1)) s::qs_map_destroy(checked);
    if (!is_undefined(message) && b::string_length(message) > kMaxErrorTextLength)
        message = b::string_copy(message, 1, kMaxErrorTextLength);
    return message;
}

void FileEntry(const Value& id, const Value& callback, const Value& data) {
    b::ds_map_set(global[g::g_modio_req_tsl_http_map], id, Value::Array(callback, data, global[g::current_time]));
}

void AnswerOverdue() {
    // A game that starts the controller without the client's extension record has no table.
    Value map = global[g::g_modio_req_tsl_http_map].Peek();
    if (!is_real(map)) return;
    Value size = b::ds_map_size(map);
    if (!(size > 0)) return;
    const double now = Value(global[g::current_time]).Real();
    std::vector<double> overdue;
    Value key = b::ds_map_find_first(map);
    for (Value i = 0; i < size; ++i) {
        Value entry = b::ds_map_find_value(map, key);
        if (entry.Length() > 2 && now - entry.Peek(2).Real() >= kReplyLimitMs) overdue.push_back(key.Real());
        key = b::ds_map_find_next(map, key);
    }
    // Oldest first; a callback may file new requests, and only those looked at above are answered.
    std::sort(overdue.begin(), overdue.end());
    for (double id : overdue) {
        Value entry = b::ds_map_find_value(map, id);
        if (!is_array(entry)) continue;
        b::ds_map_delete(map, id);
        DeliverWithoutReply(entry, kNoAnswer);
    }
}

}  // namespace modio

TSL_SCRIPT(modio_async_http) {
    Value event = self[v::async_load];
    Value map = global[g::g_modio_req_tsl_http_map];
    Value id = b::ds_map_find_value(event, "id");
    Value entry = b::ds_map_find_value(map, id);
    if (!is_array(entry)) return 0;
    Value transfer = b::ds_map_find_value(event, "status");
    if (transfer == Value(1)) return 0;
    b::ds_map_delete(map, id);

    Value body = b::ds_map_find_value(event, "result");
    Value status = b::ds_map_find_value(event, "http_status");
    if (!IsNumber(status)) status = 0;
    if (!is_string(body)) {
        // The runtime always reports a text; a report without one gets the service's error shape.
        Value text = Value("HTTP ") + b::string(status);
        Deliver(entry, ResultWithoutReply(status, text), status, text);
        return 1;
    }
    const char* text = body.Text() ? body.Text() : "";
    const int64_t length = b::string_byte_length(body).Int64();
    const bool success = status >= 200 && status < 300;
    // Nothing came (refused, dropped, silent): no body, and the status is still the runtime's
    // preset 200; an empty success says no more.
    const char* why = nullptr;
    if (length > modio::kMaxReplyBytes) why = kTooLarge;
    else if (length == 0 && status == Value(200)) why = ResponseCame(event) ? kEmptyReply : kNoAnswer;
    // A body the transfer ended before its announced length (or the connection broke in) is no
    // reply at all, even where its first part reads as a whole object: the service did not answer.
    else if (length > 0 && IsNumber(transfer) && transfer < Value(0)) why = kNoAnswer;
    bool noReply = why != nullptr;
    // The checked copy is read only from a text that opens an object: it is then that object or
    // nothing (-1), never a wrapper around some other value.
    Value checked = -1;
    int first = 0, last = 0;
    const bool opensObject = !noReply && Ends(text, length, &first, &last) && first == '{';
    // The runtime's reader skips a leading byte-order mark; so does the check.
    if (opensObject) checked = length >= 3 && text[0] == '\xEF' ? s::qs_json_decode(text + 3) : s::qs_json_decode(body);
    // An HTML or other body of a success is no reply of the service.
    if (!noReply && success && length > 0 && !(opensObject && last == '}' && s::qs_exists(checked, 1))) {
        noReply = true;
        why = kNotTheService;
    }
    if (noReply) {
        if (s::qs_exists(checked, 1)) s::qs_map_destroy(checked);
        DeliverWithoutReply(entry, why);
        return 1;
    }
    Value result = b::json_decode(body);
    if (result == Value(-1)) result = b::ds_map_create();
    Value message = ErrorText(checked);
    if (s::qs_exists(checked, 1)) s::qs_map_destroy(checked);
    if (is_undefined(message) && !(status == Value(200))) message = Value("HTTP ") + b::string(status);
    Deliver(entry, result, status, message);
    return 1;
}

TSL_SCRIPT(modio_dictionary_impl__keys) {
    Value map = args[0];
    Value n = b::ds_map_size(map);
    Value keys = b::array_create(n);
    Value key = b::ds_map_find_first(map);
    for (Value i = 0; i < n; ++i) {
        keys[i] = key;
        key = b::ds_map_find_next(map, key);
    }
    return keys;
}
