#!/usr/bin/env python3
"""Writes the level templates content/Levels/Level01.json … Level08.json, their level models
content/LevelModels/Level01.json …, and for each a demonstration scene, content/Demos/Level01.json
…: the game scene (content/Scene.json) with that one level in its list.

A course runs down +z from the ball's start at the origin. Its decks have their top at y = 0 and
are tagged "Floor"; people stand on them, and the trail is drawn at their height. Water stretches
are pools sunk into the course: the deck stops, the ball drops into the water, whose surface is
the ball's water plane at y = -8, floats across and climbs a ramp back onto the deck (ramps are
not "Floor", so the trail waits for the deck). Lanes on the deck's level may cross a pool: one
that stops short throws the ball down into the water or onto the ramp, one that reaches the far
side runs over it beside the ramp. Every pool has a trigger volume tagged "Water" that pins recognise. Decks have
rails up to the first pool, and on every deck up to Level04; pools are open at the sides. The
game's fail area follows each level's own bounds (its solid colliders, measured when the level is
set up, with a margin), so a ball that leaves the course sideways, behind or beyond its end is
lost, while one in a pool, whose walls reach well below the water, floats on. Obstacles carry the people's
trigger volumes ("JumpTrigger", "HurdleJumpTrigger", "PassUnderTrigger") in front of what they
see; pins stand in formations; people stand in groups or walk alone; the goal closes the course.

Difficulty rises from level to level: longer courses, more people, more pools with narrower
lanes, and from Level05 on decks without rails after the first pool, so a ball steered after
people at the edge can drop off the side.

The output is the same on every run (each level has its own fixed seed).
Regenerate after editing this file:  python3 tools/gen_levels.py
"""
import json
import math
import os
import random
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "content")
HALF_WIDTH = 4.5
OBSTACLE_LAYER = 12  # src/game/CrowdLayers.h
WATER_Y = -8.0       # the ball's water plane (src/game/PlayerView.h)
# Where ramps out of the water begin: under it, so the ball meets them afloat.
UNDER_Y = -9.0
RAMP_LENGTH = 18.0
# Every ramp takes in the centre line this far to either side, so a ball that is not steered
# floats onto it.
RAMP_CENTRE = 1.25
START_Z = -6.0


def r2(v):
    return round(v, 2)


def box(name, pos, scale, material, extra_components=(), rotation=None, **fields):
    node = {"name": name, "position": [r2(p) for p in pos]}
    if rotation is not None:
        node["rotation"] = [r2(a) for a in rotation]
    node.update({"scale": [r2(s) for s in scale],
                 "components": [{"type": "MeshFilter", "mesh": "Builtin/Cube"},
                                {"type": "MeshRenderer", "material": material}, *extra_components]})
    node.update(fields)
    return node


def slope(name, z0, y0, z1, y1, x0, x1, material):
    """A slab 1 unit thick from x0 to x1 whose top runs straight from (z0, y0) to (z1, y1).
    Not tagged "Floor": the trail follows the ball at the decks' height, so it is drawn only
    while the ball rolls on a deck."""
    length = math.hypot(z1 - z0, y1 - y0)
    pitch = math.atan2(y0 - y1, z1 - z0)  # turning about +x tips the forward end down
    normal = (math.cos(pitch), math.sin(pitch))  # (y, z) of the top face's normal
    top_y, top_z = (y0 + y1) / 2, (z0 + z1) / 2
    rotation = (math.degrees(pitch), 0, 0)
    return box(name, ((x0 + x1) / 2, top_y - 0.5 * normal[0], top_z - 0.5 * normal[1]), (x1 - x0, 1, length),
               material, [{"type": "BoxCollider"}], rotation)


