"""The campaign's later courses, levels 21 to 43, laid out like those of courses.py and registered
in its COURSES list. Heights are tops of floors; most lanes run at T."""
from campaign_rooms import Course
from courses import T, U, course, hill, ice_wall, roofed_gap















@course
def level21():
    # The W: a chasm too wide to jump, drawn as a W by a slope down from its lip, a post standing
    # in its middle and a sheer far wall, with a rotating platform turning backwards down in its
    # second valley. A jump at the lip falls short; the drop's magnetic ceiling, hung
    # over the chasm where the jump tops out, catches the car, carries it on and lets it go far
    # enough to land beyond. The star waits a little behind the start.
    lip, far = 2880, 2880 + 1680
    c = Course(21, "rmsp_18w", 62, 6720, 2160, codes=2)
    c.start(2040, T)
    c.checkpoint(1, far + 552, T)
    c.finish(6216, T)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.star(1600, T - 60)
    c.floor(192, lip, T)
    c.ramp("6x6", lip, T + 288, rising=False)                    # the W's first stroke
    mid = (lip + far) // 2
    c.part("obj_platform_6x1", mid - 24, T + 48, code=0, turn=1)   # its middle stroke
    c.add("obj_rotator", mid + 384, T + 288, code=1)
    c.block(far, far + 288, T + U, T + 7 * U)                    # the far wall, sheer
    c.floor(far, 6480, T)
    c.block(6480, 6720, T - 6 * U, T + 2 * U)
    return c


@course
def level22():
    # Broccoli: two hills of broccoli trees with a cave through each, plugged by a broccoli of
    # destructible terrain whose crown reaches up under the cave's roof: no car drives over it.
    # The drop's saw cuts a way through both. The star waits behind the start, among trees.
    c = Course(22, "rm_sp_22broccoli", 63, 5760, 2160)
    c.start(984, T)
    c.checkpoint(1, 3144, T)
    c.finish(5016, T)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.floor(192, 5520, T)
    c.add("obj_tree", 240, T)
    c.star(480, T - 60)
    for bx in (1920, 3840):
        for k in range(4):                             # the hill over the cave
            c.row(bx - 96, bx + 576, T - 408 - k * U)
        c.add("obj_destruct_tree", bx, T - 360)
        c.add("obj_tree", bx + 96, T - 552)
        c.add("obj_tree", bx + 384, T - 552)
    c.block(5520, 5760, T - 6 * U, T + 2 * U)
    return c


@course
def level23():
    # Trees: a gap too wide for the best jump under a low roof that runs long before it, over a
    # shaft out of the room. The drop's tree, turned to lie along the gap's near lip, is a log to
    # jump from its far end, and the jump reaches the other side. Trees stand behind the start and on
    # the roof. The star waits behind the start.
    gx, gw = 2880, 816
    c = Course(23, "rm_sp_23_trees1", 65, 4704, 2160, codes=1)
    c.start(888, T)
    c.checkpoint(1, 2232, T)
    c.finish(4200, T)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.star(560, T - 60)
    c.floor(192, gx, T)
    c.floor(gx + gw, 4464, T)
    c.row(gx - 960, gx + gw + 192, T - 3 * U, code=0)         # the roof, grey stone
    for x in (240, gx - 480, gx + 480):                      # trees behind the start and on the roof
        c.add("obj_tree", x, T if x < gx - 960 else T - 3 * U)
    c.block(4464, 4704, T - 6 * U, T + 2 * U)
    return c


