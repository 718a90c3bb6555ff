// What the result-screen tests share: the packed game seeded in the empty play room (7), with no
// menu host left from the title, the drawing builtins watched, the save area's files at hand, and
// the scripts of other orders that the screens call announced while they are not written yet.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "game/gui/draw_spy.h"
#include "game_code.h"
#include "harness/console_capture.h"
#include "harness/game_harness.h"
#include "harness/pending_script.h"
#include "harness/save_area_files.h"

namespace results_test {

using namespace tsl;
using gui_test::DrawCall;
using gui_test::DrawSpy;

constexpr int kRoom = 7;

using harness::Pending;

inline double Real(const Value& v) { return v.Real(); }

class ResultsRoom : public ::testing::Test {
protected:
    void SetUp() override {
        game.Seed(66);
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
        game.Step(1);
        {
            Frame enter("test", nullptr, nullptr);
            b::room_goto(kRoom);
        }
        ASSERT_TRUE(game.StepToRoom(kRoom, 5));
        frame = new Frame("test", nullptr, nullptr);
        // The title's language page leaves its preview font in the menu fonts; the language's own
        // set comes back, as in GuiGame.
        TSL_WITH(o::obj_menu) { b::instance_destroy(); }
        s::loc_check_font();
        global[g::fntid] = 0;
        global[g::playercount] = 2;
        global[g::g_rpc_net_is_active] = 0;
        global[g::g_rpc_net_is_server] = 1;
        game.Step(1);
        spy = new DrawSpy();
    }
    void TearDown() override {
        delete spy;
        spy = nullptr;
        delete frame;
        frame = nullptr;
    }

    // Announces the error of a script another order writes, while it is not written.
    void AnnounceIfPending(const char* script) {
        if (Pending(script)) game.ExpectError(std::string("not implemented: ") + script);
    }

    // An instance made as the race ends make it: at the creator's spot on "foreground".
    static Value Make(ObjectId object, double x = 960, double y = 540) {
        return b::instance_create_layer(x, y, "foreground", object);
    }

    // The texts drawn with draw_text, in order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const DrawCall& c : spy->Of("draw_text")) out.push_back(c.Text(2));
        return out;
    }
    // The last draw_text of exactly this text, or null; the call found stays while the test runs.
    const DrawCall* Drawn(const std::string& text) {
        std::vector<DrawCall> texts = spy->Of("draw_text");
        for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
            if (it->Text(2) != text) continue;
            found_.push_back(*it);
            return &found_.back();
        }
        return nullptr;
    }

    template <class F>
    static std::string Console(F&& run) { return harness::CaptureConsole(run); }
    static int Count(const std::string& text, const std::string& what) { return harness::CountOf(text, what); }

    GameHarness game;
    Frame* frame = nullptr;
    DrawSpy* spy = nullptr;
    SaveAreaFiles files;

private:
    std::deque<DrawCall> found_;
};

}  // namespace results_test
