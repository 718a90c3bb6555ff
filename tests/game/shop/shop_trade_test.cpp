// Buying and selling in the open shop with the keyboard: the player's own tests before a purchase
// is sent (a refusal only sounds, nothing goes out), the sale that the body alone checks, and what
// the two bodies change on every peer.
#include <functional>

#include "data/buffer.h"
#include "harness/console_capture.h"
#include "shop_room.h"

namespace shop_test {
namespace {

// What a hosted session's transport is given to send: the shop's call packets (kind 80) by body.
// The helicopter's own calls of every frame are left out.
std::vector<int>& Sent() {
    static std::vector<int> sent;
    return sent;
}

TSL_SCRIPT(test_shop_send) {
    IBuffer* from = rpc::BufferAt(args[1]);
    int n = args[2].Int();
    if (!from || n < 7 || from->m_pData[0] != 80) return 1;
    int body = from->m_pData[5] | (from->m_pData[6] << 8);
    for (int mine : {559, 563, 564, 565, 566, 586})
        if (body == mine) Sent().push_back(body);
    return 1;
}
TSL_SCRIPT(test_shop_quiet) { return 0; }

class ShopTrade : public ShopRoom {
protected:
    void SetUp() override {
        Sent().clear();
        game.AddScript("test_shop_send", &tsl_Script_test_shop_send);
        game.AddScript("test_shop_quiet", &tsl_Script_test_shop_quiet);
        ShopRoom::SetUp();
        if (HasFatalFailure()) return;
        game.WaitForAudioGroups();
        Player(0, 120);
        Player(1, 120, kPad);
        Open(0);
        Frames(1);
    }
    // This machine hosts a session with one client linked, through a transport that keeps what
    // it is given; player 0 is this machine's.
    void Host() {
        Value adapter = s::rpc_adapter_create();
        Shared(adapter)[0] = "test";
        for (int slot : {1, 4, 5, 6, 7}) Shared(adapter)[slot] = game.ScriptIndex("test_shop_quiet");
        Shared(adapter)[3] = game.ScriptIndex("test_shop_send");
        global[g::g_rpc_net_adapter] = adapter;
        global[g::g_rpc_net_version] = "1.0";
        s::rpc_net_host(0);
        s::rpc_adapter_server_created(0);
        const char hello[] = "@1.0\0Someone\0";
        Value buffer = b::buffer_create(sizeof hello - 1, 0, 1);
        for (size_t i = 0; i + 1 < sizeof hello; ++i) b::buffer_write(buffer, 1, (double)(unsigned char)hello[i]);
        b::buffer_seek(buffer, 0, 0);
        s::rpc_adapter_receive("C", buffer, (double)(sizeof hello - 1));
        b::buffer_delete(buffer);
        ASSERT_TRUE(static_cast<bool>(global[g::g_rpc_net_is_active]));
        ASSERT_EQ(b::ds_list_size(global[g::g_rpc_link_list]), Value(1)) << "the client is linked";
        global[g::playeruid][0] = global[g::g_rpc_net_local_uid];
        Frames(1);
        Sent().clear();
    }
    void TearDown() override {
        if (Value(global[g::g_rpc_net_is_active])) s::rpc_net_reset();
        ShopRoom::TearDown();
    }
    // Buy mode on `shelf` at `place`, as the switch and the cursor leave it.
    static void Browse(int shelf, int place) {
        auto h = Hud(0);
        h[v::buying] = 1;
        h[v::selling] = 0;
        h[v::shelf] = shelf;
        h[v::selected] = place;
    }
    // The shop's sounds played: the cursor's, the refusal, the purchase and the sale.
    static std::vector<double> Played(const CallRecorder& sound) {
        std::vector<double> out;
        for (const RecordedCall& c : sound.Of("audio_play_sound"))
            for (double mine : {137.0, 147.0, 152.0, 154.0, 156.0})
                if (c.Arg(0) == mine) out.push_back(mine);
        return out;
    }
};

// Two purchases of a ramp worth 25 and the sale of the first: 120 → 70 → 20 → 45, the second ramp
// left in slot 0, one unit of three left on the shelf; the shop key closes the shop.
TEST_F(ShopTrade, BuyTwiceSellOnceAndLeave) {
    CallRecorder sound({"audio_play_sound"});
    Tap(kSwitch);
    EXPECT_EQ(Value(Hud(0)[v::buying]), Value(1));
    EXPECT_EQ(Value(Hud(0)[v::selling]), Value(0));
    std::vector<double> points;
    for (int key : {kConfirm, kConfirm, kSwitch, kConfirm}) {
        Tap(key);
        if (key == kConfirm) points.push_back(Value(global[g::points][0]).Real());
    }
    EXPECT_EQ(points, (std::vector<double>{70, 20, 45}));
    EXPECT_EQ(Held(0), (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(Units(0, 0), Value(1)) << "a sale gives no stock back";
    EXPECT_EQ(Value(Hud(0)[v::selling]), Value(1));
    EXPECT_EQ(Value(Hud(0)[v::curpart]), Value(99));
    EXPECT_EQ(Value(Hud(0)[v::cat]), Value(99));
    EXPECT_EQ(Value(Hud(0)[v::part]), Value(99));
    EXPECT_EQ(Played(sound), (std::vector<double>{154, 154, 156}));

    Tap(kInOut);
    EXPECT_EQ(Value(Hud(0)[v::shop]), Value(0));
    EXPECT_EQ(Value(at(global[g::player][0])[v::shop]), Value(0));
    EXPECT_EQ(ShopBodies(), (std::vector<int>{563, 586, 586, 563, 566, 559}));
    EXPECT_EQ(sends->Of(586)[1].args, (std::vector<Value>{0, 0, 0}));
    EXPECT_EQ(sends->Of(566)[0].args, (std::vector<Value>{0, 0}));
    EXPECT_EQ(sends->Of(563)[0].args, (std::vector<Value>{0, 1}));
    // Player 1, on a pad with nothing attached, took no part.
    EXPECT_EQ(global[g::points][1], Value(120));
    EXPECT_EQ(Value(Hud(1)[v::selling]), Value(1));
}

// Each refusal only sounds 147 on the buyer's machine: nothing goes out and nothing changes. The
// bounds beside them go through.
TEST_F(ShopTrade, RefusalsSoundAndSendNothing) {
    Host();
    const Value lockedBefore = global[g::part_locked][1][2];
    struct Case {
        const char* what;
        std::function<void()> set;
        int place;
        bool bought;
        double pointsAfter;
    };
    const Case cases[] = {
        {"the place after the last item", [] {}, 3, false, 120},
        {"one point short of twice the value", [] { global[g::points][0] = 49; }, 0, false, 49},
        {"exactly twice the value", [] { global[g::points][0] = 50; }, 0, true, 0},
        {"sold out", [] { Stock(0, 0, 1, 2, 0); }, 0, false, 120},
        {"three parts held", [] { for (int k = 0; k < 3; ++k) Give(0, 0, 2); }, 0, true, 70},
        {"four parts held", [] { for (int k = 0; k < 4; ++k) Give(0, 0, 2); }, 0, false, 120},
        {"locked outside the campaign", [] { global[g::part_locked][1][2] = 1; }, 0, false, 120},
        {"locked in the campaign",
         [] {
             global[g::part_locked][1][2] = 1;
             global[g::gamemode] = "sp_campaign";
             // The campaign's level, which its HUD labels, as the map leaves it.
             global[g::current_splevel] = 0;
             // The keyboard drives the campaign: a master pad missing there would pause it.
             global[g::masterpad] = 69;
         },
         0, true, 70},
    };
    const Value masterpad = global[g::masterpad];
    for (const Case& c : cases) {
        for (GlobalId list : {g::partslist, g::cat_info, g::part_info}) s::qs_list_clear(global[list][0]);
        global[g::masterpad] = masterpad;
        global[g::points][0] = 120;
        global[g::part_locked][1][2] = 0;
        global[g::gamemode] = "farfaraway";
        Shelves();
        c.set();
        Browse(0, c.place);
        const int heldBefore = (int)Held(0).size();
        const Value unitsBefore = Units(0, 0);
        Sent().clear();
        sends->calls.clear();
        CallRecorder sound({"audio_play_sound"});
        Tap(kConfirm);
        EXPECT_EQ(global[g::points][0], Value(c.pointsAfter)) << c.what;
        if (c.bought) {
            EXPECT_EQ(Sent(), (std::vector<int>{586})) << c.what;
            EXPECT_EQ(Played(sound), (std::vector<double>{154})) << c.what;
            EXPECT_EQ((int)Held(0).size(), heldBefore + 1) << c.what;
            EXPECT_EQ(Units(0, 0), unitsBefore - 1) << c.what;
        } else {
            EXPECT_EQ(Sent(), (std::vector<int>{})) << c.what;
            EXPECT_TRUE(ShopBodies().empty()) << c.what;
            EXPECT_EQ(Played(sound), (std::vector<double>{147})) << c.what;
            for (const RecordedCall& r : sound.Of("audio_play_sound"))
                if (r.Arg(0) == 147) {
                    EXPECT_EQ(r.args, (std::vector<Value>{147, 1, false})) << c.what;
                }
            EXPECT_EQ((int)Held(0).size(), heldBefore) << c.what;
            EXPECT_EQ(Units(0, 0), unitsBefore) << c.what;
        }
    }
    global[g::part_locked][1][2] = lockedBefore;
    global[g::gamemode] = "farfaraway";

    // A machine that does not control the player neither tests nor sends.
    global[g::playeruid][0] = Value(global[g::g_rpc_net_local_uid]) + 5;
    Browse(0, 0);
    Sent().clear();
    CallRecorder sound({"audio_play_sound"});
    Tap(kConfirm);
    Hud(0)[v::selling] = 1;
    Hud(0)[v::buying] = 0;
    Tap(kConfirm);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Played(sound).empty());
}

// The sale: the slot goes from all three lists and the later ones move up; the value comes back
// once. An empty slot is sent all the same and changes nothing but the cursor's part.
TEST_F(ShopTrade, SellingRemovesTheSlotAndAnEmptySlotChangesNothing) {
    Give(0, 1, 2);
    Give(0, 1, 3);
    Give(0, 2, 5);
    Hud(0)[v::selected] = 1;
    CallRecorder sound({"audio_play_sound"});
    Tap(kConfirm);
    EXPECT_EQ(Held(0), (std::vector<std::pair<int, int>>{{1, 2}, {2, 5}}));
    EXPECT_EQ(global[g::points][0], Value(150)) << "ramp 6x2 is worth 30";
    EXPECT_EQ(Played(sound), (std::vector<double>{156}));

    Hud(0)[v::selected] = 3;
    Hud(0)[v::cat] = 1;
    Hud(0)[v::part] = 2;
    Hud(0)[v::curpart] = 5;
    sound.Clear();
    sends->calls.clear();
    Tap(kConfirm);
    EXPECT_EQ(ShopBodies(), (std::vector<int>{566}));
    EXPECT_EQ(Held(0).size(), 2u);
    EXPECT_EQ(global[g::points][0], Value(150));
    EXPECT_TRUE(Played(sound).empty());
    EXPECT_EQ(Value(Hud(0)[v::selected]), Value(3));
    EXPECT_EQ(Value(Hud(0)[v::curpart]), Value(99));
    EXPECT_EQ(Value(Hud(0)[v::cat]), Value(99));
    EXPECT_EQ(Value(Hud(0)[v::part]), Value(99));
}

// The purchase body trusts the buyer's points and stock: a peer whose copies differ goes below
// zero. Of the buyer's tests it repeats only the full inventory, which leaves shelf and place set.
TEST_F(ShopTrade, ThePurchaseBodyTrustsTheBuyerButForAFullInventory) {
    global[g::points][0] = 10;
    Stock(2, 0, 1, 3, 0);
    s::__lf_scr_gui_shop_sell_buy_do_acquire(0, 0, 2);
    EXPECT_EQ(global[g::points][0], Value(-50));
    EXPECT_EQ(Units(2, 0), Value(-1));
    EXPECT_EQ(Held(0), (std::vector<std::pair<int, int>>{{1, 3}}));
    EXPECT_EQ(Value(Hud(0)[v::shelf]), Value(2));

    for (int k = 0; k < 3; ++k) Give(0, 0, 2);
    CallRecorder sound({"audio_play_sound"});
    s::__lf_scr_gui_shop_sell_buy_do_acquire(0, 1, 0);
    EXPECT_EQ(Value(Hud(0)[v::shelf]), Value(0));
    EXPECT_EQ(Value(Hud(0)[v::selected]), Value(1));
    EXPECT_EQ(Held(0).size(), 4u);
    EXPECT_EQ(global[g::points][0], Value(-50));
    EXPECT_EQ(Units(0, 1), Value(1));
    EXPECT_TRUE(Played(sound).empty());
}

// Calls that do not fit this peer are ignored with one warning each and change nothing: a
// cursor outside the row, a shelf the preset lacks, a place the shelf lacks, numbers that are
// not numbers. A call from a peer that does not own the player changes nothing and says nothing.
TEST_F(ShopTrade, MisfitCallsAreIgnoredWithAWarning) {
    Give(0, 1, 2);
    auto h = Hud(0);
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"564 place 4", [] { s::__lf_scr_gui_shop_select_2(0, 0, 4); }},
        {"564 place -1", [] { s::__lf_scr_gui_shop_select_2(0, 0, -1); }},
        {"564 place 1.5", [] { s::__lf_scr_gui_shop_select_2(0, 0, 1.5); }},
        {"564 a text", [] { s::__lf_scr_gui_shop_select_2(0, "x", 1); }},
        {"565 shelf 3 of 3", [] { s::__lf_scr_gui_shop_select_3(0, 3); }},
        {"565 shelf -1", [] { s::__lf_scr_gui_shop_select_3(0, -1); }},
        {"563 a text", [] { s::__lf_scr_gui_shop_select_1(0, "1"); }},
        {"566 slot 4", [] { s::__lf_scr_gui_shop_sell_buy_(0, 4); }},
        {"566 no slot", [] { s::__lf_scr_gui_shop_sell_buy_(0); }},
        {"586 shelf 3", [] { s::__lf_scr_gui_shop_sell_buy_do_acquire(0, 0, 3); }},
        {"586 place 3 of a three-item shelf", [] { s::__lf_scr_gui_shop_sell_buy_do_acquire(0, 3, 0); }},
        {"586 place 1 of a one-item shelf", [] { s::__lf_scr_gui_shop_sell_buy_do_acquire(0, 1, 1); }},
        {"586 place 7", [] { s::__lf_scr_gui_shop_sell_buy_do_acquire(0, 7, 0); }},
        {"559 a text", [] { s::__lf_scr_gui_shop_select_("0"); }},
    };
    h[v::selected] = 2;
    h[v::shelf] = 1;
    for (const Case& c : cases) {
        std::string said = harness::CaptureConsole(c.call);
        EXPECT_EQ(harness::CountOf(said, "[RPC:Warn] "), 1) << c.what << ": " << said;
        EXPECT_EQ(Value(h[v::selected]), Value(2)) << c.what;
        EXPECT_EQ(Value(h[v::shelf]), Value(1)) << c.what;
        EXPECT_EQ(Value(h[v::selling]), Value(1)) << c.what;
        EXPECT_EQ(Value(h[v::shop]), Value(1)) << c.what;
        EXPECT_EQ(global[g::points][0], Value(120)) << c.what;
        EXPECT_EQ(Held(0).size(), 1u) << c.what;
    }
    EXPECT_EQ(Units(0, 0), Value(3));

