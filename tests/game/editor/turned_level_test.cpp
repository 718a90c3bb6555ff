// A level loaded in the editor keeps every part as it was placed, turned and mirrored: every part
// the placer turns or mirrors, put down through the placer at each of its turns, plain and
// mirrored, is saved, loaded through the editor's own page (LOAD, then Start), picked up and put
// back one by one, saved and loaded again, and then loaded as a race loads it. At every stage each
// part is the object it was placed as, drawn at the angle and in the mirror it was placed with,
// and the hand takes it up with the turn and the mirror it was placed with. (Loaded, the static
// parts had lost their turn: drawn unturned in the paused editor, handed back unturned by a
// pick-up, and saved unturned after it; and a UFO put down turned stood upright once the world
// stepped.)
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "build/placer_ghost.h"
#include "build/placer_tables.h"
#include "editor_pages.h"

namespace editor_test {
namespace turned {

// The parts the placer turns or mirrors. The apple is one object drawn alike either way, so a level
// keeps no mirror of it: it is placed plain. The movers (the plane and the rocket, the tree, the
// rotating platform, the cross, the hammer, the grinder, the ufo) turn or travel of themselves in the editor too: their
// angle is theirs, their turn and mirror the level's; but the UFO, which only hovers, keeps the
// angle it was placed at.
struct Kind {
    int cat, part;
    bool turns, mirrors, moves;
    bool keepsAngle = false;   // a mover drawn at its placed turn wherever it goes
};
const Kind kKinds[] = {
    {0, 0, true, false, false},  {0, 1, true, false, false},  {0, 2, true, false, false},   // platforms
    {0, 3, true, false, false},  {0, 4, true, false, false},  {0, 5, true, false, false},   // ... glass block
    {0, 6, true, true, false},   {0, 7, true, false, false},  {0, 8, true, false, false},   // hatch, ice, fakes
    {0, 9, true, false, false},  {0, 10, true, false, false},                               // heavy-duty
    {1, 0, true, true, false},   {1, 1, true, true, false},   {1, 2, true, true, false},    // ramps
    {1, 3, true, true, false},   {1, 4, true, true, false},   {1, 5, true, true, false},
    {1, 6, true, true, false},   {1, 7, true, false, false},  {1, 8, true, true, false},    // bowl, apple, pie slice
    {2, 0, true, false, true},   {2, 3, false, true, false},  {2, 4, true, false, true},    // plane, flipper, tree
    {2, 8, false, true, true},   {2, 10, false, true, true},  {2, 11, true, false, false},  // rotator, cross, fan
    {2, 12, true, true, true},                                                              // hammer
    {3, 0, true, false, false},  {3, 1, true, false, false},  {3, 2, true, false, false},   // traps
    {3, 3, true, false, false},  {3, 4, true, false, true},   {3, 5, true, false, false},   // grinder
    {3, 7, true, true, false},   {3, 8, true, false, true, true}, {3, 9, true, false, false}, // ufo
    {3, 10, true, false, false}, {3, 11, true, false, false},
    {4, 0, true, false, false},  {4, 1, true, false, false},  {4, 2, true, false, false},   // props
    {4, 3, true, false, false},  {4, 4, true, false, false},  {4, 5, true, false, false},
    {4, 6, true, false, false},  {4, 7, true, false, false},
};

// One part as it is put down: its kind, turn and mirror.
struct Placing {
    Kind kind;
    int turn;       // 0, 90, 180 or 270
    int mirror;     // 1 mirrored, -1 plain
};

std::vector<Placing> Placings() {
    std::vector<Placing> out;
    for (const Kind& k : kKinds)
        for (int turn : {0, 90, 180, 270}) {
            if (turn != 0 && !k.turns) continue;
            for (int mirror : {-1, 1})
                if (mirror == -1 || k.mirrors) out.push_back({k, turn, mirror});
        }
    return out;
}

// What a part shows, read where it stands.
struct Shown {
    std::string object;
    double xstart = 0, ystart = 0, rot = 0, angle = 0, xscale = 1, body = 0;
    bool hasBody = false;
};

double AngleApart(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360 - d);
}

class TurnedLevel : public EditorPages {
protected:
    static constexpr int kRoom = 106;
    // The parts stay clear of the build menu, the tool column and the edge band, where the pointer
    // pans the view.
    static constexpr double kAreaLeft = 96, kAreaTop = 96, kAreaRight = 1740, kAreaBottom = 830;

