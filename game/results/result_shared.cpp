// What the result screens share: texts, the headline size and the winner's pulse.
#include "results/result_shared.h"

#include <cstring>

#include "game_code.h"

using namespace tsl;

namespace results {

Value PraiseTexts() {
    static const char* const kDefaults[] = {
        "needs more coffee.",       "never look back!",       "mastered the arts of parking.",
        "loves the sound of metal.", "Next time on foot?",     "What have you been drinking?",
        "Have I seen you before?.", "has a lovely smile.",    "keep on dancing!",
        "has a natural grace.",     "has jealous friends.",
    };
    Value texts = Value::Array();
    int k = 0;
    for (const char* text : kDefaults) {
        Value key = Value("r") + b::string(k + 1);
        texts[k] = Value(" ") + s::loc("objgamesum", key, text);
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
    if (!name) return 4;
    for (const char* large : kLarge)
        if (std::strcmp(name, large) == 0) return 3;
    if (wideLanguages)
        for (const char* wide : kWide)
            if (std::strcmp(name, wide) == 0) return 3;
    if (global[g::os_type] == 21 && std::strcmp(name, "localization/French.ini") == 0) return 3;
    return 4;
}

Value HeadlineY(const Value& text, int size) {
    constexpr double kY = 50, kMargin = 4;
    Value font = b::draw_get_font();
    Value outline = s::draw_set_fnt_size(size, global[g::fntid]);
    double reach = Value(b::string_height(text)).Real() / 2 + (is_undefined(outline) ? 0 : outline.Real()) + kMargin;
    b::draw_set_font(font);
    return Value(reach > kY ? reach : kY);
}

void AdvancePulse(Inst& self) {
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
