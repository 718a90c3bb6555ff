// The INI document's records and the libraries' start: what the extension start-up leaves, the
// shape of a new document, the options, marked arrays, the identity search and destruction.
#include <string>
#include <vector>

#include "data/data.h"
#include "ini_zip_test_support.h"

using namespace tsl;

namespace {

using IniDocument = GameTest;

TEST_F(IniDocument, TheExtensionStartUpRanBothStartFunctions) {
    EXPECT_EQ(game.Global(g::g_zip_reader_string_buf), Value(-1));
    EXPECT_EQ(game.Global(g::g_file_ini_quote_keys), Value(0));
    EXPECT_EQ(game.Global(g::g_file_ini_quote_values), Value(0));
    EXPECT_EQ(game.Global(g::g_file_ini_trail_comments), Value(1));
    // Prototypes of 7, 6 and 4 undefined fields; class records {type id, name, undefined} marked 30.
    EXPECT_EQ(game.Global(g::mq_file_ini).Length(), 7);
    EXPECT_EQ(game.Global(g::mq_file_ini_section).Length(), 6);
    EXPECT_EQ(game.Global(g::mq_file_ini_pair).Length(), 4);
    struct Case { GlobalId record; double id; const char* name; };
    const Case cases[] = {{g::mt_file_ini_array, 1, "file_ini_array"}, {g::mt_file_ini, 5, "file_ini"},
                          {g::mt_file_ini_section, 7, "file_ini_section"}, {g::mt_file_ini_pair, 8, "file_ini_pair"},
                          {g::mt_file_ini_class, 30, "file_ini_class"}};
    for (const Case& c : cases) {
        Value record = game.Global(c.record);
        EXPECT_EQ(Value(record[0]), Value(c.id)) << c.name;
        EXPECT_EQ(Value(record[1]), Value(c.name)) << c.name;
        EXPECT_TRUE(is_undefined(record[2])) << c.name;
        EXPECT_EQ(Value(record[1][0]), Value(30)) << c.name;
    }
    // The game begins again at a restart: the options go back to their defaults.
    s::file_ini_opt_quote_keys(true);
    s::file_ini_init();
    EXPECT_EQ(s::file_ini_opt_quote_keys(), Value(0));
}

TEST_F(IniDocument, ANewDocumentHoldsOnlyItsEmptyHeadSection) {
    Value doc = s::file_ini_create();
    EXPECT_EQ(doc.Length(), 7);
    EXPECT_TRUE(Same(Value(doc[1][0]), game.Global(g::mt_file_ini)));
    EXPECT_EQ(Value(doc[0]), Value(0));
    EXPECT_EQ(Value(doc[1]), Value(0));
    EXPECT_TRUE(is_undefined(doc[2]));
    EXPECT_EQ(Value(doc[6]), Value("="));
    Value lineBreak = doc[5];
    EXPECT_EQ(Value(lineBreak[0]), Value(0));
    EXPECT_EQ(Value(lineBreak[1]), Value("\r\n"));
    EXPECT_EQ(b::ds_list_size(doc[3]), Value(1));
    Value head = b::ds_list_find_value(doc[3], 0);
    EXPECT_EQ(Value(head[0]), Value(""));
    EXPECT_EQ(b::ds_list_size(head[1]), Value(0));
    // The head section shares the document's line break item itself, not a copy.
    EXPECT_TRUE(Same(Value(head[3]), lineBreak));
    EXPECT_TRUE(Same(Value(head[4]), lineBreak));
    EXPECT_EQ(Value(head[5]), Value("="));
    EXPECT_TRUE(Same(b::ds_map_find_value(doc[4], ""), head));
    // The prototype the document was copied from is untouched.
    EXPECT_TRUE(is_undefined(game.Global(g::mq_file_ini)[6]));
    EXPECT_TRUE(is_undefined(game.Global(g::mq_file_ini)[1][0]));
    s::file_ini_destroy(doc);
}

TEST_F(IniDocument, OptionsReadWithoutAValueAndKeepWhatTheyAreGiven) {
    EXPECT_EQ(s::file_ini_opt_quote_keys(), Value(0));
    EXPECT_EQ(s::file_ini_opt_quote_values(Value()), Value(0));
    EXPECT_EQ(s::file_ini_opt_trailing_comments(), Value(1));
    EXPECT_EQ(game.Global(g::g_file_ini_trail_comments), Value(1));
    // A value is stored unchanged, without conversion.
    EXPECT_EQ(s::file_ini_opt_quote_values(true), Value(true));
    EXPECT_TRUE(is_bool(game.Global(g::g_file_ini_quote_values)));
    EXPECT_EQ(s::file_ini_opt_quote_values(), Value(true));
    EXPECT_EQ(s::file_ini_opt_trailing_comments("no"), Value("no"));
}

TEST_F(IniDocument, MarkedArraysAndTheIdentitySearch) {
    Value none = s::file_ini_array_decl();
    EXPECT_EQ(none.Length(), 0);
    EXPECT_TRUE(Same(Value(none[1][0]), game.Global(g::mt_file_ini_array)));
    Value two = s::file_ini_array_decl("a", "b");
    EXPECT_EQ(two.Length(), 2);
    EXPECT_EQ(Value(two[0]), Value("a"));
    EXPECT_EQ(s::file_ini_array_wget(two, "1"), Value("b"));

    Value list = b::ds_list_create();
    Value record = Value::Array(1, 2);
    EXPECT_EQ(s::ds_list_find_index_safe(list, record), Value(-1));
    b::ds_list_add(list, Value::Array(1, 2));   // equal contents are not the same record
    EXPECT_EQ(s::ds_list_find_index_safe(list, record), Value(-1));
    b::ds_list_add(list, record);
    b::ds_list_add(list, record);
    EXPECT_EQ(s::ds_list_find_index_safe(list, record), Value(1));
    b::ds_list_destroy(list);
}

TEST_F(IniDocument, DestroyFreesTheListsAndMapsAndLeavesTheRecordsUnlinked) {
    Value doc = s::file_ini_parse("[s]\nk=v\n");
    Value section = b::ds_map_find_value(doc[4], "s");
    Value pair = b::ds_map_find_value(section[2], "k");
    EXPECT_EQ(s::file_ini_destroy(doc), Value(0));
    static std::vector<std::string> reports;
    reports.clear();
    DsReportHook previous = Ds_ReportHook;
    Ds_ReportHook = [](const char* message) { reports.push_back(message); };
    b::ds_list_size(doc[3]);
    b::ds_map_find_value(doc[4], "s");
    b::ds_list_size(section[1]);
    Ds_ReportHook = previous;
    EXPECT_EQ(reports, std::vector<std::string>(3, "Data structure with index does not exist."));
    EXPECT_EQ(Value(pair[0]), Value("k"));
    EXPECT_EQ(Value(pair[2]), Value("v"));
    EXPECT_TRUE(is_undefined(pair[3]));
}

// A document that is never destroyed (dropped, or still open when the game ends and the runtime
// frees every list and map) leaves its records to reference counting: nothing among them may hold
// what holds it.
TEST_F(IniDocument, ThePairsAndItemsOfADocumentNeverDestroyedGoWithTheirLastHolder) {
    Value doc = s::file_ini_parse("[s]\nk=v\nj=w\n");
    s::file_ini_write_string(doc, "s", "new", "x");
    Value section = b::ds_map_find_value(doc[4], "s");
    Value items = section[1];
    for (const char* key : {"k", "new"}) {
        SCOPED_TRACE(key);
        Value pair = b::ds_map_find_value(section[2], key);
        Value item;
        for (Value i = 0; i < b::ds_list_size(items); ++i)
            if (Same(Value(Value(b::ds_list_find_value(items, i))[1]), pair)) item = b::ds_list_find_value(items, i);
        ASSERT_EQ(Value(item[0]), Value(2));
        EXPECT_TRUE(is_undefined(pair[3])) << "the item holds its pair, the pair not its item";
        // The item is held by the list and by this test; the pair by the map, its item and this test.
        EXPECT_EQ(item.v.arr->refCount, 2);
        EXPECT_EQ(pair.v.arr->refCount, 3);
    }
    // The runtime's lists and maps go without the document's destruction, as at the game's end.
    Value pair = b::ds_map_find_value(section[2], "k");
    Value sections = doc[3];
    for (Value i = 0; i < b::ds_list_size(sections); ++i) {
        Value each = b::ds_list_find_value(sections, i);
        b::ds_list_destroy(each[1]);
        b::ds_map_destroy(each[2]);
    }
    b::ds_list_destroy(sections);
    b::ds_map_destroy(doc[4]);
    EXPECT_EQ(pair.v.arr->refCount, 1) << "nothing but this test holds the pair";
    // The key is still deleted from a live document where it stands, by its item.
    Value live = s::file_ini_parse("[s]\na=1\nk=2\nb=3");
    EXPECT_EQ(s::file_ini_key_delete(live, "s", "k"), Value(true));
    EXPECT_EQ(Shown(s::file_ini_print(live)), "[s]\\na=1\\nb=3");
    s::file_ini_destroy(live);
}

}  // namespace
