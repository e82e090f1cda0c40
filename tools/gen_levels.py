#!/usr/bin/env python3
"""Writes the level templates content/Levels/Level01.json … Level16.json, their level models
content/LevelModels/Level01.json …, for each a demonstration scene, content/Demos/Level01.json …
(the game scene with that one level in its list), and the game scene's level list.

A course runs down +z from the ball's start at the origin. Its decks have their top at y = 0 and
are tagged "Floor"; people stand on them, and the trail is drawn at their height. The decks
stand above the sea; the ball's water plane is at y = -8 everywhere. A ball left alone rolls
straight down the centre line (x = 0), so every level past the first puts that line off the
course: decks that shift sideways, gaps crossed by strips off the centre, slanted walls that
push a ball off the side, pools whose ramp out lies to a side. Pools are sunk into the course:
the deck stops, the ball drops into the water, floats across and climbs the ramp back onto the
deck (ramps are not "Floor", so the trail waits for the deck). Nothing under the decks reaches
down to the water, so a ball that drops off the course, or misses a ramp, floats on beneath it
and leaves the play space past the course's end: the game's fail area follows each level's own
bounds (its solid colliders, without the goal's, measured when the level is set up, with a
margin), so every level ends. Every pool has a trigger volume tagged "Water" that pins
recognise. Obstacles carry the people's trigger volumes ("JumpTrigger", "HurdleJumpTrigger",
"PassUnderTrigger") in front of what they see; pins stand in formations; people stand in groups
or walk alone, some beside the hazards; the goal closes the course, and behind it a walled
basin catches the ball that wins.

Difficulty rises from level to level: longer courses, more people (40 to 300), more pools and
hazards, narrower decks, strips and ramps, less room to cross at a shift. Level01 is gentle:
rails along its decks and a ramp across its pool's whole width.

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
START_Z = -6.0
LEVEL_COUNT = 16
# People stand from here on, clear of the ball's start.
CLEAR_START = 5.0
# Where the pools' walls and banks stop below the decks: above a ball afloat (its top is about
# half a unit above the water plane), so they never hold one still.
WALL_FOOT = -6.6
# The goal's height to its crossbar.
GOAL_HEIGHT = 5.2
# The narrowest bank left beside a ramp.
MIN_BANK = 0.8
# The length of the catch basin behind the goal. Its floor is at the deck's height, so people
# who run on into it stand on it as on the deck.
BASIN_LENGTH = 9.0
# The height of the basin's back wall above the deck.
BASIN_BACK = 1.2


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
    """Builds one level's tree section by section along +z. The current deck has a centre `x`
    and a half-width `half`; sections shift it sideways, narrow it, cut it or sink pools into it."""

    def __init__(self, name, seed, rails=False):
        self.name = name
        self.rng = random.Random(seed)
        self.z = START_Z
        self.x = 0.0
        self.half = HALF_WIDTH
        self.rails = rails        # rails along the decks' sides (the first level's only)
        self.nodes = []
        self.obstacles = []
        self.pins = []
        self.spots = []           # where people may stand: (x0, x1, z0, z1)
        self.stretch = 0
        self.pin_count = 0
        self.decks = 0
        self.shifts = 0
        self.walls = 0
        self.plain_scale = 1.0  # longer full-width sections give larger crowds room

    def deck(self, x0, x1, z0, z1, name="Deck", material="Materials/Floor"):
        """A slab of deck from x0 to x1 and z0 to z1 with its top at y = 0, tagged "Floor"."""
        self.decks += 1
        self.nodes.append(box(f"{name} {self.decks:02d}", ((x0 + x1) / 2, -0.5, (z0 + z1) / 2),
                              (x1 - x0, 1, z1 - z0), material, [{"type": "BoxCollider"}], tag="Floor"))
        if self.rails and name == "Deck":
            for side, x in (("Left", x0 - 0.1), ("Right", x1 + 0.1)):
                self.nodes.append(box(f"Rail {side} {self.decks:02d}", (x, 0.25, (z0 + z1) / 2), (0.2, 0.5, z1 - z0),
                                      "Materials/Rail", [{"type": "BoxCollider"}]))

    def plain(self, length, people=True):
        length *= self.plain_scale
        x0, x1 = self.x - self.half, self.x + self.half
        self.deck(x0, x1, self.z, self.z + length)
        if people:
            self.spots.append((x0 + 0.6, x1 - 0.6, self.z + 2, self.z + length - 2))
        self.z += length

    def shift(self, dx, half=None, overlap=5.0, length=14):
        """The deck goes on sideways: a new deck `dx` across, beside the old one for `overlap`
        units, then alone. A ball that keeps its line past the old deck's end drops off."""
        half = self.half if half is None else half
        old0, old1 = self.x - self.half, self.x + self.half
        nx = self.x + dx
        new0, new1 = nx - half, nx + half
        assert min(old1, new1) - max(old0, new0) >= 1.6, (self.name, "no room to cross", dx)
        self.deck(old0, old1, self.z, self.z + overlap)
        self.deck(new0, new1, self.z, self.z + overlap + length)
        self.spots.append((new0 + 0.6, new1 - 0.6, self.z + overlap + 2, self.z + overlap + length - 2))
        self.x, self.half = nx, half
        self.z += overlap + length
        self.shifts += 1

    def cut(self, length, openings, name="Gap"):
        """A gap across the deck `length` long, crossed only where `openings` (x0, x1 relative to
        the deck's centre) keep a strip of deck."""
        for a, b in openings:
            self.deck(self.x + a, self.x + b, self.z, self.z + length, "Strip", "Materials/Bridge")
            # A few stand on the strips, where going after them risks the gap.
            self.spots.append((self.x + a + 0.4, self.x + b - 0.4, self.z + 1, self.z + length - 1))
        self.z += length

    def deflector(self, side, length=8):
        """A wall standing across the deck's middle at a slant, from a little past the centre on
        the other side to beyond this side's edge: a ball that meets it slides along it and off
        the deck; the way past is on the other side."""
        s = 1 if side > 0 else -1
        start_x = self.x - s * 1.0
        end_x = self.x + s * (self.half + 1.0)
        z0 = self.z + 3
        z1 = z0 + length
        mid_x, mid_z = (start_x + end_x) / 2, (z0 + z1) / 2
        span = math.hypot(end_x - start_x, z1 - z0)
        yaw = math.degrees(math.atan2(end_x - start_x, z1 - z0))
        self.walls += 1
        self.nodes.append(box(f"Deflector {self.walls:02d}", (mid_x, 0.7, mid_z), (0.5, 1.4, span),
                              "Materials/Deflector", [{"type": "BoxCollider"}], (0, yaw, 0)))
        x0, x1 = self.x - self.half, self.x + self.half
        self.deck(x0, x1, self.z, z1 + 3)
        # People wait beside the way past, where a ball that chases them meets the wall.
        if s > 0:
            self.spots.append((x0 + 0.6, self.x - 1.8, z0 + 1, z1 - 1))
        else:
            self.spots.append((self.x + 1.8, x1 - 0.6, z0 + 1, z1 - 1))
        self.z = z1 + 3

    def water(self, length, ramp, pieces=()):
        """A pool `length` long sunk into the deck: the deck stops, the ball drops into the water
        and floats across it to a ramp from x0 to x1 (`ramp`, relative to the deck's centre) that
        leads back up onto the deck. `pieces` are lanes on the deck's level across the pool:
        (x0, x1, dz0, dz1), x relative to the deck's centre, dz to the pool's start; one that
        reaches the far side runs on beside the ramp. Beside the ramp the deck goes on (banks
        tagged "Floor"). Nothing under the decks reaches down to the water, so a ball afloat off
        the ramp's line floats on beneath the course and out past its end."""
        self.stretch += 1
        z0 = self.z
        end = z0 + length + RAMP_LENGTH
        rx0, rx1 = self.x + ramp[0], self.x + ramp[1]
        dx0, dx1 = self.x - self.half, self.x + self.half
        # No sliver of bank beside the ramp: the ramp takes it in.
        if rx0 - dx0 < MIN_BANK:
            rx0 = dx0
        if dx1 - rx1 < MIN_BANK:
            rx1 = dx1
        assert dx0 <= rx0 < rx1 <= dx1, (self.name, self.stretch, rx0, rx1)
        children = []
        for k, (x0, x1, a, b) in enumerate(pieces, 1):
            x0, x1 = self.x + x0, self.x + x1
            if b >= length:
                b = length + RAMP_LENGTH  # on over the banks, to the deck beyond
                assert x1 <= rx0 or x0 >= rx1, (self.name, self.stretch, "a lane over the ramp")
            children.append(box(f"Lane {k}", ((x0 + x1) / 2, -0.5, z0 + (a + b) / 2), (x1 - x0, 1, b - a),
                                "Materials/Bridge", [{"type": "BoxCollider"}], tag="Floor"))
        children.append(slope("Ramp", z0 + length, UNDER_Y, end, 0.0, rx0, rx1, "Materials/Ramp"))
        mid = (z0 + end) / 2
        width = 2 * self.half
        children.append(box("Surface", (self.x, WATER_Y - 0.05, mid), (width + 6, 0.1, end - z0 + 4),
                            "Materials/Water"))
        children.append({"name": "Volume", "tag": "Water", "position": [r2(self.x), WATER_Y - 0.5, r2(mid)],
                         "components": [{"type": "BoxCollider", "isTrigger": True,
                                         "size": [r2(width + 30), 1, r2(end - z0 + 4)]}]})
        # The pool's walls under the decks at both ends, and the banks beside the ramp, stop
        # above the water: they hold the decks up without catching a ball afloat.
        for name, z in (("Wall Near", z0 - 0.5), ("Wall Far", end + 0.5)):
            children.append(box(name, (self.x, (WALL_FOOT - 1) / 2, z), (width, -1 - WALL_FOOT, 1),
                                "Materials/Wall", [{"type": "BoxCollider"}]))
        for name, (x0, x1) in (("Bank Left", (dx0, rx0)), ("Bank Right", (rx1, dx1))):
            if x1 - x0 > 0.01:
                children.append(box(name, ((x0 + x1) / 2, WALL_FOOT / 2, z0 + length + RAMP_LENGTH / 2),
                                    (x1 - x0, -WALL_FOOT, RAMP_LENGTH), "Materials/Wall", [{"type": "BoxCollider"}],
                                    tag="Floor"))
        self.nodes.append({"name": f"Water Stretch {self.stretch:02d}", "children": children})
        self.z = end

    def obstacle(self, kind, length=12):
        """An obstacle across a deck section's middle, its trigger 1.5 units before it."""
        z = self.z + length / 2
        h = self.half
        tag, parts = {
            "jump": ("JumpTrigger", [("Bar", (0, 0.2), (2 * h - 0.2, 0.4, 0.4))]),
            "hurdle": ("HurdleJumpTrigger", [("Post Left", (-h + 0.3, 0.45), (0.15, 0.9, 0.15)),
                                             ("Post Right", (h - 0.3, 0.45), (0.15, 0.9, 0.15)),
                                             ("Bar", (0, 0.85), (2 * h - 0.4, 0.12, 0.12))]),
            "gate": ("PassUnderTrigger", [("Post Left", (-h + 0.3, 0.7), (0.2, 1.4, 0.2)),
                                          ("Post Right", (h - 0.3, 0.7), (0.2, 1.4, 0.2)),
                                          ("Bar", (0, 1.35), (2 * h - 0.4, 0.5, 0.3))]),
        }[kind]
        material = {"jump": "Materials/JumpBar", "hurdle": "Materials/Hurdle", "gate": "Materials/Gate"}[kind]
        name = {"jump": "Jump Bar", "hurdle": "Hurdle", "gate": "Gate"}[kind]
        self.obstacles.append({"name": f"{name} {len(self.obstacles) + 1:02d}", "children": [
            {"name": "Trigger", "tag": tag, "layer": OBSTACLE_LAYER, "position": [r2(self.x), 1, r2(z - 1.5)],
             "components": [{"type": "BoxCollider", "isTrigger": True, "size": [r2(2 * h), 2, 0.6]}]},
            *[box(n, (self.x + x, y, z), s, material) for n, (x, y), s in parts]]})
        x0, x1 = self.x - h, self.x + h
        self.deck(x0, x1, self.z, self.z + length)
        self.spots.append((x0 + 0.6, x1 - 0.6, self.z + 1, z - 3))
        self.z += length

    def pin_rack(self, x, rows, length=10):
        """Pins in a triangle pointing at the ball, `rows` deep, standing in the section's middle;
        x is relative to the deck's centre."""
        z = self.z + length / 2
        rack = []
        for row in range(rows):
            for k in range(row + 1):
                rack.append(self.pin(self.x + x + (k - row / 2) * 0.75, z + row * 0.7))
        self.pins.append({"name": f"Pins {len(self.pins) + 1:02d}", "children": rack})
        self.deck(self.x - self.half, self.x + self.half, self.z, self.z + length)
        self.z += length

    def pin(self, x, z):
        self.pin_count += 1
        n = self.pin_count
        ids = {k: f"pin{n}{k}" for k in ("body", "main", "foot", "ball", "water")}
        return {"name": f"Pin {n:02d}", "position": [r2(x), 0, r2(z)], "components": [
            {"type": "Rigidbody", "id": ids["body"], "mass": 0.4, "drag": 0.1, "angularDrag": 0.2},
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
        """`count` people on the deck sections: groups of 2 to 5 standing closer than 2 units to
        one another, and walkers at least 2.05 units from anyone."""
        rng = self.rng
        spots = []
        # Nobody stands where the ball lands at the start.
        spots_clear = [(x0, x1, max(z0, CLEAR_START), z1) for x0, x1, z0, z1 in self.spots]
        # Groups need room across; walkers stand anywhere, narrow strips too.
        areas = [s for s in spots_clear if s[1] - s[0] >= 1.6 and s[3] - s[2] >= 1]
        weights = [(s[3] - s[2]) * (s[1] - s[0]) for s in areas]
        anywhere = [s for s in spots_clear if s[1] > s[0] and s[3] - s[2] >= 1]
        anywhere_weights = [(s[3] - s[2]) * (s[1] - s[0]) for s in anywhere]

        def area():
            return rng.choices(areas, weights)[0]

        def walker_area():
            return rng.choices(anywhere, anywhere_weights)[0]

        def free(x, z, gap):
            return all((x - a) ** 2 + (z - b) ** 2 > gap * gap for a, b in spots)

        in_groups = int(count * group_share)
        tries = 0
        while len(spots) < in_groups:
            tries += 1
            if tries > 200000:
                raise RuntimeError(f"{self.name}: no room for {in_groups} people in groups")
            x0, x1, z0, z1 = area()
            if x1 - x0 < 1.6:
                continue
            size = min(rng.randint(2, 5), in_groups - len(spots))
            if size < 2:
                size = 2
            cx, cz = rng.uniform(x0 + 0.7, x1 - 0.7), rng.uniform(z0, z1)
            if not free(cx, cz, 3.2 if tries < 5000 else 2.9):
                continue
            for k in range(size):
                a = 2 * math.pi * k / size
                spots.append((cx + 0.7 * math.cos(a), cz + 0.7 * math.sin(a)))
        tries = 0
        while len(spots) < count:
            tries += 1
            x0, x1, z0, z1 = walker_area()
            x, z = rng.uniform(x0, x1), rng.uniform(z0, z1)
            if tries > 400000:
                raise RuntimeError(f"{self.name}: no room for {count} people")
            if free(x, z, 2.3 if tries < 20000 else 2.05):
                spots.append((x, z))
        return [{"name": f"Human{i:03d}", "template": "People/Human", "position": [r2(x), 0, r2(z)]}
                for i, (x, z) in enumerate(spots, 1)]

    def finish(self, people, group_share, goal_run=14):
        """The last deck, full width, the goal on it and behind it the catch basin: a floor
        walled at the sides and back, so the ball that wins stops there rather than rolling on
        into the sea. The back wall is low (a little over two of the ball's radii): it stops the
        ball, and the closing camera's zoom still sees the sea and the sky beyond it."""
        self.half = HALF_WIDTH  # the last deck widens about the one before it
        goal_z = self.z + goal_run - 6
        x0, x1 = self.x - self.half, self.x + self.half
        self.deck(x0, x1, self.z, self.z + goal_run)
        self.spots.append((x0 + 0.6, x1 - 0.6, self.z + 1, goal_z - 2))
        self.z += goal_run
        length = self.z - START_Z
        crowd = self.people(people, group_share)
        gx = self.x
        bz0, bz1 = self.z, self.z + BASIN_LENGTH
        foot = -1.0  # the basin walls' foot, level with the floor's underside
        basin = [
            box("Basin Floor", (gx, foot + 0.5, (bz0 + bz1) / 2), (x1 - x0, 1, bz1 - bz0), "Materials/Basin",
                [{"type": "BoxCollider"}], tag="Floor"),
            box("Basin Back", (gx, (foot + BASIN_BACK) / 2, bz1 + 0.5), (x1 - x0 + 2, BASIN_BACK - foot, 1), "Materials/Wall",
                [{"type": "BoxCollider"}]),
        ]
        for side, x in (("Left", x0 - 0.5), ("Right", x1 + 0.5)):
            basin.append(box(f"Basin {side}", (x, (foot + 1) / 2, (bz0 + bz1) / 2), (1, 1 - foot, bz1 - bz0),
                             "Materials/Wall", [{"type": "BoxCollider"}]))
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
                box("Sea", (0, WATER_Y - 0.12, self.z / 2), (80, 0.1, self.z + 60), "Materials/Sea"),
                # The goal's subtree is not part of the course's bounds, so the basin behind it
                # never widens the play space a lost ball must leave.
                {"name": "Goal", "components": [{"type": "GoalView", "id": "goal", "_entrance": {"ref": "entrance"}}],
                 "children": [
                     {"name": "Entrance", "position": [r2(gx), 1.5, r2(goal_z)],
                      "components": [{"type": "BoxCollider", "isTrigger": True, "size": [9, 3, 1]},
                                     {"type": "TriggerHandler", "id": "entrance"}]},
                     # The crossbar stands above the camera's way through the goal (it follows
                     # the ball about 4 units up, and comes down as it closes in after a win).
                     box("Post Left", (gx - 3.9, GOAL_HEIGHT / 2, goal_z), (0.3, GOAL_HEIGHT, 0.3), "Materials/Goal"),
                     box("Post Right", (gx + 3.9, GOAL_HEIGHT / 2, goal_z), (0.3, GOAL_HEIGHT, 0.3), "Materials/Goal"),
                     box("Bar", (gx, GOAL_HEIGHT, goal_z), (8.1, 0.3, 0.3), "Materials/Goal"),
                     {"name": "Basin", "children": basin}]},
            ],
            "_stats": {"length": r2(length), "people": people, "pools": self.stretch, "shifts": self.shifts},
        }


