// The level tiles on the recording device: the active tile's panel (thumbnail or placeholder,
// info block, description) where and as it should be drawn, the tag and size lines, the
// thumbnail's one download, and the pointer's hit area of a row.
#include "screens_fixture.h"

namespace modio_screens_test {
namespace {

class Tile : public ModScreens {
protected:
    void SetUp() override {
        ModScreens::SetUp();
        png = Png(640, 360);
        a.id = 12;
        a.thumb = service.Url("/thumbs/12.png");
        b.id = 13;
        b.name = "breeze";
        b.tags = "[{\"name\":\"Uncompressed\"}]";
        c.id = 14;
        c.name = "cliffs";
        c.tags = "[{\"name\":\"Uncompressed\"},{\"name\":\"Fast\"}]";
        d.id = 15;
        d.name = "dunes";
        d.tags = "[{\"name\":\"Long\"},{\"name\":\"Fast\"}]";
        d.thumb = service.Url("/thumbs/15.png");
        service.Json("GET", kMods, 200, ListReply({a, b, c, d}, 0, 4, 4));
        service.Reply("GET", "/thumbs/12.png", HttpReplyBytes(200, png, {{"Content-Type", "image/png"}}));
        service.Json("GET", "/thumbs/15.png", 404, "{\"error\":{\"message\":\"no such file\"}}");
    }

    // To the list of the four levels; `installed` gives levels 13 and 14 installed copies, the
    // first of the same file, the second of another.
    void ToList(bool installed) {
        Start();
        Choose("button:get levels");
        ASSERT_TRUE(Shows(si::mdef_modio_catalogue));
        if (installed) {
            Frame frame("test", nullptr, nullptr);
            Value map = global[g::modio_config_map];
            s::qs_map_set(map, 13, s::qs_json_decode("{\"modfile\":{\"filehash\":{\"md5\":\"aa11\"}}}"));
            s::qs_map_set(map, 14, s::qs_json_decode("{\"modfile\":{\"filehash\":{\"md5\":\"bb22\"}}}"));
        }
        game.Step(1);
        Choose("button:popular");
        ASSERT_TRUE(WaitForPage(si::mdef_modio_browse));
        Frame frame("test", nullptr, nullptr);
        gw = b::display_get_gui_width().Real();
        left = gw - 680;
    }

    // One frame's calls, recorded alone.
    void Frame1() {
        recorder->Clear();
        game.Step(1);
    }
    // A draw_text call at (x, y), with its text; "<none>" when there is none.
    std::string TextAt(double x, double y) const {
        for (const RecordedCall& call : recorder->Of("draw_text"))
            if (call.Arg(0) == x && call.Arg(1) == y && call.args[2].IsString()) return call.args[2].Text();
        return "<none>";
    }
    // The description drawn this frame, "<none>" when no panel was.
    std::string Description() const {
        auto calls = recorder->Of("draw_text_ext");
        for (const RecordedCall& call : calls)
            if (call.Arg(0) == gw - 40 && call.Arg(1) == 410) return call.args[2].Text();
        return "<none>";
    }
    Value Thumb(double id) const {
        Frame frame("test", nullptr, nullptr);
        return s::qs_map_find_value(global[g::modio_thumbs_map], id);
    }
    // The info block: size, the date the level's file was added (not the mod's own date, which the
    // records here give as another), tags, author.
    std::string Info(const std::string& size, const std::string& tags, const std::string& author = "ann") const {
        Frame frame("test", nullptr, nullptr);
        Value date = s::date_datetime_string_from_unix_time(1700000000);
        return size + "\n" + date.Text() + "\n" + tags + "\nby " + author;
    }

    Level a, b, c, d;
    std::string png;
    double gw = 0, left = 0;
};

TEST_F(Tile, TheActiveTileDrawsItsPanelAndLoadsItsThumbnailOnce) {
    service.Hold("/thumbs/12.png");
    ToList(true);
    ASSERT_EQ(Selected(), 2) << "the first tile is the selected item";
    ASSERT_TRUE(StepUntil([&] { return service.RequestsTo("/thumbs/12.png").size() == 1; }));

    // While the thumbnail loads: the grey placeholder and "Loading...".
    Frame1();
    auto boxes = recorder->Of("draw_sprite_stretched_ext");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].args, std::vector<Value>({Value(492), Value(0), Value(left), Value(40), Value(640), Value(360),
                                                 Value(4210752), Value(1)}));
    EXPECT_EQ(TextAt(left + 320, 200), "Loading...");
    EXPECT_EQ(TextAt(left - 10, 40), Info("2KB", "-"));
    EXPECT_EQ(Description(), "docks\na long way down");
    EXPECT_EQ(Thumb(12), Value(-1));

