#!/usr/bin/env python3
"""Writes content/Textures/BrushSplat.json: a paint splat mask (white, alpha in ninths) for the
ball's paint stamps. A round core with wobbling lobes and a few droplets, softened at the rim.
The brush is drawn centred on its texture, so the splat sits in the middle quarter-to-third of
the texture and the rest stays clear. Run from the repository root; the output is committed."""
import json
import math
import random
import subprocess
import sys

SIZE = 64


def coverage(x, y):
    dx, dy = x - 0.5, y - 0.5
    r = math.hypot(dx, dy)
    a = math.atan2(dy, dx)
    edge = 0.24 + 0.035 * math.sin(5 * a + 0.7) + 0.02 * math.sin(9 * a + 2.1) + 0.012 * math.sin(13 * a)
    value = 1.0 - (r - edge) / 0.03
    for cx, cy, cr in DROPS:
        d = math.hypot(x - cx, y - cy)
        value = max(value, 1.0 - (d - cr) / 0.02)
    return min(1.0, max(0.0, value))


random.seed(7)
DROPS = []
for i in range(5):
    a = random.uniform(0, 2 * math.pi)
    d = random.uniform(0.3, 0.36)
    DROPS.append((0.5 + d * math.cos(a), 0.5 + d * math.sin(a), random.uniform(0.018, 0.03)))

rows = []
for row in range(SIZE):
    y = 1.0 - (row + 0.5) / SIZE  # rows from the top
    rows.append("".join(str(round(9 * coverage((col + 0.5) / SIZE, y))) for col in range(SIZE)))

doc = {"asset": "Texture", "width": SIZE, "height": SIZE, "wrap": "Clamp", "alpha": rows}
OUT = "content/Textures/BrushSplat.json"
with open(OUT, "w") as f:
    f.write(json.dumps(doc) + "\n")
subprocess.run([sys.executable, "tools/format_json.py", OUT], check=True)
