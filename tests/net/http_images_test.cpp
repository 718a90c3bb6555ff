// Sprites and backgrounds named by a URL: the slot is there at once, the picture arrives with the
// image-loaded event (subtype 60) when the download completes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "assets/background.h"
#include "assets/sprite.h"
#include "graphics/image_codecs.h"
#include "http_test_support.h"

namespace {

// A PNG file's bytes: w x h pixels of one colour.
std::string Png(int w, int h, uint32_t rgba) {
    std::vector<uint32_t> pixels((size_t)w * h, rgba);
    uint8_t* out = nullptr;
    size_t size = 0;
    EXPECT_TRUE(Image_EncodePNG(pixels.data(), w, h, &out, &size));
    std::string bytes((const char*)out, size);
    free(out);
    return bytes;
}

}  // namespace

TEST_F(HttpGameTest, SpriteFromAUrlFillsItsSlotWhenTheImageArrives) {
    server.Route("/car.png", [](const SeenHttpRequest&) { return HttpReplyBytes(200, Png(40, 10, 0xff0000ffu)); });
    std::string url = server.Url("/car.png");
    server.Hold("/car.png");
    int slot = Sprite_Add(url.c_str(), 2, false, false, false, false, 3, 4);
    ASSERT_GE(slot, 0);
    ASSERT_NE(Sprite_Get(slot), nullptr);
    EXPECT_EQ(Sprite_Get(slot)->frameCount, 0) << "empty until the image arrives";
    ASSERT_TRUE(StepUntil([&] { return server.Waiting() == 1; }));
    EXPECT_EQ(Sprite_Get(slot)->frameCount, 0);

    server.Release();
    const HttpEvent* e = WaitFor(60, slot);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Text("filename"), url);
    EXPECT_EQ(e->Real("http_status"), 200);
    EXPECT_EQ(e->Real("status"), 0);
    CSprite* s = Sprite_Get(slot);
    EXPECT_EQ(s->frameCount, 2);
    EXPECT_EQ(s->width, 20);
    EXPECT_EQ(s->height, 10);
    EXPECT_EQ(s->originX, 3);
    EXPECT_EQ(s->originY, 4);
    EXPECT_EQ(s->index, slot);
    ASSERT_NE(s->name, nullptr);
    EXPECT_EQ(std::string(s->name), "__newsprite" + std::to_string(slot));
}

TEST_F(HttpGameTest, SpriteReplaceFromAUrlAnswersFalseAndReplacesLater) {
    server.Route("/new.png", [](const SeenHttpRequest&) { return HttpReplyBytes(200, Png(16, 16, 0xff00ff00u)); });
    int slot = Sprite_Add(server.Url("/new.png").c_str(), 1, false, false, false, false, 0, 0);
    ASSERT_NE(WaitFor(60, slot), nullptr);
    events.clear();
    server.Route("/wide.png", [](const SeenHttpRequest&) { return HttpReplyBytes(200, Png(30, 5, 0xffffffffu)); });
    EXPECT_FALSE(Sprite_Replace(slot, server.Url("/wide.png").c_str(), 1, true, false, false, true, 0, 0));
    EXPECT_EQ(Sprite_Get(slot)->width, 16) << "the old picture stays until the new one is in";
    ASSERT_NE(WaitFor(60, slot), nullptr);
    EXPECT_EQ(Sprite_Get(slot)->width, 30);
    EXPECT_EQ(Sprite_Get(slot)->height, 5);
}

TEST_F(HttpGameTest, SpriteWhoseDownloadFailsStaysEmpty) {
    struct Case { const char* path; double httpStatus; double status; };
    const Case cases[] = {
        {"/missing.png", 404, 0},    // the error page is data, but no picture
        {"/garbage.png", 200, 0},    // no decoder takes it
    };
    server.Route("/garbage.png", [](const SeenHttpRequest&) { return HttpReplyBytes(200, "not a picture at all"); });
    for (const Case& c : cases) {
        int slot = Sprite_Add(server.Url(c.path).c_str(), 1, false, false, false, false, 0, 0);
        const HttpEvent* e = WaitFor(60, slot);
        ASSERT_NE(e, nullptr) << c.path;
        EXPECT_EQ(e->Real("http_status"), c.httpStatus) << c.path;
        EXPECT_EQ(e->Real("status"), c.status) << c.path;
        ASSERT_NE(Sprite_Get(slot), nullptr) << c.path;
        EXPECT_EQ(Sprite_Get(slot)->frameCount, 0) << c.path;
    }
}

TEST_F(HttpGameTest, BackgroundReplaceFromAUrlReplacesOnlyWhenTheDownloadCompletes) {
    server.Route("/sky.png", [](const SeenHttpRequest&) { return HttpReplyBytes(200, Png(24, 12, 0xffff0000u)); });
    server.Hold("/sky.png");
    int slot = Background_CreateNew();
    Background_Get(slot)->CreateColour(8, 8, 0x00ff00, false);
    EXPECT_FALSE(Background_Replace(slot, server.Url("/sky.png").c_str(), false, false, false));
    ASSERT_TRUE(StepUntil([&] { return server.Waiting() == 1; }));
    game->Step(2);
    EXPECT_EQ(Background_Get(slot)->width, 8) << "the old picture stays while the download runs";

    server.Release();
    const HttpEvent* e = WaitFor(60, slot);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Text("filename"), server.Url("/sky.png"));
    EXPECT_EQ(e->Real("http_status"), 200);
    EXPECT_EQ(e->Real("status"), 0);
    EXPECT_EQ(Background_Get(slot)->width, 24);
    EXPECT_EQ(Background_Get(slot)->height, 12);
}

TEST_F(HttpGameTest, BackgroundKeepsItsPictureWhenTheDownloadFails) {
    int slot = Background_CreateNew();
    Background_Get(slot)->CreateColour(8, 8, 0x00ff00, false);
    EXPECT_FALSE(Background_Replace(slot, server.Url("/nothing.png").c_str(), false, false, false));
    const HttpEvent* e = WaitFor(60, slot);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Real("http_status"), 404);
    EXPECT_EQ(Background_Get(slot)->width, 8);

    int added = Background_Add(server.Url("/sky2.png").c_str(), false, false, false);
    EXPECT_EQ(added, slot + 1) << "a new slot, at once";
    ASSERT_NE(WaitFor(60, added), nullptr);
    EXPECT_EQ(Background_Replace(-1, server.Url("/x.png").c_str(), false, false, false), false);
    EXPECT_EQ(Background_ReplaceAlpha(slot, server.Url("/x.png").c_str(), false), false)
        << "a URL is looked for as a file";
}