@course
def level24():
    # Trees: a gap under a long low roof, over a shaft out of the room, too wide for the best
    # jump even from the drop's tree laid along its lip; but a tree needs no ground: turned to lie
    # level and put down a little out from the lip, it is a log in the air to drive onto over the
    # crack and jump from, and the jump reaches the other side. Trees stand on the roof, four of
    # its stones grey, and behind the start, where the star waits. The drop's rain cloud is the
    # player's to try.
    gx, gw = 2880, 960
    c = Course(24, "rm_sp_24_trees2", 64, gx + gw + 1680, 2160, codes=4)
    c.start(888, T)
    c.checkpoint(1, gx + gw + 552, T)
    c.finish(gx + gw + 1176, T)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.add("obj_tree", 240, T)
    c.star(420, T - 60)
    c.floor(192, gx, T)
    c.floor(gx + gw, gx + gw + 1440, T)
    for n in range(4):                                   # the roof, four of its stones grey
        c.row(gx - 960 + 96 * n, gx - 864 + 96 * n, T - 3 * U, code=n)
    c.row(gx - 576, gx + gw + 192, T - 3 * U)
    for x in (gx - 720, gx - 96, gx + 576):
        c.add("obj_tree", x, T - 3 * U)
    if -1 >= 0:
        c.add("obj_tree", gx + 0 + 192, T + 48, angle=90, turn=1)
    c.block(gx + gw + 1440, gx + gw + 1680, T - 6 * U, T + 2 * U)
    return c


def downhill_profile(x, y, segments):
    """The flats and ramps of a run of segments from (x, y): ("flat", width), ("ramp", size) down
    to the right, ("drop", height) a cliff. Gives [(kind, x0, x1, top, arg)]."""
    out = []
    for kind, arg in segments:
        if kind == "flat":
            out.append(("flat", x, x + arg, y, None))
            x += arg
        elif kind == "ramp":
            w, h = (int(n) * U for n in arg.split("x"))
            out.append(("ramp", x, x + w, y, arg))
            x, y = x + w, y + h
        else:
            y += arg
    return out


def lay_profile(c, parts, depth=2 * U):
    for kind, x0, x1, top, arg in parts:
        if kind == "flat":
            c.block(x0, x1, top, top + depth)
        else:
            h = int(arg.split("x")[1]) * U
            c.ramp(arg, x0, top + h, rising=False)
            c.block(x0, x1, top + h, top + h + depth)


@course
def level32():
    # Downhill: from the top of the mountain down a long run of slopes, ledges and drops to the
    # valley floor, where the finish lies; the car flies off most of them. Checkpoint 1 stands on
    # a ledge where a car comes down to drive. The star waits behind the start.
    top = 720
    parts = downhill_profile(1440, top, [
        ("ramp", "6x4"), ("flat", 576), ("ramp", "6x4"), ("flat", 384), ("drop", 192),
        ("flat", 960), ("ramp", "6x6"), ("flat", 672), ("ramp", "6x2"), ("ramp", "6x2"),
        ("flat", 480), ("drop", 288), ("flat", 1152), ("ramp", "6x4"), ("flat", 288),
        ("ramp", "6x4"), ("flat", 864), ("drop", 240), ("flat", 768), ("ramp", "6x6"),
        ("flat", 384), ("ramp", "6x2"), ("flat", 960), ("drop", 192), ("flat", 672), ("ramp", "6x4"),
        ("flat", 1440)])
    flats = [p for p in parts if p[0] == "flat"]
    c = Course(32, "rm_sp_32_downhill", 74, parts[-1][2] + 240, 4320)
    c.start(888, top)
    cp = [f for f in flats if f[1] + 264 <= 10920 <= f[2] - 264][0]   # a flat after a landing
    c.checkpoint(1, 10920, cp[3])
    fin = flats[-1]
    c.finish(fin[2] - 600, fin[3])
    c.block(0, 192, top - 6 * U, top + 2 * U)
    c.star(420, top - 60)
    c.block(192, 1440, top, top + 2 * U)
    lay_profile(c, parts)
    c.block(fin[2], fin[2] + 240, fin[3] - 6 * U, fin[3] + 2 * U)
    return c


