#!/usr/bin/env python3
"""Writes the level templates content/Levels/Level01.json … Level08.json, their level models
content/LevelModels/Level01.json …, and for each a demonstration scene, content/Demos/Level01.json
…: the game scene (content/Scene.json) with that one level in its list.

A course runs down +z from the ball's start at the origin, in two decks. The upper deck has its
floor's top at y = 0; a chute leads from it down into the sea, whose surface is the ball's water
plane at y = -8, and the ball floats across that first water stretch to a ramp up onto the lower
deck, whose top lies just above the water. Further water stretches on the lower deck are gaps in
its floor, some crossed by lanes, each ending at a ramp. Floors, chutes, lanes and ramps are
tagged "Floor"; every stretch has a trigger volume tagged "Water" that pins recognise.
Full-width deck sections have rails up to the later levels; water stretches are open at the
sides, and the game scene's fail area lies along both sides of the course (and far below it),
so a ball that drifts off the course is lost while one in the water floats on. Obstacles carry
the people's trigger volumes ("JumpTrigger", "HurdleJumpTrigger", "PassUnderTrigger") in front of
what they see; pins stand in formations; people stand in groups or walk alone; the goal closes
the course.

Difficulty rises from level to level: longer courses, more people, more water stretches with
narrower lanes, and from Level05 on no rails on the lower deck, so a ball steered after people
at the edge can drop off the side.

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
# The lower deck's top: 0.3 above the water, so a ball rolling on it (centre 0.5 higher) is
# clear of the water's reach (0.5 above the plane) and keeps its speed.
LOW_Y = -7.7
# Where chutes end and ramps begin: under the water, so the ball meets them afloat.
UNDER_Y = -9.0
START_Z = -6.0
CHUTE_LENGTH = 24.0
RAMP_LENGTH = 6.0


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


def slope(name, z0, y0, z1, y1, width, material, rails):
    """A floor whose top runs straight from (z0, y0) to (z1, y1) across the course's full
    width, 1 unit thick, with rails along its sides if asked."""
    length = math.hypot(z1 - z0, y1 - y0)
    pitch = math.atan2(y0 - y1, z1 - z0)  # turning about +x tips the forward end down
    normal = (math.cos(pitch), math.sin(pitch))  # (y, z) of the top face's normal
    top_y, top_z = (y0 + y1) / 2, (z0 + z1) / 2
    rotation = (math.degrees(pitch), 0, 0)
    nodes = [box(name, (0, top_y - 0.5 * normal[0], top_z - 0.5 * normal[1]), (width, 1, length), material,
                 [{"type": "BoxCollider"}], rotation, tag="Floor")]
    if rails:
        for side, x in (("Left", -HALF_WIDTH - 0.1), ("Right", HALF_WIDTH + 0.1)):
            nodes.append(box(f"{name} Rail {side}", (x, top_y + 0.25 * normal[0], top_z + 0.25 * normal[1]),
                             (0.2, 0.5, length), "Materials/Rail", [{"type": "BoxCollider"}], rotation))
    return nodes


class Course:
    """Builds one level's tree section by section along +z."""

    def __init__(self, name, seed, low_rails=True):
        self.name = name
        self.rng = random.Random(seed)
        self.z = START_Z
        self.y = 0.0              # the current deck's top
        self.low_rails = low_rails
        self.run_start = START_Z  # start of the current full-width floor
        self.nodes = []
        self.obstacles = []
        self.pins = []
        self.spots = []           # where people may stand: (x0, x1, z0, z1, y)
        self.stretch = 0
        self.pin_count = 0
        self.floors = 0
        self.first_water_z = None
        self.plain_scale = 1.0  # longer full-width sections give larger crowds room

    def rails(self):
        return self.y == 0.0 or self.low_rails

    # Full-width floor, with rails where the deck has them, merged into one box per run between
    # water stretches.
    def close_run(self):
        z0, z1 = self.run_start, self.z
        if z1 - z0 <= 0:
            return
        mid, length = (z0 + z1) / 2, z1 - z0
        self.floors += 1
        n = self.floors
        self.nodes.append(box(f"Floor {n:02d}", (0, self.y - 0.5, mid), (2 * HALF_WIDTH, 1, length),
                              "Materials/Floor", [{"type": "BoxCollider"}], tag="Floor"))
        if self.rails():
            for side, x in (("Left", -HALF_WIDTH - 0.1), ("Right", HALF_WIDTH + 0.1)):
                self.nodes.append(box(f"Rail {side} {n:02d}", (x, self.y + 0.25, mid), (0.2, 0.5, length),
                                      "Materials/Rail", [{"type": "BoxCollider"}]))

    def plain(self, length, people=True):
        length *= self.plain_scale
        if people:
            self.spots.append((-HALF_WIDTH + 0.6, HALF_WIDTH - 0.6, self.z + 2, self.z + length - 2, self.y))
        self.z += length

    def water(self, length, pieces=()):
        """A water stretch `length` long. From the upper deck a chute leads down into it first;
        on the lower deck the floor just stops. `pieces` are lanes on the lower deck's level
        across it: (x0, x1, dz0, dz1), dz relative to the stretch's start. A ramp under the water
        at its end leads up onto the lower deck."""
        self.close_run()
        self.stretch += 1
        children = []
        if self.y == 0.0:
            assert not pieces, "lanes at the lower deck's level would block the chute"
            children += slope("Chute", self.z, 0.0, self.z + CHUTE_LENGTH, UNDER_Y, 2 * HALF_WIDTH,
                              "Materials/Floor", True)
            self.z += CHUTE_LENGTH
        z0 = self.z
        if self.first_water_z is None:
            self.first_water_z = z0
        for k, (x0, x1, a, b) in enumerate(pieces, 1):
            if b >= length:
                b = length + RAMP_LENGTH  # on over the ramp, to the deck beyond
            children.append(box(f"Lane {k}", ((x0 + x1) / 2, LOW_Y - 0.5, z0 + (a + b) / 2), (x1 - x0, 1, b - a),
                                "Materials/Bridge", [{"type": "BoxCollider"}], tag="Floor"))
        children += slope("Ramp", z0 + length, UNDER_Y, z0 + length + RAMP_LENGTH, LOW_Y, 2 * HALF_WIDTH,
                          "Materials/Bridge", False)
        mid = z0 + length / 2
        children.append(box("Surface", (0, WATER_Y - 0.05, mid), (40, 0.1, length + 4), "Materials/Water"))
        children.append({"name": "Volume", "tag": "Water", "position": [0, WATER_Y - 0.5, r2(mid)],
                         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [40, 1, r2(length + 4)]}]})
        self.nodes.append({"name": f"Water Stretch {self.stretch:02d}", "children": children})
        self.z += length + RAMP_LENGTH
        self.y = LOW_Y
        self.run_start = self.z

    def obstacle(self, kind, length=12):
        """An obstacle in the middle of a full-width section, its trigger 1.5 units before it."""
        z = self.z + length / 2
        y = self.y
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
            {"name": "Trigger", "tag": tag, "layer": OBSTACLE_LAYER, "position": [0, r2(y + 1), r2(z - 1.5)],
             "components": [{"type": "BoxCollider", "isTrigger": True, "size": [9, 2, 0.6]}]},
            *[box(n, (x, y + dy, z), s, material) for n, (x, dy), s in parts]]})
        self.spots.append((-HALF_WIDTH + 0.6, HALF_WIDTH - 0.6, self.z + 1, z - 3, y))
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
        return {"name": f"Pin {n:02d}", "position": [r2(x), r2(self.y), r2(z)], "components": [            {"type": "Rigidbody", "id": ids["body"], "mass": 0.4, "drag": 0.1, "angularDrag": 0.2},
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
        placed = []

        def free(x, z, gap):
            return all((x - a) ** 2 + (z - b) ** 2 > gap * gap for a, b in spots)

        in_groups = int(count * group_share)
        tries = 0
        while len(spots) < in_groups:
            tries += 1
            if tries > 200000:
                raise RuntimeError(f"{self.name}: no room for {in_groups} people in groups")
            x0, x1, z0, z1, y = area()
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
                placed.append(y)
        tries = 0
        while len(spots) < count:
            tries += 1
            x0, x1, z0, z1, y = area()
            x, z = rng.uniform(x0, x1), rng.uniform(z0, z1)
            if tries > 400000:
                raise RuntimeError(f"{self.name}: no room for {count} people")
            if free(x, z, 2.3 if tries < 20000 else 2.05):
                spots.append((x, z))
                placed.append(y)
        return [{"name": f"Human{i:03d}", "template": "People/Human", "position": [r2(x), r2(y), r2(z)]}
                for i, ((x, z), y) in enumerate(zip(spots, placed), 1)]

    def finish(self, people, group_share, goal_run=14):
        goal_z = self.z + goal_run - 6
        self.z += goal_run
        self.close_run()
        y = self.y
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
                     {"name": "Entrance", "position": [0, r2(y + 1.5), r2(goal_z)],
                      "components": [{"type": "BoxCollider", "isTrigger": True, "size": [9, 3, 1]},
                                     {"type": "TriggerHandler", "id": "entrance"}]},
                     box("Post Left", (-3.9, y + 1.5, goal_z), (0.3, 3, 0.3), "Materials/Goal"),
                     box("Post Right", (3.9, y + 1.5, goal_z), (0.3, 3, 0.3), "Materials/Goal"),
                     box("Bar", (0, y + 3, goal_z), (8.1, 0.3, 0.3), "Materials/Goal")]},
            ],
        }