    service.Release("/thumbs/12.png");
    ASSERT_TRUE(StepUntil([&] { return Thumb(12) != Value(-1); }));
    Value sprite = Thumb(12);
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_TRUE(static_cast<bool>(b::sprite_exists(sprite)));
        EXPECT_EQ(b::sprite_get_width(sprite), Value(640));
    }
    EXPECT_FALSE(SaveExists("modio/temp/12.png")) << "the picture's file goes once it is a sprite";
    Frame1();
    auto pictures = recorder->Of("draw_sprite_stretched");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].args, std::vector<Value>({sprite, Value(0), Value(left), Value(40), Value(640), Value(360)}));
    EXPECT_TRUE(recorder->Of("draw_sprite_stretched_ext").empty());

    // The other tiles: their own tags and install state; no address, no download.
    Press(kDown);
    Frame1();
    EXPECT_EQ(TextAt(left - 10, 40), Info("installed", "-"));
    EXPECT_EQ(TextAt(left + 320, 200), "Failed to load :(");
    EXPECT_EQ(Thumb(13), Value(-2));
    Press(kDown);
    Frame1();
    EXPECT_EQ(TextAt(left - 10, 40), Info("Update (2KB)", "Fast"));
    EXPECT_EQ(Description(), "cliffs\na long way down");
    Press(kDown);
    Frame1();
    EXPECT_EQ(TextAt(left - 10, 40), Info("2KB", "Long, Fast"));

    // A tile met again, and a list asked again, use the thumbnail they have.
    Press(kUp);
    Press(kUp);
    Press(kUp);
    ASSERT_EQ(Selected(), 2);
    Press(kBack);
    Choose("button:popular");
    ASSERT_TRUE(WaitForPage(si::mdef_modio_browse));
    game.Step(3);
    EXPECT_EQ(service.RequestsTo("/thumbs/12.png").size(), 1u);
    EXPECT_TRUE(Same(Thumb(12), sprite));
}

TEST_F(Tile, AThumbnailThatFailsToComeSaysSoAfterLoading) {
    service.Hold("/thumbs/15.png");
    ToList(false);
    Select(5);
    ASSERT_TRUE(StepUntil([&] { return service.RequestsTo("/thumbs/15.png").size() == 1; }));
    Frame1();
    EXPECT_EQ(TextAt(left + 320, 200), "Loading...");
    service.Release("/thumbs/15.png");
    ASSERT_TRUE(StepUntil([&] { return Thumb(15) != Value(-1); }));
    EXPECT_EQ(Thumb(15), Value(-2));
    Frame1();
    EXPECT_EQ(TextAt(left + 320, 200), "Failed to load :(");
    EXPECT_FALSE(SaveExists("modio/temp/15.png"));
    // Never asked again.
    Press(kUp);
    Press(kDown);
    game.Step(3);
    EXPECT_EQ(service.RequestsTo("/thumbs/15.png").size(), 1u);
}

// With the mouse, a row is hit over its boxed name and 50 pixels down; rows lie 60 apart.
TEST_F(Tile, ThePointerHitsTheBoxedNameFiftyPixelsHigh) {
    ToList(false);
    double width = 0;
    {
        Frame frame("test", nullptr, nullptr);
        width = s::string_width_boxed("docks", 0).Real();
    }
    const double top = 110;   // under the counter, from (50, 50)
    struct Probe {
        double x, y;
        std::string description;   // the panel drawn, "<none>" for none
    };
    const std::vector<Probe> probes = {
        {51, top + 1, "docks\na long way down"},
        {50 + width, top + 50, "docks\na long way down"},
        {50 + width + 1, top + 10, "<none>"},
        {55, top + 51, "<none>"},
        {55, top + 60, "breeze\na long way down"},
        {55, top + 180, "dunes\na long way down"},
        {49, top + 10, "<none>"},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        PointAt(p.x, p.y);
        ASSERT_EQ(game.Global(g::mouseactive), Value(1));
        Frame1();
        EXPECT_EQ(Description(), p.description);
    }

    // A press below the hit area fires nothing; one on the row opens the level's page.
    PointAt(55, top + 55);
    game.MouseDown(1);
    game.Step(1);
    game.MouseUp(1);
    game.Step(2);
    EXPECT_TRUE(Messages().empty());
    game.AnswerDialog(true);
    PointAt(55, top + 60 + 20);
    game.MouseDown(1);
    game.Step(1);
    game.MouseUp(1);
    game.Step(2);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(SubPage(), si::mdef_modio_item_menu) << "the level page opens over the list";
    EXPECT_EQ(Var(v::ml_index), Value(1));
    EXPECT_EQ(Value(Var(v::mr_current)[5]).Int(), 3) << "the clicked tile becomes the selected item";
    EXPECT_TRUE(Shows(si::mdef_modio_browse)) << "the list stays";
}

}  // namespace
}  // namespace modio_screens_test