@course
def level37():
    # Lake and wood, driven alone: from the start down into a shallow lake of water and up out of
    # it, through a tunnel under a wooded hill with checkpoint 1 in it, and off a ledge over a gap,
    # over a shaft out of the room, to the finish four units lower. The water slows a car by
    # chance, by as much as a third; the drop gives the car time enough to fly the gap at any speed
    # it comes out of the wood with, and no jump is needed: the race is the lake's and the wood's.
    # The star waits behind the start.
    lo = T + 4 * U
    c = Course(37, "rm_sp37", 78, 8736, 2160)
    c.start(888, T)
    c.checkpoint(1, 5256, T)
    c.finish(7800, lo)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.star(420, T - 60)
    c.floor(192, 2016, T)
    c.ramp("6x2", 2016, T + 2 * U, rising=False)         # the lake
    c.block(2304, 3168, T + 2 * U, T + 4 * U)
    c.ramp("6x2", 3168, T + 2 * U, rising=True)
    for k in range(4):
        c.add("obj_particle_water", 2400 + 192 * k, T + 2 * U - 48)
    c.floor(3456, 6384, T)
    for k in range(3):                                     # the wooded hill over the tunnel
        c.row(4800, 5856, T - 3 * U - k * U)
    for x in (4944, 5232, 5616):
        c.add("obj_tree", x, T - 5 * U)
    c.block(6240, 6384, T + U, lo + U)                     # the ledge's face
    c.floor(6768, 8496, lo)
    c.block(8496, 8736, T - 6 * U, lo + U)
    return c


@course
def level31():
    # The fan: the lane past checkpoint 1 ends at a wall of ice five units high, too high to jump
    # and too slippery to wall-jump, with a slot in the floor at its foot. The drop's fan set in the
    # slot blows a car up the wall's face; a roof over it keeps the car low, and it comes down on
    # the upper floor at the finish. The second fan and the ramp are the player's to try. The star
    # waits far behind the start.
    wx = 1872
    up = T - 5 * U
    c = Course(31, "rm_sp_31_fan1", 72, 4320, 2160)
    c.start(888, T)
    c.checkpoint(1, wx - 408, T)
    c.finish(wx + 552, up)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.star(480, T - 60)
    c.floor(192, wx - 144, T)
    c.block(wx - 144, wx, T + U, T + 2 * U)          # the slot
    ice_wall(c, wx, up, T + 2 * U)
    c.floor(wx + 288, 4080, up)
    c.row(wx - 288, wx + 1104, up - 3 * U)          # the roof
    c.block(4080, 4320, up - 6 * U, T + 2 * U)
    return c


@course
def level33():
    # The fan over the gap: a gap under a long low roof, over a shaft out of the room, too wide
    # for the best jump. The drop's fan, hung in the gap below the lane and blowing upwards, holds
    # a car up as it crosses. The star waits far behind the start.
    gx, gw = 2496, 816
    c = Course(33, "rm_sp_33_fan2", 73, gx + gw + 1680, 2160)
    c.start(1368, T)
    c.checkpoint(1, 2040, T)
    c.finish(gx + gw + 264, T)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.star(420, T - 60)
    c.floor(192, gx, T)
    c.floor(gx + gw, gx + gw + 1440, T)
    c.row(gx - 960, gx + gw + 192, T - 3 * U)          # the roof
    c.block(gx + gw + 1440, gx + gw + 1680, T - 6 * U, T + 2 * U)
    return c


@course
def level39():
    # A kick for the jump: a wall of ice four units high, a little too high for the best jump and
    # too slippery to wall-jump, with a low roof over the upper floor beyond its edge. The drop's
    # 3 x 1 ramp, put down before the wall, is a kicker to jump from, and the jump clears the
    # wall. The star waits behind the start.
    wx = 2400
    up = T - 4 * U
    c = Course(39, "rm_sp39", 80, 4800, 2160)
    c.start(888, T)
    c.checkpoint(1, wx + 552, up)
    c.finish(wx + 1176, up)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.star(510, T - 60)
    c.floor(192, wx, T)
    ice_wall(c, wx, up, T)
    c.floor(wx + 288, 4560, up)
    c.row(wx, wx + 1488, up - 4 * U)                 # the roof over the upper floor
    c.block(4560, 4800, up - 6 * U, T + 2 * U)
    return c


