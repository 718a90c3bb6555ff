// What the help object tests share: the collectibles' empty room with the GUI at 1920 x 1080, a
// help object placed with a trigger area of its sprite scaled, and one frame's drawing and chimes
// seen through the drawing spy: the texts with their places, colours and size classes, the
// sprites and how often sound 161 started.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "collectibles_room.h"
#include "game/gui/draw_spy.h"

namespace tutorials_test {

constexpr int kHelpChime = 161;
constexpr double kShopBlue = 174 * 256 + 240 * 65536;
constexpr double kHelpYellow = 249 + 195 * 256 + 30 * 65536;
constexpr int kKeyCap = 494;
constexpr int kPlaceKey = 69;    // E
constexpr int kReverseKey = 83;  // S

// The size class of a drawn font. The font phase (`fntid`) changes from frame to frame, so the
// font of any phase counts for its size.
inline int SizeClass(int font) {
    const std::pair<int, GlobalId> sizes[] = {{2, g::fnt}, {3, g::fntl}, {6, g::fntm}};
    for (const auto& [size, list] : sizes)
        for (int phase = 0; phase < 3; ++phase)
            if (Value(global[list][phase]) == font) return size;
    return -1;
}

struct Seen {
    std::vector<gui_test::DrawCall> texts, sprites;
    int chimes = 0;
    bool Text(const std::string& t) const { return At(t) != nullptr; }
    // The text's last draw: the fill over its outline.
    const gui_test::DrawCall* At(const std::string& t) const {
        const gui_test::DrawCall* last = nullptr;
        for (const gui_test::DrawCall& c : texts)
            if (c.Text(2) == t) last = &c;
        return last;
    }
    // Any of the texts drawn.
    bool AnyOf(const std::vector<std::string>& lines) const {
        for (const std::string& t : lines)
            if (Text(t)) return true;
        return false;
    }
    std::vector<const gui_test::DrawCall*> Sprites(double sprite) const {
        std::vector<const gui_test::DrawCall*> out;
        for (const gui_test::DrawCall& c : sprites)
            if (c.Arg(0) == sprite) out.push_back(&c);
        return out;
    }
};

// A line drawn where and how a help object draws its lines: outlined in `colour`, centred.
inline void ExpectLine(const Seen& seen, const std::string& text, double x, double y, int size,
                       double colour = kShopBlue) {
    SCOPED_TRACE(text);
    const gui_test::DrawCall* c = seen.At(text);
    ASSERT_NE(c, nullptr) << "not drawn";
    EXPECT_DOUBLE_EQ(c->Arg(0), x);
    EXPECT_DOUBLE_EQ(c->Arg(1), y);
    EXPECT_EQ(c->colour, static_cast<uint32_t>(colour));
    EXPECT_EQ(SizeClass(c->font), size);
}

class HelpRoom : public CollectiblesRoom {
protected:
    // One frame, with a key held through it when one is given.
    Seen Next(int key = 0) {
        CallRecorder sounds({"audio_play_sound"});
        gui_test::DrawSpy spy;
        if (key) game.KeyDown(key);
        Frames(1);
        if (key) game.KeyUp(key);
        Seen seen;
        seen.texts = spy.Of("draw_text");
        seen.sprites = spy.Of("draw_sprite_ext");
        for (const RecordedCall& c : sounds.Of("audio_play_sound")) seen.chimes += c.Arg(0) == kHelpChime;
        return seen;
    }
    // Frames until `done`, at most `most`; how many ran, or -1.
    template <class F>
    int FramesUntil(F&& done, int most) {
        for (int k = 1; k <= most; ++k) {
            Frames(1);
            if (done()) return k;
        }
        return -1;
    }
    // A help object with its sprite's square scaled by `scale` as its trigger area.
    static Value Help(ObjectId object, double x, double y, double scale = 3) {
        Value id = b::instance_create_layer(x, y, "instances", object);
        at(id)[v::image_xscale] = scale;
        at(id)[v::image_yscale] = scale;
        return id;
    }
    static void Put(const Value& id, double x, double y) {
        at(id)[v::x] = x;
        at(id)[v::y] = y;
    }
    static void Phase(double build, double race, double quiting = 0) {
        o::obj_control[v::build] = build;
        o::obj_control[v::race] = race;
        o::obj_control[v::quiting] = quiting;
    }
    // A part in player 0's inventory, as a crate gives it.
    static void GivePart() {
        s::qs_list_add(global[g::partslist][0], o::obj_ramp_3x1.index);
        s::qs_list_add(global[g::cat_info][0], 1);
        s::qs_list_add(global[g::part_info][0], 0);
    }
    static double Real(const Value& id, VarId var) { return Value(at(id)[var]).Real(); }
};

}  // namespace tutorials_test
