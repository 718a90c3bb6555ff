// What the INI and ZIP tests share: the packed game started in the harness, and a compact text of
// an INI document's records to compare with.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "game_code.h"
#include "harness/game_harness.h"

// The packed game, started: its extension start-up has run the libraries' start functions.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game.Start()) << game.Error(); }
    GameHarness game;
};

// A text with its line breaks and tabs shown.
inline std::string Shown(const tsl::Value& v) {
    if (!tsl::is_string(v))
        return tsl::is_undefined(v) ? "<undef>" : std::string("<").append(tsl::Value(b::string(v)).Text()).append(">");
    std::string out;
    for (const char* p = v.Text(); *p; ++p) {
        if (*p == '\r') out += "\\r";
        else if (*p == '\n') out += "\\n";
        else if (*p == '\t') out += "\\t";
        else out += *p;
    }
    return out;
}

// The document as text: each section as [name|head break] (the head section as [|...] too),
// then its items: S(run), C(comment), P(key|key_sep|value).
inline std::string Dump(const tsl::Value& doc) {
    using tsl::Value;
    std::string out;
    Value sections = Value(doc)[3];
    for (Value i = 0; i < b::ds_list_size(sections); ++i) {
        Value section = b::ds_list_find_value(sections, i);
        Value headBreak = section[3];
        out.append("[").append(Shown(section[0])).append("|");
        out.append(tsl::is_undefined(headBreak) ? "<undef>" : Shown(headBreak[1])).append("]");
        Value items = section[1];
        for (Value j = 0; j < b::ds_list_size(items); ++j) {
            Value item = b::ds_list_find_value(items, j);
            Value kind = item[0];
            Value payload = item[1];
            if (kind == 0) out += "S(" + Shown(payload) + ")";
            else if (kind == 1) out += "C(" + Shown(payload) + ")";
            else out += "P(" + Shown(payload[0]) + "|" + Shown(payload[1]) + "|" + Shown(payload[2]) + ")";
        }
    }
    return out;
}