@course
def level36():
    # The fan in the pit: under a long low roof the lane ends at a pit with walls of ice, too wide
    # to jump and too deep to climb out of. The drop's fan, set in the slot at the far wall's foot,
    # blows a car that drops in up the wall and out onto the far rim. Trees stand behind the start,
    # on the roof and past the finish; the drop's tree is the player's to try. The star waits
    # behind the start.
    px, pw = 2400, 816
    pit = T + 6 * U
    c = Course(36, "rm_sp36", 77, px + pw + 2160, 2160)
    c.start(888, T)
    c.checkpoint(1, px + pw + 552, T)
    c.finish(px + pw + 1176, T)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.add("obj_tree", 288, T)
    c.star(680, T - 60)
    c.floor(192, px, T)
    ice_wall(c, px - 288, T + U, pit + 2 * U)                 # the near wall, under the lane's end
    c.block(px, px + pw - 144, pit, pit + 2 * U)             # the pit's floor
    c.block(px + pw - 144, px + pw, pit + U, pit + 2 * U)    # the slot at the far wall's foot
    ice_wall(c, px + pw, T, pit + 2 * U)                      # the far wall
    c.floor(px + pw + 288, px + pw + 1920, T)
    c.row(px - 960, px + pw + 1488, T - 3 * U)               # the roof
    for x in (px - 720, px + 384, px + pw + 768):
        c.add("obj_tree", x, T - 3 * U)
    c.add("obj_tree", px + pw + 1800, T)
    c.block(px + pw + 1920, px + pw + 2160, T - 6 * U, T + 2 * U)
    return c


@course
def level40():
    # The shop's platforms: a gap under a long low roof, over a shaft out of the room, too wide for
    # the best jump. The level gives no crates; its shop sells the 2 x 1 and 3 x 1 platforms that,
    # laid along the lip, leave a gap a jump clears. The star waits far behind the start.
    gx, gw = 2976, 816
    c = Course(40, "rm_sp40", 81, gx + gw + 1680, 2160)
    c.start(1464, T)
    c.checkpoint(1, 2376, T)
    c.finish(gx + gw + 264, T)
    c.add("obj_shop_spawner", gx, 240)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.star(450, T - 60)
    c.floor(192, gx, T)
    c.floor(gx + gw, gx + gw + 1440, T)
    c.row(gx - 960, gx + gw + 192, T - 3 * U)          # the roof over the gap
    c.block(gx + gw + 1440, gx + gw + 1680, T - 6 * U, T + 2 * U)
    return c


@course
def level41():
    # The shop's ramp: a wall of ice four units high, too high for the best jump and too slippery
    # to wall-jump, under a low roof over the upper floor. The level gives no crates; from its
    # shop, the 6 x 2 ramp put down a little before the wall is a run-up to jump from, and the
    # jump clears the wall; the fan, the curved ramp and the rest are the player's to try. The star
    # waits far behind the start.
    wx = 2976
    up = T - 4 * U
    c = Course(41, "rm_sp41", 82, 5376, 2160)
    c.start(1464, T)
    c.checkpoint(1, 2232, T)
    c.finish(wx + 552, up)
    c.add("obj_shop_spawner", wx, 240)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.star(780, T - 60)
    c.floor(192, wx, T)
    ice_wall(c, wx, up, T)
    c.floor(wx + 288, 5136, up)
    c.row(wx, wx + 1488, up - 4 * U)                 # the roof over the upper floor
    c.block(5136, 5376, up - 6 * U, T + 2 * U)
    return c


