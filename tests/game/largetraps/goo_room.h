// What the goo tests share: the large traps' room (the cars' room in a running race) with goo
// cannons put down through the part-creation body for their builder, bare blobs made where a test
// wants them, and the blobs and joints alive now.
#pragma once
#include <box2d/box2d.h>

#include <vector>

#include "game/build/shop_hud.h"
#include "large_traps_room.h"

namespace largetraps_test {

constexpr int kShotSound = 272, kTurnSound = 167, kStickSound = 275, kSplat = 276, kSplatBig = 277;
constexpr int kFrames = 30;   // the room's steps per second

class GooRoom : public LargeTraps {
protected:
    // A mount put down for `builder` as the part-creation body puts it down: catalogue part 3, 9,
    // turned by the placer's `rot` (its body by minus that), made with its barrel.
    static Value Mount(double x, double y, double rot, int builder = kBuilder) {
        Value hud = build_test::ShopHud(builder, global[g::playerpad][builder]);
        Value was = global[g::gui][builder].Peek();
        global[g::gui][builder] = hud;
        s::qs_list_add(global[g::partslist][builder], global[g::trackpart][3][9]);
        s::qs_list_add(global[g::cat_info][builder], 3);
        s::qs_list_add(global[g::part_info][builder], 9);
        auto h = at(hud);
        h[v::cat] = 3;
        h[v::part] = 9;
        h[v::partcount] = s::qs_list_size(global[g::partslist][builder]);
        Value last = s::qs_list_size(global[g::partslist][builder]) - 1;
        s::__lf_scr_place_trackpart_(3, 9, builder, last, x, y, rot, -4, -10000, -10000, -1);
        Value made = h[v::placepart];
        b::instance_destroy(hud);
        global[g::gui][builder] = was;
        return made;
    }
    static Value Cannon(const Value& mount) { return at(mount)[v::canon]; }

    // A mount whose hand-over has run: its barrel aimed by the mount's turn, ready to reload.
    Value ReadyMount(double x, double y, double rot, int builder = kBuilder) {
        Value mount = Mount(x, y, rot, builder);
        game.Step(kFrames / 2);
        EXPECT_EQ(Real(Cannon(mount), v::go), 1);
        return mount;
    }

    // A blob of `kind` made bare at (x, y), standing still, its timers stopped.
    static Value Blob(ObjectId kind, double x, double y) {
        Value blob = b::instance_create_layer(x, y, "instances", kind);
        at(blob)[v::alarm][0] = -1;
        return blob;
    }
    static std::vector<Value> Blobs() {
        std::vector<Value> out = All(o::obj_goo);
        for (const Value& l : All(o::obj_goo_l)) out.push_back(l);
        return out;
    }
    static void ClearBlobs() {
        for (const Value& blob : Blobs()) b::instance_destroy(blob, false);
    }

    // The weld joints on the instance's body.
    static std::vector<b2WeldJoint*> Welds(const Value& id) {
        std::vector<b2WeldJoint*> out;
        if (b2Body* body = Body(id))
            for (b2JointEdge* e = body->GetJointList(); e; e = e->next)
                if (e->joint->GetType() == e_weldJoint) out.push_back(static_cast<b2WeldJoint*>(e->joint));
        return out;
    }
};

}  // namespace largetraps_test
