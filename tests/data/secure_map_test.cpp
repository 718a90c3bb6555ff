// Secure map files and buffers: the record's key and body, loading on the same and on another
// machine, damaged records, and the machine identifier the key comes from.
#include <cstring>
#include <string>

#include "buffers/save_area_fixture.h"
#include "core/memory.h"
#include "core/text_utils.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/secure_map.h"
#include "ds_test_support.h"
#include "platform/device_id.h"

namespace {

// Keys, records and device ids come back as blocks owned by the caller. This copies the text and
// releases the block in one step, and a null block reads as "".
std::string Take(char* block) {
    std::string s = block ? block : "";
    MemoryManager_Free(block);
    return s;
}

// Upper-case digits do not pass, but an empty text does, so the tests check the length as well.
bool IsHex(const std::string& s) { return s.find_first_not_of("0123456789abcdef") == std::string::npos; }

// The body of a record decoded: the JSON text and its NUL.
std::string DecodeBody(const std::string& record) {
    // substr throws if the record is shorter than the key, so the length must be known before this
    // is called.
    std::string body = record.substr(SECURE_MAP_KEY_LENGTH);
    // Base64 turns four characters into at most three bytes, so the length of the text is always
    // room enough. The string is cut to the real count afterwards.
    std::string out(body.size(), '\0');
    int n = Base64_Decode(body.c_str(), (int)out.size(), (uint8_t*)out.data(), false);
    out.resize((size_t)n);
    return out;
}

class SecureMap : public SaveAreaTest {
protected:
    void SetUp() override {
        SaveAreaTest::SetUp();
        Ds_RegisterForTests();
        previousReport_ = Ds_ReportHook;
        // The hook is a plain function pointer, so the lambda can capture nothing and has to reach
        // the reports through a static member.
        Ds_ReportHook = [](const char* message) { reports_.push_back(message); };
        // The static list is shared by all tests of this fixture and could still hold reports from
        // the one before.
        reports_.clear();
    }
    void TearDown() override {
        // Maps, lists and buffers are reached through indexes and outlive a test body, so they are
        // freed here before the next test starts. The base class goes last, the reverse of SetUp.
        Ds_FreeAll();
        Buffer_DestroyAll();
        Ds_ReportHook = previousReport_;
        SaveAreaTest::TearDown();
    }
    // A map of every kind of entry the JSON form keeps.
    static Value SampleMap() {
        Value m = Call("ds_map_create");
        Call("ds_map_add", {m, "name", "level one"});
        Call("ds_map_add", {m, "score", 1234.5});
        Value list = Call("ds_list_create");
        Call("ds_list_add", {list, 1, "b"});
        // Adding the list with this call marks it as a list, so json_encode writes its entries
        // under "parts" and not just its index as a number.
        Call("ds_map_add_list", {m, "parts", list});
        return m;
    }
    static std::string Json(const Value& map) { return Call("json_encode", {map}).Text(); }