@course
def level42():
    # The big shop: three obstacles, each needing a part from the shop, which sells more than they
    # ask. Under one long low roof a gap too wide for the best jump, where a 6 x 1 platform along
    # the lip leaves a jump; checkpoint 1; a pit with walls of ice too wide to jump and too deep to
    # leave, where a fan at the far wall's foot blows the car out; then a wall of ice four units
    # high under a low roof, cleared by a jump from a 6 x 2 ramp put down before it. The star
    # waits a little behind the start.
    gx, gw = 2976, 816                 # the gap
    px, pw = 4608, 816                 # the pit
    pit = T + 6 * U
    wx = 6432                          # the wall
    up = T - 4 * U
    c = Course(42, "rm_sp42", 83, wx + 2400, 2160)
    c.start(1896, T)
    c.checkpoint(1, 4056, T)
    c.finish(wx + 552, up)
    c.add("obj_shop_spawner", px, 240)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.star(1680, T - 60)
    c.floor(192, gx, T)
    c.floor(gx + gw, px, T)
    ice_wall(c, px - 288, T + U, pit + 2 * U)                 # the pit's near wall
    c.block(px, px + pw - 144, pit, pit + 2 * U)
    c.block(px + pw - 144, px + pw, pit + U, pit + 2 * U)    # the slot at its far wall's foot
    ice_wall(c, px + pw, T, pit + 2 * U)                      # its far wall
    c.row(gx - 960, px + pw + 672, T - 3 * U)                # the roof over the gap and the pit
    c.floor(px + pw + 288, wx, T)
    ice_wall(c, wx, up, T)
    c.floor(wx + 288, wx + 2160, up)
    c.row(wx, wx + 1488, up - 4 * U)                         # the roof over the upper floor
    c.block(wx + 2160, wx + 2400, up - 6 * U, T + 2 * U)
    return c


@course
def level38():
    # UFOs: a wall of ice twelve units high shuts the lane from the start. The drop's two UFOs, one
    # hung low over the lane at the wall and the other beyond it, carry a car that drives under the
    # first over to the second, which lets it down by the finish. The star lies beyond the wall,
    # back towards it from where the car comes down.
    wx = 2208
    c = Course(38, "rm_sp38", 79, 5280, 2160)
    c.start(888, T)
    c.checkpoint(1, 1656, T)
    c.finish(4008, T)
    c.block(0, 192, T - 12 * U, T + 2 * U)
    c.star(3072, T - 60)
    c.floor(192, 5040, T)
    for y in range(T - 12 * U, T, U):                # the wall
        c.add("obj_platform_ice", wx + 144, y + 24)
    c.block(5040, 5280, T - 12 * U, T + 2 * U)
    return c


@course
def level25():
    # Balls: a gap twelve units wide under a low roof, over a shaft out of the room, that no jump
    # clears. Past the finish stands a goal with two footballs in it, and its crossbar is two 6 x 1
    # platforms: the drop's two hands take them down and lay them across the gap side by side. The
    # star waits behind the start.
    gx, gw = 2208, 576
    goal = 4944                                        # the goal's left post
    c = Course(25, "rmsp_20balls", 66, goal + 1200, 2160)
    c.start(888, T)
    c.checkpoint(1, gx + gw + 552, T)
    c.finish(gx + gw + 1320, T)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.star(600, T - 60)
    c.floor(192, gx, T)
    c.floor(gx + gw, goal + 960, T)
    c.row(gx - 4 * U, gx + gw + 4 * U, T - 3 * U)      # the roof over the gap
    c.block(goal, goal + U, T - 4 * U, T)              # the goal's posts
    c.block(goal + 576 - U, goal + 576, T - 4 * U, T)
    c.row(goal, goal + 576, T - 5 * U)                 # its crossbar
    for x in (goal + 192, goal + 384):
        c.add("obj_football", x, T - 48)
    c.block(goal + 960, goal + 1200, T - 6 * U, T + 2 * U)
    return c


