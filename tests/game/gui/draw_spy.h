// Watches the drawing builtins the text and GUI scripts call: each call is recorded with its
// arguments and the drawing state it met (font, colour, alpha, alignments), then goes on to the
// real builtin, so everything is still drawn on the game's device. The builtins are given back
// when the spy goes.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "assets/text_draw.h"
#include "graphics/draw_state.h"
#include "harness/builtin_spy.h"
#include "script/builtins.h"
#include "script/facade.h"

namespace gui_test {

struct DrawCall {
    std::string name;
    std::vector<tsl::Value> args;
    int font;
    uint32_t colour;
    float alpha;
    int halign, valign;
    double Arg(size_t i) const { return i < args.size() ? args[i].Real() : -12345; }
    std::string Text(size_t i) const {
        const char* t = i < args.size() ? args[i].Text() : nullptr;
        return t ? t : "";
    }
};

class DrawSpy {
public:
    // The builtins watched; each needs a trampoline of its own below.
    static constexpr const char* kNames[] = {
        "draw_text",          "draw_text_ext",          "draw_text_transformed_color", "draw_sprite_ext",
        "draw_sprite_stretched", "draw_roundrect_ext",  "draw_rectangle",              "shader_set",
        "shader_set_uniform_f",  "shader_reset",         "instance_create_depth",
    };
    static constexpr int kCount = sizeof(kNames) / sizeof(kNames[0]);

    DrawSpy() {
        Instance() = this;
        Install<0>();
    }
    ~DrawSpy() {
        for (int i = 0; i < kCount; ++i) Function_TakeOver(kNames[i], originals_[i]);
        Instance() = nullptr;
    }
    DrawSpy(const DrawSpy&) = delete;
    DrawSpy& operator=(const DrawSpy&) = delete;

    void Clear() { calls.clear(); }
    // The recorded calls of one builtin, in order.
    std::vector<DrawCall> Of(const std::string& name) const {
        std::vector<DrawCall> out;
        for (const DrawCall& c : calls)
            if (c.name == name) out.push_back(c);
        return out;
    }

    std::vector<DrawCall> calls;

private:
    static DrawSpy*& Instance() {
        static DrawSpy* spy = nullptr;
        return spy;
    }
    template <int I>
    static void Trampoline(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
        DrawSpy* spy = Instance();
        // The alpha is kept as a byte; two decimals give back the value a script set.
        float alpha = std::round(Draw_GetAlpha() * 100.0f) / 100.0f;
        DrawCall call{kNames[I], {}, Text_GetFont(), Draw_GetColour() & 0xFFFFFFu, alpha, Text_GetHAlign(),
                      Text_GetVAlign()};
        for (int i = 0; i < argc; ++i) call.args.push_back(tsl::Value(args[i]));
        spy->calls.push_back(std::move(call));
        spy->originals_[I](result, self, other, argc, args);
    }
    template <int I>
    void Install() {
        if constexpr (I < kCount) {
            originals_[I] = TakeOverBuiltin(kNames[I], &Trampoline<I>);
            EXPECT_NE(originals_[I], nullptr) << kNames[I];
            Install<I + 1>();
        }
    }
    BuiltinFunction originals_[kCount] = {};
};

}  // namespace gui_test
