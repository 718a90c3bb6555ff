// What a page shows, as boxes: every text drawn is measured in the font, alignment and scale it was
// drawn with (its box of lines as the runtime lays them out), every sprite by its frame's rectangle
// as drawn, while the calls go on to the real builtins. A page's texts then stand clear of each
// other when no two text boxes overlap, and clear of a box's edge when each lies wholly inside or
// wholly outside the box. An outlined text, drawn more than once about one place (its dark
// underlay or its ring of rims, then the text, one draw after another), counts once, its box the
// reach of all its draws. While the reader listens the batcher gives no kept run again (an outline
// met before is replayed from the game's cache without a draw call): every text is drawn call by
// call, as the same vertices. One spy at a time.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "assets/sprite.h"
#include "assets/text_draw.h"
#include "graphics/batch.h"
#include "harness/builtin_spy.h"
#include "script/builtins.h"
#include "script/facade.h"

namespace gui_test {

struct DrawnBox {
    double left = 0, top = 0, right = 0, bottom = 0;
    std::string text;        // a text's words; empty for a sprite
    double sprite = -1, frame = 0;
    // The drawn text a text's draw belongs to: the draws of one outline share it.
    int run = -1;
    // A sprite's builtin and its arguments, to draw it again (drawn_picture.h).
    std::string call;
    std::vector<double> args;
    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
    bool Meets(const DrawnBox& o, double slack = 0) const {
        return left < o.right - slack && o.left < right - slack && top < o.bottom - slack && o.top < bottom - slack;
    }
    bool Holds(const DrawnBox& o, double slack = 0) const {
        return o.left >= left - slack && o.right <= right + slack && o.top >= top - slack && o.bottom <= bottom + slack;
    }
    std::string Name() const {
        std::ostringstream os;
        if (sprite < 0) os << '"' << text << '"';
        else os << "sprite " << sprite << "/" << frame;
        os << " [" << left << "," << top << " - " << right << "," << bottom << "]";
        return os.str();
    }
};

class DrawnBoxes {
public:
    static constexpr const char* kNames[] = {"draw_text",   "draw_text_ext",   "draw_text_transformed_color",
                                             "draw_sprite", "draw_sprite_ext", "draw_sprite_stretched",
                                             "draw_sprite_stretched_ext"};
    static constexpr int kCount = sizeof(kNames) / sizeof(kNames[0]);

    DrawnBoxes() {
        EXPECT_EQ(Instance(), nullptr) << "one DrawnBoxes at a time";
        Instance() = this;
        refusedBefore_ = GR_Batch_RefuseReplays(true);
        Install<0>();
    }
    ~DrawnBoxes() {
        for (int i = kCount; i-- > 0;) Function_TakeOver(kNames[i], originals_[i]);
        GR_Batch_RefuseReplays(refusedBefore_);
        Instance() = nullptr;
    }
    DrawnBoxes(const DrawnBoxes&) = delete;
    DrawnBoxes& operator=(const DrawnBoxes&) = delete;

    void Clear() {
        texts.clear();
        sprites.clear();
        lastWasText_ = false;
    }
    // The texts drawn, each once: an outlined text's draws taken as one, and so a text drawn again
    // over itself later (a scroller's value box after each arrow), the same words within 8 pixels.
    std::vector<DrawnBox> Texts() const {
        std::vector<DrawnBox> runs;
        for (const DrawnBox& t : texts) {
            if (!runs.empty() && runs.back().run == t.run) {
                Grow(runs.back(), t);
                continue;
            }
            runs.push_back(t);
        }
        std::vector<DrawnBox> out;
        for (const DrawnBox& t : runs) {
            bool again = false;
            for (DrawnBox& o : out)
                if (o.text == t.text && std::fabs(o.left - t.left) <= 8 && std::fabs(o.top - t.top) <= 8) {
                    Grow(o, t);
                    again = true;
                }
            if (!again) out.push_back(t);
        }
        return out;
    }
    // The texts whose words contain `part`.
    std::vector<DrawnBox> TextsWith(const std::string& part) const {
        std::vector<DrawnBox> out;
        for (const DrawnBox& t : Texts())
            if (t.text.find(part) != std::string::npos) out.push_back(t);
        return out;
    }
    // The sprites of these numbers.
    std::vector<DrawnBox> SpritesOf(const std::set<double>& numbers) const {
        std::vector<DrawnBox> out;
        for (const DrawnBox& s : sprites)
            if (numbers.count(s.sprite)) out.push_back(s);
        return out;
    }
    // Each pair of texts whose boxes overlap by more than `slack` pixels, once ("a over b").
    std::vector<std::string> Overlapping(double slack = 1) const {
        std::vector<DrawnBox> t = Texts();
        std::vector<std::string> out;
        for (size_t i = 0; i < t.size(); ++i)
            for (size_t j = i + 1; j < t.size(); ++j)
                if (t[i].Meets(t[j], slack)) out.push_back(t[i].Name() + " over " + t[j].Name());
        return out;
    }
    // Each text that lies across the edge of one of the boxes: partly inside it, partly out.
    std::vector<std::string> AcrossEdges(const std::vector<DrawnBox>& boxes, double slack = 1) const {
        std::vector<std::string> out;
        for (const DrawnBox& t : Texts())
            for (const DrawnBox& b : boxes)
                if (t.Meets(b, slack) && !b.Holds(t, slack)) out.push_back(t.Name() + " across " + b.Name());
        return out;
    }