@course
def level26():
    # Mist and fire: a long lane to a trench six units wide and six deep under a low roof, with
    # fires burning on its floor; a car that drops in burns, and none jumps across under the roof.
    # The drop's 6 x 6 block fills the trench flush with the lane. Past checkpoint 1 a wall of ice
    # four units high, too high for the best jump and too slippery to wall-jump, with a low roof
    # over the upper floor beyond; the drop's 6 x 2 ramp, put down a little before it, is a run-up
    # to jump from, and the jump clears the wall. The sky is misty grey. The star waits far behind
    # the start.
    tx = 3600                          # the trench
    wx = 6720                          # the wall
    up = T - 4 * U
    c = Course(26, "rmsp_22_mistfire", 67, wx + 2160, 2160, sky=(196, 201, 206))
    c.start(1368, T)
    c.checkpoint(1, tx + 1080, T)
    c.finish(wx + 552, up)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.star(420, T - 60)
    c.floor(192, tx, T)
    c.block(tx - U, tx, T + U, T + 6 * U)              # the trench's walls and floor
    c.block(tx + 288, tx + 336, T + U, T + 6 * U)
    c.block(tx - U, tx + 336, T + 6 * U, T + 8 * U)
    for x in (tx + 72, tx + 144, tx + 216):
        c.add("obj_stay_fire", x, T + 6 * U - 24)
    c.row(tx - 4 * U, tx + 288 + 4 * U, T - 3 * U)      # the roof over it
    c.floor(tx + 288, wx, T)
    ice_wall(c, wx, up, T)
    c.floor(wx + 288, wx + 1920, up)
    c.row(wx, wx + 1488, up - 4 * U)                   # the roof over the upper floor
    c.block(wx + 1920, wx + 2160, up - 6 * U, T + 2 * U)
    return c


@course
def level27():
    # The great work, what the earlier levels taught put together: a bank of ice eight units high,
    # climbed on the drop's force field put at its foot and turned to push upwards, under a rock
    # that stops the throw; checkpoint 1 on the bank, then a gap six units wide under a low roof,
    # over a shaft out of the room, that the drop's magnetic ceiling bridges. Past the finish two
    # rotating platforms turn the other way round (the room's instance codes 0 and 1); the drop's
    # rotating platform and 6 x 2 ramp are the player's to try. The star waits behind the start.
    bx = 1728                          # the bank's foot
    up = T - 8 * U
    gx = 3264                          # the gap
    c = Course(27, "rmsp_23_magnusopus", 68, gx + 2208, 2160, codes=2)
    c.start(888, T)
    c.checkpoint(1, 2472, up)
    c.finish(gx + 936, up)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.star(640, T - 60)
    c.floor(192, bx, T)
    ice_wall(c, bx, up, T + U)
    c.block(bx + 288, gx, up, up + 2 * U)
    c.row(bx - 192, bx + 1056, up - 5 * U)             # a rock over the lift
    roofed_gap(c, gx, 288, top=up)
    c.block(gx + 288, gx + 1968, up, up + 2 * U)
    for n, x in enumerate((gx + 1344, gx + 1680)):
        c.add("obj_rotator", x, up - 6 * U, code=n)
    c.block(gx + 1968, gx + 2208, up - 8 * U, T + 2 * U)
    return c


@course
def level28():
    # The high build, what the earlier levels taught put together and longer: a wall of ice four
    # units high, a little too high for the best jump and too slippery to wall-jump, cleared by a
    # jump from the drop's 3 x 1 ramp put down before it as a kicker; on the upper floor, past a low
    # roof and checkpoint 1, a gap six units wide under a low roof, over a shaft out of the room,
    # which the drop's magnetic ceiling bridges; then two hills to the finish. A rotating platform
    # hung high over the first hill turns the other way round (the room's instance code 0); the
    # drop's aeroplane and rotating platform are the player's to try. The star waits behind the
    # start.
    wx = 2400                          # the wall
    up = T - 4 * U
    gx = wx + 1680                     # the gap
    c = Course(28, "rmsp_24_hogrebuild", 69, gx + 3936, 2160, codes=1)
    c.start(888, T)
    c.checkpoint(1, wx + 552, up)
    c.finish(gx + 3384, up)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.star(510, T - 60)
    c.floor(192, wx, T)
    ice_wall(c, wx, up, T)
    c.floor(wx + 288, gx, up)
    c.row(wx, wx + 1488, up - 4 * U)                   # the roof over the upper floor
    roofed_gap(c, gx, 288, top=up)
    c.floor(gx + 288, gx + 3696, up)
    hill(c, gx + 768, top=up)
    hill(c, gx + 2064, top=up)
    c.add("obj_rotator", gx + 1200, up - 8 * U, code=0)
    c.block(gx + 3696, gx + 3936, up - 6 * U, T + 2 * U)
    return c


