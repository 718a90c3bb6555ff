// Every endpoint script of the mod-service client against the fake service: one row per request
// it makes, run with the player's token and, where its rule lets it, without one. The service
// sees the method, the path and its query fields in order, the headers and the body byte for
// byte; the callback gets the reply and the data, or undefined when the call left the data out.
#include <regex>

#include "harness/save_area_files.h"
#include "modio_fixture.h"

namespace modio_test {
// Named, as the test files are compiled together.
namespace endpoints {

using namespace tsl;

// None of its characters needs encoding, so the expected queries and bodies can append it as it
// is.
const char kKey[] = "0123456789abcdef0123456789abcdef";
// Sent after "Bearer " as it stands, never encoded.
const char kToken[] = "tok+en/1=";
// Expected with every form request, also when the form has no fields and the body is empty.
const char kForm[] = "application/x-www-form-urlencoded";

// The rule sets which header and query are expected and whether the second run drops the token.
// For kKeyInBody the key is already written out in the row's fields, so the check adds none.
enum class Auth {
    kTokenOrKey,   // the header with a token, else "api_key" as the first field
    kTokenOnly,    // the header; only run with a token here
    kKeyInBody,    // "api_key" in the body, whatever the token
    kKeyInUrl,     // "?api_key=" in the URL, whatever the token
};
// Says where a row's fields are expected: in the query for kNone, as an encoded body for kForm, as
// raw parts for kMultipart.
enum class Body { kNone, kForm, kMultipart };

// Exactly 200 bytes: the 8 bytes of the PNG signature and 192 of a pattern that is no real image.
// As 37 is odd, i * 37 % 256 does not repeat within 256 steps. The first pattern byte is 0, so a
// body that was cut at a zero byte would fail the comparison.
std::string LogoBytes() {
    std::string png = "\x89PNG\r\n\x1a\n";
    for (int i = 0; png.size() < 200; ++i) png += (char)(i * 37 % 256);
    return png;
}
// Exactly 150 bytes: a 4-byte ZIP signature, then 146 bytes that count down from 255 to 110. It
// differs from the logo in length and content, so one file sent in place of the other is noticed.
std::string ArchiveBytes() {
    std::string zip = "PK\x03\x04";
    for (int i = 0; zip.size() < 150; ++i) zip += (char)(255 - i % 256);
    return zip;
}

// The parts of a multipart body, with "{B}" for the boundary.
std::string FormPart(const std::string& name, const std::string& value) {
    // Each part begins with its own line break, the first one too, so parts can be joined in any
    // number. The value goes in raw: "Fast & short" keeps its spaces and its &, which a form body
    // would encode.
    return "\r\n--{B}\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value;
}
std::string FilePart(const std::string& name, const std::string& file, const std::string& type,
                     const std::string& bytes) {
    // `file` is the bare name: "modio/temp/level.png" is announced as "level.png". The bytes are
    // appended with their length, so zeros among them are kept.
    return "\r\n--{B}\r\nContent-Disposition: form-data; name=\"" + name + "\"; filename=\"" + file +
           "\"\r\nContent-Type: " + type + "\r\n\r\n" + bytes;
}
// Begins with the line break that ends the last part, so it can follow any part directly.
const char kClose[] = "\r\n--{B}--\r\n";

// A script by its number and its name.
#define ENDPOINT(name) si::name, #name

// One request and what the service must see of it. The same row is used with and without a token,
// so `fields` must not hold a key that depends on the token; the test adds that one itself.
struct Row {
    int script;
    const char* name;
    // The arguments before the callback, made in the running game (maps and lists).
    std::function<std::vector<Value>()> args;
    const char* method;
    std::string path;     // as the client names it, under "/v1"
    Auth auth;
    Body body;
    std::string fields;   // the query of a GET (after any key) or the body, "{B}" for the boundary
    // An undefined sort may be passed too: the row with {Value()} expects no "_sort" field, while
    // "-date_updated" is expected as "_sort=-date_updated" after the filters.
    std::vector<Value> afterData = {};   // the list's sort, passed after the data
};

// Makes a map in the running game, so it is called from the rows' lambdas, within the Frame that
// Call opens, and not while the table is being built.
Value Map(std::vector<std::pair<const char*, Value>> entries) {
    Value map = b::ds_map_create();
    for (auto& e : entries) b::ds_map_set(map, e.first, e.second);
    return map;
}
// The items keep their order, which shows in the request: {"a", "b c"} must arrive as two "tags[]"
// parts, a first.
Value List(std::vector<Value> items) {
    Value list = b::ds_list_create();
    for (Value& item : items) b::ds_list_add(list, item);
    return list;
}

const std::vector<Row>& Rows() {
    // Statics, so that the lambdas below can use the paths without capturing them. The contents
    // come from the same functions that SetUp writes the files with, so the expected bytes match
    // the files.
    static const std::string logo = LogoBytes(), zip = ArchiveBytes();
    static const std::string png = "modio/temp/level.png", archive = "modio/temp/__upload.zip";
    // Fields are compared literally, order included. Whole numbers are expected without decimals
    // and fractions with two, in path and query alike: 1234 stays 1234, 2.5 becomes 2.50. The
    // media scripts use multipart only when there is a file to send, and a plain form otherwise;
    // modio_add_modfile is multipart even when its one field is a version.
    static const std::vector<Row> rows = {
        // Login and the current user.
        {ENDPOINT(modio_email_request), [] { return std::vector<Value>{"a+b@c.d"}; }, "POST", "/oauth/emailrequest",
         Auth::kKeyInBody, Body::kForm, std::string("email=a%2Bb%40c.d&api_key=") + kKey},
        {ENDPOINT(modio_email_exchange), [] { return std::vector<Value>{"12 34"}; }, "POST", "/oauth/emailexchange",
         Auth::kKeyInBody, Body::kForm, std::string("security_code=12%2034&api_key=") + kKey},
        {ENDPOINT(modio_steam_auth), [] { return std::vector<Value>{"ab/c="}; }, "POST", "/external/steamauth",
         Auth::kKeyInUrl, Body::kForm, "appdata=ab%2Fc%3D"},
        {ENDPOINT(modio_galaxy_auth), [] { return std::vector<Value>{"g a"}; }, "POST", "/external/galaxyauth",
         Auth::kKeyInUrl, Body::kForm, "appdata=g%20a"},
        {ENDPOINT(modio_external_link), [] { return std::vector<Value>{"steam", 42, "a@b.c"}; }, "POST",
         "/external/galaxyauth", Auth::kTokenOnly, Body::kForm, "service=steam&service_id=42&email=a%40b.c"},
        {ENDPOINT(modio_get_authenticated_user), [] { return std::vector<Value>{}; }, "GET", "/me", Auth::kTokenOnly,
         Body::kNone, ""},
        // Mods.
        {ENDPOINT(modio_get_all_mods), [] { return std::vector<Value>{Value::Array(s::modio_filter_full_text("Big mama"))}; },
         "GET", "/games/7/mods", Auth::kTokenOrKey, Body::kNone, "_q=Big%20mama&_sort=-date_updated",
         {"-date_updated"}},
        {ENDPOINT(modio_get_all_mods), [] { return std::vector<Value>{Value::Array()}; }, "GET", "/games/7/mods",
         Auth::kTokenOrKey, Body::kNone, ""},
        {ENDPOINT(modio_get_all_mods), [] { return std::vector<Value>{Value::Array(s::modio_filter_in("id", Value::Array(3, 4)))}; },
         "GET", "/games/7/mods", Auth::kTokenOrKey, Body::kNone, "id-in=3%2C4", {Value()}},
        {ENDPOINT(modio_get_mod), [] { return std::vector<Value>{1234}; }, "GET", "/games/7/mods/1234", Auth::kTokenOrKey,
         Body::kNone, ""},
        {ENDPOINT(modio_get_mod), [] { return std::vector<Value>{2.5}; }, "GET", "/games/7/mods/2.50", Auth::kTokenOrKey,
         Body::kNone, ""},
        {ENDPOINT(modio_get_mod), [] { return std::vector<Value>{"my-mod"}; }, "GET", "/games/7/mods/my-mod",
         Auth::kTokenOrKey, Body::kNone, ""},
        {ENDPOINT(modio_add_mod),
         [] {
             // The empty tag list gives no part at all, so three parts are expected for four
             // entries.
             return std::vector<Value>{Map({{"logo", png.c_str()}, {"name", "Loop"}, {"summary", "Fast & short"},
                                            {"tags", List({})}})};
         },
         "POST", "/games/7/mods", Auth::kTokenOnly, Body::kMultipart,
         FilePart("logo", "level.png", "image/png", logo) + FormPart("name", "Loop") +
             FormPart("summary", "Fast & short") + kClose},
        {ENDPOINT(modio_add_mod),
         [] {
             // The entries are given out of order, but the parts must come in alphabetical order.
             // false goes out as 0, the empty metadata_blob still gets its part, the list becomes
             // one "tags[]" part per item, and status is not sent by this script.
             return std::vector<Value>{Map({{"visible", false}, {"tags", List({"a", "b c"})}, {"summary", "S"},
                                            {"stock", 5}, {"name_id", "n-id"}, {"name", "N"}, {"metadata_blob", ""},
                                            {"maturity_option", 0}, {"logo", png.c_str()}, {"homepage_url", "h/u"},
                                            {"description", "D"}, {"status", 1}})};
         },
         "POST", "/games/7/mods", Auth::kTokenOnly, Body::kMultipart,
         FormPart("description", "D") + FormPart("homepage_url", "h/u") +
             FilePart("logo", "level.png", "image/png", logo) + FormPart("maturity_option", "0") +
             FormPart("metadata_blob", "") + FormPart("name", "N") + FormPart("name_id", "n-id") +
             FormPart("stock", "5") + FormPart("summary", "S") + FormPart("tags[]", "a") +
             FormPart("tags[]", "b c") + FormPart("visible", "0") + kClose},
        {ENDPOINT(modio_edit_mod), [] { return std::vector<Value>{1234, Map({})}; }, "PUT", "/games/7/mods/1234",
         Auth::kTokenOnly, Body::kForm, ""},
        {ENDPOINT(modio_edit_mod),
         [] {
             // An undefined value drops its field, as with description, while "" is kept as
             // "status=" and 0 as "stock=0". The logo is not sent by an edit, but status is,
             // unlike when a mod is added.
             return std::vector<Value>{5, Map({{"summary", "S"}, {"name", "N"}, {"stock", 0}, {"visible", false},
                                               {"status", ""}, {"description", Value()}, {"logo", "x.png"}})};
         },
         "PUT", "/games/7/mods/5", Auth::kTokenOnly, Body::kForm, "name=N&status=&stock=0&summary=S&visible=0"},
        {ENDPOINT(modio_delete_mod), [] { return std::vector<Value>{5}; }, "DELETE", "/games/7/mods/5", Auth::kTokenOnly,
         Body::kForm, ""},
        // Mod files.
        {ENDPOINT(modio_get_all_modfiles), [] { return std::vector<Value>{77, Value::Array(s::modio_filter_equal("version", "1.0"))}; },
         "GET", "/games/7/mods/77/files", Auth::kTokenOrKey, Body::kNone, "version=1.0"},
        {ENDPOINT(modio_get_modfile), [] { return std::vector<Value>{77, 3}; }, "GET", "/games/7/mods/77/files/3",
         Auth::kTokenOrKey, Body::kNone, ""},
        {ENDPOINT(modio_add_modfile), [] { return std::vector<Value>{77, Map({{"filedata", archive.c_str()}})}; }, "POST",
         "/games/7/mods/77/files", Auth::kTokenOnly, Body::kMultipart,
         FilePart("filedata", "__upload.zip", "application/zip", zip) + kClose},
        {ENDPOINT(modio_add_modfile),
         [] {
             // Here false is sent as the word "false", whereas a mod's "visible" is sent as 0. The
             // hash is sent with a new file, and the space in the changelog stays raw because the
             // body is multipart.
             return std::vector<Value>{77, Map({{"version", "1.0"}, {"metadata_blob", "m"}, {"filehash", "h"},
                                                {"filedata", archive.c_str()}, {"changelog", "c l"},
                                                {"active", false}})};
         },
         "POST", "/games/7/mods/77/files", Auth::kTokenOnly, Body::kMultipart,
         FormPart("active", "false") + FormPart("changelog", "c l") +
             FilePart("filedata", "__upload.zip", "application/zip", zip) + FormPart("filehash", "h") +
             FormPart("metadata_blob", "m") + FormPart("version", "1.0") + kClose},
        {ENDPOINT(modio_add_modfile), [] { return std::vector<Value>{77, Map({{"version", 2}})}; }, "POST",
         "/games/7/mods/77/files", Auth::kTokenOnly, Body::kMultipart, FormPart("version", "2") + kClose},
        {ENDPOINT(modio_edit_modfile),
         [] {
             // An edit leaves out both the hash and the file, so it is a plain form even though
             // the map names an archive. The number 1 for "active" has to come out as "true".
             return std::vector<Value>{77, 3, Map({{"version", 2}, {"filehash", "h"}, {"filedata", archive.c_str()},
                                                   {"changelog", "fixed"}, {"active", 1}})};
         },
         "PUT", "/games/7/mods/77/files/3", Auth::kTokenOnly, Body::kForm, "active=true&changelog=fixed&version=2"},
        {ENDPOINT(modio_delete_modfile), [] { return std::vector<Value>{77, 3}; }, "DELETE", "/games/7/mods/77/files/3",
         Auth::kTokenOnly, Body::kForm, ""},
        // Games.
        {ENDPOINT(modio_get_all_games), [] { return std::vector<Value>{Value::Array(s::modio_filter_not_equal("name", "x"))}; },
         "GET", "/games", Auth::kTokenOrKey, Body::kNone, "name-not=x&_sort=name", {"name"}},
        {ENDPOINT(modio_get_game), [] { return std::vector<Value>{99}; }, "GET", "/games/99", Auth::kTokenOrKey, Body::kNone,
         ""},
        {ENDPOINT(modio_edit_game), [] { return std::vector<Value>{99, Map({})}; }, "PUT", "/games/99", Auth::kTokenOnly,
         Body::kForm, ""},
        {ENDPOINT(modio_edit_game),
         [] {
             // Fifteen entries go in and thirteen fields come out: maturity_options is undefined
             // and the logo is not sent by an edit. The empty instructions stay as
             // "instructions=", the status false becomes 0, and the slash in "u/v" is encoded as
             // %2F.
             return std::vector<Value>{
                 99, Map({{"ugc_name", 0}, {"summary", "S"}, {"submission_option", 1}, {"status", false},
                          {"revenue_options", 2}, {"presentation_option", 3}, {"name_id", "n"}, {"name", "N"},
                          {"maturity_options", Value()}, {"instructions_url", "u/v"}, {"instructions", ""},
                          {"curation_option", 4}, {"community_options", 5}, {"api_access_options", 6},
                          {"logo", "x"}})};
         },
         "PUT", "/games/99", Auth::kTokenOnly, Body::kForm,
         "api_access_options=6&community_options=5&curation_option=4&instructions=&instructions_url=u%2Fv&name=N&"
         "name_id=n&presentation_option=3&revenue_options=2&status=0&submission_option=1&summary=S&ugc_name=0"},
        // Media.
        {ENDPOINT(modio_add_game_media), [] { return std::vector<Value>{99, Map({{"logo", png.c_str()}})}; }, "POST",
         "/games/99/media", Auth::kTokenOnly, Body::kMultipart,
         FilePart("logo", "level.png", "image/png", logo) + kClose},
        {ENDPOINT(modio_add_game_media), [] { return std::vector<Value>{99, Map({})}; }, "POST", "/games/99/media",
         Auth::kTokenOnly, Body::kForm, ""},
        {ENDPOINT(modio_add_mod_media), [] { return std::vector<Value>{5, Map({{"youtube", List({"L1", "y/2?a"})}})}; },
         "POST", "/games/7/mods/5/media", Auth::kTokenOnly, Body::kForm, "youtube[]=L1&youtube[]=y%2F2%3Fa"},
        {ENDPOINT(modio_add_mod_media),
         [] { return std::vector<Value>{5, Map({{"youtube", List({"L1", "y/2?a"})}, {"logo", png.c_str()}})}; },
         "POST", "/games/7/mods/5/media", Auth::kTokenOnly, Body::kMultipart,
         FilePart("logo", "level.png", "image/png", logo) + FormPart("youtube[]", "L1") +
             FormPart("youtube[]", "y/2?a") + kClose},
        {ENDPOINT(modio_delete_mod_media), [] { return std::vector<Value>{5, Map({{"images", List({"a.png", "b", "c d"})}})}; },
         "DELETE", "/games/7/mods/5/media", Auth::kTokenOnly, Body::kForm,
         "images[]=a.png&images[]=b&images[]=c%20d"},
        // The user's lists.
        {ENDPOINT(modio_get_user_subscriptions), [] { return std::vector<Value>{Value::Array()}; }, "GET", "/me/subscribed",
         Auth::kTokenOnly, Body::kNone, ""},
        {ENDPOINT(modio_get_user_events), [] { return std::vector<Value>{Value::Array()}; }, "GET", "/me/events",
         Auth::kTokenOnly, Body::kNone, ""},
        {ENDPOINT(modio_get_user_games), [] { return std::vector<Value>{Value::Array()}; }, "GET", "/me/games",
         Auth::kTokenOnly, Body::kNone, ""},
        {ENDPOINT(modio_get_user_mods), [] { return std::vector<Value>{Value::Array(s::modio_filter_equal("id", 5))}; }, "GET",
         "/me/mods", Auth::kTokenOnly, Body::kNone, "id=5"},
        {ENDPOINT(modio_get_user_modfiles), [] { return std::vector<Value>{Value::Array()}; }, "GET", "/me/files",
         Auth::kTokenOnly, Body::kNone, ""},
        // Subscriptions, events and statistics.
        {ENDPOINT(modio_subscribe), [] { return std::vector<Value>{5}; }, "POST", "/games/7/mods/5/subscribe",
         Auth::kTokenOnly, Body::kForm, ""},
        {ENDPOINT(modio_unsubscribe), [] { return std::vector<Value>{5}; }, "DELETE", "/games/7/mods/5/subscribe",
         Auth::kTokenOnly, Body::kForm, ""},
        {ENDPOINT(modio_get_all_mod_events), [] { return std::vector<Value>{9, Value::Array(s::modio_filter_equal("id", 5))}; },
         "GET", "/games/9/mods/events", Auth::kTokenOrKey, Body::kNone, "id=5"},
        {ENDPOINT(modio_get_mod_events), [] { return std::vector<Value>{5}; }, "GET", "/games/7/mods/5/events",
         Auth::kTokenOrKey, Body::kNone, ""},
        {ENDPOINT(modio_get_all_mod_stats), [] { return std::vector<Value>{9, Value::Array(s::modio_filter_min("id", 2.5))}; },
         "GET", "/games/9/mods/stats", Auth::kTokenOrKey, Body::kNone, "id-min=2.50"},
        {ENDPOINT(modio_get_mod_stats), [] { return std::vector<Value>{5}; }, "GET", "/games/7/mods/5/stats",
         Auth::kTokenOrKey, Body::kNone, ""},
    };
    return rows;
}

class ModioEndpoints : public ModioFixture {
protected:
    // Prepares what the rows take for granted: a started game, the two files in the save area
    // under the paths the rows name, and a client set up with the test's key.
    void SetUp() override {
        ModioFixture::SetUp();
        StartGame(service.OptionsIni());
        SaveAreaFiles files;
        files.Write("modio/temp/level.png", LogoBytes());
        files.Write("modio/temp/__upload.zip", ArchiveBytes());
        Frame frame("test", nullptr, nullptr);
        // Comes after StartGame, so that this game id and key are the ones in force. The 7 is
        // where "/games/7/" in the rows comes from; scripts that are given a game id of their own,
        // such as 99 or 9, use that one.
        s::modio_init(0, 7, kKey);
    }

