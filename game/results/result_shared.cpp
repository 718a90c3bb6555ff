// What the result screens share: texts, the headline size and the winner's pulse.
#include "results/result_shared.h"

#include <algorithm>
#include <cstring>

#include "game_code.h"

using namespace tsl;

namespace results {

// Supplies the result screens with their texts, the headline's size and place, the table's
// position and the winner's pulse. HeadlineSize proposes a step from the language file;
// PlaceHeadline measures the text at that step and may lower it to fit the room that a caller
// works out with TableTop and SpriteTop. Only the pulse carries state from frame to frame, in the
// instance's own variables, so its start, dest, duration and time must be set before the first
// AdvancePulse.
Value PraiseTexts() {
    static const char* const kDefaults[] = {
        "needs more coffee.",       "never look back!",       "mastered the arts of parking.",
        "loves the sound of metal.", "Next time on foot?",     "What have you been drinking?",
        "Have I seen you before?",  "has a lovely smile.",    "keep on dancing!",
        "has a natural grace.",     "has jealous friends.",
    };
    Value texts = Value::Array();
    int k = 0;
    for (const char* text : kDefaults) {
        Value key = Value("r") + b::string(k + 1);
        // A line ending in a question or an exclamation takes no full stop after it.
        Value line = s::loc("objgamesum", key, text);
        Value n = b::string_length(line);
        // Characters count from 1, so n is the last one: "What?." has n = 6 and keeps its first
        // five.
        if (n >= 2 && b::string_char_at(line, n) == "." &&
            (b::string_char_at(line, n - 1) == "?" || b::string_char_at(line, n - 1) == "!"))
            line = b::string_copy(line, 1, n - 1);
        texts[k] = Value(" ") + line;
        ++k;
    }
    return texts;
}

int HeadlineSize(bool wideLanguages) {
    static const char* const kLarge[] = {
        "localization/Polish.ini", "localization/Russian.ini", "localization/Turkish.ini",
        "localization/Portuguese.ini", "localization/Arabic.ini",
    };
    static const char* const kWide[] = {
        "localization/Chinese.ini", "localization/Japanese.ini", "localization/Korean.ini",
    };
    Value file = global[g::locfile];
    const char* name = file.Text();
    // Leaves before strcmp could be handed a null pointer.
    if (!name) return 4;
    for (const char* large : kLarge)
        if (std::strcmp(name, large) == 0) return 3;
    if (wideLanguages)
        for (const char* wide : kWide)
            if (std::strcmp(name, wide) == 0) return 3;
    if (global[g::os_type] == 21 && std::strcmp(name, "localization/French.ini") == 0) return 3;
    return 4;
}

Headline PlaceHeadline(const Value& text, int size, const Value& below) {
    constexpr double kY = 50, kMargin = 4, kLarge = 3;
    Value font = b::draw_get_font();
    // Changes the current font, which string_height measures in, hence the saved font put back
    // below.
    auto reachAt = [&](int step) {
        Value outline = s::draw_set_fnt_size(step, global[g::fntid]);
        return Value(b::string_height(text)).Real() / 2 + (is_undefined(outline) ? 0 : outline.Real()) + kMargin;
    };
    const double room = below.Real();
    double reach = reachAt(size);
    if (size > kLarge && 2 * reach > room) {
        size = kLarge;
        reach = reachAt(size);
    }
    b::draw_set_font(font);
    double y = reach > kY ? reach : kY;
    // With reach 60 and room 100, y = 60 would end at 120; the larger of 40 and 50 centres the
    // line, sharing the overhang between both edges.
    if (y + reach > room) y = std::max(room - reach, room / 2);
    return {size, Value(y)};
}

Value TableTop(const Value& gh) { return global[g::os_type] == 21 ? Value(gh * 0.185) : Value(240); }

Value SpriteTop(int sprite, const Value& y) { return y - b::sprite_get_yoffset(sprite); }

void AdvancePulse(Inst& self) {
    // With duration 10 the ease sees times 0 to 9, and the eleventh call swaps.
    if (self[v::time] < self[v::duration]) {
        self[v::scale] = s::scr_ease_in_elastic(self[v::time], self[v::start], self[v::dest] - self[v::start],
                                                self[v::duration]);
        self[v::time] += 1;
    } else {
        Value start = self[v::start];
        self[v::start] = self[v::dest];
        self[v::dest] = start;
        self[v::time] = 0;
    }
}

}  // namespace results
