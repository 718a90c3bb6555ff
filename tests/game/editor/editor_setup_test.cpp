// The editor's controller and placer as the editor room makes them: the controller's state, the
// placer's link to it, the build-variant table, the catalogue texts (with and without a language
// file), and the controller that goes at once outside level-edit mode.
#include "editor_room.h"

namespace editor_test {
namespace setup {

class EditorSetup : public EditorRoom {
protected:
    void SetUp() override {}
};

// Every value the set-up fixes that the other editor parts start from.
TEST_F(EditorSetup, TheControllerAndItsPlacerStartFromTheirValues) {
    Enter(kSmallRoom);
    struct Case {
        const char* what;
        Value got, want;
    };
    const Case cases[] = {
        {"gui[0]", global[g::gui][0], editor},
        {"paintgrid[0, 0]", Ed(v::paintgrid)[0][0], 245 + 238 * 256 + 151 * 65536},
        {"paintgrid[7, 2]", Ed(v::paintgrid)[7][2], kWhite},
        {"paintgrid[2, 1]", Ed(v::paintgrid)[2][1], 0x57 + 0x36 * 256 + 0x6A * 65536},
        {"col", Ed(v::col), kWhite},
        {"cat_count", Ed(v::cat_count), 9},
        {"cat", Ed(v::cat), 99},
        {"part", Ed(v::part), 99},
        {"cat_selected", Ed(v::cat_selected), 0},
        {"part_selected", Ed(v::part_selected), 0},
        {"selecting_part", Ed(v::selecting_part), 1},
        {"painting", Ed(v::painting), -1},
        {"testing", Ed(v::testing), 0},
        {"menuhelptxt[3]", Ed(v::menuhelptxt)[3], "Generate background"},
        {"prt_spr[7, 2]", Ed(v::prt_spr)[7][2], 534},
        {"cat_spr[1]", Ed(v::cat_spr)[1], 539},
        {"placer", Ed(v::placer), b::instance_find(o::obj_trackpart_placer_editor, 0)},
        {"placer playernr", Pl(v::playernr), 0},
        {"placer pad", Pl(v::pad), global[g::masterpad]},
        {"placer creator", Pl(v::creator), editor},
        {"placer rot", Pl(v::rot), 0},
        {"placer flip", Pl(v::flip), -1},
        {"placer free", Pl(v::free), 1},
        {"placer col", Pl(v::col), kFree},
        {"placer prt", Pl(v::prt), -4},
        {"catinfotxt[7]", Ed(v::catinfotxt)[7], "Start, Checkpoints & Finish"},
        {"partinfotxt[2, 4]", Ed(v::partinfotxt)[2][4], "tree: Resiliant freak of nature."},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_EQ(Count(o::obj_trackpart_placer_editor), 1);

    // The twelve build variants start as the catalogue's own objects.
    struct Entry {
        int cat, part;
    };
    for (Entry e : {Entry{0, 6}, Entry{1, 0}, Entry{1, 1}, Entry{1, 2}, Entry{1, 3}, Entry{1, 4}, Entry{1, 5},
                    Entry{1, 6}, Entry{1, 7}, Entry{1, 8}, Entry{2, 12}, Entry{3, 7}})
        EXPECT_EQ(Ed(v::trackpart_build)[e.cat][e.part], global[g::trackpart][e.cat][e.part]) << e.cat << ", " << e.part;
    EXPECT_EQ(Ed(v::trackpart_build)[1][8], Value(o::obj_pieslice.index));

    // The placer's tables hold every catalogue entry, the editor's own start and funnel included.
    struct Ghost {
        int cat, part;
        double sprite, mask;
    };
    for (Ghost e : {Ghost{6, 0, 304, 304}, Ghost{7, 0, 234, 233}, Ghost{7, 4, 236, 232}, Ghost{7, 6, 230, 230},
                    Ghost{2, 12, 294, 293}, Ghost{9, 0, 381, 381}, Ghost{8, 1, 613, 613}}) {
        EXPECT_EQ(Pl(v::trackpart_sprite)[e.cat][e.part], e.sprite) << e.cat << ", " << e.part;
        EXPECT_EQ(Pl(v::trackpart_mask)[e.cat][e.part], e.mask) << e.cat << ", " << e.part;
    }
    int entries = 0;
    for (int cat = 0; cat < 10; ++cat) entries += Value(b::array_length_2d(Pl(v::trackpart_sprite), cat)).Int();
    EXPECT_EQ(entries, 68);

    // A second placer set-up keeps the one placer.
    TSL_WITH(editor) { s::scr_init_trackpartplacer_editor(); }
    EXPECT_EQ(Count(o::obj_trackpart_placer_editor), 1);
    EXPECT_EQ(Ed(v::placer), placer);
}

// The set-up's placement lock opens a tenth of a second after the editor starts, so the click that
// opened it places nothing.
TEST_F(EditorSetup, PlacingOpensATenthOfASecondAfterTheStart) {
    Enter(kSmallRoom);
    Value fresh = b::instance_create_layer(0, 0, "control", o::obj_level_editor);
    EXPECT_EQ(at(fresh)[v::caninvselect], Value(0));
    EXPECT_EQ(at(fresh)[v::alarm][1], Value(3));
    EXPECT_EQ(at(fresh)[v::alarm][4], Value(5));
    for (int step = 1; step <= 3; ++step) {
        EXPECT_EQ(at(fresh)[v::caninvselect], Value(0)) << "before step " << step;
        game.Step(1);
    }
    EXPECT_EQ(at(fresh)[v::caninvselect], Value(1));
    TSL_WITH(fresh) { b::instance_destroy(); }
}

// Outside level-edit mode the room's controller goes at once, without a placer, and gives player
// 0's slot and colour back.
TEST_F(EditorSetup, OutsideLevelEditModeNothingStays) {
    game.Seed(91);
    ASSERT_TRUE(game.Start()) << game.Error();
    ASSERT_TRUE(game.StepToRoom(1, 30));
    game.Step(1);
    Value colour;
    {
        Frame enter("test", nullptr, nullptr);
        global[g::leveledit] = 0;
        global[g::player][0] = 12345;
        colour = global[g::playercolour][0];
        b::room_goto(kSmallRoom);
    }
    ASSERT_TRUE(game.StepToRoom(kSmallRoom, 5));
    game.Step(1);
    frame = std::make_unique<Frame>("test", nullptr, nullptr);
    EXPECT_EQ(Count(o::obj_level_editor), 0);
    EXPECT_EQ(Count(o::obj_trackpart_placer_editor), 0);
    EXPECT_EQ(Value(global[g::leveledit]), Value(0));
    EXPECT_EQ(Value(global[g::player][0]), Value(-4));
    EXPECT_EQ(Value(global[g::playercolour][0]), colour);
}

// Without a language file each text is its English default, blanks kept as they stand.
TEST_F(EditorSetup, TheCatalogueTextsAreTheEnglishDefaults) {
    Enter(kSmallRoom);
    EXPECT_EQ(Ed(v::catinfotxt)[7], Value("Start, Checkpoints & Finish"));
    EXPECT_EQ(Ed(v::catinfotxt)[6], Value("Moving objects 2"));
    EXPECT_EQ(b::array_length_1d(Ed(v::catinfotxt)), Value(9));
    EXPECT_EQ(Ed(v::partinfotxt)[2][4], Value("tree: Resiliant freak of nature."));
    EXPECT_EQ(Ed(v::partinfotxt)[3][6],
              Value("a pool: Comes with an unlimited amount of fish. Fish don't annoy the builder. "));
    EXPECT_EQ(Ed(v::partinfotxt)[3][8], Value("ufo: Has a need for teleporting stuff. "));
    EXPECT_EQ(Ed(v::partinfotxt)[2][7], Value("thunder cloud: Moves left and right.Produces dangerous lightning."));
    EXPECT_EQ(Ed(v::partinfotxt)[0][10], Value("a heavy-duty platform. Indestructible."));
    EXPECT_EQ(Ed(v::partinfotxt)[8][1], Value("Water."));
    EXPECT_EQ(b::array_length_2d(Ed(v::partinfotxt), 5), Value(0)) << "the tools have no lines";
    int lines = 0;
    for (int cat = 0; cat < 9; ++cat) lines += Value(b::array_length_2d(Ed(v::partinfotxt), cat)).Int();
    EXPECT_EQ(lines, 63);
}

// A language file whose two sections hold the same keys: each entry reads its own section.
TEST_F(EditorSetup, RepeatedKeysAreReadFromTheirOwnSections) {
    Enter(kSmallRoom);
    files.Write("editor_texts.ini",
                "[trackparts_info]\n10=ramp from the first section\n32=big mouth, first\n"
                "[trackparts_info_new]\n10=heavy-duty from the added section\n32=hammer, added\n"
                "[trackcats_info]\n07=Starts\n[leveleditor]\ntest=Drive\n");
    global[g::locfile] = "editor_texts.ini";
    s::loc_reload();
    // Texts are looked up once, by a controller made after the language changed.
    TSL_WITH(editor) { b::instance_destroy(); }
    global[g::leveledit] = 1;
    editor = b::instance_create_layer(0, 0, "control", o::obj_level_editor);
    EXPECT_EQ(Ed(v::partinfotxt)[1][0], Value("ramp from the first section"));
    EXPECT_EQ(Ed(v::partinfotxt)[0][10], Value("heavy-duty from the added section"));
    EXPECT_EQ(Ed(v::partinfotxt)[3][2], Value("big mouth, first"));
    EXPECT_EQ(Ed(v::partinfotxt)[2][12], Value("hammer, added"));
    EXPECT_EQ(Ed(v::partinfotxt)[1][1], Value("ramp 3x2: Brimsallow likes this one.")) << "a key the file lacks";
    EXPECT_EQ(Ed(v::catinfotxt)[7], Value("Starts"));
    EXPECT_EQ(Ed(v::menuhelptxt)[0], Value("Drive"));
}

}  // namespace setup
}  // namespace editor_test
