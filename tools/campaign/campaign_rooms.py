#!/usr/bin/env python3
"""Writes the campaign's level rooms (data/rooms/<room>.json) from the course descriptions in
tools/campaign/courses.py.

A course is described as the parts of its track, laid out with the helpers of `Course` below
(floors, blocks, ramps, walls, the start, the checkpoints and the finish, collectibles, tutorial
objects, free instances); this script gives every room the same frame: the room's settings, view 0
for the game camera, the layers of LAYERS with the decorative layers of
tools/rooms/decorative_layers.py, `obj_view_control` first and `obj_camera` last. It then
checks what it wrote: no two solid parts overlap, every piece a course needs is there once, the
course lies inside the room, and the instance codes of the room are attached once each.

    python3 tools/campaign/campaign_rooms.py            writes every described room
    python3 tools/campaign/campaign_rooms.py --check    says which room files differ from their
                                                        description, and fails if any does
    python3 tools/campaign/campaign_rooms.py 3 5        writes the rooms of levels 3 and 5 only

Rooms of levels without a description are left as they are.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "..", "data"))

# The decorative layers every controller room holds come from tools/rooms/decorative_layers.py, so
# that a room written here is one that script leaves as it is.
sys.path.insert(0, os.path.normpath(os.path.join(HERE, "..", "rooms")))
import decorative_layers  # noqa: E402

# The layers of every campaign level room, front to back. A layer the game's scripts look up by
# name is added here, once, for all of them.
LAYERS = [
    {"name": "control", "depth": -1000},
    {"name": "foreground", "depth": -100},
    {"name": "instances", "depth": 0},
    {"name": "bg_instances", "depth": 100},
    {"name": "parallax3", "depth": 1200, "type": "background", "sprite": "spr_bg_649", "htiled": True},
    {"name": "parallax2", "depth": 1150, "type": "background", "sprite": "spr_bg_700", "htiled": True},
    {"name": "parallax1", "depth": 1100, "type": "background", "sprite": "spr_bg_712", "htiled": True},
    {"name": "Background", "depth": 2000, "type": "background", "colour": "background"},
]

# The sky colour of a room's "Background" layer unless its course gives its own (r, g, b).
DEFAULT_SKY = (226, 223, 203)

UNIT = 48          # one grid unit of the track parts
PIECE_WIDTH = 528  # the start, the checkpoints and the finish
PIECE_HEIGHT = 96

# The platforms a floor or block is laid with, widest first.
PLATFORMS = [(288, "obj_platform_6x1"), (144, "obj_platform_3x1"), (96, "obj_platform_2x1"),
             (48, "obj_platform_1x1")]

# Ramps by their size in units: the object that rises to the right (its high side on the right)
# and the one that falls to the right.
RAMPS = {
    "3x1": ("obj_ramp_3x1_flip", "obj_ramp_3x1"),
    "3x2": ("obj_ramp_3x2_flip", "obj_ramp_3x2"),
    "3x3": ("obj_ramp_3x3_flip", "obj_ramp_3x3"),
    "6x2": ("obj_ramp_6x2_flip", "obj_ramp_6x2"),
    "6x4": ("obj_ramp_6x4_flip", "obj_ramp_6x4"),
    "6x6": ("obj_ramp_6x6_flip", "obj_ramp_6x6"),
}

# The parts that take up room on the track: two of them may touch but not overlap. Boxes come
# from the objects' masks or sprites; a triangle (a ramp, a pie slice) is boxed whole, so nothing
# may stand in the empty half of its box either.
SOLID_PARENTS = {"obj_static_parent", "obj_indestructible_parent", "obj_checkpoint_parent",
                 "obj_destruct_parent", "obj_dynamic_parent"}
# Help objects, collectibles and markers: they overlap the track where they stand.
NOT_SOLID = {"obj_view_control", "obj_camera", "obj_shop_spawner", "obj_sucker", "obj_spring",
             "obj_elevator_shaft"}


def load_shapes():
    """Each object's box as (width, height, originX, originY), and its parents."""
    objects = [o for o in json.load(open(os.path.join(DATA, "objects.json"))) if o]
    sprites = {s["name"]: s for s in json.load(open(os.path.join(DATA, "sprites.json"))) if s}
    by_name = {o["name"]: o for o in objects}
    shapes, parents = {}, {}
    for o in objects:
        name = o["name"]
        chain, p = [], o.get("parent")
        while p:
            chain.append(p)
            p = by_name.get(p, {}).get("parent")
        parents[name] = set(chain)
        points = o.get("points")
        if points and o.get("physics"):
            xs = [pt[0] for pt in points]
            ys = [pt[1] for pt in points]
            shapes[name] = (max(xs) - min(xs), max(ys) - min(ys), -min(xs), -min(ys))
            continue
        sprite = sprites.get(o.get("mask")) or sprites.get(o.get("sprite"))
        if sprite:
            shapes[name] = (sprite["width"], sprite["height"], sprite["originX"], sprite["originY"])
    return shapes, parents


