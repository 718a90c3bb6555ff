// Every kind of part the build menu offers, put down through the placer (plain, and turned and
// mirrored where it turns or mirrors), comes back after a test drive exactly as it was placed: the
// same instances of the same objects, the part's pieces among them, at the same points, angles and
// frames, and a level saved after the drive is the level saved before it. The drive disturbs the
// level for real: the car is driven into the part, and every body is then knocked aside and turned.
#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "build/placer_ghost.h"
#include "build/placer_tables.h"
#include "editor_room.h"
#include "harness/call_builtin.h"
#include "script/instance.h"

namespace editor_test {
namespace restore {

// What the player sees of one instance.
struct Seen {
    std::string name;
    double x, y, angle, frame, sprite, xscale;
    bool animated;
    int path;              // the path it follows (a fish follows a copy of its own), or -1
    double pathPosition;
};

std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << s.name << " at (" << s.x << ", " << s.y << ") angle " << s.angle << " frame " << s.frame << " sprite "
              << s.sprite << " xscale " << s.xscale << (s.path >= 0 ? " at " + std::to_string(s.pathPosition) + " of its path" : "");
}

// The instances that are no part of the level: the room's controllers, the editor's own and the car.
const std::set<std::string> kNotTheLevel = {
    "obj_camera",  "obj_view_control", "obj_sound_control", "obj_ps", "obj_net_control", "obj_modio",
    "obj_grid_control", "obj_control", "obj_action_text", "obj_trackpart_placer_editor", "obj_level_editor",
    "obj_menu_mouse"};

void Collect(CInstance* inst, void* out) {
    if (!inst->IsActive()) return;
    std::string name = Value(b::object_get_name(inst->object_index)).Text();
    if (kNotTheLevel.count(name)) return;
    static_cast<std::vector<Seen>*>(out)->push_back({name, inst->x, inst->y, inst->image_angle, inst->image_index,
                                                     (double)inst->sprite_index, inst->image_xscale,
                                                     inst->image_speed != 0, inst->PathIndex(),
                                                     inst->pathTimeline ? inst->pathTimeline->pathPosition : 0});
}

std::vector<Seen> Level() {
    std::vector<Seen> out;
    InstanceIdMap_ForEach(Collect, &out);
    std::sort(out.begin(), out.end(), [](const Seen& a, const Seen& b) {
        return std::tie(a.name, a.x, a.y) < std::tie(b.name, b.x, b.y);
    });
    return out;
}

double AngleApart(double a, double b) {
    double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360 - d);
}

// How the level after the drive differs from the level before it, one line a difference: an
// instance gone or new, or one moved by more than a pixel, turned by more than a degree, or shown in
// another frame (a frame not animated) or mirror. One on a path is where its path takes it, within
// a step's travel: a path begun in a step moves in that step only where another instance is on a
// path already, and the old level's is, until it goes. Sprites that a part swaps by itself (a
// fence's sparks at random times) are not compared.
std::string Differences(const std::vector<Seen>& before, const std::vector<Seen>& after) {
    std::ostringstream out;
    std::vector<bool> taken(after.size(), false);
    for (const Seen& b : before) {
        int best = -1;
        double bestDistance = 0;
        for (size_t i = 0; i < after.size(); ++i) {
            if (taken[i] || after[i].name != b.name) continue;
            double d = std::hypot(after[i].x - b.x, after[i].y - b.y);
            if (best < 0 || d < bestDistance) best = static_cast<int>(i), bestDistance = d;
        }
        if (best < 0) {
            out << "  gone: " << b << "\n";
            continue;
        }
        taken[best] = true;
        const Seen& a = after[best];
        bool placed = b.path >= 0 ? a.path >= 0 && std::abs(a.pathPosition - b.pathPosition) <= 0.05
                                  : bestDistance <= 1 && AngleApart(a.angle, b.angle) <= 1;
        if (!placed || a.xscale != b.xscale || (!b.animated && b.sprite >= 0 && a.frame != b.frame))
            out << "  was " << b << ", is " << a << "\n";
    }
    for (size_t i = 0; i < after.size(); ++i)
        if (!taken[i]) out << "  new: " << after[i] << "\n";
    return out.str();
}

