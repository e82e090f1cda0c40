#!/usr/bin/env python3
"""Synthesizes the game's short sounds into content/Audio/ (the pin sound has its own script):

  Pop.wav       a person painted: a quick blip falling in pitch over a puff of noise
  Splash.wav    the ball entering water: a burst of low-passed noise with a few bubbles
  Goal.wav      the goal: a two-note bell chime
  Complete.wav  the level-complete panel: a rising four-note arpeggio
  Fail.wav      a lost level: two soft falling tones

16-bit mono PCM at 22.05 kHz, each normalised to its peak. Deterministic: the noise has fixed
seeds, so every run writes the same bytes.

Regenerate after editing this file:  python3 tools/gen_game_sounds.py
"""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "Audio")
TAU = 2 * math.pi


def envelope(t, length, attack=0.002, release=0.02):
    """No click at either end."""
    return min(1.0, t / attack) * max(0.0, min(1.0, (length - t) / release))


def pop():
    length, rng, low, phase, out = 0.14, random.Random(11), 0.0, 0.0, []
    for i in range(int(RATE * length)):
        t = i / RATE
        f = 320.0 + 700.0 * math.exp(-t / 0.025)  # the pitch drops fast
        phase += TAU * f / RATE
        low += 0.25 * (rng.uniform(-1, 1) - low)
        v = math.sin(phase) * math.exp(-t / 0.045) + 0.4 * low * math.exp(-t / 0.01)
        out.append(v * envelope(t, length, 0.001))
    return out, 0.75


def splash():
    length, rng, low, band, out = 0.55, random.Random(23), 0.0, 0.0, []
    bubbles = [(0.05, 520.0), (0.11, 690.0), (0.19, 430.0), (0.26, 810.0)]
    for i in range(int(RATE * length)):
        t = i / RATE
        n = rng.uniform(-1, 1)
        low += 0.18 * (n - low)
        band += 0.5 * (low - band)
        v = (low - 0.5 * band) * 2.2 * min(1.0, t / 0.008) * math.exp(-t / 0.16)
        for start, f in bubbles:
            if t >= start:
                u = t - start
                v += 0.25 * math.sin(TAU * f * u * (1 + 2.5 * u)) * math.exp(-u / 0.03)
        out.append(v * envelope(t, length))
    return out, 0.6


def bell(t, f, decay):
    return sum(a * math.sin(TAU * f * r * t) * math.exp(-t / (decay * d))
               for r, a, d in [(1.0, 1.0, 1.0), (2.0, 0.35, 0.6), (3.01, 0.18, 0.35), (4.2, 0.08, 0.2)])


def goal():
    length, out = 0.9, []
    notes = [(0.0, 1318.5), (0.12, 1975.5)]  # E6, B6
    for i in range(int(RATE * length)):
        t = i / RATE
        v = sum(bell(t - s, f, 0.28) for s, f in notes if t >= s)
        out.append(v * envelope(t, length))
    return out, 0.6


def complete():
    length, out = 1.4, []
    notes = [(0.0, 523.25), (0.12, 659.25), (0.24, 783.99), (0.36, 1046.5)]  # C5 E5 G5 C6
    for i in range(int(RATE * length)):
        t = i / RATE
        v = 0.0
        for k, (s, f) in enumerate(notes):
            if t < s:
                continue
            u = t - s
            hold = 0.5 if k == len(notes) - 1 else 0.18
            tone = math.sin(TAU * f * u) + 0.3 * math.sin(TAU * 2 * f * u) + 0.12 * math.sin(TAU * 3 * f * u)
            v += tone * min(1.0, u / 0.005) * math.exp(-u / hold)
        out.append(v * envelope(t, length, 0.002, 0.08))
    return out, 0.6


def fail():
    length, out = 0.9, []
    notes = [(0.0, 392.0, 0.3), (0.28, 293.66, 0.45)]  # G4, D4
    for i in range(int(RATE * length)):
        t = i / RATE
        v = 0.0
        for s, f, hold in notes:
            if t < s:
                continue
            u = t - s
            bend = 1.0 - 0.03 * min(1.0, u / 0.3)  # sags a little
            triangle = 2 / math.pi * math.asin(math.sin(TAU * f * bend * u))
            v += triangle * min(1.0, u / 0.01) * math.exp(-u / hold)
        out.append(v * envelope(t, length, 0.002, 0.1))
    return out, 0.5


def write(name, made):
    samples, peak_wanted = made
    peak = max(abs(v) for v in samples)
    data = b"".join(struct.pack("<h", int(round(v * peak_wanted / peak * 32767))) for v in samples)
    path = os.path.join(OUT, name)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)
    print(f"wrote {os.path.normpath(path)}: {len(data) // 2} frames")


def main():
    for name, make in [("Pop.wav", pop), ("Splash.wav", splash), ("Goal.wav", goal),
                       ("Complete.wav", complete), ("Fail.wav", fail)]:
        write(name, make())


if __name__ == "__main__":
    main()