@course
def level29():
    # Two lessons in one: a gap under a low rock, over a shaft out of the room, that the drop's
    # bouncy castle bridges with a spring, then a wall of ice four units high under a low roof over
    # the upper floor, too high for the best jump, cleared by a jump from the drop's 6 x 2 ramp put
    # down before it. The aeroplane is the player's to try. The star waits behind the start.
    gx = 2400
    wx = 4032
    up = T - 4 * U
    c = Course(29, "rm_sp29", 70, wx + 2400, 2160)
    c.start(1560, T)
    c.checkpoint(1, 3432, T)
    c.finish(wx + 888, up)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.star(1040, T - 60)
    c.floor(192, gx, T)
    c.row(gx - 192, gx + 480, T - 3 * U)             # the low rock over the gap
    c.floor(gx + 288, wx, T)
    ice_wall(c, wx, up, T)
    c.floor(wx + 288, wx + 2160, up)
    c.row(wx, wx + 1488, up - 4 * U)                 # the roof over the upper floor
    c.block(wx + 2160, wx + 2400, up - 6 * U, T + 2 * U)
    return c


@course
def level30():
    # The pool: a pool sunk in the lane under a long low roof, its far wall of ice, too wide for
    # the best jump and too deep to climb out of on the far side. The drop's glass block, put down
    # in the air over it at the lane's height, is a stepping stone: a jump from the near rim onto it
    # and a second one from it reach the far rim. The rain cloud is the player's to try. The star
    # waits behind the start.
    px, pw = 3264, 768
    pool = T + 5 * U
    c = Course(30, "rm_sp_30_pool", 71, px + pw + 3744, 2160)
    c.start(1464, T)
    c.checkpoint(1, 2520, T)
    c.finish(px + pw + 2424, T)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.star(912, T - 60)
    c.floor(192, px, T)
    ice_wall(c, px - 288, T + U, pool + 2 * U)               # the near wall, under the lane's end
    c.block(px, px + pw, pool, pool + 2 * U)                 # the pool's floor
    ice_wall(c, px + pw, T, pool + 2 * U)                    # the far wall
    # A way out for a car that falls in: a ramp up the near wall to a step under the lane's end,
    # which a jump takes, back on the start's side. The pool is dry: a car on water floats, and a
    # floating car has no grip to drive out with.
    c.ramp("6x4", px, pool, rising=False)
    c.row(px - 960, px + pw + 192, T - 3 * U)                # the roof
    c.floor(px + pw + 288, px + pw + 3504, T)
    c.block(px + pw + 3504, px + pw + 3744, T - 6 * U, T + 2 * U)
    return c


@course
def level43():
    # The last level, the campaign's lessons one after another: a gap too wide for the best jump
    # under a long low roof, over a shaft out of the room, crossed by a jump on the wind of the
    # drop's fan hung in it below the lane and blowing upwards; a gap under a low rock bridged by
    # the drop's bouncy castle; a bank of ice eight units high climbed on the drop's force field
    # turned upwards, under a rock that stops the throw; and from the bank's top a long run down
    # slopes and a drop to the finish on the lane below. The sledge hammer is the player's to try.
    # The star waits behind the start.
    fx, fw = 2208, 816                 # the fan's gap
    gx = 4800                          # the castle's gap
    wx = 7680                          # the bank
    up = T - 8 * U
    bx = wx + 2880                     # where the run down from the bank begins
    parts = downhill_profile(bx, up, [
        ("ramp", "6x4"), ("flat", 1440), ("drop", 2 * U), ("flat", 1152), ("ramp", "6x2"), ("flat", 5712)])
    fin = parts[-1]
    end = fin[2]
    c = Course(43, "rm_sp43", 84, end + 240, 2160)
    c.start(888, T)
    c.checkpoint(1, gx - 600, T)                              # where cars drive again after the jump
    c.checkpoint(2, gx + 1032, T)
    c.checkpoint(3, wx + 744, up)
    c.finish(end - 1176, T)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.star(480, T - 60)
    c.floor(192, fx, T)
    c.row(fx - 960, fx + fw + 192, T - 3 * U)                # the roof over the fan's gap
    c.floor(fx + fw, gx, T)
    c.row(gx - 192, gx + 480, T - 3 * U)                     # the low rock over the castle's gap
    c.floor(gx + 288, wx, T)
    ice_wall(c, wx, up, T + U)                                # the bank's face
    c.block(wx + 288, bx, up, up + 2 * U)
    c.row(wx - 192, wx + 1248, up - 5 * U)                   # the rock over the lift
    lay_profile(c, parts)
    c.block(end, end + 240, T - 6 * U, T + 2 * U)
    return c


