#!/usr/bin/env python3
"""Generates the people's rig and motions: content/People/HumanRig.json (skeleton with one
body-part mesh per bone), content/Animation/HumanController.json (every state on layer 0) and
one clip per state under content/Animation/Clips/.

Also writes the person template content/People/Human.json (the rig under a root with the
behaviour, body and trigger volumes). Run cycles are as long as their drawn speed needs for the
planted foot to move back at that speed (no sliding).

Regenerate after editing this file:  python3 tools/gen_human_animation.py

Angles are Euler degrees (x pitch, y yaw, z roll). With the engine's rotations, +x tilts an
upward bone forward (+z) and swings a hanging bone backward; +z moves a hanging bone's end
towards +x (the figure's right).
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
CLIP_DIR = "Animation/Clips"
HIPS_HEIGHT = 0.95

# name, parent, local position, mesh (shape, offset, scale)
BONES = [
    ("Hips", None, (0, HIPS_HEIGHT, 0), ("Cube", (0, 0, 0), (0.32, 0.16, 0.18))),
    ("Spine", "Hips", (0, 0.1, 0), ("Cube", (0, 0.1, 0), (0.28, 0.2, 0.16))),
    ("Chest", "Spine", (0, 0.2, 0), ("Cube", (0, 0.1, 0), (0.36, 0.24, 0.2))),
    ("Neck", "Chest", (0, 0.22, 0), ("Capsule", (0, 0.04, 0), (0.08, 0.05, 0.08))),
    ("Head", "Neck", (0, 0.08, 0), ("Sphere", (0, 0.12, 0.01), (0.22, 0.25, 0.22))),
    ("UpperArm_L", "Chest", (-0.22, 0.17, 0), ("Capsule", (0, -0.14, 0), (0.09, 0.15, 0.09))),
    ("LowerArm_L", "UpperArm_L", (0, -0.28, 0), ("Capsule", (0, -0.14, 0), (0.08, 0.14, 0.08))),
    ("UpperArm_R", "Chest", (0.22, 0.17, 0), ("Capsule", (0, -0.14, 0), (0.09, 0.15, 0.09))),
    ("LowerArm_R", "UpperArm_R", (0, -0.28, 0), ("Capsule", (0, -0.14, 0), (0.08, 0.14, 0.08))),
    ("UpperLeg_L", "Hips", (-0.1, -0.05, 0), ("Capsule", (0, -0.21, 0), (0.13, 0.22, 0.13))),
    ("LowerLeg_L", "UpperLeg_L", (0, -0.42, 0), ("Capsule", (0, -0.21, 0), (0.11, 0.22, 0.11))),
    ("Foot_L", "LowerLeg_L", (0, -0.42, 0), ("Cube", (0, -0.03, 0.05), (0.1, 0.06, 0.22))),
    ("UpperLeg_R", "Hips", (0.1, -0.05, 0), ("Capsule", (0, -0.21, 0), (0.13, 0.22, 0.13))),
    ("LowerLeg_R", "UpperLeg_R", (0, -0.42, 0), ("Capsule", (0, -0.21, 0), (0.11, 0.22, 0.11))),
    ("Foot_R", "LowerLeg_R", (0, -0.42, 0), ("Cube", (0, -0.03, 0.05), (0.1, 0.06, 0.22))),
]
BONE_NAMES = [b[0] for b in BONES]
TAU = 2 * math.pi


def r(v, digits):
    return [round(x, digits) + 0.0 for x in v]


# ---- poses: {"Bone": (x, y, z)} plus "hips": (x, y, z) position; missing bones are at rest ----

def blend(a, b, t):
    out = {}
    for key in set(a) | set(b):
        rest = (0, HIPS_HEIGHT, 0) if key == "hips" else (0, 0, 0)
        va, vb = a.get(key, rest), b.get(key, rest)
        out[key] = tuple(x + (y - x) * t for x, y in zip(va, vb))
    return out


def smooth(t):
    return t * t * (3 - 2 * t)


def keyed(keys):
    """A pose function through (time, pose) keys, eased between them."""
    def f(t):
        if t <= keys[0][0]:
            return keys[0][1]
        for (t0, p0), (t1, p1) in zip(keys, keys[1:]):
            if t <= t1:
                return blend(p0, p1, smooth((t - t0) / (t1 - t0)) if t1 > t0 else 1.0)
        return keys[-1][1]
    return f


def mirror_pose(p):
    out = {}
    for k, v in p.items():
        if k == "hips":
            out[k] = (-v[0], v[1], v[2])
            continue
        name = k.replace("_L", "_T").replace("_R", "_L").replace("_T", "_R")
        out[name] = (v[0], -v[1], -v[2])
    return out


# ---- gaits ----

def gait(leg, knee, arm, elbow, lean, bounce, twist=0.0, drop=0.0, head=(0, 0, 0), chest=(0, 0, 0),
         arm_out=8.0, knee_base=8.0):
    """A cyclic walk or run; phase p in 0..1."""
    def f(p):
        s, c = math.sin(TAU * p), math.cos(TAU * p)
        pose = {
            "UpperLeg_L": (-leg * s - lean * 0.3, 0, 0),
            "UpperLeg_R": (leg * s - lean * 0.3, 0, 0),
            "LowerLeg_L": (knee_base + knee * max(0.0, c), 0, 0),
            "LowerLeg_R": (knee_base + knee * max(0.0, -c), 0, 0),
            "Foot_L": (-0.3 * knee * max(0.0, c) + 5 * s, 0, 0),
            "Foot_R": (-0.3 * knee * max(0.0, -c) - 5 * s, 0, 0),
            "UpperArm_L": (arm * s, 0, -arm_out),
            "UpperArm_R": (-arm * s, 0, arm_out),
            "LowerArm_L": (-elbow - 0.3 * arm * max(0.0, -s), 0, 0),
            "LowerArm_R": (-elbow - 0.3 * arm * max(0.0, s), 0, 0),
            "Spine": (lean * 0.6, -twist * 0.4 * s, 0),
            "Chest": (lean * 0.4 + chest[0], twist * s + chest[1], chest[2]),
            "Neck": (-lean * 0.4, -twist * 0.5 * s, 0),
            "Head": (head[0] - lean * 0.3, head[1], head[2]),
            "Hips": (0, -twist * 0.5 * s, 2 * c),
            "hips": (0, HIPS_HEIGHT - drop + bounce * math.cos(2 * TAU * p), 0),
        }
        return pose
    return f


# ---- clips ----

def clip_json(length, loop, pose_at, root=None, rate=15):
    n = max(2, int(round(length * rate)))
    times = [length * i / n for i in range(n + 1)]
    poses = [pose_at(t / length if loop else t) for t in times]
    curves = []
    for name in BONE_NAMES:
        curve = {"bone": name, "times": r(times, 4),
                 "rotations": [r(p.get(name, (0, 0, 0)), 1) for p in poses]}
        if name == "Hips":
            curve["positions"] = [r(p.get("hips", (0, HIPS_HEIGHT, 0)), 3) for p in poses]
        curves.append(curve)
    out = {"asset": "AnimationClip", "length": round(length, 4), "loop": loop, "curves": curves}
    if root:
        samples = [root(t) for t in times]
        out["rootMotion"] = {"times": r(times, 4), "positions": [r(s[0], 3) for s in samples],
                             "yaws": [round(s[1], 1) + 0.0 for s in samples]}
    return out


def forward_root(distance, length, height=0.0, side=0.0, yaw=0.0, air=(0.2, 0.8), ease_out=False):
    """Moves `distance` forward over the clip, with an arc of `height` between the air times."""
    def f(t):
        u = t / length
        z = distance * (1 - (1 - u) ** 2 if ease_out else u)
        a0, a1 = air
        y = 0.0
        if height and a0 * length < t < a1 * length:
            v = (t / length - a0) / (a1 - a0)
            y = 4 * height * v * (1 - v)
        return ((side * smooth(u), y, z), yaw * smooth(u))
    return f


CLIPS = {}


def add_clip(name, length, loop, pose_at, root=None, rate=15):
    CLIPS[name] = clip_json(length, loop, pose_at, root, rate)


# Idles: looping, each a different pastime.
def idle(breath=3.0, sway=0.0, look=0.0, look_rate=1, arms=None, extra=None):
    arms = arms or {}

    def f(p):
        s = math.sin(TAU * p)
        pose = {
            "Chest": (breath * s, 0, 0), "Spine": (1.5, 0, sway * 0.5 * s),
            "Hips": (0, 0, -sway * s), "UpperLeg_L": (0, 0, sway * s), "UpperLeg_R": (0, 0, sway * s),
            "Neck": (0, look * 0.4 * math.sin(TAU * p * look_rate), 0),
            "Head": (-breath * 0.5 * s, look * 0.6 * math.sin(TAU * p * look_rate), 0),
            "UpperArm_L": (0, 0, -6 - 1.5 * s), "UpperArm_R": (0, 0, 6 + 1.5 * s),
            "LowerArm_L": (-8, 0, 0), "LowerArm_R": (-8, 0, 0),
            "LowerLeg_L": (3, 0, 0), "LowerLeg_R": (3, 0, 0),
            "hips": (sway * 0.004 * s, HIPS_HEIGHT - 0.01, 0),
        }
        pose.update(arms)
        if extra:
            pose.update(extra(p))
        return pose
    return f


def wave(p):
    return {"UpperArm_R": (-20, 0, 150), "LowerArm_R": (0, 0, 30 * math.sin(TAU * p * 3))}


def tap(p):
    return {"Foot_R": (-18 * max(0.0, math.sin(TAU * p * 4)), 0, 0), "LowerLeg_R": (8, 0, 0)}


def scratch(p):
    return {"UpperArm_R": (-30, 0, 140), "LowerArm_R": (-120 + 15 * math.sin(TAU * p * 4), 0, 0),
            "Head": (10, 0, 10)}


def cheer(p):
    up = 0.5 + 0.5 * math.sin(TAU * p * 2)
    return {"UpperArm_L": (-10, 0, -150 - 20 * up), "UpperArm_R": (-10, 0, 150 + 20 * up),
            "LowerArm_L": (-20 * up, 0, 0), "LowerArm_R": (-20 * up, 0, 0),
            "hips": (0, HIPS_HEIGHT - 0.05 + 0.05 * up, 0), "LowerLeg_L": (12 - 10 * up, 0, 0),
            "LowerLeg_R": (12 - 10 * up, 0, 0), "UpperLeg_L": (-6 + 5 * up, 0, 0), "UpperLeg_R": (-6 + 5 * up, 0, 0)}


def shrug(p):
    k = max(0.0, math.sin(TAU * p)) ** 2
    return {"UpperArm_L": (-10, 0, -20 - 25 * k), "UpperArm_R": (-10, 0, 20 + 25 * k),
            "LowerArm_L": (-70, -40 * k, 0), "LowerArm_R": (-70, 40 * k, 0), "Head": (0, 0, 12 * k)}


def stretch(p):
    k = smooth(max(0.0, math.sin(TAU * p)))
    return {"UpperArm_L": (0, 0, -20 - 150 * k), "UpperArm_R": (0, 0, 20 + 150 * k), "Chest": (-12 * k, 0, 0),
            "Head": (-20 * k, 0, 0)}


IDLES = [
    idle(breath=3, sway=2),
    idle(breath=2, look=60, look_rate=1),
    idle(breath=2, arms={"UpperArm_L": (-40, 30, -10), "UpperArm_R": (-40, -30, 10),
                         "LowerArm_L": (-100, 0, 0), "LowerArm_R": (-100, 0, 0)}),
    idle(breath=3, sway=3, arms={"UpperArm_L": (10, 0, -45), "UpperArm_R": (10, 0, 45),
                                 "LowerArm_L": (-100, 0, 0), "LowerArm_R": (-100, 0, 0)}),
    idle(breath=2, extra=wave),
    idle(breath=2, extra=stretch),
    idle(breath=1, arms={"UpperArm_L": (-30, 0, -10), "LowerArm_L": (-95, 0, 0), "UpperArm_R": (-35, 0, 10),
                         "LowerArm_R": (-90, 0, 0), "Head": (35, 0, 0), "Neck": (15, 0, 0)}),
    idle(breath=2, sway=14, arms={"LowerLeg_R": (25, 0, 0), "UpperLeg_R": (-12, 0, 6), "Foot_R": (-10, 0, 0)}),
    idle(breath=2, extra=scratch),
    idle(breath=2, look=20, look_rate=1, extra=tap),
    idle(breath=2, arms={"UpperArm_L": (-45, 0, -10), "LowerArm_L": (-110, 0, 0), "Head": (30, -25, 0)}),
    idle(breath=2, extra=shrug),
    idle(breath=2, extra=cheer),
    idle(breath=4, sway=5, look=30, look_rate=2, arms={"Head": (-25, 0, 0)}),
]
IDLE_LENGTHS = [3.0, 4.0, 3.2, 3.6, 2.4, 4.0, 3.4, 3.8, 2.8, 2.6, 3.0, 2.5, 2.2, 4.0]
for i, (f, length) in enumerate(zip(IDLES, IDLE_LENGTHS), 1):
    add_clip(f"Idle{i}", length, True, f)

WALKS = [  # length, leg, knee, arm, elbow, lean, bounce, twist, extras
    (1.1, 22, 35, 18, 10, 2, 0.015, 4, {}),
    (1.0, 25, 40, 28, 15, 4, 0.02, 6, {}),
    (1.3, 18, 30, 4, 12, 1, 0.01, 2, {"arm_out": 20}),
    (1.2, 24, 38, 30, 8, -2, 0.025, 22, {"arm_out": 18}),
    (0.9, 28, 45, 35, 30, 6, 0.02, 5, {}),
    (1.25, 20, 32, 14, 10, 8, 0.012, 3, {"head": (15, 0, 0)}),
]
for i, (length, leg, knee, arm, elbow, lean, bounce, twist, extra) in enumerate(WALKS, 1):
    add_clip(f"Walk{i}", length, True, gait(leg, knee, arm, elbow, lean, bounce, twist, **extra))

# ---- strides: a run's cycle length follows from the speed it is drawn for ----
THIGH, SHIN = 0.42, 0.42


def ankle(pose, side):
    """Ankle (height, forward) in the figure's frame, from the hips and the leg's pitch."""
    hips_y = pose.get("hips", (0, HIPS_HEIGHT, 0))[1] - 0.05
    a = math.radians(pose.get("UpperLeg_" + side, (0, 0, 0))[0])
    b = a + math.radians(pose.get("LowerLeg_" + side, (0, 0, 0))[0])
    y = hips_y - THIGH * math.cos(a) - SHIN * math.cos(b)
    z = -THIGH * math.sin(a) - SHIN * math.sin(b)
    return y, z


def stance_sweep(pose_at, samples=400, duty=0.5):
    """How fast the planted foot moves back relative to the hips, in units per cycle. A foot is
    planted in the middle `duty` part of its thigh's backward swing, where it is lowest and its
    knee straight; the rest of the swing is flight and lift-off. The gaits are symmetric, so
    the left leg, whose backward swing lies inside one cycle, stands for both."""
    poses = [pose_at(i / samples) for i in range(samples + 1)]
    pitch = [q.get("UpperLeg_L", (0, 0, 0))[0] for q in poses]
    z = [ankle(q, "L")[1] for q in poses]
    back = [i for i in range(samples) if pitch[i + 1] > pitch[i]]
    cut = int(len(back) * (1 - duty) / 2)
    planted = back[cut:len(back) - cut]
    return sum(-(z[i + 1] - z[i]) * samples for i in planted) / len(planted) if planted else 0.0


# Cycles shorter than this flicker at 60 frames a second; a gait too short in the stride for its
# speed is fitted to the fastest speed it can carry at this length instead.
MIN_CYCLE = 0.4


def fitted_length(pose_at, speed):
    """The cycle length in which the planted foot moves back at `speed`, so it does not slide."""
    return stance_sweep(pose_at) / speed


STRIDES = {}
RUN_KEY_RATE = 40


def add_run(name, speed, pose_at):
    speed = min(speed, stance_sweep(pose_at) / MIN_CYCLE)
    length = fitted_length(pose_at, speed)
    STRIDES[name] = (speed, length)
    # Keys close enough for the planted foot's sweep to survive interpolation between them.
    add_clip(name, length, True, pose_at, rate=RUN_KEY_RATE)


# Each run family covers the top speeds its mode is drawn with (slow and back runs at 4, normal runs 5 to 7, fast runs 8 to 13); the variants spread over that band.
RUNS = [
    (0.66, 42, 85, 45, 85, 12, 0.04, 8, {}),
    (0.7, 40, 80, 55, 75, 10, 0.05, 10, {}),
    (0.62, 45, 90, 40, 95, 15, 0.035, 6, {}),
    (0.72, 38, 75, 60, 60, 8, 0.05, 14, {"arm_out": 20}),
    (0.64, 44, 95, 35, 100, 14, 0.04, 5, {"head": (-10, 0, 0)}),
    (0.68, 40, 85, 65, 55, 6, 0.045, 16, {"chest": (0, 0, 6)}),
]
RUN_SPEEDS = [5.0, 5.5, 6.0, 6.5, 7.0, 6.0]
for i, (_, leg, knee, arm, elbow, lean, bounce, twist, extra) in enumerate(RUNS, 1):
    add_run(f"Run{i}", RUN_SPEEDS[i - 1], gait(leg, knee, arm, elbow, lean, bounce, twist, drop=0.03, **extra))

SLOW_RUNS = [
    (0.82, 30, 60, 30, 80, 6, 0.03, 6, {}),
    (0.86, 28, 55, 20, 90, 4, 0.025, 4, {"head": (12, 0, 0)}),
    (0.8, 32, 65, 35, 70, 8, 0.035, 10, {"arm_out": 25}),
]
for i, (_, leg, knee, arm, elbow, lean, bounce, twist, extra) in enumerate(SLOW_RUNS, 1):
    add_run(f"SlowRun{i}", 4.0, gait(leg, knee, arm, elbow, lean, bounce, twist, drop=0.02, **extra))

FAST_RUNS = [
    (0.5, 62, 110, 65, 90, 20, 0.05, 8, {}),
    (0.48, 66, 125, 70, 95, 32, 0.05, 6, {}),
    (0.52, 70, 105, 80, 70, 18, 0.06, 12, {"arm_out": 15}),
    (0.46, 74, 120, 55, 100, 28, 0.045, 5, {"head": (-15, 0, 0)}),
]
FAST_SPEEDS = [8.0, 9.5, 11.0, 13.0]
for i, (_, leg, knee, arm, elbow, lean, bounce, twist, extra) in enumerate(FAST_RUNS, 1):
    add_run(f"FastRun{i}", FAST_SPEEDS[i - 1], gait(leg, knee, arm, elbow, lean, bounce, twist, drop=0.05, **extra))

add_run("BackRun1", 4.0, gait(38, 80, 35, 85, 6, 0.04, 4, drop=0.03, head=(-5, 75, 0), chest=(0, 35, 0)))

# ---- one-off motions ----

STAND = {"hips": (0, HIPS_HEIGHT, 0), "LowerArm_L": (-8, 0, 0), "LowerArm_R": (-8, 0, 0),
         "UpperArm_L": (0, 0, -6), "UpperArm_R": (0, 0, 6)}
CROUCH = {"hips": (0, HIPS_HEIGHT - 0.2, 0), "UpperLeg_L": (-50, 0, 0), "UpperLeg_R": (-50, 0, 0),
          "LowerLeg_L": (80, 0, 0), "LowerLeg_R": (80, 0, 0), "Foot_L": (-30, 0, 0), "Foot_R": (-30, 0, 0),
          "Spine": (25, 0, 0), "Chest": (10, 0, 0), "UpperArm_L": (40, 0, -10), "UpperArm_R": (40, 0, 10),
          "LowerArm_L": (-30, 0, 0), "LowerArm_R": (-30, 0, 0)}
RUN_POSE = gait(42, 85, 45, 85, 12, 0.04, 8, drop=0.03)(0.0)
FACE_DOWN = {"hips": (0, 0.12, 0), "Hips": (88, 0, 0), "Head": (-50, 0, 0), "Neck": (-20, 0, 0),
             "UpperArm_L": (-150, 0, -30), "UpperArm_R": (-150, 0, 30), "LowerArm_L": (-20, 0, 0),
             "LowerArm_R": (-20, 0, 0), "UpperLeg_L": (0, 0, -8), "UpperLeg_R": (0, 0, 8), "Foot_L": (60, 0, 0),
             "Foot_R": (60, 0, 0)}


def startle(arms):
    return keyed([(0.0, STAND), (0.15, blend(STAND, {"hips": (0, HIPS_HEIGHT - 0.08, 0), "Spine": (-12, 0, 0),
                                                     "Head": (-15, 0, 0), **arms}, 1.0)),
                  (0.7, {"hips": (0, HIPS_HEIGHT - 0.05, 0), "Spine": (-6, 0, 0), **arms}), (1.2, STAND)])


NOTICES = [
    (1.2, startle({"UpperArm_L": (-70, 0, -40), "UpperArm_R": (-70, 0, 40), "LowerArm_L": (-60, 0, 0),
                   "LowerArm_R": (-60, 0, 0)})),
    (1.3, startle({"UpperArm_R": (-90, 0, 5), "LowerArm_R": (0, 0, 0), "UpperArm_L": (0, 0, -15),
                   "Head": (0, 10, 0)})),
    (1.1, startle({"UpperArm_L": (-20, 0, -150), "UpperArm_R": (-20, 0, 150), "LowerArm_L": (-20, 0, 0),
                   "LowerArm_R": (-20, 0, 0), "Head": (-25, 0, 0)})),
]
for i, (length, f) in enumerate(NOTICES, 1):
    add_clip(f"Notice{i}", length, False, f, forward_root(-0.25 * i, length, ease_out=True))

DIES = [
    (1.5, keyed([(0.0, RUN_POSE), (0.25, {"hips": (0, 0.8, 0), "Hips": (30, 0, 0), "UpperArm_L": (-100, 0, -60),
                                          "UpperArm_R": (-100, 0, 60), "Head": (-30, 0, 0)}),
                 (0.7, FACE_DOWN), (1.5, blend(FACE_DOWN, {"hips": (0, 0.1, 0), "Hips": (90, 0, 0)}, 1.0))]),
     forward_root(1.6, 1.5, ease_out=True)),
    (1.6, keyed([(0.0, RUN_POSE), (0.3, {"hips": (0, 0.85, 0), "Hips": (-25, 0, 0), "Spine": (-20, 0, 0),
                                         "UpperArm_L": (-30, 0, -90), "UpperArm_R": (-30, 0, 90),
                                         "Head": (-40, 0, 0)}),
                 (0.8, {"hips": (0, 0.12, 0), "Hips": (-88, 0, 0), "UpperArm_L": (0, 0, -100),
                        "UpperArm_R": (0, 0, 100), "UpperLeg_L": (-10, 0, -15), "UpperLeg_R": (-10, 0, 15),
                        "Head": (10, 0, 0)}),
                 (1.6, {"hips": (0, 0.1, 0), "Hips": (-90, 0, 0), "UpperArm_L": (0, 0, -110),
                        "UpperArm_R": (0, 0, 110), "UpperLeg_L": (-5, 0, -18), "UpperLeg_R": (-5, 0, 18)})]),
     forward_root(1.2, 1.6, yaw=160, ease_out=True)),
]
for i, (length, f, root) in enumerate(DIES, 1):
    add_clip(f"Die{i}", length, False, f, root)


def airborne(air_pose, length, land=0.78):
    return keyed([(0.0, RUN_POSE), (0.15 * length, CROUCH), (0.3 * length, air_pose), (0.6 * length, air_pose),
                  (land * length, CROUCH), (length, RUN_POSE)])


TUCK = {"hips": (0, HIPS_HEIGHT, 0), "UpperLeg_L": (-90, 0, 0), "UpperLeg_R": (-90, 0, 0),
        "LowerLeg_L": (110, 0, 0), "LowerLeg_R": (110, 0, 0), "UpperArm_L": (-60, 0, -20),
        "UpperArm_R": (-60, 0, 20), "Spine": (15, 0, 0)}
JUMPS = [
    (0.9, TUCK, 0.8, 4.5, 0),
    (1.0, {"UpperArm_L": (0, 0, -130), "UpperArm_R": (0, 0, 130), "UpperLeg_L": (0, 0, -35),
           "UpperLeg_R": (0, 0, 35), "Head": (-15, 0, 0)}, 0.9, 4.5, 0),
    (1.1, {"UpperLeg_L": (-70, 0, 0), "UpperLeg_R": (-70, 0, 0), "LowerLeg_L": (10, 0, 0),
           "LowerLeg_R": (10, 0, 0), "UpperArm_L": (-120, 0, -10), "UpperArm_R": (-120, 0, 10),
           "Spine": (30, 0, 0)}, 0.7, 6.0, 0),
    (1.0, {**TUCK, "UpperArm_L": (-30, 0, -10), "UpperArm_R": (-30, 0, 10), "LowerArm_L": (-130, 0, 0),
           "LowerArm_R": (-130, 0, 0)}, 1.0, 4.0, 360),
    (0.95, {"UpperLeg_L": (-80, 0, 0), "UpperLeg_R": (40, 0, 0), "LowerLeg_R": (60, 0, 0),
            "UpperArm_L": (40, 0, -30), "UpperArm_R": (-80, 0, 30)}, 0.75, 5.0, 0),
    (0.85, {"UpperArm_L": (-170, 0, -10), "UpperArm_R": (-170, 0, 10), "LowerLeg_L": (40, 0, 0),
            "LowerLeg_R": (40, 0, 0), "Chest": (-15, 0, 0)}, 0.85, 4.0, 0),
]
for i, (length, pose, height, distance, yaw) in enumerate(JUMPS, 1):
    add_clip(f"Jump{i}", length, False, airborne(pose, length),
             forward_root(distance * length, length, height=height, yaw=yaw, air=(0.25, 0.75)))

HURDLES = [
    {"UpperLeg_L": (-95, 0, 0), "LowerLeg_L": (5, 0, 0), "UpperLeg_R": (20, 0, 60), "LowerLeg_R": (90, 0, 0),
     "Spine": (35, 0, 0), "UpperArm_L": (-20, 0, -30), "UpperArm_R": (-110, 0, 10)},
    {"UpperLeg_L": (-60, 0, -30), "UpperLeg_R": (-60, 0, 30), "LowerLeg_L": (100, 0, 0),
     "LowerLeg_R": (100, 0, 0), "Spine": (20, 0, 0), "UpperArm_L": (-40, 0, -70), "UpperArm_R": (-40, 0, 70)},
]
for i, pose in enumerate(HURDLES, 1):
    length = 0.9 + 0.1 * i
    add_clip(f"HurdleJump{i}", length, False, airborne(pose, length, land=0.8),
             forward_root(5.0 * length, length, height=0.6 + 0.1 * i, air=(0.2, 0.8)))


def duck(pose, length, low=0.4):
    return keyed([(0.0, RUN_POSE), (0.2 * length, pose), (low * length + 0.4 * length, pose), (length, RUN_POSE)])


PASS_UNDERS = [
    {"hips": (0, 0.55, 0), "Spine": (60, 0, 0), "Chest": (20, 0, 0), "Head": (-40, 0, 0), "UpperLeg_L": (-90, 0, 0),
     "UpperLeg_R": (-40, 0, 0), "LowerLeg_L": (100, 0, 0), "LowerLeg_R": (110, 0, 0)},
    {"hips": (0, 0.25, 0), "Hips": (-30, 0, 0), "Spine": (-20, 0, 0), "UpperLeg_L": (-60, 0, 0),
     "UpperLeg_R": (-75, 0, 0), "LowerLeg_R": (60, 0, 0), "UpperArm_L": (-60, 0, -40), "UpperArm_R": (-20, 0, 60)},
    {"hips": (0, 0.6, 0), "Spine": (-45, 0, 0), "Chest": (-20, 0, 0), "UpperLeg_L": (-10, 0, 0),
     "UpperLeg_R": (-10, 0, 0), "LowerLeg_L": (90, 0, 0), "LowerLeg_R": (90, 0, 0), "UpperArm_L": (-20, 0, -80),
     "UpperArm_R": (-20, 0, 80)},
    {"hips": (0, 0.6, 0), "Spine": (55, 0, 0), "UpperLeg_L": (-80, 0, 0), "UpperLeg_R": (-50, 0, 0),
     "LowerLeg_L": (100, 0, 0), "LowerLeg_R": (100, 0, 0), "UpperArm_L": (-160, 0, -30),
     "UpperArm_R": (-160, 0, 30), "LowerArm_L": (-90, 0, 0), "LowerArm_R": (-90, 0, 0)},
    {"hips": (0, 0.6, 0), "Hips": (0, 80, 0), "Spine": (40, 0, 20), "UpperLeg_L": (-70, 0, -20),
     "UpperLeg_R": (-70, 0, 20), "LowerLeg_L": (100, 0, 0), "LowerLeg_R": (100, 0, 0)},
    {"hips": (0, 0.45, 0), "Spine": (-10, 0, 0), "UpperLeg_L": (20, 0, 0), "UpperLeg_R": (20, 0, 0),
     "LowerLeg_L": (150, 0, 0), "LowerLeg_R": (150, 0, 0), "Foot_L": (40, 0, 0), "Foot_R": (40, 0, 0),
     "UpperArm_L": (-30, 0, -60), "UpperArm_R": (-30, 0, 60)},
    {"hips": (0, 0.45, 0), "Hips": (120, 0, 0), "Spine": (50, 0, 0), "Head": (60, 0, 0), "UpperLeg_L": (-120, 0, 0),
     "UpperLeg_R": (-120, 0, 0), "LowerLeg_L": (130, 0, 0), "LowerLeg_R": (130, 0, 0), "UpperArm_L": (-90, 0, 0),
     "UpperArm_R": (-90, 0, 0)},
]
for i, pose in enumerate(PASS_UNDERS, 1):
    length = 1.0 + 0.05 * i
    add_clip(f"PassUnder{i}", length, False, duck(pose, length), forward_root(4.0 * length, length))

add_clip("Stumble1", 1.2, False,
         keyed([(0.0, RUN_POSE), (0.2, {"hips": (0, 0.85, 0), "Spine": (40, 0, 0), "UpperLeg_R": (40, 0, 0),
                                         "LowerLeg_R": (60, 0, 0), "UpperLeg_L": (-50, 0, 0),
                                         "UpperArm_L": (-100, 0, -40), "UpperArm_R": (-80, 0, 50)}),
                (0.55, {"hips": (0, 0.75, 0), "Spine": (50, 0, 0), "UpperLeg_L": (-70, 0, 0),
                        "LowerLeg_L": (90, 0, 0), "UpperLeg_R": (10, 0, 0), "LowerLeg_R": (40, 0, 0),
                        "UpperArm_L": (-60, 0, -60), "UpperArm_R": (-60, 0, 60)}),
                (1.2, RUN_POSE)]),
         forward_root(3.0, 1.2, ease_out=True))

for i, (side, chest) in enumerate([(1, 45), (-1, 55)], 1):
    base = gait(40, 80, 45, 85, 10, 0.04, 6, drop=0.03)

    def look(t, base=base, side=side, chest=chest):
        k = math.sin(math.pi * min(1.0, t / 1.1))
        pose = base((t / 0.66) % 1.0)
        pose["Chest"] = (pose["Chest"][0], pose["Chest"][1] + side * chest * k, 0)
        pose["Head"] = (0, side * 80 * k, 0)
        pose["Neck"] = (0, side * 20 * k, 0)
        return pose
    add_clip(f"LookBack{i}", 1.1 + 0.2 * (i - 1), False, look, forward_root(5.0 * (1.1 + 0.2 * (i - 1)),
                                                                         1.1 + 0.2 * (i - 1)))

add_clip("PushedForward1", 0.9, False,
         keyed([(0.0, RUN_POSE), (0.15, {"hips": (0, 0.88, 0), "Spine": (45, 0, 0), "Head": (-30, 0, 0),
                                          "UpperArm_L": (-90, 0, -20), "UpperArm_R": (-90, 0, 20),
                                          "UpperLeg_L": (-60, 0, 0), "LowerLeg_L": (60, 0, 0),
                                          "UpperLeg_R": (30, 0, 0)}),
                (0.5, {"hips": (0, 0.85, 0), "Spine": (30, 0, 0), "UpperLeg_R": (-60, 0, 0),
                       "LowerLeg_R": (70, 0, 0), "UpperLeg_L": (25, 0, 0), "UpperArm_L": (-70, 0, -30),
                       "UpperArm_R": (-70, 0, 30)}),
                (0.9, RUN_POSE)]),
         forward_root(4.0, 0.9, ease_out=True))

# Side pushes, written for a push to the left (towards -x) and mirrored for the right.
STAGGER_L = keyed([(0.0, RUN_POSE), (0.2, {"hips": (-0.05, 0.88, 0), "Hips": (0, 0, 25), "Spine": (0, 0, -20),
                                          "UpperArm_L": (-20, 0, -70), "UpperArm_R": (-20, 0, 80),
                                          "UpperLeg_L": (0, 0, -30), "UpperLeg_R": (0, 0, -10),
                                          "Head": (0, 0, 15)}),
                   (0.55, {"hips": (0, 0.9, 0), "Hips": (0, 0, 8), "UpperLeg_R": (0, 0, -25),
                           "UpperArm_L": (-30, 0, -50), "UpperArm_R": (-30, 0, 50)}),
                   (0.9, RUN_POSE)])
FALL_L = keyed([(0.0, RUN_POSE), (0.25, {"hips": (-0.05, 0.8, 0), "Hips": (20, 0, 35), "Spine": (10, 0, -20),
                                        "UpperArm_L": (-60, 0, -90), "UpperArm_R": (-60, 0, 90),
                                        "UpperLeg_L": (0, 0, -35)}),
                (0.7, blend(FACE_DOWN, {"Hips": (85, 0, 25), "hips": (0, 0.15, 0)}, 0.6)), (1.3, FACE_DOWN)])
for side, mirror in (("L", False), ("R", True)):
    def staggered(t, mirror=mirror):
        return mirror_pose(STAGGER_L(t)) if mirror else STAGGER_L(t)

    def fallen(t, mirror=mirror):
        return mirror_pose(FALL_L(t)) if mirror else FALL_L(t)
    sign = 1 if mirror else -1
    add_clip(f"SidePushed1_{side}", 0.9, False, staggered, forward_root(2.2, 0.9, side=0.9 * sign, ease_out=True))
    add_clip(f"SidePushed_LieFaceDown1_{side}", 1.3, False, fallen,
             forward_root(1.6, 1.3, side=1.1 * sign, yaw=20 * sign, ease_out=True))

PUSH_UP = {"hips": (0, 0.3, 0), "Hips": (70, 0, 0), "Head": (-40, 0, 0), "UpperArm_L": (-70, 0, -10),
           "UpperArm_R": (-70, 0, 10), "LowerArm_L": (-10, 0, 0), "LowerArm_R": (-10, 0, 0),
           "UpperLeg_L": (-10, 0, 0), "UpperLeg_R": (-10, 0, 0)}
KNEEL = {"hips": (0, 0.55, 0), "Hips": (15, 0, 0), "Spine": (20, 0, 0), "UpperLeg_L": (-100, 0, 0),
         "LowerLeg_L": (100, 0, 0), "UpperLeg_R": (-10, 0, 0), "LowerLeg_R": (110, 0, 0),
         "UpperArm_L": (-20, 0, -10), "UpperArm_R": (-20, 0, 10)}
add_clip("Rise_LieFaceDown1", 1.8, False,
         keyed([(0.0, FACE_DOWN), (0.5, PUSH_UP), (1.0, KNEEL), (1.5, blend(KNEEL, STAND, 0.7)), (1.8, STAND)]),
         forward_root(0.3, 1.8))


# ---- rig template and controller ----

# Bare skin; every other part wears the clothes, which a person draws in its own colour.
SKIN_PARTS = {"Neck", "Head", "LowerArm_L", "LowerArm_R"}


def bones(ids=None):
    """The skeleton from the hips down, one mesh per bone; `ids` names meshes to give an id."""
    ids = ids or {}
    nodes = {}
    for name, parent, pos, (shape, offset, scale) in BONES:
        material = "People/HumanSkin" if name in SKIN_PARTS else "People/HumanBody"
        renderer = {"type": "MeshRenderer", "material": material}
        if name in ids:
            renderer = {"type": "MeshRenderer", "id": ids[name], "material": material}
        nodes[name] = {"name": name, "position": list(pos), "children": [
            {"name": name + "Mesh", "position": list(offset), "scale": list(scale),
             "components": [{"type": "MeshFilter", "mesh": "Builtin/" + shape}, renderer]}]}
    for name, parent, _, _ in BONES:
        if parent:
            nodes[parent]["children"].append(nodes[name])
    return nodes["Hips"]


def animator(**extra):
    return {"type": "Animator", **extra, "_controller": "Animation/HumanController", "_applyRootMotion": False}


def rig():
    return {"name": "HumanRig", "components": [animator()], "children": [bones()]}


# The person: the root carries the behaviour, the animator (so root motion moves the person with
# its volumes) and a kinematic body; children hold the field-of-view volume (sees only the ball),
# the body volume and the skeleton. The body volume is also the collider other people's body
# volumes report ("HumanTrigger"), so people meet people only through their body volumes and
# each person adds one collider, not two, to what they test against. Layers as in
# src/game/CrowdLayers.h.
LAYER_BODY, LAYER_FOV = 10, 11
FOV_RADIUS = 9.0


def person():
    return {
        "name": "Human",
        "components": [
            animator(id="animator"),
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "HumanView", "_animator": {"ref": "animator"}, "_fovTrigger": {"ref": "fov"},
             "_bodyTrigger": {"ref": "body"}, "_renderer": {"ref": "clothes"}},
        ],
        "children": [
            {"name": "Fov", "layer": LAYER_FOV, "components": [
                {"type": "SphereCollider", "isTrigger": True, "radius": FOV_RADIUS, "center": [0, 0.9, 0]},
                {"type": "TriggerHandler", "id": "fov"}]},
            {"name": "Body", "tag": "HumanTrigger", "layer": LAYER_BODY, "components": [
                {"type": "CapsuleCollider", "isTrigger": True, "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]},
                {"type": "TriggerHandler", "id": "body"}]},
            bones({"Chest": "clothes"}),
        ],
    }


def main():
    os.makedirs(os.path.join(ROOT, CLIP_DIR), exist_ok=True)
    os.makedirs(os.path.join(ROOT, "People"), exist_ok=True)
    for name, clip in CLIPS.items():
        with open(os.path.join(ROOT, CLIP_DIR, name + ".json"), "w") as f:
            json.dump(clip, f, separators=(",", ":"))
            f.write("\n")
    controller = {"asset": "AnimatorController", "layers": [{
        "name": "Base Layer", "defaultState": "Idle1",
        "states": [{"name": n, "clip": f"{CLIP_DIR}/{n}"} for n in CLIPS]}]}
    with open(os.path.join(ROOT, "Animation", "HumanController.json"), "w") as f:
        json.dump(controller, f, indent=1)
        f.write("\n")
    with open(os.path.join(ROOT, "People", "HumanRig.json"), "w") as f:
        json.dump(rig(), f, indent=1)
        f.write("\n")
    with open(os.path.join(ROOT, "People", "Human.json"), "w") as f:
        json.dump(person(), f, indent=1)
        f.write("\n")
    for name, rgb in (("HumanBody", [0.92, 0.9, 0.86]), ("HumanSkin", [0.96, 0.8, 0.66])):
        material = {"asset": "Material", "shader": "Lit", "colors": {"_Color": rgb}}
        with open(os.path.join(ROOT, "People", name + ".json"), "w") as f:
            json.dump(material, f, indent=1)
            f.write("\n")
    print(f"{len(CLIPS)} clips, {len(BONES)} bones")
    for name, (speed, length) in STRIDES.items():
        print(f"  {name}: {speed:g} units/s, cycle {length:.3f} s, stride {speed * length:.2f} units")


if __name__ == "__main__":
    main()
