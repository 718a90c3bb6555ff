#!/usr/bin/env python3
"""Gives every room that holds the game's controller the decorative layers the display options
look up by name ("parallax1" to "parallax5", "Assets", "Assets_1", "bg_elements", "Assets_2" to
"Assets_4"), empty where the room puts nothing on them, so that showing or hiding the backgrounds
finds each of them. Only adds layers: a room's own layers, and what lies on them, stay as they are.

    tools/rooms/decorative_layers.py [rooms folder]   (default: data/rooms)

Run it again after a room file is written anew (by hand or by a generator); a room that already
has every layer is left untouched, byte for byte. It prints each room it changed with the layers
it added.
"""
import json
import pathlib
import sys

# The layers, each at the depth the room layout gives that kind of layer: the title room's sprite
# layers and near background elements before the far ones, the parallax layers behind everything
# but the room's background.
LAYERS = [
    ("Assets_2", 400),
    ("Assets_3", 410),
    ("Assets_4", 420),
    ("Assets", 430),
    ("Assets_1", 440),
    ("bg_elements", 450),
    ("parallax1", 1100),
    ("parallax2", 1150),
    ("parallax3", 1200),
    ("parallax4", 1250),
    ("parallax5", 1300),
]


def add_layers(room):
    """The names of the layers added to `room` (a room description), in the order added."""
    layers = room.get("layers", [])
    names = {layer.get("name") for layer in layers}
    if "control" not in names:
        return []
    added = []
    for name, depth in LAYERS:
        if name in names:
            continue
        at = next((i for i, layer in enumerate(layers) if layer.get("depth", 0) > depth), len(layers))
        layers.insert(at, {"name": name, "depth": depth})
        added.append(name)
    room["layers"] = layers
    return added


def main():
    folder = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "data/rooms")
    for path in sorted(folder.glob("*.json")):
        text = path.read_text(encoding="utf-8")
        room = json.loads(text)
        added = add_layers(room)
        if not added:
            continue
        ascii_only = text.isascii()
        out = json.dumps(room, indent=1, ensure_ascii=ascii_only) + "\n"
        tmp = path.with_suffix(".json.tmp")
        tmp.write_text(out, encoding="utf-8")
        tmp.replace(path)
        print(f"{path.name}: {', '.join(added)}")


if __name__ == "__main__":
    main()