    // Calls the row's script with the callback and, when `withData`, the data (and whatever the
    // row passes after it).
    void Call(const Row& row, const Value& token, bool withData, const Value& data) {
        Frame frame("test", nullptr, nullptr);
        // Set at each call, since an undefined token has to take away the one left by the run
        // before.
        s::modio_set_user_token(token);
        // Made only now, inside the Frame, as the row's lambda may create maps and lists or call
        // filter scripts.
        std::vector<Value> args = row.args();
        args.push_back(Callback());
        if (withData) args.push_back(data);
        for (const Value& v : row.afterData) args.push_back(v);
        // Filled only after the last push_back to `args`: a vector that grows moves its elements,
        // and pointers taken earlier would be left dangling.
        std::vector<RValue*> argv;
        for (Value& a : args) argv.push_back(&a.v);
        Value result;
        // Called by script index with a counted argument list, as the number of arguments differs
        // from row to row.
        Code_CallScript(nullptr, nullptr, result.v, (int)argv.size(), row.script, argv.data());
        // The script itself returns 0 for every row; the reply comes later, through the callback.
        EXPECT_EQ(result, Value(0)) << row.name;
    }
};

// The boundary a multipart request names in its "Content-Type": "--modio-" and 61 characters of
// the alphabet; the body is checked with it.
std::string BoundaryOf(const SeenHttpRequest& r) {
    const std::string prefix = "multipart/form-data; boundary=";
    const std::string type = r.Header("Content-Type");
    // Another content type gives "", as does a boundary of the wrong shape, and the caller's
    // ASSERT then prints the header it got.
    if (type.compare(0, prefix.size(), prefix) != 0) return "";
    std::string boundary = type.substr(prefix.size());
    // regex_match has to cover the whole text, so the length is fixed as well: 8 characters of
    // "--modio-" and 61 more make 69. A quoted boundary or a further parameter after it would not
    // match.
    static const std::regex shape("--modio-[_a-zA-Z0-9-]{61}");
    return std::regex_match(boundary, shape) ? boundary : "";
}

std::string WithBoundary(std::string text, const std::string& boundary) {
    // Each search starts from the front again and still ends, because a boundary of the checked
    // shape holds no braces and so cannot bring in a new "{B}". The boundary has two dashes of its
    // own, so "--{B}" becomes "----modio-" and the rest.
    for (size_t at; (at = text.find("{B}")) != std::string::npos;) text.replace(at, 3, boundary);
    return text;
}

int CountHeaders(const SeenHttpRequest& r, const char* name) {
    int n = 0;
    // Names are compared without regard to case, and all matches are counted: a "Content-Length"
    // sent twice gives 2, which a lookup of one value would not show.
    for (const auto& h : r.headers) n += strcasecmp(h.first.c_str(), name) == 0;
    return n;
}

// Makes two calls per row and checks each from both ends: the request as the service received it,
// then the reply as the callback received it.
TEST_F(ModioEndpoints, EachScriptSendsItsRequestAndHandsItsReplyBack) {
    for (const Row& row : Rows()) {
        // The rows with the key in the body or the URL also drop the token in their second run,
        // and their request must look the same in both.
        const bool keyAllowed = row.auth != Auth::kTokenOnly;
        for (int run = 0; run < 2; ++run) {
            // With the token and the data; then without the token where the rule allows it, and
            // without the data.
            const bool token = run == 0 || !keyAllowed;
            // Data is passed again in the second run when something follows it: arguments go by
            // position, and without the data the sort would land in its place.
            const bool withData = run == 0 || !row.afterData.empty();
            // Names the row in a failure and also serves as the data handed over, so the check at
            // the end can tell this call's data from that of another row or run.
            const std::string what = std::string(row.name) + " " + row.path + " " + row.fields.substr(0, 40) +
                                     (token ? " (token)" : " (no token)") + (withData ? "" : " (no data)");
            // Replies and requests pile up over the whole test, so each run is measured against
            // the counts from before its call.
            const size_t replies = Replies().size(), requests = service.Requests().size();
            service.Json(row.method, row.path, 200, "{\"ok\": 1}");
            Call(row, token ? Value(kToken) : Value(), withData, Value(what.c_str()));
            ASSERT_TRUE(WaitForReplies(replies + 1)) << what;
            auto seen = service.Requests();
            // Exactly one more: a script that sent its request twice would fail here, even if the
            // reply was right.
            ASSERT_EQ(seen.size(), requests + 1) << what;
            const SeenHttpRequest& r = seen.back();

            EXPECT_EQ(r.method, row.method) << what;
            EXPECT_EQ(r.path, "/v1" + row.path) << what;
            std::string query;
            // The key is the whole query here, as the row's fields belong to the body.
            if (row.auth == Auth::kKeyInUrl) query = std::string("api_key=") + kKey;
            if (row.body == Body::kNone) {
                // The key goes ahead of the row's fields. For the search row the query is
                // "_q=Big%20mama&_sort=-date_updated" with a token, and the same text after
                // "api_key=", the key and an & without one.
                if (row.auth == Auth::kTokenOrKey && !token) query = std::string("api_key=") + kKey;
                if (!row.fields.empty()) query += (query.empty() ? "" : "&") + row.fields;
            }
            EXPECT_EQ(r.query, query) << what;
            // An empty query must leave out the question mark too. The query text alone cannot
            // show that, as it is empty for "/me" and for "/me?" alike.
            EXPECT_EQ(r.target.find('?') != std::string::npos, !query.empty()) << what;
            EXPECT_EQ(r.Header("Accept"), "*/*") << what;
            // In the first run a token is set for every row, yet the rows with the key in the body
            // or URL must not send it.
            const bool bearer = token && (row.auth == Auth::kTokenOrKey || row.auth == Auth::kTokenOnly);
            EXPECT_EQ(r.HasHeader("Authorization"), bearer) << what;
            if (bearer) {
                EXPECT_EQ(r.Header("Authorization"), std::string("Bearer ") + kToken) << what;
            }
            switch (row.body) {
                case Body::kNone:
                    EXPECT_FALSE(r.HasHeader("Content-Type")) << what;
                    EXPECT_EQ(r.body, "") << what;
                    break;
                case Body::kForm:
                    EXPECT_EQ(r.Header("Content-Type"), kForm) << what;
                    // The fields are already encoded in the row, so the body is compared as it
                    // stands; for rows without fields it must be empty.
                    EXPECT_EQ(r.body, row.fields) << what;
                    break;
                case Body::kMultipart: {
                    const std::string boundary = BoundaryOf(r);
                    // Stops here when there is no valid boundary, since the expected body cannot
                    // be built without one.
                    ASSERT_FALSE(boundary.empty()) << what << ": " << r.Header("Content-Type");
                    EXPECT_EQ(r.body, WithBoundary(row.fields, boundary)) << what;
                    EXPECT_EQ(CountHeaders(r, "Content-Length"), 1) << what;
                    // The length counts the bytes of the whole body, with the boundaries and the
                    // closing line.
                    EXPECT_EQ(r.Header("Content-Length"), std::to_string(r.body.size())) << what;
                    break;
                }
            }

            const Reply& reply = Replies().back();
            EXPECT_EQ(reply.status, Value(200)) << what;
            EXPECT_EQ(reply.Field("ok"), Value(1)) << what;
            if (withData) {
                EXPECT_EQ(reply.data, Value(what.c_str())) << what;
            } else {
                // Reached only by rows that pass nothing after the data, as the others are given
                // it in both runs.
                EXPECT_TRUE(is_undefined(reply.data)) << what;
            }
        }
    }
}

}  // namespace endpoints
}  // namespace modio_test
