#!/usr/bin/env python3
"""Writes content/Textures/HintFinger.json: the first-time hint's hand (white, alpha in ninths),
a hand seen from the back with the index finger pointing up, as a mask the UI tints. Shapes are
capsules and a rounded palm measured as distances, softened over a texel or two at the rim.
Run from the repository root; the output is committed."""
import json
import math
import subprocess
import sys

WIDTH, HEIGHT = 48, 64


def capsule(x, y, ax, ay, bx, by, r):
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(x - (ax + t * vx), y - (ay + t * vy)) - r


def rounded_box(x, y, x0, y0, x1, y1, r):
    cx, cy = min(max(x, x0 + r), x1 - r), min(max(y, y0 + r), y1 - r)
    inside = x0 + r <= x <= x1 - r and y0 + r <= y <= y1 - r
    return -r if inside else math.hypot(x - cx, y - cy) - r


def distance(x, y):
    # x across, y up, in the texture's height: the texture is 0.75 as wide as it is high.
    d = capsule(x, y, 0.40, 0.50, 0.40, 0.90, 0.075)  # index finger
    d = min(d, rounded_box(x, y, 0.30, 0.06, 0.70, 0.52, 0.08))  # palm and folded fingers
    d = min(d, capsule(x, y, 0.31, 0.30, 0.19, 0.44, 0.055))  # thumb
    for k, top in enumerate([0.50, 0.47, 0.43]):  # the folded fingers' knuckles
        d = min(d, capsule(x, y, 0.50 + 0.075 * k, 0.36, 0.50 + 0.075 * k, top, 0.045))
    return d


def coverage(col, row):
    x = (col + 0.5) / WIDTH * WIDTH / HEIGHT
    y = 1.0 - (row + 0.5) / HEIGHT
    return min(1.0, max(0.0, 0.5 - distance(x, y) * HEIGHT / 1.5))


rows = ["".join(str(round(9 * coverage(c, r))) for c in range(WIDTH)) for r in range(HEIGHT)]
doc = {"asset": "Texture", "width": WIDTH, "height": HEIGHT, "wrap": "Clamp", "alpha": rows}
OUT = "content/Textures/HintFinger.json"
with open(OUT, "w") as f:
    f.write(json.dumps(doc) + "\n")
subprocess.run([sys.executable, "tools/format_json.py", OUT], check=True)