    struct Placed {
        Placing placing;
        double px, py;   // the placer's cell
        Shown first;
        std::string Name() const {
            std::ostringstream os;
            os << first.object << " [" << placing.kind.cat << ", " << placing.kind.part << "] turned "
               << placing.turn << (placing.mirror == 1 ? " mirrored" : "");
            return os.str();
        }
    };
    struct Box {
        double l, t, r, b;
        bool Meets(const Box& o) const { return l < o.r && o.l < r && t < o.b && o.t < b; }
    };

    Value Editor() const { return game.Get(o::obj_level_editor, v::id); }
    Value Placer() const { return game.Get(Editor(), v::placer); }
    Value EdVar(VarId var) const { return game.Get(Editor(), var); }
    Value PlVar(VarId var) const { return game.Get(Placer(), var); }
    // The pointer on a point of the room, through the view as it stands (the pointer's GUI point
    // maps onto the view).
    void PointAtRoom(double rx, double ry) {
        double gx, gy;
        {
            Frame frame("test", nullptr, nullptr);
            Value camera = global[g::view_camera][0];
            gx = (rx - Value(b::camera_get_view_x(camera)).Real()) / Value(b::camera_get_view_width(camera)).Real() *
                 Value(b::display_get_gui_width()).Real();
            gy = (ry - Value(b::camera_get_view_y(camera)).Real()) / Value(b::camera_get_view_height(camera)).Real() *
                 Value(b::display_get_gui_height()).Real();
        }
        ASSERT_TRUE(gx > 50 && gy > 50 && gx < 1870 && gy < 1030) << "a point in the edge band, which pans the view";
        pointer.At(gx, gy);
    }
    // Frames until the view stands still.
    void SettleView() {
        auto view = [&] {
            Frame frame("test", nullptr, nullptr);
            Value camera = global[g::view_camera][0];
            return std::pair{Value(b::camera_get_view_x(camera)).Real(), Value(b::camera_get_view_y(camera)).Real()};
        };
        auto last = view();
        for (int k = 0; k < 120; ++k) {
            game.Step(1);
            auto now = view();
            if (now == last) return;
            last = now;
        }
        ADD_FAILURE() << "the view never stood still";
    }
    void Tap(int key) {
        game.KeyDown(key);
        game.Step(1);
        game.KeyUp(key);
    }
    void Click() {
        game.MouseDown(kMouseLeft);
        game.Step(1);
        game.MouseUp(kMouseLeft);
    }
    static Value VarOf(const Value& id, VarId var, double missing) {
        CInstance* inst = Instance_FindById(IndexOf(id));
        RValue r = RValue_Undefined();
        if (!inst || !tsl::Var(inst, var.id).Get(&r)) return missing;
        return Value::Adopt(r);
    }
    static Shown ShownOf(const Value& id) {
        auto p = at(id);
        Shown s;
        s.object = Value(b::object_get_name(p[v::object_index])).Text();
        s.xstart = Value(p[v::xstart]).Real();
        s.ystart = Value(p[v::ystart]).Real();
        s.rot = VarOf(id, v::rot, 0).Real();
        s.angle = Value(p[v::image_angle]).Real();
        s.xscale = Value(p[v::image_xscale]).Real();
        Value body = p[v::phy_rotation];
        s.hasBody = is_real(body);
        if (s.hasBody) s.body = body.Real();
        return s;
    }
    // The instance of the placed part now: of its object, made at its start.
    static Value Find(const Placed& p) {
        Value found = -4;
        Value object = b::asset_get_index(p.first.object.c_str());
        TSL_WITH(object) {
            if (Value(target::self[v::xstart]) == p.first.xstart && Value(target::self[v::ystart]) == p.first.ystart)
                found = target::self[v::id];
        }
        return found;
    }
    // What a comparison looks at: the placed turn (`rot`), the drawn angle of a part with a body and
    // the body's, the drawn mirror, and the drawn angle of a part without a body, which its own step
    // sets.
    enum Look { kTurn = 1, kAngle = 2, kMirror = 4, kBodilessAngle = 8, kAll = 15 };
    // How the part differs from the part first placed, one line a difference; "" for none.
    static std::string Differences(const Placed& p, const Value& id, int look) {
        if (!b::instance_exists(id)) return p.Name() + ": gone\n";
        Shown now = ShownOf(id);
        std::ostringstream out;
        // The hatch's and the goo cannon's mount's `rot` is their body's angle, or the barrel's aim,
        // once their door or barrel is made: the same angle, written otherwise.
        if ((look & kTurn) && AngleApart(now.rot, p.first.rot) > 0.5)
            out << p.Name() << ": rot " << now.rot << " for " << p.first.rot << "\n";
        const bool still = !p.placing.kind.moves || p.placing.kind.keepsAngle;
        if ((look & (p.first.hasBody ? kAngle : kBodilessAngle)) && still && AngleApart(now.angle, p.first.angle) > 1)
            out << p.Name() << ": drawn at " << now.angle << " for " << p.first.angle << "\n";
        if ((look & kAngle) &&
            (now.hasBody != p.first.hasBody || (still && now.hasBody && AngleApart(now.body, p.first.body) > 1)))
            out << p.Name() << ": body at " << now.body << " for " << p.first.body << "\n";
        if ((look & kMirror) && now.xscale != p.first.xscale)
            out << p.Name() << ": xscale " << now.xscale << " for " << p.first.xscale << "\n";
        return out.str();
    }