    static inline std::vector<std::string> reports_;

private:
    DsReportHook previousReport_ = nullptr;
};


TEST_F(SecureMap, SavedAndLoadedOnTheSameMachine) {
    Value m = SampleMap();
    EXPECT_EQ(Call("ds_map_secure_save", {m, "progress.dat"}).Real(), 0);
    std::string record = ReadDisk(save_ + "/progress.dat");
    // Both substr calls below need a record longer than the key, so the test stops here if the
    // save wrote too little.
    ASSERT_GT(record.size(), (size_t)SECURE_MAP_KEY_LENGTH);
    EXPECT_EQ(record.substr(0, SECURE_MAP_KEY_LENGTH), Take(SecureMap_MachineKey()));
    EXPECT_EQ(DecodeBody(record), Json(m) + std::string(1, '\0'));

    Value back = Call("ds_map_secure_load", {"progress.dat"});
    ASSERT_GE(back.Real(), 0);
    // Loading makes a new map while the saved one still exists, so the two indexes must differ
    // even though the contents match.
    EXPECT_NE(back.Real(), m.Real());
    EXPECT_EQ(Json(back), Json(m));
    EXPECT_TRUE(reports_.empty());
}

TEST_F(SecureMap, ForeignShortAndDamagedRecordsAreRefused) {
    Value m = SampleMap();
    Call("ds_map_secure_save", {m, "good.dat"});
    const std::string good = ReadDisk(save_ + "/good.dat");

    std::string foreign = good;
    // Only the key is swapped, for one of equal length made from another id; the body stays valid,
    // so the refusal can come from the key alone.
    foreign.replace(0, SECURE_MAP_KEY_LENGTH, Take(SecureMap_MachineKeyFor("0123456789abcdef0123456789abcdef01234567")));
    std::string body = good;
    // An opening brace is 0x7B, whose top six bits are written as 'e' in Base64. With 'A' in that
    // place the byte decodes to 0x03.
    body[SECURE_MAP_KEY_LENGTH] = 'A';   // the first byte no longer opens an object
    std::string key = good;
    // The digit changes whatever it was: '0' becomes '1' and anything else becomes '0'. The key
    // remains proper hexadecimal and differs in one place only.
    key[10] = key[10] == '0' ? '1' : '0';

    struct Case { const char* name; std::string bytes; };
    const Case cases[] = {
        {"another machine", foreign},
        {"shorter than the key", good.substr(0, 79)},
        {"the key alone", good.substr(0, SECURE_MAP_KEY_LENGTH)},
        {"a changed body character", body},
        {"a changed key character", key},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        WriteDisk(save_ + "/bad.dat", c.bytes);
        // Each round overwrites the same file, so the case name in the message tells which bytes
        // were refused.
        EXPECT_EQ(Call("ds_map_secure_load", {"bad.dat"}).Real(), -1) << c.name;
    }
    EXPECT_EQ(Call("ds_map_secure_load", {"missing.dat"}).Real(), -1);
    EXPECT_TRUE(reports_.empty()) << "failures give -1 without a report";
}

TEST_F(SecureMap, AnIndexNamingNoMapSavesAnEmptyObject) {
    // No map is created in this test, so index 77 names none. The save still reports 0, and the
    // file loads back as a map with no entries.
    EXPECT_EQ(Call("ds_map_secure_save", {77, "none.dat"}).Real(), 0);
    EXPECT_EQ(DecodeBody(ReadDisk(save_ + "/none.dat")), std::string("{ }") + '\0');
    Value back = Call("ds_map_secure_load", {"none.dat"});
    ASSERT_GE(back.Real(), 0);
    EXPECT_EQ(Call("ds_map_size", {back}).Real(), 0);
}

TEST_F(SecureMap, ThroughABuffer) {
    Value m = SampleMap();
    // The key alone is 80 characters, so the 16 bytes must grow during the save.
    int32_t buffer = Buffer_Create(16, BUFFER_GROW, 1);
    EXPECT_EQ(Call("ds_map_secure_save_buffer", {m, buffer}).Real(), 0);
    IBuffer* b = Buffer_Get(buffer);
    // Building the record a second time must give the same text, since neither the map nor the
    // machine has changed.
    const std::string record = Take(SecureMap_MakeRecord((int32_t)m.Real()));
    ASSERT_EQ(b->m_UsedSize, (int32_t)record.size()) << "one text without its NUL";
    EXPECT_EQ(std::string((const char*)b->m_pData, record.size()), record);

    // The save leaves the position behind the record, so it is set back to the start before
    // loading.
    b->Seek(BUFFER_SEEK_START, 0);
    Value back = Call("ds_map_secure_load_buffer", {buffer});
    ASSERT_GE(back.Real(), 0);
    EXPECT_EQ(Json(back), Json(m));

    // A buffer holding another machine's record, and one too short for the key.
    int32_t foreign = Buffer_Create(256, BUFFER_FIXED, 1);
    // A key made from another id is put before the valid body. Key and body together must fit into
    // the 256 bytes, because this buffer does not grow.
    std::string other = Take(SecureMap_MachineKeyFor("NOT YET SUPPORTED ELSEWHERE")) + record.substr(SECURE_MAP_KEY_LENGTH);
    Buffer_Get(foreign)->WriteBytes(other.data(), 1, (int32_t)other.size());
    Buffer_Get(foreign)->Seek(BUFFER_SEEK_START, 0);
    EXPECT_EQ(Call("ds_map_secure_load_buffer", {foreign}).Real(), -1);
    // 40 bytes are fewer than the 80 of a key.
    int32_t tiny = Buffer_Create(40, BUFFER_FIXED, 1);
    EXPECT_EQ(Call("ds_map_secure_load_buffer", {tiny}).Real(), -1);
    EXPECT_EQ(Call("ds_map_secure_load_buffer", {500}).Real(), -1) << "no buffer";
    EXPECT_TRUE(reports_.empty());
}

TEST_F(SecureMap, EveryKeyIsEightyHexDigits) {
    // The lengths from zero to three and the bytes above 0x7F are edge cases for a key of fixed
    // length: a signed char printed as hexadecimal without a mask would widen beyond two digits.
    const char* ids[] = {
        "3d1219c7c4c5404aaa1f6d2a48adfda43d1219c7", PLATFORM_DEVICE_ID_UNKNOWN, "a", "ab", "abc",
        "\xff\xfe\x80 high bytes", "",
    };
    std::vector<std::string> keys;
    for (const char* id : ids) {
        std::string key = Take(SecureMap_MachineKeyFor(id));
        EXPECT_EQ(key.size(), (size_t)SECURE_MAP_KEY_LENGTH) << id;
        EXPECT_TRUE(IsHex(key)) << id << ": " << key;
        keys.push_back(key);
    }
    EXPECT_NE(keys[0], keys[1]);
    EXPECT_NE(keys[2], keys[3]);
    // keys[1] was made from PLATFORM_DEVICE_ID_UNKNOWN, so the empty id must lead to that same
    // key.
    EXPECT_EQ(keys.back(), keys[1]) << "an empty id counts as no id";
    std::string own = Take(SecureMap_MachineKey());
    EXPECT_EQ(own.size(), (size_t)SECURE_MAP_KEY_LENGTH);
    EXPECT_TRUE(IsHex(own));
}

TEST_F(SecureMap, DeviceIdFallsThroughEmptyAndMissingSources) {
    WriteDisk(root_ + "/empty-id", "");
    // A lone line end leaves nothing once it is removed, so this file has to be passed over like
    // the empty one.
    WriteDisk(root_ + "/blank-id", "\n");
    WriteDisk(root_ + "/real-id", "0123456789abcdef0123456789abcdef\n");
    WriteDisk(root_ + "/same-id", "0123456789abcdef0123456789abcdef");
    // The missing file is never created. These strings must stay alive through the whole test,
    // because the cases hold pointers into them.
    const std::string missing = root_ + "/missing-id", empty = root_ + "/empty-id", blank = root_ + "/blank-id";
    const std::string real = root_ + "/real-id", same = root_ + "/same-id";

    const char* fromReal[] = {real.c_str()};
    std::string id = Take(Platform_GetDeviceIdFrom(fromReal, 1));
    // The result is a text of 40 lower-case digits derived from the file, while the file itself
    // holds 32.
    EXPECT_EQ(id.size(), 40u);
    EXPECT_TRUE(IsHex(id));
    EXPECT_EQ(id.find("0123456789abcdef"), std::string::npos) << "the system's id is not handed out";

    struct Case { std::vector<const char*> paths; std::string expected; };
    const Case cases[] = {
        {{empty.c_str(), real.c_str()}, id},                 // an empty file counts as absent
        {{missing.c_str(), blank.c_str(), real.c_str()}, id},
        {{same.c_str()}, id},                                // the line end is not part of the id
        {{missing.c_str(), empty.c_str()}, PLATFORM_DEVICE_ID_UNKNOWN},
        {{root_.c_str(), real.c_str()}, id},                 // a folder is no id file
    };
    // The paths are tried in order and the first one with a usable id decides; if none has one,
    // the result is the unknown constant.
    for (const Case& c : cases)
        EXPECT_EQ(Take(Platform_GetDeviceIdFrom(c.paths.data(), (int)c.paths.size())), c.expected) << c.paths[0];

    std::string system = Take(Platform_GetDeviceId());
    // The machine running the test may have no id of its own, so both outcomes are accepted.
    EXPECT_TRUE(system == PLATFORM_DEVICE_ID_UNKNOWN || (system.size() == 40 && IsHex(system))) << system;
}

}  // namespace
