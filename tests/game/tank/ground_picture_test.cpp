// The tank set-up room's ground as the screen shows it, on the real OpenGL device (Mesa in the test
// runs): every cell of every ground block that is solid shows ground, and every cell that is open,
// the air over the hills and the holes a shot carves, shows what lies behind the ground (cells the
// bridges lie over show the bridge). The
// picture is saved as the screenshot key saves it; the next frame with the ground blocks hidden
// says what lies behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game_code.h"
#include "harness/call_builtin.h"
#include "harness/game_harness.h"
#include "harness/gl_probe.h"
#include "harness/screenshot_check.h"
#include "script/code.h"

namespace tank_test {
namespace {

using namespace tsl;

constexpr int kSetupRoom = 4;

// A cell of a ground block: its centre in the room and what its four grid points hold.
struct Cell {
    int block;
    double x, y;
    bool solid;   // all four corners solid
    bool open;    // none of them
};

class GroundPicture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GlContextAvailable()) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
        game.UseWindow(true);
        game.Seed(21);
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30));
        // The party page's start of a tank battle, before anyone joins.
        {
            Frame frame("test", nullptr, nullptr);
            global[g::gamemode] = "tank";
            global[g::buildtime] = 30;
            global[g::playercount] = 0;
            CallScriptIndex(si::__lf_scr_start_tankgame_mp);
        }
        ASSERT_TRUE(game.StepToRoom(kSetupRoom, 10));
        game.Step(5);
    }
    void TearDown() override { game.Finish(); }

    // The room's blocks and their cells.
    static std::vector<Value> Blocks() {
        std::vector<Value> out;
        const int n = Value(b::instance_number(o::obj_destruct_parent)).Int();
        for (int k = 0; k < n; ++k) out.push_back(b::instance_find(o::obj_destruct_parent, k));
        return out;
    }
    static std::vector<Cell> Cells(const std::vector<Value>& blocks) {
        std::vector<Cell> out;
        for (size_t k = 0; k < blocks.size(); ++k) {
            auto t = at(blocks[k]);
            const int w = Value(t[v::width]).Int(), h = Value(t[v::height]).Int();
            const double c = Value(t[v::csize]).Real(), x0 = Value(t[v::x]).Real(), y0 = Value(t[v::y]).Real();
            auto solid = [&](int i, int j) {
                Value g = t[v::grid_index][i][j];
                return Value(t[v::density][g]).Real() >= 0.5;
            };
            for (int i = 0; i < w; ++i)
                for (int j = 0; j < h; ++j) {
                    const int n = solid(i, j) + solid(i + 1, j) + solid(i, j + 1) + solid(i + 1, j + 1);
                    out.push_back({(int)k, x0 + (i + 0.5) * c, y0 + (j + 0.5) * c, n == 4, n == 0});
                }
        }
        return out;
    }

    // The frame drawn last, as the screenshot key saves it (the key itself would join the keyboard
    // as a player); the frame after it with every block hidden, whose picture is what lies behind.
    void Shoot(screenshot::Picture* shown, screenshot::Picture* behind) {
        game.Step(1);
        Save(shown);
        SetBlocksVisible(false);
        game.Step(1);
        Save(behind);
        SetBlocksVisible(true);
    }
    void Save(screenshot::Picture* picture) {
        const std::string name = "ground_" + std::to_string(shots_++) + ".png";
        const std::string path = game.SaveArea() + "/scrivlet/Screens/" + name;
        {
            Frame frame("test", nullptr, nullptr);
            b::screen_save(global[g::working_directory] + ("\\Screens\\" + name).c_str());
        }
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int w = 0, h = 0;
        uint32_t* pixels = Image_DecodePNG(file.data(), file.size(), &w, &h, false);
        ASSERT_NE(pixels, nullptr) << path << " is no PNG";
        *picture = screenshot::Picture{w, h, std::vector<uint32_t>(pixels, pixels + (size_t)w * h)};
        free(pixels);
    }
    static void SetBlocksVisible(bool on) {
        Frame frame("test", nullptr, nullptr);
        for (const Value& id : Blocks()) at(id)[v::visible] = on ? 1 : 0;
    }

    // Where a room point lies in the picture: through view 0's camera when the view is on,
    // otherwise the whole room over the window; false outside the picture.
    static bool ToPicture(const screenshot::Picture& p, double rx, double ry, int* px, int* py) {
        double vx = 0, vy = 0, vw = Value(global[g::room_width]).Real(), vh = Value(global[g::room_height]).Real();
        if (Value(global[g::view_enabled]).Real() && harness::CallBuiltin("view_get_visible", 0).Real()) {
            Value camera = global[g::view_camera][0];
            vx = b::camera_get_view_x(camera).Real(), vy = b::camera_get_view_y(camera).Real();
            vw = b::camera_get_view_width(camera).Real(), vh = b::camera_get_view_height(camera).Real();
        }
        *px = (int)std::floor((rx - vx) * p.w / vw);
        *py = (int)std::floor((ry - vy) * p.h / vh);
        return *px >= 0 && *py >= 0 && *px < p.w && *py < p.h;
    }
    static int Difference(uint32_t a, uint32_t b) {
        int most = 0;
        for (int shift = 0; shift < 24; shift += 8)
            most = std::max(most, std::abs((int)((a >> shift) & 0xff) - (int)((b >> shift) & 0xff)));
        return most;
    }

    // Every solid cell in the picture shows ground (its colour differs from what lies behind it)
    // and every open one shows what lies behind; counted per block.
    struct Counts {
        std::vector<int> solid, open, bare, covered;
    };
    Counts Check(const screenshot::Picture& shown, const screenshot::Picture& behind, const std::vector<Cell>& cells,
                 size_t blocks) {
        Counts n{std::vector<int>(blocks), std::vector<int>(blocks), std::vector<int>(blocks), std::vector<int>(blocks)};
        Frame frame("test", nullptr, nullptr);
        for (const Cell& cell : cells) {
            int px, py;
            if ((!cell.solid && !cell.open) || !ToPicture(shown, cell.x, cell.y, &px, &py)) continue;
            // A bridge's own picture lies over the ground where it rests on it.
            if (b::instance_position(cell.x, cell.y, o::obj_static_parent) != -4) continue;
            const int d = Difference(shown.At(px, py), behind.At(px, py));
            if (cell.solid) {
                ++n.solid[cell.block];
                if (d < 24) {
                    ++n.bare[cell.block];
                    if (n.bare[cell.block] <= 3)
                        ADD_FAILURE() << "no ground drawn over the solid cell at " << cell.x << ", " << cell.y;
                }
            } else {
                ++n.open[cell.block];
                if (d > 8) {
                    ++n.covered[cell.block];
                    if (n.covered[cell.block] <= 3)
                        ADD_FAILURE() << "ground drawn over the open cell at " << cell.x << ", " << cell.y;
                }
            }
        }
        return n;
    }

    GameHarness game;
    int shots_ = 0;
};