def level34():
    # The log and the fan: a gap under a long low roof, over a shaft out of the room, too wide for
    # a jump from the drop's tree laid along its lip and too wide for a jump on the wind of its fan
    # alone. Together they cross it: the tree turned to lie along the near lip is a log to jump
    # from its far end, and the fan hung in the gap beyond, blowing upwards, holds the car up on
    # the rest of the way. Trees stand behind the start and on the roof; the drop's hammer is the
    # player's to try. The star waits behind the start.
    gx, gw = 2880, 1152
    c = Course(34, "rm_sp34", 75, gx + gw + 1680, 2160)
    c.start(888, T)
    c.checkpoint(1, 2232, T)
    c.finish(gx + gw + 264, T)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.add("obj_tree", 264, T)
    c.star(624, T - 60)
    c.floor(192, gx, T)
    c.floor(gx + gw, gx + gw + 1440, T)
    c.row(gx - 960, gx + gw + 192, T - 3 * U)          # the roof
    for x in (gx - 720, gx + 336, gx + gw - 96):
        c.add("obj_tree", x, T - 3 * U)
    c.block(gx + gw + 1440, gx + gw + 1680, T - 6 * U, T + 2 * U)
    return c


def level35():
    # Over hill and lake to the springing bridge: from the start over a hill, down through a
    # shallow lake of water and up out of it, under a magnetic ceiling that catches the car and
    # holds it back before it lets it go, past checkpoint 1 to a gap under a low roof, over a
    # shaft out of the room, that the drop's bouncy castle bridges; then checkpoint 2 and the
    # finish. Trees stand behind the start, on the roof and past the finish; the
    # drop's hammer is the player's to try. The star waits behind the start.
    gx, gw = 7008, 288
    fin = 9960
    end = fin + 504
    c = Course(35, "rm_sp35", 76, end + 240, 2160)
    c.start(888, T)
    c.checkpoint(1, 6360, T)
    c.checkpoint(2, 8136, T)
    c.finish(fin, T)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.add("obj_tree", 288, T)
    c.star(420, T - 60)
    c.floor(192, 1824, T)
    hill(c, 1824, flat=576)
    c.floor(2976, 3456, T)
    c.ramp("6x2", 3456, T + 2 * U, rising=False)          # the lake
    c.block(3744, 4608, T + 2 * U, T + 4 * U)
    c.ramp("6x2", 4608, T + 2 * U, rising=True)
    for k in range(4):
        c.add("obj_particle_water", 3840 + 192 * k, T + 2 * U - 48)
    c.floor(4896, gx, T)
    c.add("obj_platform_6x1_suck", 5568, T - 120)         # the magnet
    c.row(gx - 480, gx + gw + 480, T - 3 * U)             # the low roof over the gap
    for x in (gx - 288, gx + gw + 288):
        c.add("obj_tree", x, T - 3 * U)
    c.floor(gx + gw, end, T)
    c.add("obj_tree", end - 96, T)
    c.block(end, end + 240, T - 6 * U, T + 2 * U)
    return c