    // The part held, turned and mirrored with the keys, then put down in the first free cell: false
    // when the level has no room left for it.
    bool PutDown(const Placing& p, std::vector<Box>& taken, std::vector<Placed>& placed) {
        {
            Frame frame("test", nullptr, nullptr);
            auto e = at(Editor());
            e[v::cat] = p.kind.cat;
            e[v::part] = p.kind.part;
            e[v::partchosen] = 1;
            e[v::rot] = 0;
            e[v::flip] = -1;
            e[v::caninvselect] = 1;
        }
        PointAtRoom(kAreaLeft, kAreaTop);
        for (int k = 0; k < p.turn / 90; ++k) {
            Tap(kKeyR);
            game.Step(3);
        }
        if (p.mirror == 1) {
            Tap(kKeyF);
            game.Step(3);
        }
        game.Step(1);
        EXPECT_EQ(PlVar(v::rot), Value(p.turn)) << "the placer turned";
        Box ghost;
        {
            Frame frame("test", nullptr, nullptr);
            auto g = at(Placer());
            const double x = Value(g[v::x]).Real(), y = Value(g[v::y]).Real();
            ghost = {Value(g[v::bbox_left]).Real() - x, Value(g[v::bbox_top]).Real() - y,
                     Value(g[v::bbox_right]).Real() - x, Value(g[v::bbox_bottom]).Real() - y};
        }
        for (double y = 0; y <= kAreaBottom; y += 24) {
            for (double x = 0; x <= kAreaRight; x += 24) {
                // The hatch's door, made after it, hangs beyond its base; the movers need room, and
                // the props, which break on a knock, a berth.
                const double m = p.kind.moves ? 144 : p.kind.cat == 0 && p.kind.part == 6 ? 96 : p.kind.cat == 4 ? 48 : 12;
                Box at{x + ghost.l - m, y + ghost.t - m, x + ghost.r + m, y + ghost.b + m};
                if (at.l < kAreaLeft - 24 || at.t < kAreaTop - 24 || at.r > kAreaRight || at.b > kAreaBottom) continue;
                if (std::any_of(taken.begin(), taken.end(), [&](const Box& b) { return b.Meets(at); })) continue;
                PointAtRoom(x + 12, y + 12);
                taken.push_back(at);
                if (PlVar(v::x) != Value(x) || PlVar(v::y) != Value(y)) {
                    ADD_FAILURE() << "the placer at (" << Value(PlVar(v::x)).Real() << ", " << Value(PlVar(v::y)).Real()
                                  << ") for the cell (" << x << ", " << y << ")";
                    return false;
                }
                if (PlVar(v::free) != Value(1)) continue;
                Click();
                Value made = EdVar(v::placepart);
                // The hatch hangs its door, and the goo cannon's mount hands its barrel the aim.
                game.Step(16);
                Frame frame("test", nullptr, nullptr);
                if (!b::instance_exists(made)) {
                    ADD_FAILURE() << "[" << p.kind.cat << ", " << p.kind.part << "] turned " << p.turn << " not placed";
                    return true;
                }
                placed.push_back({p, x, y, ShownOf(made)});
                if (p.kind.keepsAngle) {
                    EXPECT_LE(AngleApart(placed.back().first.angle, p.turn), 1)
                        << placed.back().Name() << ": drawn at " << placed.back().first.angle << " once put down";
                }
                return true;
            }
        }
        // The hand emptied for the next level.
        Frame frame("test", nullptr, nullptr);
        at(Editor())[v::partchosen] = 0;
        return false;
    }

