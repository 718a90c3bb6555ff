// Signed JSON files: HMAC-SHA1 against the standard's cases, the file's bytes, what a load accepts
// and what it refuses, and the old file kept whole while a new one is written.
#include <cctype>
#include <cstring>
#include <string>

#include "game_config.h"
#include "json_fixture.h"

namespace json_test {
namespace {

class SignedJson : public GameJson {
protected:
    void SetUp() override {
        GameJson::SetUp();
        Frame frame("test", nullptr, nullptr);
        // scr_init_general_globals stores the phrase at start-up; these tests come before it.
        global[g::hmac_key] = game_config::kSaveSigningKey;
    }
};

std::string Hmac(const std::string& key, const std::string& message) {
    return s::sha1_string_utf8_hmac(key.c_str(), message.c_str()).Text();
}

// RFC 2202's cases, every byte of key and message taken as it is.
TEST_F(SignedJson, HmacSha1GivesTheStandardsDigests) {
    JSON_FRAME();
    struct Case {
        std::string key, message, digest;
    };
    std::string counting;
    for (int i = 1; i <= 25; ++i) counting += (char)i;
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {counting, std::string(50, '\xcd'), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {std::string(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (const Case& c : cases) EXPECT_EQ(Hmac(c.key, c.message), c.digest) << c.message;
    // The three buffers are gone after each call: the next buffer takes the same slot.
    Value before = b::buffer_create(1, 0, 1);
    b::buffer_delete(before);
    Hmac("k", "m");
    Value after = b::buffer_create(1, 0, 1);
    EXPECT_EQ(after, before);
    b::buffer_delete(after);
}

TEST_F(SignedJson, HexStringByteReadsLowercaseDigitsOnly) {
    JSON_FRAME();
    struct Case {
        const char* hex;
        int index;
        double value;
    };
    const Case cases[] = {{"ff", 0, 255}, {"0a", 0, 10}, {"00ff", 1, 255}, {"FF", 0, 0}, {"ff", 1, 0}, {"a", 0, 160}};
    for (const Case& c : cases) EXPECT_EQ(s::hex_string_byte(c.hex, c.index), Value(c.value)) << c.hex << " " << c.index;
}

TEST_F(SignedJson, AFileIsTheTextAHashAndItsDigest) {
    JSON_FRAME();
    ASSERT_EQ(strlen(game_config::kSaveSigningKey), 44u);
    Value map = s::qs_map_create();
    s::qs_map_set(map, "key#1", "value #2#");
    s::qs_map_set(map, "n", 1.5);
    s::scr_save_map_json_secure(map, "savegames/sp_save.dat");
    const std::string json = s::qs_json_encode(map).Text();
    const std::string bytes = Read("savegames/sp_save.dat");
    EXPECT_EQ(bytes, json + "#" + Hmac(game_config::kSaveSigningKey, json) + "#");
    EXPECT_EQ(bytes.size(), json.size() + 42);
    EXPECT_EQ(s::qs_map_size(map), Value(2)) << "the map stays the caller's";

    Value back = s::scr_load_map_json_secure("savegames/sp_save.dat");
    ASSERT_TRUE(is_array(back));
    EXPECT_EQ(Str(s::qs_map_find_value(back, "key#1")), "value #2#");
    EXPECT_EQ(s::qs_map_find_value(back, "n"), Value(1.5));
}

TEST_F(SignedJson, ALoadRefusesEveryChangeButLineBreaksAndTheHashes) {
    JSON_FRAME();
    Value map = s::qs_json_decode("{\"stars\":[1,2,3],\"name\":\"ann\"}");
    s::scr_save_map_json_secure(map, "save.dat");
    const std::string good = Read("save.dat");
    const size_t j = good.size() - 42;
    auto loads = [&](const std::string& bytes) {
        Write("save.dat", bytes);
        Value r = s::scr_load_map_json_secure("save.dat");
        if (is_array(r)) {
            EXPECT_EQ(s::qs_get(r, "stars", 2), Value(3));
            return true;
        }
        EXPECT_TRUE(Same(r, Value(-1)));
        return false;
    };
    std::string upper = good;
    for (size_t i = j + 1; i < j + 41; ++i) upper[i] = (char)toupper(upper[i]);
    struct Case {
        const char* what;
        std::string bytes;
        bool loads;
    };
    const Case cases[] = {
        {"as written", good, true},
        {"a line feed at the end", good + "\n", true},
        {"CR LF at the end and inside the text", good.substr(0, 5) + "\r\n" + good.substr(5) + "\r\n", true},
        {"a line break inside the digest", good.substr(0, j + 10) + "\n" + good.substr(j + 10), true},
        {"both hashes replaced", good.substr(0, j) + "x" + good.substr(j + 1, 40) + "y", true},
        {"one byte of the text changed", good.substr(0, 3) + "X" + good.substr(4), false},
        {"one digit of the digest changed", good.substr(0, j + 1) + (good[j + 1] == '0' ? "1" : "0") + good.substr(j + 2),
         false},
        {"the digest in capitals", upper, upper == good},
        {"cut short", good.substr(0, good.size() - 1), false},
        {"empty", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(loads(c.bytes), c.loads) << c.what;

    // Signed under another phrase.
    global[g::hmac_key] = "other tiny cars raced over paper ramps daily";
    EXPECT_FALSE(loads(good));
    global[g::hmac_key] = game_config::kSaveSigningKey;

    // A file of 42 characters or fewer has an empty text, which does not decode, even when its
    // digest is the empty text's own.
    const std::string emptyDigest = Hmac(game_config::kSaveSigningKey, "");
    EXPECT_FALSE(loads("#" + emptyDigest + "#"));
    for (size_t n = 0; n <= 42; ++n) EXPECT_FALSE(loads(good.substr(good.size() - n))) << n;
    // A file that cannot be opened is refused like a bad one.
    EXPECT_TRUE(Same(s::scr_load_map_json_secure("missing.dat"), Value(-1)));
}

// The runtime writes a file through a temporary one renamed over it when closed, so the old signed
// file stays whole, and loads, while a new one is being written.
TEST_F(SignedJson, TheOldFileStaysWholeWhileANewOneIsWritten) {
    JSON_FRAME();
    Value map = s::qs_json_decode("{\"level\":1}");
    s::scr_save_map_json_secure(map, "savegames/save.dat");
    const std::string old = Read("savegames/save.dat");
    Value file = b::file_text_open_write("savegames/save.dat");
    b::file_text_write_string(file, "{\"level\":2}#");
    EXPECT_EQ(Read("savegames/save.dat"), old);
    Value loaded = s::scr_load_map_json_secure("savegames/save.dat");
    ASSERT_TRUE(is_array(loaded));
    EXPECT_EQ(s::qs_map_find_value(loaded, "level"), Value(1));
    b::file_text_close(file);
    EXPECT_EQ(Read("savegames/save.dat"), "{\"level\":2}#");
}

}  // namespace
}  // namespace json_test
