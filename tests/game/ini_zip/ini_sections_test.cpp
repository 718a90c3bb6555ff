// Sections, keys and raw values: what the lists and tests give, where a written key lands and
// which line break comes with it, what a deletion takes with it, and when the document counts as
// changed.
#include "ini_zip_test_support.h"

using namespace tsl;

namespace {

using IniSections = GameTest;

std::string Names(const Value& array) {
    if (!is_array(array)) return Shown(array);
    std::string out;
    for (int i = 0; i < array.Length(); ++i) out.append(i ? "," : "").append(Shown(array.Peek(i)));
    return out;
}

TEST_F(IniSections, ANewDocumentAnswersWithoutCreatingAnything) {
    Value doc = s::file_ini_create();
    EXPECT_EQ(s::file_ini_section_exists(doc, ""), Value(true));
    EXPECT_EQ(s::file_ini_section_exists(doc, "s"), Value(false));
    EXPECT_EQ(Names(s::file_ini_section_names(doc)), "");
    EXPECT_EQ(Names(s::file_ini_key_names(doc, "")), "");
    EXPECT_TRUE(is_undefined(s::file_ini_key_names(doc, "s")));
    EXPECT_TRUE(is_undefined(s::file_ini_read_raw(doc, "s", "k")));
    EXPECT_EQ(s::file_ini_key_exists(doc, "s", "k"), Value(false));
    EXPECT_EQ(b::ds_list_size(Value(doc[3])), Value(1));
    EXPECT_EQ(Value(doc[0]), Value(0));
    s::file_ini_destroy(doc);
}

TEST_F(IniSections, WrittenKeysLandOnLinesOfTheirOwn) {
    Value doc = s::file_ini_create();
    s::file_ini_write_raw(doc, "", "a", 1);
    EXPECT_EQ(Dump(doc), "[|\\r\\n]P(a|=|<1>)");
    EXPECT_EQ(Value(doc[0]), Value(1));
    s::file_ini_write_raw(doc, "s", "x", "1");
    s::file_ini_write_raw(doc, "s", "y", "2");
    EXPECT_EQ(Dump(doc), "[|\\r\\n]P(a|=|<1>)[s|\\r\\n]S(\\r\\n)P(x|=|1)S(\\r\\n)P(y|=|2)");
    // Both line breaks are the section's line break item, which is its head break and the
    // document's line break as well.
    Value section = b::ds_map_find_value(doc[4], "s");
    Value items = section[1];
    Value lineBreak = doc[5];
    EXPECT_TRUE(Same(b::ds_list_find_value(items, 0), lineBreak));
    EXPECT_TRUE(Same(b::ds_list_find_value(items, 2), lineBreak));
    EXPECT_TRUE(Same(Value(section[3]), lineBreak));
    EXPECT_EQ(Names(s::file_ini_section_names(doc)), ",s");
    EXPECT_EQ(Names(s::file_ini_key_names(doc, "s")), "x,y");
    s::file_ini_destroy(doc);
}

TEST_F(IniSections, AWriteKeepsAnExistingKeysPlaceAndMarksTheDocumentChanged) {
    Value doc = s::file_ini_parse("[s]\nk = old ; note\nj=2\n");
    EXPECT_EQ(Value(doc[0]), Value(0));
    s::file_ini_write_raw(doc, "s", "k", "old");
    EXPECT_EQ(Value(doc[0]), Value(1)) << "an equal value still counts as a change";
    s::file_ini_write_raw(doc, "s", "k", "new");
    EXPECT_EQ(Shown(s::file_ini_print(doc)), "[s]\\nk = new ; note\\nj=2\\n");
    EXPECT_EQ(Names(s::file_ini_key_names(doc, "s")), "k,j");
    s::file_ini_destroy(doc);
}

TEST_F(IniSections, ANewKeyFollowsWhatTheSectionEndsWith) {
    struct Case { const char* text; const char* printed; };
    const Case cases[] = {
        // After a comment: the section's line break first.
        {"[s]\nk=1 ; c", "[s]\\nk=1 ; c\\nn=v"},
        // After trailing blank lines: directly behind them, with no line break after the pair.
        {"[s]\nk=1\r\n", "[s]\\nk=1\\r\\nn=v"},
        // A blank line before the next header stays in front of that header.
        {"[s]\nk=1\n\n[t]\nj=2\n", "[s]\\nk=1\\nn=v\\n\\n[t]\\nj=2\\n"},
        // A section added later takes the document's line break and key separator from the text.
        {"a : 1\nb = 2\n", "a : 1\\nb = 2\\n\\n[s]\\nn = v"},
    };
    for (const Case& c : cases) {
        Value doc = s::file_ini_parse(c.text);
        s::file_ini_write_raw(doc, "s", "n", "v");
        EXPECT_EQ(Shown(s::file_ini_print(doc)), c.printed) << Shown(Value(c.text));
        s::file_ini_destroy(doc);
    }
}

TEST_F(IniSections, UndefinedIsStoredAsAValue) {
    Value doc = s::file_ini_create();
    s::file_ini_write_raw(doc, "s", "k", Value());
    EXPECT_EQ(s::file_ini_key_exists(doc, "s", "k"), Value(true));
    EXPECT_TRUE(is_undefined(s::file_ini_read_raw(doc, "s", "k")));
    s::file_ini_destroy(doc);
}

TEST_F(IniSections, ADeletedKeyTakesItsLine) {
    struct Case { const char* text; const char* section; const char* key; const char* printed; };
    const Case cases[] = {
        // The separator before it and the comment after it go too.
        {"[s]\na=1\nk=2 ; c\nb=3", "s", "k", "[s]\\na=1\\nb=3"},
        // The only key of a named section: the header stays, the section lists nothing.
        {"[s]\nk=1", "s", "k", "[s]"},
        // The first key of the head section: the separator after it stays at the front.
        {"k=1\nj=2", "", "k", "\\nj=2"},
    };
    for (const Case& c : cases) {
        Value doc = s::file_ini_parse(c.text);
        EXPECT_EQ(s::file_ini_key_delete(doc, c.section, c.key), Value(true)) << c.text;
        EXPECT_EQ(Shown(s::file_ini_print(doc)), c.printed) << Shown(Value(c.text));
        EXPECT_EQ(s::file_ini_key_exists(doc, c.section, c.key), Value(false));
        EXPECT_EQ(Value(doc[0]), Value(1));
        s::file_ini_destroy(doc);
    }
    Value doc = s::file_ini_parse("[s]\nk=1");
    Value pair = b::ds_map_find_value(Value(b::ds_map_find_value(doc[4], "s"))[2], "k");
    s::file_ini_key_delete(doc, "s", "k");
    EXPECT_TRUE(is_undefined(pair[3])) << "the deleted pair lets go of its item";
    EXPECT_EQ(Value(pair[2]), Value("1"));
    EXPECT_EQ(Names(s::file_ini_section_names(doc)), "");
    EXPECT_EQ(s::file_ini_section_exists(doc, "s"), Value(true));
    s::file_ini_destroy(doc);
}

TEST_F(IniSections, DeletingWhatIsMissingChangesNothing) {
    Value doc = s::file_ini_parse("[s]\nk=1\n");
    EXPECT_EQ(s::file_ini_key_delete(doc, "t", "k"), Value(false));
    EXPECT_EQ(s::file_ini_key_delete(doc, "s", "j"), Value(false));
    EXPECT_EQ(s::file_ini_section_delete(doc, "t"), Value(0));
    EXPECT_EQ(Value(doc[0]), Value(0));
    EXPECT_EQ(s::file_ini_section_delete(doc, "s"), Value(0));
    EXPECT_EQ(Value(doc[0]), Value(1));
    EXPECT_EQ(s::file_ini_section_exists(doc, "s"), Value(false));
    EXPECT_EQ(s::file_ini_print(doc), Value(""));
    s::file_ini_destroy(doc);
}

TEST_F(IniSections, SectionsOfTheSameNameAndANewHeadSection) {
    Value doc = s::file_ini_parse("[s]\nk=1\n");
    Value first = b::ds_map_find_value(doc[4], "s");
    Value second = s::file_ini_section_add_raw(doc, "s");
    EXPECT_EQ(Value(doc[0]), Value(0));
    EXPECT_TRUE(Same(b::ds_map_find_value(doc[4], "s"), second));
    EXPECT_TRUE(Same(b::ds_list_find_value(doc[3], 1), first));
    s::file_ini_write_raw(doc, "s", "j", "2");
    EXPECT_EQ(Names(s::file_ini_section_names(doc)), "s,s");
    // The head section can go; a write to the empty name makes a new one at the front.
    s::file_ini_section_delete(doc, "");
    s::file_ini_write_raw(doc, "", "h", "0");
    EXPECT_EQ(Shown(s::file_ini_print(doc)), "h=0\\n[s]\\nk=1\\n\\n[s]\\nj=2");
    s::file_ini_destroy(doc);
}

}  // namespace