class Course:
    """Builds one level's tree section by section along +z."""

    def __init__(self, name, seed, rails_after_water=True):
        self.name = name
        self.rng = random.Random(seed)
        self.z = START_Z
        self.rails = True         # whether the current deck has rails
        self.rails_after_water = rails_after_water
        self.run_start = START_Z  # start of the current full-width floor
        self.nodes = []
        self.obstacles = []
        self.pins = []
        self.spots = []           # where people may stand: (x0, x1, z0, z1)
        self.stretch = 0
        self.pin_count = 0
        self.floors = 0
        self.first_water_z = None
        self.plain_scale = 1.0  # longer full-width sections give larger crowds room

    # Full-width floor, with rails where the deck has them, merged into one box per run between
    # water stretches.
    def close_run(self):
        z0, z1 = self.run_start, self.z
        if z1 - z0 <= 0:
            return
        mid, length = (z0 + z1) / 2, z1 - z0
        self.floors += 1
        n = self.floors
        self.nodes.append(box(f"Floor {n:02d}", (0, -0.5, mid), (2 * HALF_WIDTH, 1, length),
                              "Materials/Floor", [{"type": "BoxCollider"}], tag="Floor"))
        if self.rails:
            for side, x in (("Left", -HALF_WIDTH - 0.1), ("Right", HALF_WIDTH + 0.1)):
                self.nodes.append(box(f"Rail {side} {n:02d}", (x, 0.25, mid), (0.2, 0.5, length),
                                      "Materials/Rail", [{"type": "BoxCollider"}]))

    def plain(self, length, people=True):
        length *= self.plain_scale
        if people:
            self.spots.append((-HALF_WIDTH + 0.6, HALF_WIDTH - 0.6, self.z + 2, self.z + length - 2))
        self.z += length

    def water(self, length, pieces=()):
        """A pool `length` long sunk into the course: the deck stops, the ball drops into the
        water and floats across it to a ramp that leads back up onto the deck. `pieces` are
        lanes on the deck's level across the pool and over the ramp: (x0, x1, dz0, dz1), dz
        relative to the pool's start. The ramp lies in the widest room beside the lanes that
        reach over it."""
        self.close_run()
        self.stretch += 1
        z0 = self.z
        end = z0 + length + RAMP_LENGTH
        children = []
        over_ramp = []
        for k, (x0, x1, a, b) in enumerate(pieces, 1):
            if b >= length:
                b = length + RAMP_LENGTH  # on over the ramp, to the deck beyond
                over_ramp.append((x0, x1))
            children.append(box(f"Lane {k}", ((x0 + x1) / 2, -0.5, z0 + (a + b) / 2), (x1 - x0, 1, b - a),
                                "Materials/Bridge", [{"type": "BoxCollider"}], tag="Floor"))
        # The room beside the lanes over the ramp, each lane given half a ball's clearance.
        edges, x = [], -HALF_WIDTH
        for x0, x1 in sorted(over_ramp):
            edges.append((x, x0 - 0.6))
            x = max(x, x1 + 0.6)
        edges.append((x, HALF_WIDTH))
        rx0, rx1 = max(edges, key=lambda e: e[1] - e[0])
        assert rx0 <= -RAMP_CENTRE and rx1 >= RAMP_CENTRE, (self.name, self.stretch, rx0, rx1)
        children.append(slope("Ramp", z0 + length, UNDER_Y, end, 0.0, rx0, rx1, "Materials/Ramp"))
        mid = (z0 + end) / 2
        children.append(box("Surface", (0, WATER_Y - 0.05, mid), (40, 0.1, end - z0 + 4), "Materials/Water"))
        children.append({"name": "Volume", "tag": "Water", "position": [0, WATER_Y - 0.5, r2(mid)],
                         "components": [{"type": "BoxCollider", "isTrigger": True,
                                         "size": [40, 1, r2(end - z0 + 4)]}]})
        # The pool's walls, reaching well below the water so that a ball afloat stays in the
        # pool until it takes the ramp: under the decks at both ends, and banks beside the ramp
        # up to the lanes over it, so that the ramp runs in a trench.
        for name, z in (("Wall Near", z0 - 0.5), ("Wall Far", end + 0.5)):
            children.append(box(name, (0, -6.5, z), (2 * HALF_WIDTH, 11, 1), "Materials/Wall",
                                [{"type": "BoxCollider"}]))
        for name, (x0, x1) in (("Bank Left", (-HALF_WIDTH, rx0)), ("Bank Right", (rx1, HALF_WIDTH))):
            if x1 - x0 > 0.01:
                children.append(box(name, ((x0 + x1) / 2, -6.5, z0 + length + RAMP_LENGTH / 2),
                                    (x1 - x0, 11, RAMP_LENGTH), "Materials/Wall", [{"type": "BoxCollider"}]))
        self.nodes.append({"name": f"Water Stretch {self.stretch:02d}", "children": children})
        self.z = end
        self.run_start = self.z
        self.rails = self.rails_after_water

    def obstacle(self, kind, length=12):
        """An obstacle in the middle of a full-width section, its trigger 1.5 units before it."""
        z = self.z + length / 2
        tag, parts = {
            "jump": ("JumpTrigger", [("Bar", (0, 0.2), (8.8, 0.4, 0.4))]),
            "hurdle": ("HurdleJumpTrigger", [("Post Left", (-4.2, 0.45), (0.15, 0.9, 0.15)),
                                             ("Post Right", (4.2, 0.45), (0.15, 0.9, 0.15)),
                                             ("Bar", (0, 0.85), (8.6, 0.12, 0.12))]),
            "gate": ("PassUnderTrigger", [("Post Left", (-4.2, 0.7), (0.2, 1.4, 0.2)),
                                          ("Post Right", (4.2, 0.7), (0.2, 1.4, 0.2)),
                                          ("Bar", (0, 1.35), (8.6, 0.5, 0.3))]),
        }[kind]
        material = {"jump": "Materials/JumpBar", "hurdle": "Materials/Hurdle", "gate": "Materials/Gate"}[kind]
        name = {"jump": "Jump Bar", "hurdle": "Hurdle", "gate": "Gate"}[kind]
        self.obstacles.append({"name": f"{name} {len(self.obstacles) + 1:02d}", "children": [
            {"name": "Trigger", "tag": tag, "layer": OBSTACLE_LAYER, "position": [0, 1, r2(z - 1.5)],
             "components": [{"type": "BoxCollider", "isTrigger": True, "size": [9, 2, 0.6]}]},
            *[box(n, (x, y, z), s, material) for n, (x, y), s in parts]]})
        self.spots.append((-HALF_WIDTH + 0.6, HALF_WIDTH - 0.6, self.z + 1, z - 3))
        self.z += length

    def pin_rack(self, x, rows, length=10):
        """Pins in a triangle pointing at the ball, `rows` deep, standing in the section's middle."""
        z = self.z + length / 2
        rack = []
        for row in range(rows):
            for k in range(row + 1):
                rack.append(self.pin(x + (k - row / 2) * 0.75, z + row * 0.7))
        self.pins.append({"name": f"Pins {len(self.pins) + 1:02d}", "children": rack})
        self.z += length

    def pin(self, x, z):
        self.pin_count += 1
        n = self.pin_count
        ids = {k: f"pin{n}{k}" for k in ("body", "main", "foot", "ball", "water")}
        return {"name": f"Pin {n:02d}", "position": [r2(x), 0, r2(z)], "components": [            {"type": "Rigidbody", "id": ids["body"], "mass": 0.4, "drag": 0.1, "angularDrag": 0.2},
            {"type": "CapsuleCollider", "id": ids["main"], "radius": 0.18, "height": 1.1, "center": [0, 0.55, 0]},
            {"type": "PinView", "_rigidbody": {"ref": ids["body"]}, "_triggerHandler": {"ref": ids["ball"]},
             "_waterTriggerHandler": {"ref": ids["water"]}, "_collider": {"ref": ids["main"]},
             "_footCollider": {"ref": ids["foot"]}}], "children": [
            {"name": "Foot", "components": [{"type": "BoxCollider", "id": ids["foot"], "size": [0.34, 0.1, 0.34],
                                             "center": [0, 0.05, 0]}]},
            {"name": "Ball Sensor", "components": [
                {"type": "SphereCollider", "isTrigger": True, "radius": 0.9, "center": [0, 0.55, 0]},
                {"type": "TriggerHandler", "id": ids["ball"]}]},
            {"name": "Water Sensor", "components": [
                {"type": "SphereCollider", "isTrigger": True, "radius": 0.15, "center": [0, 0.2, 0]},
                {"type": "TriggerHandler", "id": ids["water"]}]},
            {"name": "Shape", "position": [0, 0.55, 0], "scale": [0.34, 0.55, 0.34],
             "components": [{"type": "MeshFilter", "mesh": "Builtin/Cylinder"},
                            {"type": "MeshRenderer", "material": "Materials/Pin"}]},
            {"name": "Stripe", "position": [0, 0.82, 0], "scale": [0.36, 0.05, 0.36],
             "components": [{"type": "MeshFilter", "mesh": "Builtin/Cylinder"},
                            {"type": "MeshRenderer", "material": "Materials/PinStripe"}]}]}

    def people(self, count, group_share):
        """`count` people on the full-width sections: groups of 2 to 5 standing closer than 2
        units to one another, and walkers at least 2.05 units from anyone."""
        rng = self.rng
        spots = []
        weights = [s[3] - s[2] for s in self.spots]

        def area():
            return rng.choices(self.spots, weights)[0]


        def free(x, z, gap):
            return all((x - a) ** 2 + (z - b) ** 2 > gap * gap for a, b in spots)

        in_groups = int(count * group_share)
        tries = 0
        while len(spots) < in_groups:
            tries += 1
            if tries > 200000:
                raise RuntimeError(f"{self.name}: no room for {in_groups} people in groups")
            x0, x1, z0, z1 = area()
            if z1 - z0 < 1:
                continue
            size = min(rng.randint(2, 5), in_groups - len(spots))
            if size < 2:
                size = 2
            cx, cz = rng.uniform(x0 + 0.6, x1 - 0.6), rng.uniform(z0, z1)
            if not free(cx, cz, 3.2 if tries < 5000 else 2.9):
                continue
            for k in range(size):
                a = 2 * math.pi * k / size
                spots.append((cx + 0.7 * math.cos(a), cz + 0.7 * math.sin(a)))
        tries = 0
        while len(spots) < count:
            tries += 1
            x0, x1, z0, z1 = area()
            x, z = rng.uniform(x0, x1), rng.uniform(z0, z1)
            if tries > 400000:
                raise RuntimeError(f"{self.name}: no room for {count} people")
            if free(x, z, 2.3 if tries < 20000 else 2.05):
                spots.append((x, z))
        return [{"name": f"Human{i:03d}", "template": "People/Human", "position": [r2(x), 0, r2(z)]}
                for i, (x, z) in enumerate(spots, 1)]

    def finish(self, people, group_share, goal_run=14):
        goal_z = self.z + goal_run - 6
        self.z += goal_run
        self.close_run()
        crowd = self.people(people, group_share)
        return {
            "name": self.name,
            "components": [{"type": "LevelView", "_goal": {"ref": "goal"}}],
            "children": [
                {"name": "Course", "children": self.nodes},
                {"name": "Obstacles", "children": self.obstacles},
                {"name": "Pins", "children": self.pins},
                {"name": "Crowd", "children": crowd},
                # The sea the course stands in, seen but not touched: the ball's water plane acts
                # everywhere, the tagged volumes mark the stretches that pins can drop into.
                box("Sea", (0, WATER_Y - 0.12, self.z / 2), (60, 0.1, self.z + 40), "Materials/Sea"),
                {"name": "Goal", "components": [{"type": "GoalView", "id": "goal", "_entrance": {"ref": "entrance"}}],
                 "children": [
                     {"name": "Entrance", "position": [0, 1.5, r2(goal_z)],
                      "components": [{"type": "BoxCollider", "isTrigger": True, "size": [9, 3, 1]},
                                     {"type": "TriggerHandler", "id": "entrance"}]},
                     box("Post Left", (-3.9, 1.5, goal_z), (0.3, 3, 0.3), "Materials/Goal"),
                     box("Post Right", (3.9, 1.5, goal_z), (0.3, 3, 0.3), "Materials/Goal"),
                     box("Bar", (0, 3, goal_z), (8.1, 0.3, 0.3), "Materials/Goal")]},
            ],
        }