struct Kind {
    int cat, part;
    bool turned;   // turned a quarter and mirrored, as far as the part does either
};

std::string KindName(const ::testing::TestParamInfo<Kind>& info) {
    if (info.param.cat < 0) return "unread";
    return "part_" + std::to_string(info.param.cat) + "_" + std::to_string(info.param.part) +
           (info.param.turned ? "_turned" : "");
}

class DriveRestore : public EditorRoom, public ::testing::WithParamInterface<Kind> {
protected:
    static constexpr int kSettle = 60;
    static constexpr int kSeed = 176;
    // A course the car runs along from the start, the part under test above the first platform.
    void Course(int cat, int part) {
        if (!(cat == 7 && part == 0)) Place(o::obj_platform_startpos, 312, 600, 7, 0);
        for (double x : {720.0, 1008.0, 1296.0}) Place(o::obj_platform_6x1, x, 576, 0, 3);
        if (!(cat == 7 && part == 1)) Place(o::obj_platform_finish, 1656, 600, 7, 1);
        // A checkpoint goes down after the ones before it.
        const ObjectId before[] = {o::obj_checkpoint_1, o::obj_checkpoint_2, o::obj_checkpoint_3};
        if (cat == 7 && part >= 3 && part <= 5)
            for (int k = 0; k < part - 2; ++k) Place(before[k], 1000 + 300 * k, 240, 7, 2 + k);
    }
    std::string Saved(const char* name) {
        TSL_WITH(editor) { s::scr_save_custom_level(name, true); }
        return files.Read(std::string("my_levels/") + name + ".dat");
    }
    // Every body of the level pushed aside and turned, every other instance moved and turned, and
    // every frame changed, as a crash into it leaves a part (a snowman's head knocked off its box).
    static void Knock() {
        std::vector<Value> ids;
        InstanceIdMap_ForEach(
            [](CInstance* inst, void* out) {
                std::string name = Value(b::object_get_name(inst->object_index)).Text();
                if (inst->IsActive() && !kNotTheLevel.count(name) && name != "obj_player" && name != "obj_wheel1")
                    static_cast<std::vector<Value>*>(out)->push_back(Value(inst->id));
            },
            &ids);
        for (const Value& id : ids) {
            TSL_WITH(id) {
                auto self = target::self;
                if (!is_undefined(Value(self[v::phy_active]))) {
                    self[v::phy_position_x] = Value(self[v::phy_position_x]) + 8;
                    self[v::phy_position_y] = Value(self[v::phy_position_y]) - 16;
                    self[v::phy_rotation] = Value(self[v::phy_rotation]) + 30;
                } else {
                    self[v::x] = Value(self[v::x]) + 8;
                    self[v::image_angle] = Value(self[v::image_angle]) + 30;
                }
                self[v::image_index] = 1;
            }
        }
    }
};

