// INI text to documents and back: texts that print back byte for byte, the records the parser
// makes of each kind of line, and the printer's punctuation.
#include "ini_zip_test_support.h"

using namespace tsl;

namespace {

using IniText = GameTest;

TEST_F(IniText, ParseThenPrintGivesTheSameBytes) {
    const char* const texts[] = {
        // CR LF, both comment marks, blank runs before headers, indentation, a trailing comment,
        // quoted values that need their quotes, escapes, and a final line break.
        "; settings\r\n# written by hand\r\n[general]\r\nname = Player One\r\nvolume=0.5 ; loud\r\n"
        "\r\n\r\n[keys]\r\n  indented = yes\r\npadded = \" both ends \"\r\nsaid = \"a \\\"b\\\" c\"\r\n",
        // LF, comment lines between pairs, a line that is no pair, a key with a blank inside.
        "top=1\n# between\nmy key = two words\nnot a pair\n\n[s]\t; after the header\nk =\n\tx=\t3   # tail\n",
        // CR alone, and no final line break.
        "[a]\rk=1\r\r[b]\rj = 2",
        // Quoted keys, names and values; a quoted value across lines, a comment after a quoted value.
        "[\"odd]name\"]\n\" spaced key \" = \"\"\nmulti = \"one\\r\\ntwo\"\nq = \" v \" ; kept\n",
        // Runs of blanks and tabs between lines, UTF-8 text.
        "k=v\n \t \n\t\nr\xC3\xA9sum\xC3\xA9 = caf\xC3\xA9\n",
        // Only whitespace, only a comment.
        "\r\n\r\n",
        "; nothing else",
    };
    for (const char* text : texts) {
        Value doc = s::file_ini_parse(text);
        // Both sides go through Shown, so a failure shows line breaks and tabs as visible escapes.
        // The message adds the Dump of the records, which helps to tell text the parser split
        // wrongly from records the printer joined wrongly.
        EXPECT_EQ(Shown(s::file_ini_print(doc)), Shown(Value(text))) << Dump(doc);
        s::file_ini_destroy(doc);
    }
}

TEST_F(IniText, TheParserKeepsEveryLineAsItsRecord) {
    struct Case { const char* text; const char* records; };
    // Blank lines before a header become that section's head break, not an item: "\n\n[s]\nx=1"
    // gives [s|\n\n] and then S(\n). A header with no break before it gets \n, while the head
    // section shows \r\n. Blanks after a bare value are dropped before a line break, but belong to
    // the comment when one follows. A word alone is a comment if a line break ends it ("k\n") and
    // a pair with empty separator and value if the text ends there ("k"). A header with an empty
    // name lands in front of the head section.
    const Case cases[] = {
        {"", "[|\\r\\n]"},
        {"a=1\r\nb = 2\r\n", "[|\\r\\n]P(a|=|1)S(\\r\\n)P(b| = |2)S(\\r\\n)"},
        {"k = v ; note", "[|\\r\\n]P(k| = |v)C( ; note)"},
        {"k = \"a b\" ; x", "[|\\r\\n]P(k| = |a b)C( ; x)"},
        {"\"my key\" = 'v'", "[|\\r\\n]P(my key| = |v)"},
        {"name\nk =\n", "[|\\r\\n]C(name)S(\\n)C(k =)S(\\n)"},
        {"\n\n[s]\nx=1", "[|\\r\\n][s|\\n\\n]S(\\n)P(x|=|1)"},
        {"[s] ; c", "[|\\r\\n][s|\\n]S( )C(; c)"},
        {"a=1\n  b=2", "[|\\r\\n]P(a|=|1)S(\\n  )P(b|=|2)"},
        {"=v", "[|\\r\\n]P(=||v)"},
        {"= v", "[|\\r\\n]P(=| |v)"},
        {"k = #c", "[|\\r\\n]P(k| = |#)C(c)"},
        {"k = a  b   \n", "[|\\r\\n]P(k| = |a  b)S(\\n)"},
        {"k = a  b   ; c", "[|\\r\\n]P(k| = |a  b)C(   ; c)"},
        {"k = v;x", "[|\\r\\n]P(k| = |v)C(;x)"},
        {"k = \"a;b\"", "[|\\r\\n]P(k| = |a;b)"},
        {"k = \"a\\\"b\"", "[|\\r\\n]P(k| = |a\"b)"},
        {"k = 'it\\'s'", "[|\\r\\n]P(k| = |it\\'s)"},
        {"k = \"\\\\n\"", "[|\\r\\n]P(k| = |\\\\n)"},
        {"k = \"x\ny\"", "[|\\r\\n]P(k| = |x\\ny)"},
        {"[]", "[|\\n][|\\r\\n]"},
        {"[ a ]", "[|\\r\\n][ a |\\n]"},
        {"[\"a]b\"]", "[|\\r\\n][a]b|\\n]"},
        {"[\"x\" y]", "[|\\r\\n][x|\\n]"},
        {"[s]k=1", "[|\\r\\n][s|\\n]P(k|=|1)"},
        {"[a][b]", "[|\\r\\n][a|\\n][b|\\n]"},
        {"k", "[|\\r\\n]P(k||)"},
        {"k =", "[|\\r\\n]P(k| =|)"},
        {"k\n", "[|\\r\\n]C(k)S(\\n)"},
        {"[open", "[|\\r\\n]"},
        {"k = \"never closed\nrest = 1", "[|\\r\\n]P(k| = |never closed\\nrest = 1)"},
        {"\xEF\xBB\xBFk=1", "[|\\r\\n]P(k|=|1)"},
    };
    for (const Case& c : cases) {
        Value doc = s::file_ini_parse(c.text);
        // Dump reads the stored records without calling the printer, so these cases pin the parser
        // alone.
        EXPECT_EQ(Dump(doc), c.records) << Shown(Value(c.text));
        s::file_ini_destroy(doc);
    }
}

TEST_F(IniText, TheLineBreakAndKeySeparatorComeFromTheText) {
    struct Case { const char* text; const char* lineBreak; const char* keySep; };
    // The third case shows that later lines win: \r\n replaces the first line's \n, and the "=" of
    // b replaces the " = " of a. In the last case " = " is kept although the final pair is written
    // with " : ". An empty text and one with only a byte order mark differ in their line break.
    const Case cases[] = {
        {"", "\r\n", "="},
        {"\xEF\xBB\xBF", "\n", "="},
        {"a=1\rb=2\r", "\r", "="},
        {"a = 1\nb=2\r\n", "\r\n", "="},
        {"a = 1\n[s]\nb : x\n", "\n", " = "},
    };
    for (const Case& c : cases) {
        Value doc = s::file_ini_parse(c.text);
        // Slot 5 holds a line break item, with its text in that item's slot 1. Slot 6 holds the
        // separator as plain text.
        EXPECT_EQ(Shown(Value(doc[5])[1]), Shown(Value(c.lineBreak))) << Shown(Value(c.text));
        EXPECT_EQ(Value(doc[6]), Value(c.keySep)) << Shown(Value(c.text));
        s::file_ini_destroy(doc);
    }
    // Repeated names: every occurrence stays in its list, the maps reach the last one.
    Value doc = s::file_ini_parse("[s]\nk=1\nk=2\n[s]\nj=3\n");
    EXPECT_EQ(Dump(doc), "[|\\r\\n][s|\\n]S(\\n)P(k|=|1)S(\\n)P(k|=|2)[s|\\n]S(\\n)P(j|=|3)S(\\n)");
    EXPECT_EQ(s::file_ini_read_raw(doc, "s", "j"), Value("3"));
    // Both k pairs are still in the first [s], but the name lookup reaches the second [s], which
    // has only j. A read by name therefore finds nothing.
    EXPECT_TRUE(is_undefined(s::file_ini_read_raw(doc, "s", "k")));
    s::file_ini_destroy(doc);
}

TEST_F(IniText, ATrailingCommentAfterAQuotedValueFollowsTheOption) {
    // The option has to be set before the parse, because it decides which records are made: with
    // it off, neither "; x" nor "junk" leaves a record. The line break after them is still kept as
    // S(\n).
    s::file_ini_opt_trailing_comments(false);
    Value doc = s::file_ini_parse("k = \"a b\" ; x\nj = 'v' junk\n");
    EXPECT_EQ(Dump(doc), "[|\\r\\n]P(k| = |a b)S(\\n)P(j| = |v)S(\\n)");
    s::file_ini_destroy(doc);
}

TEST_F(IniText, ThePrinterQuotesWhatWouldNotReadBackBare) {
    struct Case { const char* key; Value value; const char* printed; };
    // A blank at the front, an empty text, a line break or a double quote brings quotes. Blanks
    // inside a key, backslashes and single quotes do not. Numbers are turned into text without
    // quotes: 2.5 prints as 2.50, 7 as 7 and true as 1.
    const Case cases[] = {
        {"plain key", "v", "plain key=v"},
        {" lead", "v", "\" lead\"=v"},
        {"", "v", "\"\"=v"},
        {"k", " ", "k=\" \""},
        {"k", "", "k=\"\""},
        {"k", "one\r\ntwo", "k=\"one\\r\\ntwo\""},
        {"k", "say \"hi\"", "k=\"say \\\"hi\\\"\""},
        {"k", "back\\slash 'quote'", "k=back\\slash 'quote'"},
        {"k", 2.5, "k=2.50"},
        {"k", 7, "k=7"},
        {"k", true, "k=1"},
    };
    for (const Case& c : cases) {
        Value doc = s::file_ini_create();
        // The empty section name is the head section, which has no header, so the printed text is
        // just the one pair.
        s::file_ini_write_raw(doc, "", c.key, c.value);
        EXPECT_EQ(Shown(s::file_ini_print(doc)), Shown(Value(c.printed))) << c.key;
        s::file_ini_destroy(doc);
    }
}

TEST_F(IniText, ThePrinterWritesHeadersAndHonoursTheQuoteOptions) {
    Value doc = s::file_ini_create();
    // A new document already has a head section, but without items it prints nothing, not even a
    // line break.
    EXPECT_EQ(s::file_ini_print(doc), Value(""));
    s::file_ini_write_raw(doc, "first", "a", "1");
    // The section "first" has a head break as well, but nothing was printed before its header, so
    // the text starts with the bracket.
    EXPECT_EQ(Shown(s::file_ini_print(doc)), "[first]\\r\\na=1");
    s::file_ini_write_raw(doc, "second", "b", "2");
    // A bare ] would end the name early, so this header needs quotes even with both quote options
    // off.
    s::file_ini_write_raw(doc, "x]y", "c", "3");
    EXPECT_EQ(Shown(s::file_ini_print(doc)), "[first]\\r\\na=1\\r\\n[second]\\r\\nb=2\\r\\n[\"x]y\"]\\r\\nc=3");
    // The options act when printing: pairs written before this point come out quoted too. Headers
    // do not follow them, so [first] stays bare while "x]y" keeps its quotes.
    s::file_ini_opt_quote_keys(true);
    s::file_ini_opt_quote_values(true);
    // The new key goes behind b inside its own section, ahead of the header that follows, not at
    // the end of the document.
    s::file_ini_write_raw(doc, "second", "e", "");
    EXPECT_EQ(Shown(s::file_ini_print(doc)),
              "[first]\\r\\n\"a\"=\"1\"\\r\\n[second]\\r\\n\"b\"=\"2\"\\r\\n\"e\"=\"\"\\r\\n[\"x]y\"]\\r\\n\"c\"=\"3\"");
    s::file_ini_destroy(doc);

    // The head break of a header right after another token is printed; before the first header it
    // is not.
    s::file_ini_opt_quote_keys(false);
    s::file_ini_opt_quote_values(false);
    // [a] has the head break \n\n, which is left out at the start. [b] had no break in the text
    // but got \n from the parser, so the print has one more line break there than the input. No
    // break item stands between [b] and k, so the pair stays on the header's line.
    doc = s::file_ini_parse("\n\n[a][b]k=1");
    EXPECT_EQ(Shown(s::file_ini_print(doc)), "[a]\\n[b]k=1");
    s::file_ini_destroy(doc);
}

TEST_F(IniText, TheStringHelpers) {
    Value buffer = s::file_ini_string_reader_buf("abc\xC3\xA9");
    // The size counts bytes without a terminator: three letters plus the two bytes of the accented
    // one.
    EXPECT_EQ(b::buffer_get_size(buffer), Value(5));
    struct Case { int start, end; const char* text; };
    // Start and end are byte positions, with the end left out: 3 to 5 gives both bytes of the
    // accented letter. An end past the buffer is cut to its size, so 4 to 9 gives just byte 4,
    // half a character. A start at or behind the end gives an empty text.
    const Case cases[] = {{0, 3, "abc"}, {1, 1, ""}, {2, 1, ""}, {3, 5, "\xC3\xA9"}, {4, 9, "\xA9"}, {5, 9, ""}, {9, 12, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(s::file_ini_string_reader_sub(buffer, c.start, c.end), Value(c.text)) << c.start << ".." << c.end;
    b::buffer_delete(buffer);

    // Just \r, \n and \" are turned into their characters here. A doubled backslash, \' and \t
    // stay as written, which agrees with the parser cases for 'it\'s' and "\\n".
    EXPECT_EQ(s::file_ini_parse_unescape("a\\rb\\nc\\\"d\\\\e\\'f\\t"), Value("a\rb\nc\"d\\\\e\\'f\\t"));
    // True for an empty text or one with a blank in front, false when the blank is inside. The
    // printer cases quote "" and " lead" but leave "plain key" bare in the same way.
    EXPECT_EQ(s::file_ini_print_rf_trim(""), Value(true));
    EXPECT_EQ(s::file_ini_print_rf_trim("\tx"), Value(true));
    EXPECT_EQ(s::file_ini_print_rf_trim("x y"), Value(false));

    // The buffer starts at four bytes and "hello" needs five, so the write also makes it grow.
    Value builder = b::buffer_create(4, k::buffer_grow, 1);
    EXPECT_EQ(s::string_builder_print(builder), Value(""));
    EXPECT_EQ(b::buffer_tell(builder), Value(0));
    b::buffer_write(builder, k::buffer_text, "hello");
    EXPECT_EQ(s::string_builder_print(builder), Value("hello"));
    // Printing leaves the write position at the end of the text, so a caller can go on appending
    // after it.
    EXPECT_EQ(b::buffer_tell(builder), Value(5));
    b::buffer_delete(builder);
}

}  // namespace