    // Not the owner's call: silently nothing.
    Value owner = global[g::playeruid][0];
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_sender] = owner + 7;
    std::string said = harness::CaptureConsole([] {
        s::__lf_scr_gui_shop_select_2(0, 0, 3);
        s::__lf_scr_gui_shop_select_3(0, 2);
        s::__lf_scr_gui_shop_select_1(0, 1);
        s::__lf_scr_gui_shop_sell_buy_(0, 0);
        s::__lf_scr_gui_shop_sell_buy_do_acquire(0, 0, 0);
        s::__lf_scr_gui_shop_select_(0);
    });
    EXPECT_EQ(harness::CountOf(said, "[RPC:Warn] "), 0) << said;
    EXPECT_EQ(Value(h[v::selected]), Value(2));
    EXPECT_EQ(Value(h[v::shelf]), Value(1));
    EXPECT_EQ(Value(h[v::buying]), Value(0));
    EXPECT_EQ(Value(h[v::shop]), Value(1));
    EXPECT_EQ(Held(0).size(), 1u);
    EXPECT_EQ(global[g::points][0], Value(120));
    global[g::g_rpc_sender] = owner;
    s::__lf_scr_gui_shop_select_2(0, 0, 3);
    EXPECT_EQ(Value(h[v::selected]), Value(3)) << "the owner's call";
    global[g::g_rpc_net_is_active] = 0;
}

// The navigation bodies as the other peers run them: the mode from the sent flag, the cursor and
// the shelf as sent; leaving clears the panel even for a player without an instance.
TEST_F(ShopTrade, NavigationBodiesSetWhatWasSent) {
    auto h = Hud(0);
    s::__lf_scr_gui_shop_select_1(0, 1);
    EXPECT_EQ(Value(h[v::buying]), Value(1));
    EXPECT_EQ(Value(h[v::selling]), Value(0));
    s::__lf_scr_gui_shop_select_1(0, 0);
    EXPECT_EQ(Value(h[v::buying]), Value(0));
    EXPECT_EQ(Value(h[v::selling]), Value(1));
    s::__lf_scr_gui_shop_select_2(0, 0, 3);
    EXPECT_EQ(Value(h[v::selected]), Value(3));
    s::__lf_scr_gui_shop_select_3(0, 2);
    EXPECT_EQ(Value(h[v::shelf]), Value(2));

    global[g::player][0] = -4;
    h[v::shopselecting] = 1;
    s::__lf_scr_gui_shop_select_(0);
    EXPECT_EQ(Value(h[v::shop]), Value(0));
    EXPECT_EQ(Value(h[v::shopselecting]), Value(0));
}

}  // namespace
}  // namespace shop_test