TEST_F(GroundPicture, TheSetupRoomShowsGroundWhereItIsSolidAndNoneOverItsHoles) {
    std::vector<Value> blocks;
    std::vector<Cell> before;
    {
        Frame frame("test", nullptr, nullptr);
        blocks = Blocks();
        before = Cells(blocks);
    }
    ASSERT_GE(blocks.size(), 4u) << "ground across the room";
    screenshot::Picture shown, behind;
    Shoot(&shown, &behind);
    if (HasFatalFailure()) return;
    Counts first = Check(shown, behind, before, blocks.size());
    for (size_t k = 0; k < blocks.size(); ++k) {
        SCOPED_TRACE("block " + std::to_string(k));
        EXPECT_GT(first.solid[k], 100) << "solid cells of the block in the picture";
        EXPECT_GT(first.open[k], 20) << "open cells over the block in the picture";
        EXPECT_EQ(first.bare[k], 0);
        EXPECT_EQ(first.covered[k], 0);
    }

    // A shot's hole in every block, as the bomb's and the bullet's bodies carve one.
    {
        Frame frame("test", nullptr, nullptr);
        for (const Value& id : blocks) {
            auto t = at(id);
            const double cx = Value(t[v::x]).Real() + Value(t[v::sprite_width]).Real() / 2;
            const double cy = Value(t[v::y]).Real() + Value(t[v::sprite_height]).Real() * 0.6;
            s::destruct_make_hole(id, cx, cy, 120, 1);
            t[v::sculpted] = 1;
        }
    }
    game.Step(2);
    std::vector<Cell> after;
    {
        Frame frame("test", nullptr, nullptr);
        after = Cells(blocks);
    }
    ASSERT_EQ(after.size(), before.size());
    std::vector<int> holed(blocks.size());
    for (size_t c = 0; c < after.size(); ++c) holed[after[c].block] += before[c].solid && after[c].open;
    Shoot(&shown, &behind);
    if (HasFatalFailure()) return;
    Counts second = Check(shown, behind, after, blocks.size());
    for (size_t k = 0; k < blocks.size(); ++k) {
        SCOPED_TRACE("block " + std::to_string(k));
        EXPECT_GT(holed[k], 20) << "cells the hole opened";
        EXPECT_EQ(second.bare[k], 0);
        EXPECT_EQ(second.covered[k], 0);
    }
}

}  // namespace
}  // namespace tank_test