    // The editor's page by Escape, LOAD, the level chosen, Start: the level loaded in the editor.
    void LoadInEditor(const std::string& name) {
        Tap(kBack);
        game.Step(2);
        ASSERT_TRUE(Shows(v::mr_leveledit)) << "the editor's page";
        ChooseItem("Load");
        for (int k = 0; k < 30 && std::string(Value(TitleMenu::Var(v::lvlname)).Text()) != name; ++k) Press(kRight);
        ASSERT_EQ(std::string(Value(TitleMenu::Var(v::lvlname)).Text()), name);
        ChooseItem("Start");
        for (int k = 0; k < 30 && (Count(o::obj_level_editor) != 1 || game.Global(g::loading_custom_level) != Value(0)); ++k)
            game.Step(1);
        ASSERT_EQ(game.Global(g::loading_custom_level), Value(0)) << "the level loaded";
        // The load's lock-outs pass, and the view eases onto the room.
        game.Step(20);
        SettleView();
    }
    void Save(const std::string& name) {
        Frame frame("test", nullptr, nullptr);
        TSL_WITH(Editor()) { EXPECT_EQ(s::scr_save_custom_level(name.c_str(), 1), Value(1)) << name; }
        s::scr_index_custom_levels();
    }
    std::string Compare(const std::vector<Placed>& placed, int look = kAll) {
        Frame frame("test", nullptr, nullptr);
        std::string out;
        for (const Placed& p : placed) out += Differences(p, Find(p), look);
        return out;
    }
    // The point of the part nearest the middle of its box where the pointer finds it: the first of
    // the families under the pointer is the part, or the hatch's door, which is taken up with it.
    bool PointOver(const Value& id, double* gx, double* gy) {
        auto part = at(id);
        const double l = Value(part[v::bbox_left]).Real(), t = Value(part[v::bbox_top]).Real();
        const double r = Value(part[v::bbox_right]).Real(), bt = Value(part[v::bbox_bottom]).Real();
        const double cx = (l + r) / 2, cy = (t + bt) / 2;
        double best = -1;
        for (double y = std::ceil(t / 4) * 4; y <= bt; y += 4)
            for (double x = std::ceil(l / 4) * 4; x <= r; x += 4) {
                Value under = -4;
                TSL_WITH(Editor()) {
                    under = s::instance_place_either(x, y, o::obj_static_parent, o::obj_dynamic_parent,
                                                     o::obj_special_parent, o::obj_checkpoint_parent,
                                                     o::obj_indestructible_parent, o::obj_particle_parent);
                }
                // The hatch's door is a catalogue part made by its base; a barbecue's coals are not.
                const bool door = under != -4 && VarOf(under, v::creator, -4) == id && VarOf(under, v::cat, -1) > -1;
                if (!Same(under, id) && !door) continue;
                const double d = std::hypot(x - cx, y - cy);
                if (best < 0 || d < best) best = d, *gx = x, *gy = y;
            }
        return best >= 0;
    }
    // Each part taken up by the keyboard's pick-up key and put back in its cell.
    void PickUpAndPutBack(std::vector<Placed>& placed) {
        for (Placed& p : placed) {
            SCOPED_TRACE(p.Name());
            // Two parts the pointer does not take up: the goo cannon's mount descends from none of
            // the families it searches, and a log made again by a load is no catalogue part (its
            // create event gives it none).
            if (p.placing.kind.cat == 3 && p.placing.kind.part == 9) continue;
            if (p.placing.kind.cat == 4 && p.placing.kind.part == 3) continue;
            // The pointer over the part, and the pick-up key: a mover is sought again where it went.
            for (int attempt = 0; attempt < 5 && EdVar(v::partchosen) != Value(1); ++attempt) {
                double gx = 0, gy = 0;
                Value id;
                {
                    Frame frame("test", nullptr, nullptr);
                    id = Find(p);
                    ASSERT_TRUE(b::instance_exists(id));
                    ASSERT_TRUE(PointOver(id, &gx, &gy)) << "no point of the part finds it";
                }
                PointAtRoom(gx, gy);
                game.Step(1);
                const Value temp = EdVar(v::temp);
                if (!Same(temp, id) && !(temp != -4 && game.Get(temp, v::creator) == id)) continue;
                Tap(kKeyR);
                game.Step(1);
            }
            ASSERT_EQ(EdVar(v::partchosen), Value(1)) << "taken up";
            EXPECT_EQ(EdVar(v::rot), Value(p.placing.turn)) << "the hand's turn";
            if (p.placing.kind.mirrors) {
                EXPECT_EQ(EdVar(v::flip), Value(p.placing.mirror)) << "the hand's mirror";
            }
            PointAtRoom(p.px + 12, p.py + 12);
            game.Step(4);
            ASSERT_EQ(PlVar(v::free), Value(1)) << "its cell free again";
            Click();
            game.Step(8);
            Frame frame("test", nullptr, nullptr);
            ASSERT_TRUE(b::instance_exists(EdVar(v::placepart))) << "put back";
        }
    }
    // The level loaded as a party race loads it: the editor left, the level's room entered with
    // the custom level pending.
    void LoadAsRace(const std::string& name) {
        {
            Frame frame("test", nullptr, nullptr);
            int number = -1;
            for (int i = 0; i < Value(global[g::custom_level_tot_count]).Int(); ++i)
                if (Value(Value(global[g::custom_levelname])[i]) == name.c_str()) number = i;
            ASSERT_GE(number, 0) << name;
            global[g::leveledit] = 0;
            global[g::gamemode] = "alltogether";
            global[g::levelgroup] = 1;   // "My Levels"
            global[g::currentlevel] = number;
            global[g::loading_custom_level] = 1;
            global[g::gameroom] = kRoom;
            o::obj_control[v::playingcustom] = 1;
            b::room_goto(kRoom);
        }
        for (int k = 0; k < 10 && Value(game.Global(g::loading_custom_level)) != Value(0); ++k) game.Step(1);
        ASSERT_EQ(game.Global(g::loading_custom_level), Value(0)) << "the race's level loaded";
    }