# Lanes across a pool of length l: (x0, x1, dz0, dz1). A lane that reaches the pool's end goes
# on over the ramp; one that stops short throws the ball down before it.
def bridge(width, l, x=0.0):
    """One lane along the pool, ending 4 units short of its far end."""
    return [(x - width / 2, x + width / 2, 0, l - 4)]


def twin(gap, l):
    """Two lanes along the sides, over the ramp between them."""
    return [(-HALF_WIDTH, -gap / 2, 0, l), (gap / 2, HALF_WIDTH, 0, l)]


def zigzag(width, l):
    """Lanes along the left, right and left sides joined by crossings 3 units long: a ball that
    keeps to the lanes changes sides on the crossings."""
    third = l / 3
    left = (-HALF_WIDTH, -HALF_WIDTH + width)
    right = (HALF_WIDTH - width, HALF_WIDTH)
    across = (-HALF_WIDTH, HALF_WIDTH)
    return [(*left, 0, third - 1.5), (*across, third - 1.5, third + 1.5),
            (*right, third + 1.5, 2 * third - 1.5), (*across, 2 * third - 1.5, 2 * third + 1.5),
            (*left, 2 * third + 1.5, l)]


def level(n):
    c = Course(f"Level{n:02d}", 1000 + n, rails_after_water=n < 5)
    c.plain_scale = 1.0 + 0.06 * (n - 1)
    if n == 1:
        c.plain(20); c.obstacle("jump"); c.plain(8)
        c.water(12)
        c.plain(10); c.pin_rack(0, 3); c.obstacle("hurdle"); c.plain(8); c.obstacle("gate"); c.plain(8)
        return c.finish(40, 0.55)
    if n == 2:
        c.plain(20); c.obstacle("hurdle"); c.plain(8)
        c.water(12)
        c.plain(10); c.pin_rack(-1.5, 3); c.obstacle("jump"); c.plain(10)
        c.water(12, bridge(6, 12))
        c.plain(12); c.obstacle("gate"); c.plain(10)
        return c.finish(60, 0.55)
    if n == 3:
        c.plain(18); c.obstacle("jump"); c.plain(8)
        c.water(14)
        c.plain(10); c.pin_rack(1.5, 4); c.obstacle("hurdle"); c.plain(10)
        c.water(12, bridge(5, 12, 0.8))
        c.plain(12); c.obstacle("gate"); c.pin_rack(-1.5, 3); c.plain(8)
        c.water(12, bridge(4.5, 12, -0.6))
        c.plain(12)
        return c.finish(85, 0.6)
    if n == 4:
        c.plain(16); c.obstacle("hurdle"); c.plain(8)
        c.water(14)
        c.plain(10); c.obstacle("jump"); c.pin_rack(0, 4); c.plain(8)
        c.water(14, bridge(4, 14))
        c.plain(12); c.obstacle("gate"); c.plain(8)
        c.water(12, bridge(3.5, 12, 1.2))
        c.plain(10); c.pin_rack(-1.8, 3); c.obstacle("jump"); c.plain(10)
        return c.finish(110, 0.6)
    if n == 5:
        c.plain(16); c.obstacle("jump"); c.plain(8)
        c.water(16)
        c.plain(10); c.pin_rack(0, 4); c.obstacle("hurdle"); c.plain(8)
        c.water(15, bridge(3.2, 15, -2.2))
        c.plain(10); c.obstacle("gate"); c.plain(8)
        c.water(18, twin(4.0, 18))
        c.plain(12); c.pin_rack(1.5, 4); c.obstacle("jump"); c.plain(8)
        c.water(12, bridge(3, 12))
        c.plain(12)
        return c.finish(140, 0.6)
    if n == 6:
        c.plain(16); c.obstacle("hurdle"); c.plain(8)
        c.water(16)
        c.plain(10); c.obstacle("jump"); c.pin_rack(-1.5, 4); c.plain(8)
        c.water(16, bridge(3, 16, 2.2))
        c.plain(10); c.obstacle("gate"); c.plain(8)
        c.water(18, zigzag(2.4, 18))
        c.plain(12); c.pin_rack(0, 4); c.obstacle("hurdle"); c.plain(8)
        c.water(16, twin(4.2, 16))
        c.plain(10); c.obstacle("jump"); c.plain(8)
        c.water(14, bridge(2.6, 14, -2.0))
        c.plain(12)
        return c.finish(175, 0.62)
    if n == 7:
        c.plain(14); c.obstacle("jump"); c.plain(8)
        c.water(18)
        c.plain(10); c.obstacle("gate"); c.pin_rack(1.8, 4); c.plain(8)
        c.water(18, twin(4.4, 18))
        c.plain(10); c.obstacle("hurdle"); c.plain(8)
        c.water(18, zigzag(2.3, 18))
        c.plain(12); c.pin_rack(-1.5, 4); c.obstacle("jump"); c.plain(8)
        c.water(16, bridge(2.5, 16, 2.4))
        c.plain(10); c.obstacle("gate"); c.plain(8)
        c.water(16, bridge(2.4, 16, -2.4))
        c.plain(10); c.pin_rack(0, 4); c.plain(6)
        c.water(14, twin(4.4, 14))
        c.plain(12)
        return c.finish(220, 0.75)
    if n == 8:
        c.plain(14); c.obstacle("hurdle"); c.plain(8)
        c.water(20)
        c.plain(10); c.obstacle("jump"); c.pin_rack(0, 4); c.plain(8)
        c.water(20, zigzag(2.2, 20))
        c.plain(10); c.obstacle("gate"); c.plain(8)
        c.water(18, twin(4.6, 18))
        c.plain(12); c.pin_rack(-1.8, 4); c.obstacle("hurdle"); c.plain(8)
        c.water(18, bridge(2.3, 18, 2.6))
        c.plain(10); c.obstacle("jump"); c.plain(8)
        c.water(20, zigzag(2.2, 20))
        c.plain(12); c.pin_rack(1.5, 4); c.obstacle("gate"); c.plain(8)
        c.water(16, bridge(2.2, 16, -2.6))
        c.plain(10)
        return c.finish(280, 0.8)
    raise ValueError(n)