SHAPES, PARENTS = load_shapes()


class CourseError(Exception):
    pass


class Course:
    """One level's room as its course lays it out. Every x and y is in room pixels; a `top` is the
    height of a floor's surface, where a car's wheels run."""

    def __init__(self, level, room, index, width, height, sky=DEFAULT_SKY, codes=0):
        self.level, self.room, self.index = level, room, index
        self.width, self.height = width, height
        self.sky = sky
        self.codes = codes          # how many instance codes the room's code gives (0 to codes-1)
        self.instances = []
        self.pieces = []            # (x0, x1, top) of the start, checkpoints and finish
        self.used_codes = []
        self.turns = {}

    # ---- single instances ----
    def add(self, obj, x, y, layer="instances", code=None, turn=0, **extra):
        """An instance at (x, y). `turn` is the quarter turns its instance code gives its body (for
        the overlap check); extra keys are the instance's scale and angle."""
        if obj not in SHAPES and obj not in NOT_SOLID and obj not in PARENTS:
            raise CourseError(f"{self.room}: unknown object {obj}")
        inst = {"object": obj, "x": int(x), "y": int(y), "layer": layer}
        for key in ("xscale", "yscale", "angle"):
            if key in extra:
                inst[key] = extra.pop(key)
        if extra:
            raise CourseError(f"{self.room}: {obj} takes no {sorted(extra)}")
        if code is not None:
            inst["creationCode"] = f"tsl_RoomCC_{self.room}_{code}_Create"
            self.used_codes.append(code)
        self.instances.append(inst)
        self.turns[id(inst)] = turn
        return inst

    # ---- the course pieces: 528 wide, their top flush with the floor beside them ----
    def _piece(self, obj, cx, top):
        self.pieces.append((cx - PIECE_WIDTH // 2, cx + PIECE_WIDTH // 2, top))
        return self.add(obj, cx, top + PIECE_HEIGHT // 2)

    def start(self, cx, top):
        return self._piece("obj_platform_startpos", cx, top)

    def checkpoint(self, n, cx, top):
        return self._piece(f"obj_checkpoint_{n}", cx, top)

    def finish(self, cx, top):
        return self._piece("obj_platform_finish", cx, top)

    # ---- track ----
    def row(self, x0, x1, top, code=None):
        """One row of platforms (48 high) from x0 to x1, their tops at `top`, widest first. A code
        goes to the first platform of the row."""
        self._units(x0, x1, "row")
        x = x0
        while x < x1:
            for w, obj in PLATFORMS:
                if x + w <= x1:
                    self.add(obj, x + w // 2, top + UNIT // 2, code=code)
                    code = None
                    x += w
                    break
        return self

    def floor(self, x0, x1, top):
        """A floor from x0 to x1 with its top at `top`, laid around the course pieces standing in
        it at that height."""
        self._units(x0, x1, "floor")
        gaps = sorted((a, b) for a, b, t in self.pieces if t == top and b > x0 and a < x1)
        x = x0
        for a, b in gaps:
            if a > x:
                self.row(x, a, top)
            x = max(x, b)
        if x < x1:
            self.row(x, x1, top)
        return self

    def block(self, x0, x1, top, bottom):
        """A solid rectangle: stacks of 6 x 6 blocks where they fit, rows of platforms around. A
        block that a course piece stands in is laid in rows around the piece."""
        self._units(x0, x1, "block")
        self._units(top, bottom, "block height")
        inside = [(a, b, t) for a, b, t in self.pieces if b > x0 and a < x1 and t + PIECE_HEIGHT > top and t < bottom]
        if inside:
            for y in range(top, bottom, UNIT):
                x = x0
                for a, b, t in sorted(inside):
                    if t <= y < t + PIECE_HEIGHT:
                        if a > x:
                            self.row(x, a, y)
                        x = max(x, b)
                if x < x1:
                    self.row(x, x1, y)
            return self
        y = top
        while y < bottom:
            if y + 288 <= bottom:
                x = x0
                while x + 288 <= x1:
                    self.add("obj_platform_6x6", x + 144, y + 144)
                    x += 288
                for yy in range(y, y + 288, UNIT):
                    if x < x1:
                        self.row(x, x1, yy)
                y += 288
            else:
                self.row(x0, x1, y)
                y += UNIT
        return self

    def ramp(self, size, x0, bottom, rising=True, code=None):
        """A ramp whose box starts at x0 and stands on `bottom`, rising or falling to the right."""
        w, h = (int(n) * UNIT for n in size.split("x"))
        obj = RAMPS[size][0 if rising else 1]
        return self.add(obj, x0 + w // 2, bottom - h // 2, code=code)

    def part(self, obj, x0, top, code=None, turn=0, **extra):
        """Any part by its box's top left corner (as it stands after `turn` quarter turns)."""
        w, h, ox, oy = SHAPES[obj]
        if turn % 2:
            ox, oy = oy, ox
        return self.add(obj, x0 + ox, top + oy, code=code, turn=turn, **extra)

    # ---- collectibles and tutorials ----
    def star(self, x, y):
        return self.add("obj_starface", x, y)

    def collectible(self, obj, x, y):
        return self.add(obj, x, y)

    def board(self, obj, x, y):
        """A billboard or hint, its trigger area three times its sprite."""
        return self.add(obj, x, y, xscale=3, yscale=3)

    def _units(self, a, b, what):
        if a % UNIT or b % UNIT or b <= a:
            raise CourseError(f"{self.room}: {what} from {a} to {b} is not whole units")

    # ---- the room ----
    def room_json(self):
        r, g, b = self.sky
        sky = (255 << 24) | (b << 16) | (g << 8) | r
        layers = []
        for layer in LAYERS:
            layer = dict(layer)
            if layer.get("colour") == "background":
                layer["colour"] = sky
            layers.append(layer)
        instances = [{"object": "obj_view_control", "x": 0, "y": 0, "layer": "instances"}]
        instances += self.instances
        instances.append({"object": "obj_camera", "x": self.width // 2, "y": self.height // 2,
                          "layer": "control"})
        room = {
            "index": self.index, "name": self.room, "width": self.width, "height": self.height,
            "speed": 30, "physics": True, "gravityX": 0, "gravityY": 10, "pixelsToMetres": 0.0390625,
            "viewsEnabled": True,
            "views": [{"visible": True, "x": 0, "y": 0, "width": 1920, "height": 1080,
                       "portWidth": 1920, "portHeight": 1080}],
            "layers": layers, "instances": instances,
        }
        decorative_layers.add_layers(room)
        return room

    def check(self):
        names = [i["object"] for i in self.instances]
        for piece in ("obj_platform_startpos", "obj_platform_finish", "obj_checkpoint_1"):
            if names.count(piece) != 1:
                raise CourseError(f"{self.room}: {names.count(piece)} of {piece}")
        cps = sorted(int(n[-1]) for n in names if len(n) == 16 and n.startswith("obj_checkpoint_") and n[-1].isdigit())
        if cps != list(range(1, len(cps) + 1)):
            raise CourseError(f"{self.room}: checkpoints {cps}")
        if sorted(self.used_codes) != list(range(self.codes)):
            raise CourseError(f"{self.room}: instance codes {sorted(self.used_codes)}, "
                              f"the room has 0 to {self.codes - 1}")
        boxes = []
        for inst in self.instances:
            obj = inst["object"]
            if obj in NOT_SOLID or not (PARENTS.get(obj, set()) & SOLID_PARENTS) or obj not in SHAPES:
                continue
            w, h, ox, oy = SHAPES[obj]
            if self.turns.get(id(inst), 0) % 2:
                w, h, ox, oy = h, w, oy, ox
            box = (inst["x"] - ox, inst["y"] - oy, inst["x"] - ox + w, inst["y"] - oy + h)
            if box[0] < -UNIT * 6 or box[2] > self.width + UNIT * 6 or box[3] > self.height + UNIT * 6:
                raise CourseError(f"{self.room}: {obj} at {inst['x']}, {inst['y']} lies outside the room")
            for other, obox in boxes:
                if box[0] < obox[2] and obox[0] < box[2] and box[1] < obox[3] and obox[1] < box[3]:
                    raise CourseError(f"{self.room}: {obj} at {inst['x']}, {inst['y']} overlaps "
                                      f"{other['object']} at {other['x']}, {other['y']}")
            boxes.append((inst, box))


def write_all(levels=None, check_only=False):
    sys.path.insert(0, HERE)
    import courses
    import courses_late  # noqa: F401  (its courses join courses.COURSES)
    stale = []
    for course in courses.COURSES:
        if levels and course.level not in levels:
            continue
        course.check()
        text = json.dumps(course.room_json(), indent=1) + "\n"
        path = os.path.join(DATA, "rooms", course.room + ".json")
        old = open(path).read() if os.path.exists(path) else None
        if old == text:
            continue
        stale.append(course.room)
        if not check_only:
            tmp = path + ".part"
            with open(tmp, "w") as f:
                f.write(text)
            os.replace(tmp, path)
    return stale


def main(argv):
    check_only = "--check" in argv
    levels = {int(a) for a in argv if a.isdigit()}
    try:
        stale = write_all(levels, check_only)
    except CourseError as e:
        print(f"campaign_rooms: {e}", file=sys.stderr)
        return 2
    for room in stale:
        print(("differs from its course: " if check_only else "wrote ") + room)
    return 1 if check_only and stale else 0


if __name__ == "__main__":
    # The courses import this file as `campaign_rooms`: run that module's main, so that they and
    # it share one CourseError.
    sys.path.insert(0, HERE)
    import campaign_rooms
    sys.exit(campaign_rooms.main(sys.argv[1:]))
