#!/usr/bin/env python3
"""Writes the test level content/Levels/TestLevel.json: a floor down +z, three obstacles with
their trigger volumes (jump, hurdle jump, pass under), 36 people standing in groups or walking
alone, and the goal; and content/Levels/CrowdRun.json, a scene that rolls a ball through it.

Regenerate after editing this file:  python3 tools/gen_test_level.py
"""
import json
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "Levels")
LENGTH = 110.0
GOAL_Z = 100.0
OBSTACLE_LAYER = 12  # src/game/CrowdLayers.h


def box(name, pos, scale, material, extra=None):
    comps = [{"type": "MeshFilter", "mesh": "Builtin/Cube"}, {"type": "MeshRenderer", "material": material}]
    node = {"name": name, "position": list(pos), "scale": list(scale), "components": comps}
    node.update(extra or {})
    return node


def obstacle(name, tag, z, parts):
    """A trigger volume across the course 1.5 units before the visible obstacle."""
    return {"name": name, "children": [
        {"name": "Trigger", "tag": tag, "layer": OBSTACLE_LAYER, "position": [0, 1, z - 1.5],
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [9, 2, 0.6]}]},
        *[box(n, (x, y, z), s, "Materials/Rail") for n, (x, y), s in parts]]}


def people():
    rng = random.Random(7)
    spots = []
    # Groups of two or three standing together (closer than 2 units), then people alone.
    for i in range(10):
        z = 8 + i * 8.5 + rng.uniform(-1.5, 1.5)
        x = rng.uniform(-2.8, 2.8)
        for k in range(2 + i % 2):
            spots.append((x + (k - 0.5) * 0.9, z + rng.uniform(-0.4, 0.4)))
    lonely = 0
    while lonely < 11:
        x, z = rng.uniform(-3.5, 3.5), rng.uniform(10, 90)
        if all((x - a) ** 2 + (z - b) ** 2 > 2.6 ** 2 for a, b in spots):
            spots.append((x, z))
            lonely += 1
    return [{"name": f"Human{i:02d}", "template": "People/Human", "position": [round(x, 2), 0, round(z, 2)]}
            for i, (x, z) in enumerate(spots, 1)]


def level():
    return {
        "name": "TestLevel",
        "components": [{"type": "LevelView", "_goal": {"ref": "goal"}}],
        "children": [
            box("Floor", (0, -0.5, LENGTH / 2 - 5), (9, 1, LENGTH), "Materials/Floor",
                {"tag": "Floor", "components": [{"type": "MeshFilter", "mesh": "Builtin/Cube"},
                                                {"type": "MeshRenderer", "material": "Materials/Floor"},
                                                {"type": "BoxCollider"}]}),
            box("Rail Left", (-4.6, 0.25, LENGTH / 2 - 5), (0.2, 0.5, LENGTH), "Materials/Rail"),
            box("Rail Right", (4.6, 0.25, LENGTH / 2 - 5), (0.2, 0.5, LENGTH), "Materials/Rail"),
            obstacle("Jump Bar", "JumpTrigger", 30, [("Bar", (0, 0.2), (8.8, 0.4, 0.4))]),
            obstacle("Hurdle", "HurdleJumpTrigger", 52, [
                ("Post Left", (-4.2, 0.45), (0.15, 0.9, 0.15)), ("Post Right", (4.2, 0.45), (0.15, 0.9, 0.15)),
                ("Bar", (0, 0.85), (8.6, 0.12, 0.12))]),
            obstacle("Gate", "PassUnderTrigger", 72, [
                ("Post Left", (-4.2, 0.7), (0.2, 1.4, 0.2)), ("Post Right", (4.2, 0.7), (0.2, 1.4, 0.2)),
                ("Bar", (0, 1.35), (8.6, 0.5, 0.3))]),
            {"name": "Crowd", "children": people()},
            {"name": "Goal", "components": [{"type": "GoalView", "id": "goal", "_entrance": {"ref": "entrance"}}], "children": [
                {"name": "Entrance", "position": [0, 1.5, GOAL_Z],
                 "components": [{"type": "BoxCollider", "isTrigger": True, "size": [9, 3, 1]},
                                {"type": "TriggerHandler", "id": "entrance"}]},
                box("Post Left", (-3.9, 1.5, GOAL_Z), (0.3, 3, 0.3), "Materials/Goal"),
                box("Post Right", (3.9, 1.5, GOAL_Z), (0.3, 3, 0.3), "Materials/Goal"),
                box("Bar", (0, 3, GOAL_Z), (8.1, 0.3, 0.3), "Materials/Goal")]},
        ],
    }


def stepped_scene(name, level_name, camera_pos, camera_rot, fog_start, fog_end, ball_pos, fail_z, fail_length):
    """A scene that rolls a ball through one level, stepped without the presenter, under a fixed
    camera, with a fail slab just above the water plane."""
    return {
        "name": name,
        "children": [
            {"name": "Main Camera", "tag": "MainCamera", "position": camera_pos, "rotation": camera_rot,
             "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 300,
                             "backgroundColor": [0.62, 0.78, 0.93]}]},
            {"name": "Directional Light", "rotation": [50, -30, 0],
             "components": [{"type": "Light", "color": [1.0, 0.96, 0.9], "intensity": 0.9}]},
            {"name": "Render Settings", "components": [
                {"type": "RenderSettings", "ambientLight": [0.42, 0.45, 0.52], "fog": True,
                 "fogColor": [0.62, 0.78, 0.93], "fogStartDistance": fog_start, "fogEndDistance": fog_end}]},
            {"name": "Ball", "tag": "Player", "layer": 8, "position": ball_pos, "components": [
                {"type": "MeshFilter", "mesh": "Builtin/Sphere"},
                {"type": "MeshRenderer", "material": "Materials/Ball"},
                {"type": "Rigidbody", "id": "ball", "mass": 1, "drag": 0.05, "angularDrag": 0.05},
                {"type": "SphereCollider", "radius": 0.5},
                {"type": "PlayerView"}]},
            {"name": "Fail Area", "position": [0, -8, fail_z], "components": [
                {"type": "BoxCollider", "isTrigger": True, "size": [200, 2, fail_length]},
                {"type": "TriggerHandler", "id": "fail"},
                {"type": "FailArea", "id": "failArea", "_triggerHandler": {"ref": "fail"}}]},
            {"name": "Level Root", "components": [
                {"type": "LevelStepper", "_failArea": {"ref": "failArea"}, "_ball": {"ref": "ball"},
                 "rollSpeed": 7}],
             "children": [{"name": level_name, "template": f"Levels/{level_name}"}]},
        ],
    }


def crowd_run():
    return stepped_scene("CrowdRun", "TestLevel", [6, 5, 9], [24, -22, 0], 35, 120, [0.3, 0.5, -4], 50, 400)


def main():
    os.makedirs(ROOT, exist_ok=True)
    for name, tree in (("TestLevel", level()), ("CrowdRun", crowd_run())):
        with open(os.path.join(ROOT, name + ".json"), "w") as f:
            json.dump(tree, f, indent=1)
            f.write("\n")
    print(f"{len(people())} people")


if __name__ == "__main__":
    main()