def demo(n, game_scene):
    """The game scene with only this level in its list: the level played as in the game."""
    name = f"Level{n:02d}"
    scene = json.loads(json.dumps(game_scene))
    scene["name"] = f"{name} Demo"

    def relist(node):
        if isinstance(node, dict):
            for k, v in node.items():
                if k == "_levelModels":
                    node[k] = [f"LevelModels/{name}"]
                else:
                    relist(v)
        elif isinstance(node, list):
            for v in node:
                relist(v)
    relist(scene)
    return scene


MATERIALS = {
    "Sea": {"asset": "Material", "shader": "Lit", "colors": {"_Color": [0.11, 0.36, 0.62]}},
    "Water": {"asset": "Material", "shader": "Lit", "colors": {"_Color": [0.22, 0.58, 0.86]}},
    "Bridge": {"asset": "Material", "shader": "Lit", "colors": {"_Color": [0.62, 0.48, 0.34]}},
    "Ramp": {"asset": "Material", "shader": "Lit", "colors": {"_Color": [0.55, 0.57, 0.62]}},
    "Wall": {"asset": "Material", "shader": "Lit", "colors": {"_Color": [0.46, 0.42, 0.38]}},
    "JumpBar": {"asset": "Material", "shader": "Lit", "colors": {"_Color": [0.95, 0.62, 0.25]}},
    "Hurdle": {"asset": "Material", "shader": "Lit", "colors": {"_Color": [0.94, 0.94, 0.94]}},
    "Gate": {"asset": "Material", "shader": "Lit", "colors": {"_Color": [0.55, 0.33, 0.75]}},
    "Pin": {"asset": "Material", "shader": "Lit", "colors": {"_Color": [0.97, 0.96, 0.93]}},
    "PinStripe": {"asset": "Material", "shader": "Lit", "colors": {"_Color": [0.86, 0.16, 0.18]}},
}


def write(path, tree):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(tree, f, indent=1)
        f.write("\n")


def main():
    written = []
    for name, material in MATERIALS.items():
        written.append(os.path.join(CONTENT, "Materials", name + ".json"))
        write(written[-1], material)
    with open(os.path.join(CONTENT, "Scene.json")) as f:
        game_scene = json.load(f)
    for n in range(1, 9):
        tree = level(n)
        name = f"Level{n:02d}"
        written += [os.path.join(CONTENT, folder, f"{name}.json") for folder in ("Levels", "Demos", "LevelModels")]
        write(written[-3], tree)
        write(written[-2], demo(n, game_scene))
        write(written[-1], {"asset": "LevelModel", "_templateName": name})
        crowd = next(c for c in tree["children"] if c["name"] == "Crowd")["children"]
        waters = [c for c in tree["children"][0]["children"] if c["name"].startswith("Water")]
        goal_z = tree["children"][-1]["children"][0]["position"][2]
        print(f"{name}: {len(crowd)} people, {len(waters)} water stretches, goal at z {goal_z}")
    # The repository's JSON layout.
    subprocess.run([sys.executable, os.path.join(HERE, "format_json.py"), *written], check=True)


if __name__ == "__main__":
    main()