# Lanes across a water stretch of length l: (x0, x1, dz0, dz1).
def bridge(width, l, x=0.0):
    return [(x - width / 2, x + width / 2, 0, l)]


def twin(gap, l):
    return [(-HALF_WIDTH, -gap / 2, 0, l), (gap / 2, HALF_WIDTH, 0, l)]


def zigzag(width, l, shift):
    """Lanes left, right, left, joined by full crossings 3 units long: the ball has to change
    sides on the crossings."""
    third = l / 3
    left = (-shift - width / 2, -shift + width / 2)
    right = (shift - width / 2, shift + width / 2)
    across = (left[0], right[1])
    return [(*left, 0, third - 1.5), (*across, third - 1.5, third + 1.5),
            (*right, third + 1.5, 2 * third - 1.5), (*across, 2 * third - 1.5, 2 * third + 1.5),
            (*left, 2 * third + 1.5, l)]


def level(n):
    # Every course opens the same way: a short run-up with pins on the upper deck, then the
    # chute into the sea. The people and obstacles are all on the lower deck, since people run
    # straight on at their own height and would leave the upper deck in the air.
    c = Course(f"Level{n:02d}", 1000 + n, low_rails=n < 5)
    c.plain_scale = 1.0 + 0.1 * (n - 1)
    if n == 1:
        c.plain(6, people=False); c.pin_rack(0, 3); c.water(10)
        c.plain(20); c.obstacle("jump"); c.plain(8)
        c.plain(10); c.pin_rack(0, 3); c.obstacle("hurdle"); c.plain(8); c.obstacle("gate"); c.plain(8)
        return c.finish(40, 0.55)
    if n == 2:
        c.plain(6, people=False); c.pin_rack(0, 3); c.water(12)
        c.plain(20); c.obstacle("hurdle"); c.plain(8)
        c.plain(10); c.pin_rack(-1.5, 3); c.obstacle("jump"); c.plain(10)
        c.water(10, bridge(6, 10))
        c.plain(12); c.obstacle("gate"); c.plain(10)
        return c.finish(60, 0.55)
    if n == 3:
        c.plain(6, people=False); c.pin_rack(0, 3); c.water(14)
        c.plain(18); c.obstacle("jump"); c.plain(8)
        c.plain(10); c.pin_rack(1.5, 4); c.obstacle("hurdle"); c.plain(10)
        c.water(12, bridge(4.5, 12, 0.8))
        c.plain(12); c.obstacle("gate"); c.pin_rack(-1.5, 3); c.plain(8)
        c.water(10, bridge(5, 10, -0.6))
        c.plain(12)
        return c.finish(85, 0.6)
    if n == 4:
        c.plain(6, people=False); c.pin_rack(0, 4); c.water(14)
        c.plain(16); c.obstacle("hurdle"); c.plain(8)
        c.plain(10); c.obstacle("jump"); c.pin_rack(0, 4); c.plain(8)
        c.water(14, twin(2.0, 14))
        c.plain(12); c.obstacle("gate"); c.plain(8)
        c.water(12, bridge(4, 12, 1.2))
        c.plain(10); c.pin_rack(-1.8, 3); c.obstacle("jump"); c.plain(10)
        return c.finish(110, 0.6)
    if n == 5:
        c.plain(6, people=False); c.pin_rack(0, 4); c.water(16)
        c.plain(16); c.obstacle("jump"); c.plain(8)
        c.plain(10); c.pin_rack(0, 4); c.obstacle("hurdle"); c.plain(8)
        c.water(15, bridge(3.5, 15, -2.2))
        c.plain(10); c.obstacle("gate"); c.plain(8)
        c.water(18, zigzag(3.8, 18, 2.2))
        c.plain(12); c.pin_rack(1.5, 4); c.obstacle("jump"); c.plain(8)
        c.water(12, bridge(3.5, 12))
        c.plain(12)
        return c.finish(140, 0.6)
    if n == 6:
        c.plain(6, people=False); c.pin_rack(0, 4); c.water(16)
        c.plain(16); c.obstacle("hurdle"); c.plain(8)
        c.plain(10); c.obstacle("jump"); c.pin_rack(-1.5, 4); c.plain(8)
        c.water(18, zigzag(3.5, 18, 2.2))
        c.plain(10); c.obstacle("gate"); c.plain(8)
        c.water(16, twin(3.5, 16))
        c.plain(12); c.pin_rack(0, 4); c.obstacle("hurdle"); c.plain(8)
        c.water(14, bridge(3, 14, -2.0))
        c.plain(12); c.obstacle("jump"); c.plain(10)
        return c.finish(175, 0.62)
    if n == 7:
        c.plain(6, people=False); c.pin_rack(0, 4); c.water(18)
        c.plain(14); c.obstacle("jump"); c.plain(8)
        c.plain(10); c.obstacle("gate"); c.pin_rack(1.8, 4); c.plain(8)
        c.water(18, zigzag(3.2, 18, 2.4))
        c.plain(10); c.obstacle("hurdle"); c.plain(8)
        c.water(16, bridge(3, 16, 2.4))
        c.plain(12); c.pin_rack(-1.5, 4); c.obstacle("jump"); c.plain(8)
        c.water(16, bridge(3, 16, -2.4))
        c.plain(10); c.obstacle("gate"); c.plain(8)
        c.water(14, twin(4, 14))
        c.plain(12)
        return c.finish(220, 0.75)
    if n == 8:
        c.plain(6, people=False); c.pin_rack(0, 4); c.water(20)
        c.plain(14); c.obstacle("hurdle"); c.plain(8)
        c.plain(10); c.obstacle("jump"); c.pin_rack(0, 4); c.plain(8)
        c.water(18, twin(4.5, 18))
        c.plain(10); c.obstacle("gate"); c.plain(8)
        c.water(18, bridge(2.6, 18, 2.6))
        c.plain(12); c.pin_rack(-1.8, 4); c.obstacle("hurdle"); c.plain(8)
        c.water(20, zigzag(3, 20, 2.5))
        c.plain(10); c.obstacle("jump"); c.plain(8)
        c.water(16, bridge(2.6, 16, -2.6))
        c.plain(12); c.pin_rack(1.5, 4); c.obstacle("gate"); c.plain(10)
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