TEST_P(DriveRestore, ThePartComesBackAsPlaced) {
    const Kind kind = GetParam();
    ASSERT_GE(kind.cat, 0) << "the build menu's kinds could not be read from the game";
    ASSERT_LT(kind.part, Value(b::array_length_2d(global[g::trackpart], kind.cat)).Real()) << "a part of the menu";
    PointAt(760, 400);
    Settle();
    Course(kind.cat, kind.part);
    game.Step(4);
    Hold(kind.cat, kind.part);
    // Above the first platform, or higher where the part would meet the course there.
    for (double y : {400, 300, 200}) {
        PointAt(760, y);
        if (Pl(v::free) == Value(1)) break;
    }
    if (kind.turned) {
        Tap(kKeyR);
        Tap(kKeyF);
        game.Step(1);
        ASSERT_TRUE(Pl(v::rot) == Value(90) || Pl(v::flip) == Value(1)) << "turned or mirrored";
    }
    // The part's own random draws (an ice platform's icicles, a fence's sparks) are the same ones
    // when it is put down and when it is made again.
    b::random_set_seed(kSeed);
    Click();
    ASSERT_TRUE(Exists(Ed(v::placepart))) << "placed";
    game.Step(kSettle);
    const std::vector<Seen> before = Level();
    const Value liquid = harness::CallBuiltin("physics_particle_count");
    const std::string built = Saved("kept");

    Tap(kKeyE);
    ASSERT_EQ(Ed(v::testing), Value(1)) << "the drive";
    game.KeyDown('D');
    game.Step(120);
    Knock();
    game.Step(60);
    game.KeyUp('D');
    Tap(kKeyE);
    ASSERT_EQ(Ed(v::testing), Value(0)) << "the drive ended";
    // The level is made again in the step after the press.
    b::random_set_seed(kSeed);
    game.Step(1 + kSettle);
    EXPECT_EQ(Differences(before, Level()), "");
    EXPECT_EQ(Value(harness::CallBuiltin("physics_particle_count")), liquid) << "liquid particles (a pool's, a fish tank's, water)";
    EXPECT_EQ(Saved("kept"), built) << "the level saved after the drive";
}

// Every kind the build menu offers, read from the game itself as the program starts, so that a
// part the menu gains is driven too: the editor's categories but 5, the tools, which has no button,
// each with the parts the catalogue gives it; a part the placer turns or mirrors once plain and
// once turned. A game that cannot be read gives one kind of no category, which fails.
std::vector<Kind> Kinds() {
    GameHarness game;
    std::vector<Kind> out;
    if (game.Start() && game.StepToRoom(1, 30)) {
        game.Step(1);
        {
            Frame enter("test", nullptr, nullptr);
            global[g::leveledit] = 1;
            global[g::playerpad][0] = 69;
            b::room_goto(kSmallRoom);
        }
        if (game.StepToRoom(kSmallRoom, 5)) {
            Frame frame("test", nullptr, nullptr);
            const Value editor = b::instance_find(o::obj_level_editor, 0);
            const int categories = b::instance_exists(editor) ? Value(at(editor)[v::cat_count]).Int() : 0;
            for (int cat = 0; cat < categories; ++cat) {
                if (cat == 5) continue;
                const int parts = Value(b::array_length_2d(global[g::trackpart], cat)).Int();
                for (int part = 0; part < parts; ++part) {
                    out.push_back({cat, part, false});
                    if (build::Turnable(cat, part) || build::Mirrorable(cat, part)) out.push_back({cat, part, true});
                }
            }
        }
    }
    game.Finish();
    if (out.empty()) out.push_back({-1, -1, false});
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryBuildMenuKind, DriveRestore, ::testing::ValuesIn(Kinds()), KindName);

// The barbecue is held while the level is edited, and its coals with it: left loose they fell
// through the held barbecue onto whatever lay below.
TEST_F(EditorRoom, TheBarbecuesCoalsLieInItWhileEditing) {
    PointAt(760, 400);
    Settle();
    Place(o::obj_platform_6x1, 720, 576, 0, 3);
    Hold(4, 0);
    game.Step(1);
    Click();
    const Value bbq = Ed(v::placepart);
    ASSERT_TRUE(Exists(bbq));
    game.Step(60);
    ASSERT_EQ(Count(o::obj_coal), 3);
    const double top = Value(at(bbq)[v::bbox_top]).Real(), bottom = Value(at(bbq)[v::bbox_bottom]).Real();
    TSL_WITH(o::obj_coal) {
        const double y = Value(target::self[v::y]).Real();
        EXPECT_TRUE(y >= top && y <= bottom) << "a coal at " << y << ", the barbecue from " << top << " to " << bottom;
    }
}

}  // namespace restore
}  // namespace editor_test
