"""The campaign's courses, level by level: each function lays out one level's room with the helpers
of campaign_rooms.Course. Heights are tops of floors (where the wheels run); the lane of most
courses runs at T, 1776, with the room's floor slab below it."""
from campaign_rooms import Course

T = 1776   # the top of a course's main floor
U = 48     # one unit of the track parts

COURSES = []


def course(fn):
    COURSES.append(fn())
    return fn


@course
def level1():
    # Jump: a lane with two low walls and a pit, each cleared by a jump; the jump board and its hint
    # before the first wall, checkpoint 1 on the long flat after it. The star waits behind the
    # start, for a player who looks around, near enough to it that the way back for it, at the
    # slow speed a car has driven backwards, still pays a player who turns a little late there.
    # The finish stands against the end wall, so that a car whose jump over the pit came late and
    # flew far comes down on it, and the pit far enough past the second wall that the jump over it
    # is taken once the car has settled from the landing.
    c = Course(1, "rm_sp1_tut_jump", 42, 7824, 2160)
    px, pw = 5808, 480                               # the pit
    c.start(888, T)
    c.checkpoint(1, 3480, T)
    c.finish(7464, T)
    c.block(0, 240, T - 6 * U, T + 2 * U)            # the wall behind the start
    c.star(432, T - 60)
    c.board("obj_stars_help", 528, T - 96)
    c.floor(240, px, T)
    c.board("obj_jump_help", 1344, T - 96)
    c.board("obj_draw_jump", 1632, T - 96)
    c.block(2160, 2256, T - U, T)                    # first wall
    c.block(4320, 4416, T - U, T)                    # second wall
    # The pit: one unit deep and wide enough that a car at speed comes down in it, far enough past
    # the second wall that a car thrown over the wall lands before it; its floor lies
    # under the lane's edge on both sides, so that a car in it finds a step to jump out of, as at
    # the walls, and never a slot under the lane nor a depth to stand on its nose in.
    c.floor(px, px + pw, T + U)
    c.floor(px + pw, 7728, T)
    c.block(7728, 7824, T - 6 * U, T + 2 * U)        # the end wall
    return c


@course
def level2():
    # A checkpoint and a turn: the finish lies between the start and checkpoint 1, which stands
    # against the end wall, so the car crosses the finish once too early ("Missed checkpoint!"),
    # takes the checkpoint, turns round at the wall and comes back to the finish. The star and the
    # piggy bank wait behind the start, for a player who turns round there too. The start stands
    # a unit above the lane: a car set off from rest on a flat lane keeps to its wheels' speed, a
    # third below what a car coming down the step runs at. A car turned before the wall brakes to
    # a standstill and starts again from rest, which the wall's rebound spares it: the lane is
    # short enough that a player who turns a little early still has bronze, and one who turns at
    # the wall as the turn-around hint says, each key a little late, has gold.
    c = Course(2, "rm_sp2_tut_cp_switchdir", 43, 4320, 2160)
    up = T - U
    c.start(1320, up)
    c.finish(2904, T)
    c.checkpoint(1, 3816, T)
    c.block(0, 192, up - 6 * U, T + 2 * U)
    c.star(288, up - 60)
    c.collectible("obj_piggy_bank", 528, up - 36)
    c.floor(192, 1584, up)
    c.floor(1584, 4080, T)
    c.board("obj_checkpoint_help1", 1776, T - 96)
    c.board("obj_checkpoint_help", 2904, T - 96)
    c.board("obj_draw_switch_direction", 3624, T - 96)
    c.board("obj_switchdir_help", 3864, T - 96)
    c.block(4080, 4320, T - 6 * U, T + 2 * U)
    return c


