// Multipart bodies byte for byte: the level upload's two requests with the first two boundaries
// of a run, the body's length, what a later change of the map or the file cannot reach, file
// parts from a path or a buffer, the switch, paging as parts, a logo (or a file after other parts)
// that cannot be loaded, a token-only call without a token, and the copy into the body.
#include <cstdio>
#include <iterator>

#include "data/digest.h"
#include "harness/console_capture.h"
#include "harness/save_area_files.h"
#include "modio_fixture.h"
#include "net/http.h"

namespace modio_test {
// Named, as the test files are compiled together.
namespace multipart {

using namespace tsl;

const char kKey[] = "0123456789abcdef0123456789abcdef";
const char kFirst[] = "--modio-dK37kExoTdHJXJE29S7rz3N37i04q5yrExWQGJdLzK0DVckmVdjLJTsAy49Ii";
const char kSecond[] = "--modio-QtBcgjAaEBJPdcZwki79f1LPLJhoXJ3pkpxeNMghd6GaHTDB_mlIfKiQnOajv";

std::string Bytes(size_t n, int salt) {
    std::string out = "\x89PNG\r\n\x1a\n";
    for (size_t i = 0; out.size() < n; ++i) out += (char)((i * 31 + salt) % 256);
    return out.substr(0, n);
}

std::string FormPart(const std::string& b, const std::string& name, const std::string& value) {
    return "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value;
}
std::string FilePart(const std::string& b, const std::string& name, const std::string& file, const std::string& type,
                     const std::string& bytes) {
    return "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"" + name + "\"; filename=\"" + file +
           "\"\r\nContent-Type: " + type + "\r\n\r\n" + bytes;
}
std::string Close(const std::string& b) { return "\r\n--" + b + "--\r\n"; }

int CountHeaders(const SeenHttpRequest& r, const char* name) {
    int n = 0;
    for (const auto& h : r.headers) n += strcasecmp(h.first.c_str(), name) == 0;
    return n;
}

// The boundary a request's "Content-Type" names.
std::string BoundaryOfHeader(const SeenHttpRequest& r) {
    const std::string prefix = "multipart/form-data; boundary=", type = r.Header("Content-Type");
    return type.compare(0, prefix.size(), prefix) == 0 ? type.substr(prefix.size()) : "";
}

class ModioMultipart : public ModioFixture {
protected:
    void SetUp() override {
        ModioFixture::SetUp();
        StartGame(service.OptionsIni());
        Frame frame("test", nullptr, nullptr);
        s::modio_init(0, 7, kKey);
        s::modio_set_user_token("tok");
    }
    // The last request the service read, once it has read `count` in all.
    SeenHttpRequest Nth(size_t count) {
        EXPECT_TRUE(WaitForRequests(count)) << "the service read " << service.Requests().size();
        auto seen = service.Requests();
        return seen.size() >= count ? seen[count - 1] : SeenHttpRequest{};
    }
    static Value Seed() { return global[g::g_modio_core_req_multipart_seed]; }
    static std::string Boundary() {
        std::string delimiter = Value(global[g::g_modio_core_req_multipart_boundary]).Text();
        return delimiter.substr(4);   // after CR LF "--"
    }
    SaveAreaFiles files;
};

// The upload page's two calls, each followed at once by the end of its map and its file, as the
// page does: the request already holds every byte.
TEST_F(ModioMultipart, TheLevelUploadSendsItsLogoThenItsArchiveWithTheRunsFirstTwoBoundaries) {
    const std::string logo = Bytes(200, 1), zip = Bytes(321, 2);
    files.Write("modio/temp/level.png", logo);
    files.Write("modio/temp/__upload.zip", zip);
    service.Json("POST", "/games/7/mods", 200, "{\"id\": 77}");
    service.Json("POST", "/games/7/mods/77/files", 200, "{}");
    {
        Frame frame("test", nullptr, nullptr);
        Value map = b::ds_map_create(), tags = b::ds_list_create();
        b::ds_map_set(map, "logo", "modio/temp/level.png");
        b::ds_map_set(map, "name", "Loop");
        b::ds_map_set(map, "summary", "Fast & short");
        b::ds_map_set(map, "tags", tags);
        s::modio_add_mod(map, Callback());
        b::ds_map_destroy(map);
        b::ds_list_destroy(tags);
        std::remove(files.Path("modio/temp/level.png").c_str());
        EXPECT_TRUE(is_int64(Seed()));
        EXPECT_EQ(Seed().Int64(), 352020689);
    }
    SeenHttpRequest mod = Nth(1);
    EXPECT_EQ(mod.target, "/v1/games/7/mods");
    EXPECT_EQ(mod.Header("Content-Type"), std::string("multipart/form-data; boundary=") + kFirst);
    EXPECT_EQ(mod.Header("Authorization"), "Bearer tok");
    const std::string modBody = "\r\n--" + std::string(kFirst) +
                                "\r\nContent-Disposition: form-data; name=\"logo\"; filename=\"level.png\"\r\n"
                                "Content-Type: image/png\r\n\r\n" +
                                logo + FormPart(kFirst, "name", "Loop") + FormPart(kFirst, "summary", "Fast & short") +
                                "\r\n--" + kFirst + "--\r\n";
    EXPECT_EQ(mod.body, modBody);
    EXPECT_EQ(CountHeaders(mod, "Content-Length"), 1);
    EXPECT_EQ(mod.Header("Content-Length"), std::to_string(modBody.size()));

    ASSERT_TRUE(WaitForReplies(1));
    {
        Frame frame("test", nullptr, nullptr);
        Value map = b::ds_map_create();
        b::ds_map_set(map, "filedata", "modio/temp/__upload.zip");
        s::modio_add_modfile(Replies()[0].Field("id"), map, Callback());
        b::ds_map_destroy(map);
        std::remove(files.Path("modio/temp/__upload.zip").c_str());
        EXPECT_EQ(Seed().Int64(), 785648268);
    }
    SeenHttpRequest file = Nth(2);
    EXPECT_EQ(file.target, "/v1/games/7/mods/77/files");
    EXPECT_EQ(file.Header("Content-Type"), std::string("multipart/form-data; boundary=") + kSecond);
    const std::string fileBody = FilePart(kSecond, "filedata", "__upload.zip", "application/zip", zip) + Close(kSecond);
    EXPECT_EQ(file.body, fileBody);
    EXPECT_EQ(CountHeaders(file, "Content-Length"), 1);
    EXPECT_EQ(file.Header("Content-Length"), std::to_string(fileBody.size()));
    ASSERT_TRUE(WaitForReplies(2));
    EXPECT_EQ(Replies()[1].status, Value(200));
}

// Logos of megabytes, as a level's picture can be, a shorter one between two longer: each body
// the service reads is the one the client has always sent, by its MD5 (taken from the client that
// loaded the picture into a buffer of its own and copied it into the body). The request body's
// room and the kept room behind the transfer carry the bytes of the longer body past the shorter.
TEST_F(ModioMultipart, MegabyteLogosGoOutAsTheyAlwaysDid) {
    // A transfer the service leaves waiting (a body short of its length) gives up in seconds.
    HttpReq_SetStallSeconds(10);
    struct StallBack { ~StallBack() { HttpReq_SetStallSeconds(0); } } stallBack;
    service.Json("POST", "/games/7/mods", 200, "{\"id\": 1}");
    auto logo = [](size_t n, unsigned salt) {
        std::string out(n, '\0');
        for (size_t i = 0; i < n; ++i) out[i] = (char)((i + salt) * 2654435761u >> 24);
        return out;
    };
    struct Case { size_t bytes; unsigned salt; const char* md5; };
    const Case cases[] = {
        {4u << 20, 0, "be9c758821685ce7bd1b370cad391d18"},
        {(3u << 20) + 17, 5, "32aae44034206b60b773c99b9916615e"},
        {4u << 20, 9, "8d18ea0505732c8fea0c6759a3732765"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::string bytes = logo(c.bytes, c.salt);
        files.Write("modio/temp/level.png", bytes);
        {
            Frame frame("test", nullptr, nullptr);
            Value map = b::ds_map_create(), tags = b::ds_list_create();
            b::ds_map_set(map, "logo", "modio/temp/level.png");
            b::ds_map_set(map, "name", "Loop");
            b::ds_map_set(map, "summary", "Fast & short");
            b::ds_map_set(map, "tags", tags);
            s::modio_add_mod(map, Callback());
            b::ds_map_destroy(map);
            b::ds_list_destroy(tags);
        }
        // Each request's failure ends the test: the next one would wait out its own stall too.
        ASSERT_TRUE(WaitForRequests(i + 1)) << "request " << i + 1 << ": the service read " << service.Requests().size();
        const SeenHttpRequest r = service.Requests()[i];
        ASSERT_TRUE(WaitForReplies(i + 1)) << "request " << i + 1;
        // A body shorter than its Content-Length reaches the service only when the stalled transfer
        // gives up; the two lengths say so plainly.
        ASSERT_EQ(std::to_string(r.body.size()), r.Header("Content-Length"))
            << "request " << i + 1 << ": the bytes that came against the length the request named";
        MD5_CTX md5;
        MD5Init(&md5);
        MD5Update(&md5, r.body.data(), r.body.size());
        MD5Final(&md5);
        char hex[33];
        MD5_ToHex(md5.digest, hex);
        ASSERT_EQ(std::string(hex), c.md5) << "request " << i + 1 << " of " << r.body.size() << " bytes";
        ASSERT_NE(r.body.find(bytes), std::string::npos) << "request " << i + 1;
    }
}

// The request buffer keeps the bytes of a longer body behind a shorter one: they stay out.
TEST_F(ModioMultipart, AShorterBodyAfterALongerOneGoesOutExact) {
    const std::string big = Bytes(5000, 3), small = Bytes(200, 4);
    files.Write("big.png", big);
    files.Write("small.png", small);
    service.Json("POST", "/games/7/mods", 200, "{}");
    auto upload = [&](const char* logo) {
        Frame frame("test", nullptr, nullptr);
        Value map = b::ds_map_create();
        b::ds_map_set(map, "logo", logo);
        b::ds_map_set(map, "name", "N");
        s::modio_add_mod(map, Callback());
        b::ds_map_destroy(map);
        return Boundary();
    };
    const std::string first = upload("big.png");
    SeenHttpRequest longer = Nth(1);
    EXPECT_EQ(longer.body, FilePart(first, "logo", "big.png", "image/png", big) + FormPart(first, "name", "N") + Close(first));
    const std::string second = upload("small.png");
    SeenHttpRequest shorter = Nth(2);
    const std::string body =
        FilePart(second, "logo", "small.png", "image/png", small) + FormPart(second, "name", "N") + Close(second);
    EXPECT_EQ(shorter.body, body);
    EXPECT_EQ(shorter.Header("Content-Length"), std::to_string(body.size()));
}

// A file part's field name and file name are percent-encoded, a form part's name and value go
// raw; the media type follows the extension of the name the part carries, in any case.
TEST_F(ModioMultipart, FilePartsEncodeTheirNamesAndTakeTheTypeOfTheirExtension) {
    files.Write("modio/temp/my level \xC3\xA4.png", "PNG");
    Frame frame("test", nullptr, nullptr);
    Value data = b::buffer_create(16, k::buffer_grow, 1);
    b::buffer_write(data, k::buffer_text, "abc");
    struct Case {
        Value name, file;
        std::string encodedName, encodedFile, type, bytes;
    };
    const Case cases[] = {
        {"logo", "modio/temp/my level \xC3\xA4.png", "logo", "my%20level%20%C3%A4.png", "image/png", "PNG"},
        {"a b[]", Value::Array("LEVEL.PNG", data), "a%20b%5B%5D", "LEVEL.PNG", "image/png", "abc"},
        {"f", Value::Array("level.dat", data), "f", "level.dat", "application/octet-stream", "abc"},
        {"f", Value::Array("README", data), "f", "README", "application/octet-stream", "abc"},
        {"f", Value::Array("x.mp3", data), "f", "x.mp3", "audio/mpeg", "abc"},
        {"f", Value::Array("a.tar.ZIP", data), "f", "a.tar.ZIP", "application/zip", "abc"},
        {"f", Value::Array("x.*mp3", data), "f", "x.*mp3", "audio/mp3", "abc"},
    };
    for (const Case& c : cases) {
        s::modio_core_req_start("POST", "/x");
        s::modio_core_req_add_file(c.name, c.file);
        s::modio_core_req_add("c d", "e&f \xC3\xA4");
        const std::string b = Boundary();
        EXPECT_EQ(BuiltBytes(), FilePart(b, c.encodedName, c.encodedFile, c.type, c.bytes) +
                                    FormPart(b, "c d", "e&f \xC3\xA4"))
            << c.encodedFile;
    }
}

// The caller keeps a buffer given with its name: the bytes up to its position go, and neither the
// buffer nor its position changes.
TEST_F(ModioMultipart, ABufferSendsUpToItsPositionAndStaysTheCallers) {
    service.Json("POST", "/games/7/mods/5/media", 200, "{}");
    Value buffer;
    const std::string bytes = Bytes(500, 5);
    {
        Frame frame("test", nullptr, nullptr);
        buffer = b::buffer_create(500, k::buffer_fixed, 1);
        for (char c : bytes) b::buffer_write(buffer, k::buffer_u8, (unsigned char)c);
        b::buffer_seek(buffer, k::buffer_seek_start, 200);
        Value map = b::ds_map_create();
        b::ds_map_set(map, "logo", Value::Array("shot.png", buffer));
        s::modio_add_mod_media(5, map, Callback());
        b::ds_map_destroy(map);
        EXPECT_EQ(b::buffer_get_size(buffer), Value(500));
        EXPECT_EQ(b::buffer_tell(buffer), Value(200));
    }
    SeenHttpRequest r = Nth(1);
    const std::string b = BoundaryOfHeader(r);
    EXPECT_EQ(r.body, FilePart(b, "logo", "shot.png", "image/png", bytes.substr(0, 200)) + Close(b));
    Frame frame("test", nullptr, nullptr);
    b::buffer_delete(buffer);
}

TEST_F(ModioMultipart, ASecondSwitchChangesNothingAndABodyWithoutPartsIsItsClosingDelimiter) {
    service.Json("POST", "/x", 200, "{}");
    std::string boundary;
    Send("POST", "/x", [&] {
        s::modio_core_req_set_multipart();
        boundary = Boundary();
        Value seed = Seed();
        Value type = b::ds_map_find_value(global[g::g_modio_req_tsl_req_headers], "Content-Type");
        s::modio_core_req_set_multipart();
        EXPECT_EQ(Boundary(), boundary);
        EXPECT_EQ(Seed().Int64(), seed.Int64());
        EXPECT_EQ(b::ds_map_find_value(global[g::g_modio_req_tsl_req_headers], "Content-Type"), type);
    });
    SeenHttpRequest r = Nth(1);
    EXPECT_EQ(r.Header("Content-Type"), "multipart/form-data; boundary=" + boundary);
    EXPECT_EQ(r.body, Close(boundary));
    EXPECT_EQ(r.Header("Content-Length"), std::to_string(Close(boundary).size()));
}

// Paging and pending filters join the body as form parts, before the closing delimiter.
TEST_F(ModioMultipart, PagingAndPendingFiltersBecomeFormParts) {
    service.Json("POST", "/games/7/mods", 200, "{}");
    std::string b;
    {
        Frame frame("test", nullptr, nullptr);
        s::modio_set_pagination(24, 12);
        s::modio_add_filters(Value::Array(s::modio_filter_equal("a b", 1)));
        Value map = b::ds_map_create();
        b::ds_map_set(map, "name", "N");
        s::modio_add_mod(map, Callback());
        b = Boundary();
    }
    SeenHttpRequest r = Nth(1);
    EXPECT_EQ(r.body, FormPart(b, "name", "N") + FormPart(b, "_offset", "24") + FormPart(b, "_limit", "12") +
                          FormPart(b, "a%20b", "1") + Close(b));
}

// A logo that cannot be loaded adds no part; the loader says so, and the rest still goes.
TEST_F(ModioMultipart, AMissingLogoAddsNoPart) {
    service.Json("POST", "/games/7/mods", 200, "{}");
    std::string b;
    std::string said = harness::CaptureConsole([&] {
        Frame frame("test", nullptr, nullptr);
        Value map = b::ds_map_create();
        b::ds_map_set(map, "logo", "modio/temp/none.png");
        b::ds_map_set(map, "name", "N");
        b::ds_map_set(map, "summary", "S");
        s::modio_add_mod(map, Callback());
        b = Boundary();
    });
    EXPECT_EQ(harness::CountOf(said, "ERROR!!! :: Failed to open file: modio/temp/none.png for buffer_load_ext()\n"), 1)
        << said;
    SeenHttpRequest r = Nth(1);
    EXPECT_EQ(r.body, FormPart(b, "name", "N") + FormPart(b, "summary", "S") + Close(b));
}

// A file that cannot be loaded takes back only its own part's head: the parts before it stay, and
// those after it follow them.
TEST_F(ModioMultipart, AFileThatCannotBeLoadedKeepsThePartsBeforeIt) {
    files.Write("modio/temp/shot.png", "PNG");
    std::string built, b;
    std::string said = harness::CaptureConsole([&] {
        Frame frame("test", nullptr, nullptr);
        s::modio_core_req_start("POST", "/x");
        s::modio_core_req_set_multipart();
        s::modio_core_req_add("name", "N");
        s::modio_core_req_add_file("logo", "modio/temp/shot.png");
        s::modio_core_req_add_file("media", "modio/temp/none.png");
        s::modio_core_req_add("summary", "S");
        b = Boundary();
        built = BuiltBytes();
    });
    EXPECT_EQ(harness::CountOf(said, "Failed to open file: modio/temp/none.png for buffer_load_ext()"), 1) << said;
    EXPECT_EQ(built, FormPart(b, "name", "N") + FilePart(b, "logo", "shot.png", "image/png", "PNG") +
                         FormPart(b, "summary", "S"));
}

// Without a token no header can be formed: none goes, and the service's refusal reaches the
// callback.
TEST_F(ModioMultipart, ATokenOnlyCallWithoutATokenSendsNoAuthorizationAndGetsTheRefusal) {
    auto refuse = [](const SeenHttpRequest& r) {
        if (r.HasHeader("Authorization")) return HttpReplyBytes(200, "{}");
        return HttpReplyBytes(401, "{\"error\": {\"code\": 401, \"message\": \"Unauthenticated\"}}");
    };
    struct Case {
        const char* path;
        std::function<void()> call;
    };
    const int cb = Callback();
    const Case cases[] = {
        {"/games/7/mods", [&] { s::modio_add_mod(b::ds_map_create(), cb); }},
        {"/games/7/mods/3/files", [&] { s::modio_add_modfile(3, b::ds_map_create(), cb); }},
        {"/me", [&] { s::modio_get_authenticated_user(cb); }},
        {"/me/mods", [&] { s::modio_get_user_mods(Value::Array(), cb); }},
        {"/games/7/mods/3/subscribe", [&] { s::modio_unsubscribe(3, cb); }},
        {"/external/galaxyauth", [&] { s::modio_external_link("s", 1, "e", cb); }},
    };
    {
        Frame frame("test", nullptr, nullptr);
        s::modio_set_user_token(Value());
    }
    for (const Case& c : cases) {
        service.Answer("", c.path, refuse);
        const size_t n = Replies().size();
        {
            Frame frame("test", nullptr, nullptr);
            c.call();
        }
        ASSERT_TRUE(WaitForReplies(n + 1)) << c.path;
        SeenHttpRequest r = service.Requests().back();
        EXPECT_EQ(r.path, std::string("/v1") + c.path);
        EXPECT_FALSE(r.HasHeader("Authorization")) << c.path;
        EXPECT_EQ(Replies().back().status, Value(401)) << c.path;
        EXPECT_EQ(Replies().back().errorText, Value("Unauthenticated")) << c.path;
    }
}

// A grow destination doubles until the bytes fit; a fixed one that cannot take them is left as
// it was; one of no size takes exactly what is needed.
TEST_F(ModioMultipart, TheCopyIntoABufferGrowsItOrRefuses) {
    Frame frame("test", nullptr, nullptr);
    const std::string bytes = Bytes(3000, 6);
    Value source = b::buffer_create(3000, k::buffer_fixed, 1);
    for (char c : bytes) b::buffer_write(source, k::buffer_u8, (unsigned char)c);
    auto peek = [](const Value& buffer, int from, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += (char)b::buffer_peek(buffer, from + i, k::buffer_u8).Int();
        return out;
    };

    Value grow = b::buffer_create(1024, k::buffer_grow, 1);
    b::buffer_seek(grow, k::buffer_seek_start, 100);
    EXPECT_EQ(s::modio_std_tsl_io__Buffer_BufferImpl_writeBufferExt(grow, source, 0, 3000), Value(true));
    EXPECT_EQ(b::buffer_get_size(grow), Value(4096));
    EXPECT_EQ(b::buffer_tell(grow), Value(3100));
    EXPECT_EQ(peek(grow, 100, 3000), bytes);

    Value fixed = b::buffer_create(1024, k::buffer_fixed, 1);
    b::buffer_write(fixed, k::buffer_text, "keep");
    b::buffer_seek(fixed, k::buffer_seek_start, 100);
    EXPECT_EQ(s::modio_std_tsl_io__Buffer_BufferImpl_writeBufferExt(fixed, source, 0, 3000), Value(false));
    EXPECT_EQ(b::buffer_get_size(fixed), Value(1024));
    EXPECT_EQ(b::buffer_tell(fixed), Value(100));
    EXPECT_EQ(peek(fixed, 0, 5), std::string("keep\0", 5));

    Value empty = b::buffer_create(0, k::buffer_grow, 1);
    EXPECT_EQ(s::modio_std_tsl_io__Buffer_BufferImpl_writeBufferExt(empty, source, 10, 300), Value(true));
    EXPECT_EQ(b::buffer_get_size(empty), Value(300));
    EXPECT_EQ(b::buffer_tell(empty), Value(300));
    EXPECT_EQ(peek(empty, 0, 300), bytes.substr(10, 300));
    for (const Value& buffer : {source, grow, fixed, empty}) b::buffer_delete(buffer);
}

}  // namespace multipart
}  // namespace modio_test
