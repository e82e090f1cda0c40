#!/usr/bin/env python3
"""Synthesizes the pin sound, content/Audio/Pin.wav: a short hollow knock, a few inharmonic
partials of a struck plastic tube that die away fast over a click of filtered noise. 16-bit
mono PCM at 44.1 kHz, a quarter of a second. Deterministic: the noise has a fixed seed.

Regenerate after editing this file:  python3 tools/gen_pin_sound.py
"""
import math
import os
import random
import struct
import wave

RATE = 44100
LENGTH = 0.25  # seconds
# (frequency in Hz, amplitude, decay time in seconds) of each partial
PARTIALS = [(620.0, 0.55, 0.060), (1390.0, 0.30, 0.035), (2270.0, 0.18, 0.022), (3710.0, 0.08, 0.012)]
CLICK = (0.35, 0.004)  # amplitude and decay of the noise click
PEAK = 0.8  # of full scale

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "Audio", "Pin.wav")


def samples():
    rng = random.Random(7)
    low = 0.0
    out = []
    for i in range(int(RATE * LENGTH)):
        t = i / RATE
        v = sum(a * math.exp(-t / d) * math.sin(2 * math.pi * f * t) for f, a, d in PARTIALS)
        low += 0.35 * (rng.uniform(-1, 1) - low)  # a little low-passed noise
        v += CLICK[0] * math.exp(-t / CLICK[1]) * low
        attack = min(1.0, t / 0.0015)  # no click at sample 0
        fade = min(1.0, (LENGTH - t) / 0.02)  # no click at the end
        out.append(v * attack * fade)
    peak = max(abs(v) for v in out)
    return [v * PEAK / peak for v in out]


def main():
    data = b"".join(struct.pack("<h", int(round(v * 32767))) for v in samples())
    with wave.open(OUT, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)
    print(f"wrote {os.path.normpath(OUT)}: {len(data) // 2} frames")


if __name__ == "__main__":
    main()