def bridge(width, l, x=0.0):
    """One lane along the pool, ending 4 units short of its far end."""
    return [(x - width / 2, x + width / 2, 0, l - 4)]


def level01():
    """The first level, gentle: rails along every deck, one pool with the ramp across its whole
    width, obstacles and pins on the centre line."""
    c = Course("Level01", 1001, rails=True)
    c.plain(20); c.obstacle("jump"); c.plain(8)
    c.water(12, (-HALF_WIDTH, HALF_WIDTH))
    c.plain(10); c.pin_rack(0, 3); c.obstacle("hurdle"); c.plain(8); c.obstacle("gate"); c.plain(8)
    return c.finish(40, 0.55)


def level(n):
    """Levels past the first: a run of hazards drawn from the level's own seed, more and
    harder with every level. Every hazard takes the ball off a deck if it keeps its line: a
    sideways shift, a gap crossed off the centre, a slanted wall, a pool whose ramp lies to a
    side. Between them, plain decks with people, obstacles and pins."""
    if n == 1:
        return level01()
    d = (n - 2) / 14  # 0 at Level02, 1 at Level16
    c = Course(f"Level{n:02d}", 1000 + n)
    rng = c.rng
    c.plain_scale = 1.0 + 0.04 * (n - 2)
    deck_half = 4.5 - 1.1 * d          # the decks narrow
    lane = 3.4 - 1.4 * d               # strips, bridges, ramps and narrow lanes
    cross = 3.4 - 1.5 * d              # the room to cross where decks overlap after a shift
    hazards = 3 + (n - 2) * 7 // 14    # 3 at Level02, 10 at Level16
    pools = 1 + (n - 2) // 4
    kinds = ["pool"] * pools + ["shift", "deflector", "gap"]
    while len(kinds) < hazards:
        kinds.append(rng.choice(["shift", "shift", "deflector", "gap", "narrow"]))
    first = "shift" if n % 2 == 0 else "deflector"
    rest = [k for k in kinds]
    rest.remove(first)
    rng.shuffle(rest)
    kinds = [first] + rest
    fillers = ["jump", "hurdle", "gate", "pins"]

    def side():
        # Towards the middle of the course when the deck has wandered off it, else either way.
        if c.x > 2.0:
            return -1
        if c.x < -2.0:
            return 1
        return rng.choice((-1, 1))

    def new_shift(half):
        s = side()
        overlap_x = cross
        dx = s * (c.half + half - overlap_x)
        c.shift(dx, half, overlap=4.0 + 2.0 * (1 - d), length=10 * c.plain_scale)

    c.plain(18, people=True)
    for i, kind in enumerate(kinds):
        if kind == "shift":
            new_shift(deck_half)
        elif kind == "narrow":
            new_shift(max(lane / 2, 1.0) + 0.5)
            c.plain(8 + 6 * d, people=False)
            new_shift(deck_half)
        elif kind == "deflector":
            c.deflector(side(), length=7 + 2 * d)
        elif kind == "gap":
            w = lane
            if rng.random() < 0.5:
                # A hole in the middle: strips along both edges.
                c.cut(6 + 4 * d, [(-c.half, -c.half + w), (c.half - w, c.half)])
            else:
                # One strip off the centre line.
                s = side()
                a = rng.uniform(0.9, c.half - w)
                lo = a if s > 0 else -a - w
                c.cut(7 + 5 * d, [(lo, lo + w)])
        elif kind == "pool":
            s = side()
            length = 12 + 6 * d
            w = max(lane, 2.2)
            # Off the centre line (x = 0), so a ball that was never steered floats past it.
            for _ in range(50):
                a = rng.uniform(0.9, c.half - w)
                ramp = (a, a + w) if s > 0 else (-a - w, -a)
                if c.x + ramp[0] > 1.0 or c.x + ramp[1] < -1.0:
                    break
                s = -s
            pieces = ()
            if rng.random() < 0.5 and n > 3:
                # A lane on the other side that stops short: a ball that follows it drops in.
                bw = lane
                bx = -s * (c.half - bw / 2 - 0.2)
                pieces = bridge(bw, length, bx)
            c.water(length, ramp, pieces)
        filler = fillers[(i + n) % len(fillers)]
        if filler == "pins":
            c.pin_rack(rng.uniform(-1, 1) * (c.half - 1.5), 3 + int(d * 1.5))
        else:
            c.obstacle(filler)
        c.plain(8 + 4 * (1 - d))
    # Each level a little longer than the one before, whatever its hazards came to.
    c.plain(max(8.0, 140 + 28 * (n - 1) - 8 - c.z) / c.plain_scale)
    people = round(40 + (300 - 40) * (n - 1) / (LEVEL_COUNT - 1))
    return c.finish(people, 0.55 + 0.25 * d)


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
    "Deflector": {"asset": "Material", "shader": "Lit", "colors": {"_Color": [0.86, 0.3, 0.24]}},
    "Basin": {"asset": "Material", "shader": "Lit", "colors": {"_Color": [0.36, 0.62, 0.44]}},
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
    scene_path = os.path.join(CONTENT, "Scene.json")
    with open(scene_path) as f:
        game_scene = json.load(f)
    names = [f"Level{n:02d}" for n in range(1, LEVEL_COUNT + 1)]

    def relist(node):
        if isinstance(node, dict):
            for k, v in node.items():
                if k == "_levelModels":
                    node[k] = [f"LevelModels/{name}" for name in names]
                else:
                    relist(v)
        elif isinstance(node, list):
            for v in node:
                relist(v)
    relist(game_scene)
    write(scene_path, game_scene)
    written.append(scene_path)
    print("level | length | people | pools | shifts")
    for n, name in enumerate(names, 1):
        tree = level(n)
        stats = tree.pop("_stats")
        written += [os.path.join(CONTENT, folder, f"{name}.json") for folder in ("Levels", "Demos", "LevelModels")]
        write(written[-3], tree)
        write(written[-2], demo(n, game_scene))
        write(written[-1], {"asset": "LevelModel", "_templateName": name})
        print(f"{name} | {stats['length']} | {stats['people']} | {stats['pools']} | {stats['shifts']}")
    # The repository's JSON layout.
    subprocess.run([sys.executable, os.path.join(HERE, "format_json.py"), *written], check=True)


if __name__ == "__main__":
    main()