    // From the title: the editor's page, New, the small size, Start; a start and a finish for the
    // race laid under the build menu, where no part goes.
    void NewLevel() {
        ChooseItem("singleplayer");
        ChooseItem("leveleditor");
        ChooseItem("New");
        Select(ItemOf("Level size"));
        for (int k = 0; k < 3 && TitleMenu::Var(v::selectedroomsize) != Value(0); ++k) Press(kLeft);
        ChooseItem("Start");
        ASSERT_TRUE(game.StepToRoom(kRoom, 10)) << "the editor's room";
        game.Step(30);
        SettleView();
        Frame frame("test", nullptr, nullptr);
        for (auto [object, x] : {std::pair{o::obj_platform_startpos, 312.0}, std::pair{o::obj_platform_finish, 1464.0}}) {
            Value id = b::instance_create_layer(x, 1032, "instances", object);
            at(id)[v::cat] = 7;
            at(id)[v::part] = object.index == o::obj_platform_startpos.index ? 0 : 1;
        }
    }
    void Restart() {
        {
            Frame frame("test", nullptr, nullptr);
            s::scr_restart_game();
        }
        for (int k = 0; k < 90 && !(game.Global(g::room) == Value(1) && Count(o::obj_menu) == 1); ++k) game.Step(1);
        ASSERT_EQ(game.Global(g::room), Value(1)) << "the title";
        game.Step(3);
        ASSERT_TRUE(Shows(v::mr_main));
    }

