// Secure map files of checked maps: a nested map saved and loaded through the runtime's protected
// format, and every way a file is refused.
#include <string>

#include "core/memory.h"
#include "data/secure_map.h"
#include "json_fixture.h"

namespace json_test {
namespace {

class SecureMapFiles : public GameJson {
protected:
    // The next id a runtime map takes: nothing left behind means it does not move.
    static Value NextMapId() {
        Value id = b::ds_map_create();
        b::ds_map_destroy(id);
        return id;
    }
};

TEST_F(SecureMapFiles, ANestedMapComesBackAsNewMarkedHandles) {
    JSON_FRAME();
    Value map = s::qs_map_create();
    Value list = s::qs_list_create();
    s::qs_list_add(list, 1, "two", 3.5);
    s::qs_map_add_list(map, "list", list);
    Value plain = s::qs_list_create();
    s::qs_map_set(map, "plain", plain);
    s::qs_map_set(map, "name", "ann");
    const Value next = NextMapId();
    EXPECT_EQ(s::qs_map_secure_save(map, "progress.sav"), Value(0));
    EXPECT_EQ(NextMapId(), next) << "the temporary map is gone";

    Value loaded = s::qs_map_secure_load("progress.sav");
    ASSERT_TRUE(is_array(loaded));
    EXPECT_FALSE(Same(loaded, map));
    Value back = s::qs_map_find_value(loaded, "list");
    ASSERT_TRUE(is_array(back));
    EXPECT_FALSE(Same(back, list)) << "a new list";
    EXPECT_TRUE(qs::IsMark(b::ds_map_find_value(loaded.Peek(1), "list")));
    EXPECT_EQ(s::qs_list_size(back), Value(3));
    EXPECT_EQ(Str(s::qs_list_find_value(back, 1)), "two");
    EXPECT_EQ(s::qs_list_find_value(back, 2), Value(3.5));
    // A child stored plainly was written as its id and comes back as that number.
    EXPECT_EQ(s::qs_map_find_value(loaded, "plain"), Value(plain.Peek(1)));
    EXPECT_EQ(Str(s::qs_map_find_value(loaded, "name")), "ann");

    // Through a buffer the same.
    Value buffer = b::buffer_create(16, 1, 1);
    s::qs_map_secure_save_buffer(map, buffer);
    b::buffer_seek(buffer, 0, 0);
    Value fromBuffer = s::qs_map_secure_load_buffer(buffer);
    ASSERT_TRUE(is_array(fromBuffer));
    EXPECT_EQ(s::qs_get(fromBuffer, "list", 0), Value(1));
    EXPECT_EQ(s::qs_map_secure_load_buffer(-5), Value(-1));
}

TEST_F(SecureMapFiles, AFileIsRefusedWhenItsKeyOrBodyChanged) {
    JSON_FRAME();
    Value map = s::qs_json_decode("{\"a\":[1,2]}");
    s::qs_map_secure_save(map, "good.sav");
    const std::string good = Read("good.sav");
    ASSERT_GT(good.size(), 80u);
    const Value next = NextMapId();

    std::string keyChanged = good;
    keyChanged[5] = keyChanged[5] == 'a' ? 'b' : 'a';
    char* otherKey = SecureMap_MachineKeyFor("another machine altogether");
    std::string otherMachine = std::string(otherKey, 80) + good.substr(80);
    MemoryManager_Free(otherKey);
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"its key part changed", keyChanged},
        {"written under another machine id", otherMachine},
        {"a body that no longer parses", good.substr(0, 80) + "bm90IGpzb24="},
        {"cut inside its key", good.substr(0, 40)},
    };
    for (const Case& c : cases) {
        Write("bad.sav", c.bytes);
        EXPECT_EQ(s::qs_map_secure_load("bad.sav"), Value(-1)) << c.what;
    }
    EXPECT_EQ(NextMapId(), next);

    // A missing file gives -1 and makes nothing, neither a map nor a file.
    EXPECT_EQ(s::qs_map_secure_load("missing.sav"), Value(-1));
    EXPECT_EQ(NextMapId(), next);
    EXPECT_FALSE(std::ifstream(Path("missing.sav")).good());
}

}  // namespace
}  // namespace json_test