    std::vector<DrawnBox> texts;
    std::vector<DrawnBox> sprites;

private:
    static DrawnBoxes*& Instance() {
        static DrawnBoxes* spy = nullptr;
        return spy;
    }
    static double Real(const RValue& v) { return tsl::Value(v).Real(); }
    static void Grow(DrawnBox& o, const DrawnBox& t) {
        o.left = std::min(o.left, t.left), o.top = std::min(o.top, t.top);
        o.right = std::max(o.right, t.right), o.bottom = std::max(o.bottom, t.bottom);
    }
    // A text's box at the alignment and font in effect: the runtime's own measure of its lines.
    void NoteText(const RValue* args, int argc, int separation, int width, double xscale, double yscale) {
        if (argc < 3) return;
        tsl::Value words(args[2]);
        std::string text;
        if (words.IsString()) {
            text = words.Text();
        } else {
            std::ostringstream os;
            os << words.Real();
            text = os.str();
        }
        if (text.find_first_not_of(" ") == std::string::npos) return;
        double w = Text_GetWidth(text.c_str(), separation, width) * std::fabs(xscale);
        double h = Text_GetHeight(text.c_str(), separation, width) * std::fabs(yscale);
        double x = Real(args[0]), y = Real(args[1]);
        int ha = Text_GetHAlign(), va = Text_GetVAlign();
        DrawnBox box;
        box.left = ha == 1 ? x - w / 2 : ha == 2 ? x - w : x;
        box.top = va == 1 ? y - h / 2 : va == 2 ? y - h : y;
        box.right = box.left + w;
        box.bottom = box.top + h;
        box.text = text;
        // The draws of one outline come one after another, the same words at the same scale, each
        // within two of the widest rims (18 pixels) of the first.
        const bool sameRun = lastWasText_ && !texts.empty() && texts.back().text == text && xscale == runXScale_ &&
                             yscale == runYScale_ && std::fabs(x - runX_) <= kRunReach && std::fabs(y - runY_) <= kRunReach;
        if (sameRun) {
            box.run = texts.back().run;
        } else {
            box.run = runs_++;
            runX_ = x, runY_ = y, runXScale_ = xscale, runYScale_ = yscale;
        }
        lastWasText_ = true;
        texts.push_back(box);
    }
    // A sprite's frame as drawn: the text-box sprites' frames are boxes of 20 pixels a frame, the
    // key cap's frame n a cap 48 + 20n wide about its origin, the rest fill their frame.
    void NoteSprite(const char* name, const RValue* args, int argc) {
        if (argc < 4) return;
        CSprite* sprite = Sprite_Get((int)Real(args[0]));
        if (!sprite) return;
        DrawnBox box;
        box.sprite = Real(args[0]);
        box.frame = Real(args[1]);
        box.call = name;
        for (int i = 0; i < argc; ++i) box.args.push_back(Real(args[i]));
        double x = Real(args[2]), y = Real(args[3]);
        std::string n = name;
        if (n == "draw_sprite_stretched" || n == "draw_sprite_stretched_ext") {
            if (argc < 6) return;
            box.left = x, box.top = y, box.right = x + Real(args[4]), box.bottom = y + Real(args[5]);
        } else {
            double xs = 1, ys = 1;
            if (n == "draw_sprite_ext" && argc >= 6) xs = Real(args[4]), ys = Real(args[5]);
            double w = sprite->width;
            if (box.sprite >= 452 && box.sprite <= 454) w = 20 * box.frame;
            box.left = x - sprite->originX * xs;
            box.top = y - sprite->originY * ys;
            box.right = box.left + w * xs;
            box.bottom = box.top + sprite->height * ys;
            if (box.sprite == 494) {
                box.left = x - (24 + 10 * box.frame) * xs;
                box.right = x + (24 + 10 * box.frame) * xs;
            }
            if (box.left > box.right) std::swap(box.left, box.right);
            if (box.top > box.bottom) std::swap(box.top, box.bottom);
        }
        sprites.push_back(box);
        lastWasText_ = false;
    }
    template <int I>
    static void Trampoline(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
        DrawnBoxes* spy = Instance();
        const std::string name = kNames[I];
        if (name == "draw_text") spy->NoteText(args, argc, -1, -1, 1, 1);
        else if (name == "draw_text_ext" && argc >= 5)
            spy->NoteText(args, argc, (int)Real(args[3]), (int)Real(args[4]), 1, 1);
        else if (name == "draw_text_transformed_color" && argc >= 5)
            spy->NoteText(args, argc, -1, -1, Real(args[3]), Real(args[4]));
        else spy->NoteSprite(kNames[I], args, argc);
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
    bool refusedBefore_ = false;
    static constexpr double kRunReach = 2 * 18;
    int runs_ = 0;
    bool lastWasText_ = false;
    double runX_ = 0, runY_ = 0, runXScale_ = 1, runYScale_ = 1;
};

}  // namespace gui_test