def fail_area_bounds(game_scene):
    """The game scene's fail volumes beside the course: the inner edge x of the left and right
    ones and the z range both cover."""
    area = next(c for c in game_scene["children"] if c["name"] == "FailArea")
    sides = {}
    for c in area["children"]:
        if c["name"] in ("Left", "Right"):
            (x, _, z), size = c["position"], c["components"][0]["size"]
            sides[c["name"]] = (abs(x) - size[0] / 2, z - size[2] / 2, z + size[2] / 2)
    inner = min(s[0] for s in sides.values())
    return inner, max(s[1] for s in sides.values()), min(s[2] for s in sides.values())


MATERIALS = {
    "Sea": {"asset": "Material", "shader": "Lit", "colors": {"_Color": [0.11, 0.36, 0.62]}},
    "Water": {"asset": "Material", "shader": "Lit", "colors": {"_Color": [0.22, 0.58, 0.86]}},
    "Bridge": {"asset": "Material", "shader": "Lit", "colors": {"_Color": [0.62, 0.48, 0.34]}},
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
    inner, fail_z0, fail_z1 = fail_area_bounds(game_scene)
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
        # The course must lie between the fail volumes and within their length.
        assert HALF_WIDTH + 0.2 < inner, (name, inner)
        assert fail_z0 < START_Z - 5 and goal_z + 20 < fail_z1, (name, goal_z, fail_z1)
        print(f"{name}: {len(crowd)} people, {len(waters)} water stretches, goal at z {goal_z}")
    # The repository's JSON layout.
    subprocess.run([sys.executable, os.path.join(HERE, "format_json.py"), *written], check=True)


if __name__ == "__main__":
    main()