@course
def level3():
    # A wall jump: a wall six units high stands across the lane before checkpoint 1, too high for
    # a jump; against it a jump floats the car up the wall and, as it falls, a second one off the
    # wall kicks it over. A roof two units over the wall's top and the upper floor, from a little
    # before the wall to the end wall, takes the kick's height: the car comes down on the upper
    # floor beside the wall, rather than far past checkpoint 1 into the end wall, and a person
    # pressing the jump key in any steady rhythm at the wall, and on over the roof's floor, has
    # bronze; the floor is too low for a car to stand on its end. Checkpoint 1 and the finish
    # follow along the floor. The board and the hint stand at the foot of the wall, by the start.
    # The star waits behind the start, and a key behind it, far enough that the run that takes
    # them has gold by a fraction.
    c = Course(3, "rm_sp3_tut_cp_walljump", 44, 4320, 2160)
    up = T - 6 * U
    c.start(1944, T)
    c.checkpoint(1, 2952, up)
    c.finish(3624, up)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.floor(192, 2304, T)
    c.star(1392, T - 60)
    c.collectible("obj_key", 1248, T - 48)
    c.board("obj_walljump_help", 1944, T - 96)
    c.board("obj_draw_wall_jump", 2160, T - 96)
    c.block(2304, 2688, up, T + 2 * U)               # the wall
    c.floor(2688, 3888, up)
    c.block(2112, 3888, up - 3 * U, up - 2 * U)      # the roof
    c.block(3888, 4320, up - 12 * U, T + 2 * U)
    return c


@course
def level4():
    # A looping and a magnet, and the run down to the finish. The way in, under a low roof that keeps
    # a car jumping off the start from flying over checkpoint 1, passes under a magnetic ceiling that
    # lifts the car and lets it go at its end, and over checkpoint 1 to a shaft, which a car at speed
    # hops over onto the short bridge into the looping; round it the car drops down the shaft into
    # the lower quarter, which turns it out into a tunnel of ramps under ramps turned over, down to
    # the finish under a roof too low for a car to stand on its end. The magnet stands where every
    # car still comes upright, and nothing after the looping is level but the finish: a car that
    # comes out of the looping on its roof slides down the tunnel onto the finish, and a car thrown
    # about in the tunnel cannot fly over it. The top of the looping's left quarter is turned a
    # little past upright, so that a car drops down the shaft with its wheels to the lower quarter's
    # curve; the lower quarter stands flush against the way in, so that no ledge beside it holds a
    # car that falls there. The star waits behind the start.
    c = Course(4, "rm_sp4_loopings_flip_magnet", 45, 4464, 2160)
    t = 1200                 # the bridge into the looping
    lo = t + 384             # the lane out of it
    cx, cy = 2880, t - 288   # the looping's centre; its arcs have a radius of 288
    wayin = t - U
    shaft = cx - 432         # the shaft between the way in and the bridge
    c.start(1176, wayin)
    c.checkpoint(1, shaft - 264, wayin)
    c.block(0, 192, wayin - 6 * U, lo + 2 * U)
    c.star(768, wayin - 60)
    c.board("obj_stars_help", 768, wayin - 96)
    c.block(192, shaft, wayin, lo + 2 * U)
    c.add("obj_platform_6x1_suck", 1872, wayin - 120)
    c.row(1056, shaft, wayin - 4 * U)               # the roof over the way in
    c.floor(cx - 144, cx, t)                        # the bridge
    c.add("obj_bowl_7x7", cx + 168, cy + 168)
    c.add("obj_bowl_7x7", cx + 168, cy - 168, angle=90)
    c.add("obj_bowl_7x7", cx - 168, cy - 168, angle=185)
    c.add("obj_bowl_7x7", shaft + 168, cy + 384 + 168, angle=270)
    c.board("obj_loopings_help", 2496, wayin - 96)
    # The run down: three 6 x 2 ramps under three turned over a unit above them.
    x, top = shaft + 336, lo
    for k in range(3):
        c.ramp("6x2", x, top + 2 * U, rising=False)
        c.add("obj_ramp_6x2", x + 144, top - U - U, angle=180)
        x += 288
        top += 2 * U
    c.finish(x + 264, top)
    roof = top - 2 * U                              # the finish's roof, two units over it
    c.add("obj_platform_6x1", x + 144, roof - 24)
    c.add("obj_platform_3x1", x + 360, roof - 24)
    c.add("obj_platform_2x1", x + 480, roof - 24)
    x += 528
    for y in range(roof - 6 * U, 2112, 6 * U):     # the end wall
        c.add("obj_platform_6x6", x + 144, y + 144)
    return c