    Pointer pointer{game};
};

TEST_F(TurnedLevel, EveryPartKeepsItsTurnAndMirrorThroughLoadsPickUpsAndTheRace) {
    // Every part the placer turns or mirrors is in the table.
    {
        game.Seed(91);
        Start(true);
        Frame frame("test", nullptr, nullptr);
        for (int cat = 0; cat < 9; ++cat) {
            if (cat == 5) continue;
            const int parts = Value(b::array_length_2d(global[g::trackpart], cat)).Int();
            for (int part = 0; part < parts; ++part) {
                if (!build::Turnable(cat, part) && !build::Mirrorable(cat, part)) continue;
                bool listed = std::any_of(std::begin(kKinds), std::end(kKinds),
                                          [&](const Kind& k) { return k.cat == cat && k.part == part; });
                EXPECT_TRUE(listed) << "[" << cat << ", " << part << "] is missing from the table";
            }
        }
    }
    const std::vector<Placing> placings = Placings();
    size_t next = 0;
    for (int level = 0; next < placings.size(); ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::string name = "turned" + std::to_string(level);
        NewLevel();
        if (HasFatalFailure()) return;
        std::vector<Box> taken;
        std::vector<Placed> placed;
        while (next < placings.size() && PutDown(placings[next], taken, placed)) ++next;
        ASSERT_FALSE(placed.empty()) << "a part that fits no level";
        if (HasFatalFailure()) return;

        Save(name);
        LoadInEditor(name);
        if (HasFatalFailure()) return;
        EXPECT_EQ(Compare(placed), "") << "loaded in the editor";
        PickUpAndPutBack(placed);
        if (HasFatalFailure()) return;
        EXPECT_EQ(Compare(placed), "") << "picked up and put back";
        Save(name);
        LoadInEditor(name);
        if (HasFatalFailure()) return;
        EXPECT_EQ(Compare(placed), "") << "saved and loaded again";
        LoadAsRace(name);
        if (HasFatalFailure()) return;
        // Drawn turned from the race's first frame, before its loose parts fall; their turn and
        // mirror once the parts' own set-up has run (the hatch's door, the goo cannon's barrel, the
        // flipper's, the rotating platform's and the cross's mirror, the glitch's angle).
        EXPECT_EQ(Compare(placed, kAngle), "") << "in the race's first frame";
        game.Step(16);
        EXPECT_EQ(Compare(placed, kTurn | kMirror | kBodilessAngle), "") << "in the race";
        Restart();
        if (HasFatalFailure()) return;
    }
}

}  // namespace turned
}  // namespace editor_test