@course
def level5():
    # The first build: a wall of ice four units high stands before the upper floor, too high to
    # jump and too slippery to wall-jump. Two of the drop's four ramps, the 3 x 3 and the 3 x 1
    # (192 high together), make a climb up it from the start. The start-build board at the wall's
    # foot tells a player who cannot get on to build; the build tutorial walks through the first
    # ramp. A roof over the top of the climb keeps the car from flying off it past the checkpoint;
    # it stands three units over the upper floor, so that a climb topped with any other ramp of
    # the drop (the 3 x 3 with the 3 x 2 or the 6 x 2 on it, a unit above the floor) leaves a car
    # room under it. The wall is one plate of ice stood on its end, its face under the upper
    # floor's edge. The star waits behind the start.
    c = Course(5, "rm_sp5_tut_build", 46, 3600, 2160, sky=(255, 250, 229))
    up = T - 4 * U
    c.start(984, T)
    c.checkpoint(1, 1848, up)
    c.finish(2376, up)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    # The build tutorial first among the help objects: the build round's crate and shop hints
    # read the first one, and hide while it shows.
    c.add("obj_build_help", 0, 0)
    c.star(380, T - 60)
    c.board("obj_stars_help", 576, T - 96)
    c.floor(192, 1536, T)
    c.board("obj_start_build_help", 1392, T - 96)
    c.add("obj_platform_ice", 1536 + U // 2, up + 144, turn=1, angle=90)   # the ice wall
    c.floor(1584, 3360, up)
    c.row(1392, 2160, up - 4 * U)                 # a roof over the top of the climb
    c.block(3360, 3600, up - 6 * U, T + 2 * U)
    return c


@course
def level6():
    # The wrecking ball: a tunnel with three doors, each a big block on a checkpoint with ice above
    # it to the roof, so that no jump and no wall jump gets over. A ball smashes the first part it
    # strikes: swung under the roof into a door's block, it opens the door, and the drop's three
    # balls open the three. The checkpoints under the doors, of a kind no ball breaks, keep the
    # floor. The start stands a unit above the lane, so that a car set off from rest comes down the
    # step at speed. The star waits behind the start, a key by it.
    c = Course(6, "rm_sp6_tut_destroy", 47, 5280, 2160)
    up = T - U
    roof = T - 10 * U
    c.start(888, up)
    doors = (1896, 2760, 3624)
    for n, x in enumerate(doors, 1):
        c.checkpoint(n, x, T)
    c.finish(4488, T)
    c.add("obj_wrecking_help", 0, 0)
    c.block(0, 192, up - 6 * U, T + 2 * U)
    c.star(672, up - 60)
    c.collectible("obj_key", 432, up - 48)
    c.board("obj_stars_help", 672, up - 96)
    c.floor(192, 1152, up)
    c.floor(1152, 5040, T)
    c.row(1584, 4032, roof - U)                   # the tunnel's roof
    for x in doors:
        c.add("obj_platform_6x6", x, T - 144)
        for k in range(4):
            c.add("obj_platform_ice", x, T - 6 * U - 24 - k * U)
    c.block(5040, 5280, T - 6 * U, T + 2 * U)
    return c


@course
def level7():
    # The saw: a banana of destructible terrain fills a tunnel, its back too close under the roof
    # for a car to cross, and its face a wall. The drop's toolboxes hold saws, which cut the
    # terrain under the helicopter while the place key is held: two strokes through the banana cut
    # a way for the car. Checkpoint 1 lies past the tunnel. The star waits behind the start, the
    # map by it.
    c = Course(7, "rm_sp7_tut_saw", 48, 4800, 2160)
    c.start(888, T)
    c.checkpoint(1, 2904, T)
    c.finish(4008, T)
    c.add("obj_saw_help", 0, 0)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.star(672, T - 60)
    c.collectible("obj_map", 432, T - 36)
    c.board("obj_stars_help", 672, T - 96)
    c.floor(192, 4560, T)
    c.row(1680, 2640, T - 15 * U // 2 - U)        # the tunnel's roof, 312 above the floor
    c.add("obj_destruct_banana", 1920, T - 360)
    c.block(4560, 4800, T - 6 * U, T + 2 * U)
    return c


@course
def level8():
    # The shop: a gap eleven units wide under a low roof, which no jump clears and no car at speed
    # flies across, over a shaft out of the room. The level gives no crates; its shop sells the
    # platforms and ramps to bridge it (its 2 x 1, 3 x 1 and 6 x 1 platforms side by side are the
    # gap's width). Checkpoint 1 beyond the gap and the finish right after it: the level's plain
    # line (the bridge built, then the drive key held) earns gold. The star waits behind the start.
    # A car set off from rest tips onto its front wheel at about the wheels' own speed, some 20
    # pixels a step; one set off while it still rocks from its drop onto the start may stay on both
    # wheels up to the body's cap of 30. The start stands far enough on that the slower car too has
    # gold, with room to spare for a race clock that runs on real time: the key taken at any moment
    # of the prompt earns it.
    c = Course(8, "rm_sp8_tut_shop", 49, 4464, 2160)
    c.start(1176, T)
    c.checkpoint(1, 3432, T)
    c.finish(3960, T)
    c.add("obj_shop_help", 0, 0)
    c.add("obj_shop_spawner", 3120, 240)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.star(480, T - 60)
    c.board("obj_stars_help", 576, T - 96)
    c.floor(192, 2400, T)
    c.floor(2928, 4224, T)
    c.row(2208, 3120, T - 3 * U)                  # the roof over the gap
    c.block(4224, 4464, T - 6 * U, T + 2 * U)
    return c


def hill(c, x0, top=T, flat=288):
    """A hill on the floor at `top`: a 6 x 2 ramp up, a flat top two units high, a ramp down."""
    c.ramp("6x2", x0, top, rising=True)
    c.block(x0 + 288, x0 + 288 + flat, top - 2 * U, top)
    c.ramp("6x2", x0 + 288 + flat, top, rising=False)
    return x0 + 576 + flat


@course
def level9():
    # The edge: a long run over two hills to the edge of a cliff, where a gap six units wide under a
    # low roof, over a shaft out of the room, stops the car; the drop's 6 x 1 platform bridges it.
    # The curved ramp and the bouncy castle are the player's to try. The star waits behind the
    # start, a key by it.
    c = Course(9, "rm_sp9_edge", 50, 8880, 2160)
    c.start(888, T)
    c.checkpoint(1, 4632, T)
    c.finish(8088, T)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.star(624, T - 60)
    c.collectible("obj_key", 432, T - 48)
    c.board("obj_stars_help", 624, T - 96)
    c.floor(192, 5712, T)
    hill(c, 1824)
    hill(c, 3024, flat=576)
    c.floor(6000, 8640, T)
    c.row(5520, 6192, T - 3 * U)                  # the roof over the gap
    c.block(8640, 8880, T - 6 * U, T + 2 * U)
    return c


@course
def level10():
    # The pool lift: from the start on the upper floor down a slope into a dry pool, along its floor
    # past checkpoint 1 and up its far side onto the rim, where a gap six units wide under a low
    # roof, over a shaft out of the room, waits; the drop's 6 x 1 platform bridges it, and the
    # rotating platform is the player's to try. The star waits behind the start.
    c = Course(10, "rmsp_9poollift", 51, 9120, 2160)
    up = T - 4 * U
    c.start(888, up)
    c.checkpoint(1, 3864, T)
    c.finish(8328, up)
    c.block(0, 192, up - 6 * U, T + 2 * U)
    c.star(480, up - 60)
    c.board("obj_stars_help", 576, up - 96)
    c.block(192, 1728, up, T + U)                 # the upper floor at the start
    c.ramp("6x4", 1728, T, rising=False)          # down into the pool
    c.floor(1728, 5376, T)
    c.ramp("6x2", 4800, T, rising=True)           # up its far side
    c.block(5088, 5376, T - 2 * U, T)
    c.ramp("6x2", 5088, T - 2 * U, rising=True)
    c.block(5376, 6720, up, T + U)                # the rim
    c.block(7008, 8880, up, T + U)
    c.row(6624, 7104, up - 3 * U)                 # the roof over the gap
    c.block(8880, 9120, up - 6 * U, T + 2 * U)
    return c


@course
def level11():
    # A door to smash: over a hill and into a tunnel whose door, a big block over checkpoint 1 with
    # ice above it to the roof, only the drop's wrecking ball opens; the cloud is the player's to
    # try. The star waits behind the start.
    c = Course(11, "rm_sp11", 52, 6240, 2160)
    roof = T - 10 * U
    c.start(888, T)
    c.checkpoint(1, 3720, T)
    c.finish(5448, T)
    c.add("obj_wrecking_help", 0, 0)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.star(720, T - 60)
    c.board("obj_stars_help", 720, T - 96)
    c.floor(192, 6000, T)
    hill(c, 1632)
    c.row(3024, 4416, roof - U)                   # the tunnel's roof
    c.add("obj_platform_6x6", 3720, T - 144)
    for k in range(4):
        c.add("obj_platform_ice", 3720, T - 6 * U - 24 - k * U)
    c.block(6000, 6240, T - 6 * U, T + 2 * U)
    return c


def ice_wall(c, x, top, bottom):
    """A wall of ice six units wide from `top` down to `bottom`: no wall jump kicks off it."""
    for y in range(top, bottom, U):
        c.add("obj_platform_ice", x + 144, y + 24)


@course
def level12():
    # Bounce rock: over a hill and under rocks hanging over the lane (three pie slices turned over
    # by the room's instance codes) to a gap six units wide under a low rock, over a shaft out of
    # the room; the drop's bouncy castle, put in the gap, is a springing bridge across. Checkpoint 1
    # beyond it, and a long run with a second hill to the finish. The aeroplane is the player's to
    # try. The star waits behind the start.
    c = Course(12, "rmsp_11bouncerock", 53, 13920, 2160, codes=3)
    c.start(888, T)
    c.checkpoint(1, 5544, T)
    c.finish(13128, T)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.star(720, T - 60)
    c.board("obj_stars_help", 720, T - 96)
    c.floor(192, 4512, T)
    c.floor(4800, 13680, T)
    hill(c, 2112, flat=576)
    hill(c, 8160, flat=864)
    c.row(4320, 4992, T - 3 * U)                  # the low rock over the gap
    for n, x in enumerate((1440, 6720, 7488)):     # rocks over the lane
        c.part("obj_pieslice", x, T - 6 * U, code=n, turn=2)
    c.block(13680, 13920, T - 6 * U, T + 2 * U)
    return c


@course
def level14():
    # Floating islands: from the start on the first island over a gap to a second, low one, whose
    # far end faces a high island: its face is ice, eight units high. The drop's force field, put at
    # its foot and turned to push upwards, lifts the car onto it, a rock overhead keeping it from being
    # thrown past checkpoint 1; the finish lies further on. The aeroplane is the player's to try. The star waits behind the start.
    c = Course(14, "rmsp_12floatislands", 55, 6720, 2160)
    up = T - 8 * U
    c.start(888, T)
    c.checkpoint(1, 3432, up)
    c.finish(5928, up)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.star(552, T - 60)
    c.board("obj_stars_help", 624, T - 96)
    c.floor(192, 2688, T)
    ice_wall(c, 2688, up, T + U)
    c.block(2976, 6480, up, up + 2 * U)
    c.row(2496, 3744, up - 5 * U)                 # a rock over the lift, which stops its throw
    c.block(6480, 6720, up - 6 * U, T + 2 * U)
    return c


@course
def level13():
    # The loop race, raced without building: out along the lower lane to checkpoint 1 at its right
    # end, where a force field against the end wall (turned nearly upright by the room's instance
    # code 0) lifts the car up the wall; a ramp turned over at the top of the lift turns its throw
    # down onto the upper shelf's end, a landing step two units over the shelf (a car driven on to
    # the right there drops back into the lift and comes round again); off the step down a 6 x 2
    # ramp and back along the shelf past checkpoint 2 to the finish. A second field
    # (code 1), pushing leftwards, hangs over the shelf out of reach of a car on its wheels: a jump
    # into it pushes the car on. The star waits far behind the start.
    #
    # A person drives it with the drive key held into the lift, the reverse key some time in the
    # throw or after it and the other drive key held: a car held on a drive key in the air turns
    # past upright towards its nose (the air push acts off its centre of mass), so a long throw
    # ended on its nose or its tail whenever the reverse key came; the turned ramp keeps the throw
    # short, and the car comes down on its wheels. A car set off from rest runs at its wheels' own
    # speed, a third slower than one set off rolling: the lower lane is short enough that it still
    # earns a medal.
    c = Course(13, "rm_sp13looprace", 54, 9408, 2160, codes=2)
    up = T - 10 * U
    step = up - 2 * U                                # the landing step
    star = 3400
    c.start(4536, T)
    c.checkpoint(1, 8040, T)
    c.checkpoint(2, 5880, up)
    c.finish(3912, up)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.floor(192, 8832, T)
    c.star(star, T - 60)
    c.board("obj_stars_help", star - 240, T - 96)
    c.part("obj_forcefield", 8640, T - 192, code=0)   # the lift, against the end wall
    ice_wall(c, 8832, T - 16 * U, T + U)
    c.block(9120, 9408, T - 16 * U, T + 2 * U)
    c.block(1344, 7776, up, up + 2 * U)               # the upper shelf
    c.ramp("6x2", 7488, up, rising=True)              # down from the landing step
    c.block(7776, 8640, step, up + 2 * U)             # the landing step, up to the lift
    c.block(1056, 1344, up - 6 * U, up + 2 * U)       # the wall at the shelf's far end
    c.add("obj_ramp_6x6", 8688, up - 10 * U + 144, angle=180)   # the turned ramp over the lift
    c.part("obj_forcefield", 5376, up - 384, code=1)  # the push, hung over the shelf
    return c


def roofed_gap(c, x0, width, top=T, over=U * 4):
    """A gap in the floor at `top` from x0, `width` wide, over a shaft out of the room, under a
    low roof `over` wider on each side: no jump clears it and no car at speed flies across."""
    c.row(x0 - over, x0 + width + over, top - 3 * U)
    return x0 + width


@course
def level16():
    # Trees: a lane to a gap three units wide under a low roof, on which a wood stands: trees (two
    # of them sturdier, by the room's instance codes 5 and 6) and three tall posts (6 x 1 platforms
    # turned upright by codes 0 to 2). The drop's 3 x 1 platform bridges the gap. Under the floor, two
    # hidden supports (codes 3 and 4). The rotating platform, the force field and the bouncy castle
    # are the player's to try. The star waits behind the start.
    c = Course(16, "rmsp_14trees", 57, 5376, 2160, codes=7)
    c.start(888, T)
    c.checkpoint(1, 2808, T)
    c.finish(4584, T)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.star(336, T - 60)
    c.board("obj_stars_help", 576, T - 96)
    c.floor(192, 2256, T)
    roofed_gap(c, 2256, 144)
    c.floor(2400, 5136, T)
    roof = T - 3 * U
    for n, x in enumerate((2064, 2352, 2544)):     # the posts, standing on the roof
        c.part("obj_platform_6x1", x, roof - 6 * U, code=n, turn=1)
    for n, x in enumerate((2208, 2448)):           # the sturdier trees, on the roof too
        c.add("obj_tree", x, roof, code=5 + n)
    for n, x in enumerate((1008, 3168)):           # hidden supports under the floor
        c.add("obj_platform_6x1", x, T + 3 * U + 24, code=3 + n)
    c.block(5136, 5376, T - 6 * U, T + 2 * U)
    return c


@course
def level20():
    # Magnets: a magnetic ceiling low over the lane lifts the car and lets it go, and further on a
    # gap six units wide under a low roof waits; the drop's magnetic ceiling is a 6 x 1 platform
    # on top, and put in the gap it bridges it. The rotating platform is the player's to try. The
    # star waits behind the start.
    c = Course(20, "rm_sp_20magnets1", 61, 6144, 2160)
    c.start(888, T)
    c.checkpoint(1, 4056, T)
    c.finish(5352, T)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.star(624, T - 60)
    c.board("obj_stars_help", 624, T - 96)
    c.floor(192, 2976, T)
    c.add("obj_platform_6x1_suck", 1968, T - 120)
    roofed_gap(c, 2976, 288)
    c.floor(3264, 5904, T)
    c.block(5904, 6144, T - 6 * U, T + 2 * U)
    return c


@course
def level19():
    # The thing: a long lane over two hills to a gap six units wide under a low roof, on which a
    # great round thing rests (an apple 624 across). The level gives no crates; its shop
    # sells the 6 x 1 platform that bridges the gap, and more to try. The star waits behind the
    # start.
    c = Course(19, "rmsp_17thing", 60, 8640, 2160)
    c.start(888, T)
    c.checkpoint(1, 5208, T)
    c.finish(7848, T)
    c.add("obj_shop_spawner", 4320, 240)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.star(480, T - 60)
    c.board("obj_stars_help", 624, T - 96)
    c.floor(192, 5856, T)
    hill(c, 2016)
    hill(c, 3456, flat=576)
    roofed_gap(c, 5856, 288)
    c.add("obj_apple", 6000, T - 3 * U - 312)     # the thing, resting on the roof
    c.floor(6144, 8400, T)
    c.block(8400, 8640, T - 6 * U, T + 2 * U)
    return c


@course
def level17():
    # The duck: a short run to a bank of ice eight units high; the drop's force field, put at its
    # foot and turned to push upwards, lifts the car onto it under a rock that stops the throw,
    # where checkpoint 1 and the finish lie, and past them a duck sits at the end of the bank. The
    # aeroplane and the bouncy castle are the player's to try. The star waits behind the start.
    c = Course(17, "rmsp_15duck", 56, 5280, 2160)
    up = T - 8 * U
    c.start(888, T)
    c.checkpoint(1, 2472, up)
    c.finish(3528, up)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.star(480, T - 60)
    c.board("obj_stars_help", 576, T - 96)
    c.floor(192, 1728, T)
    ice_wall(c, 1728, up, T + U)
    c.block(2016, 5040, up, up + 2 * U)
    c.row(1536, 2784, up - 5 * U)                 # a rock over the lift
    c.add("obj_destruct_duck", 4128, up - 360)    # the duck, beyond the finish
    c.block(5040, 5280, up - 8 * U, T + 2 * U)
    return c


@course
def level18():
    # The flow: two banks of ice one above the other, each eight units high, with checkpoint 1 on
    # the first; the drop's two force fields, put at their feet and turned to push upwards, lift the
    # car up both, each under a rock that stops the throw. Past the finish the flow itself stands
    # at the end of the top bank. The flipper is the player's to try. The star waits behind the
    # start.
    # The first bank runs on S beyond its checkpoint: thrown onto it by the first lift, the car
    # needs that much to run level again, or it meets the second lift unsettled and comes onto the
    # top bank unable to drive on.
    S = 1152
    c = Course(18, "rmsp_16flow", 59, 8640 + S, 2160)
    up1 = T - 8 * U
    up2 = up1 - 8 * U
    c.start(888, T)
    c.checkpoint(1, 3384, up1)
    c.checkpoint(2, 6264 + S, up2)
    c.finish(7320 + S, up2)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.star(720, T - 60)
    c.board("obj_stars_help", 720, T - 96)
    c.floor(192, 2400, T)
    ice_wall(c, 2400, up1, T + U)
    c.block(2688, 5280 + S, up1, up1 + 2 * U)
    c.row(2208, 3456, up1 - 5 * U)                # a rock over the first lift
    ice_wall(c, 5280 + S, up2, up1 + 2 * U)
    c.block(5568 + S, 8400 + S, up2, up2 + 2 * U)
    c.row(5088 + S, 6336 + S, up2 - 5 * U)        # and over the second
    c.add("obj_destruct_flow", 7824 + S, up2 - 360)  # the flow, beyond the finish
    c.block(8400 + S, 8640 + S, up2 - 8 * U, T + 2 * U)
    return c


@course
def level15():
    # The elevator wood: a long way through a wood (trees standing on the low roofs), over hills,
    # across a gap under a low roof that the 6 x 1 platform from the shop bridges, past checkpoint
    # 1 and up a bank of ice eight units high on the drop's force field turned upwards, under a rock
    # that stops the throw, then along the bank past checkpoint 2 to the finish. The aeroplane and
    # the rest of the shop are the player's to try. The star waits behind the start.
    c = Course(15, "rmsp_13elevatorwood", 58, 19200, 2160)
    up = T - 8 * U
    c.start(888, T)
    c.checkpoint(1, 7224, T)
    c.checkpoint(2, 15768, up)
    c.finish(18264, up)
    c.add("obj_shop_spawner", 6720, 240)
    c.block(0, 192, T - 6 * U, T + 2 * U)
    c.star(480, T - 60)
    c.board("obj_stars_help", 576, T - 96)
    c.floor(192, 5952, T)
    hill(c, 1920)
    hill(c, 3744, flat=576)
    roofed_gap(c, 5952, 288)
    for x in (5856, 6336):                        # trees on the roof
        c.add("obj_tree", x, T - 3 * U)
    c.floor(6240, 14400, T)
    hill(c, 8064)
    hill(c, 10656, flat=864)
    ice_wall(c, 14400, up, T + U)
    c.floor(14688, 18960, up)
    c.row(14208, 15456, up - 5 * U)               # a rock over the lift
    for x in (14592, 15072):                      # trees on the rock
        c.add("obj_tree", x, up - 5 * U)
    c.block(18960, 19200, up - 8 * U, T + 2 * U)
    return c
