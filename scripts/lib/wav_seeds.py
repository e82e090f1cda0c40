#!/usr/bin/env python3
"""Seeds for the WAV fuzzer: each WAV file named on the command line as it is, and its first
frames written again in every layout the decoder reads (PCM of 8, 16, 24 and 32 bits and 32-bit
float, mono and stereo, with the plain and the extensible format chunk), so that mutations start
from small files of each kind.

Usage: wav_seeds.py OUT_DIR FILE.wav...
"""
import os
import shutil
import struct
import sys
import wave

FRAMES = 48  # of each source file, in every layout
LAYOUTS = [(1, 8), (1, 16), (1, 24), (1, 32), (3, 32)]  # (format, bits)


def read_mono(path):
    """The first frames of a PCM file, as floats in -1..1 (first channel); [] when unreadable."""
    try:
        with wave.open(path) as w:
            width, channels = w.getsampwidth(), w.getnchannels()
            raw = w.readframes(FRAMES)
    except (wave.Error, EOFError, OSError):
        return []
    out = []
    for i in range(0, len(raw) - width * channels + 1, width * channels):
        v = int.from_bytes(raw[i:i + width], "little", signed=width > 1)
        out.append((v - 128) / 128 if width == 1 else v / float(1 << (8 * width - 1)))
    return out


def encode(v, fmt, bits):
    v = max(-1.0, min(1.0, v))
    if fmt == 3:
        return struct.pack("<f", v)
    if bits == 8:
        return bytes([max(0, min(255, int(round(v * 127 + 128))))])
    scale = (1 << (bits - 1)) - 1
    return int(round(v * scale)).to_bytes(bits // 8, "little", signed=True)


def wav(samples, fmt, bits, channels, extensible, rate=44100):
    block = channels * bits // 8
    tag = 0xFFFE if extensible else fmt
    fmt_chunk = struct.pack("<HHIIHH", tag, channels, rate, rate * block, block, bits)
    if extensible:
        # cbSize, valid bits, channel mask, then the sub-format GUID (its first two bytes the format)
        guid = struct.pack("<H", fmt) + bytes.fromhex("000000001000800000aa00389b71")
        fmt_chunk += struct.pack("<HHI", 22, bits, 0x4 if channels == 1 else 0x3) + guid
    data = b"".join(encode(s if c == 0 else -s, fmt, bits) for s in samples for c in range(channels))
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt_chunk)) + fmt_chunk
    body += b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main():
    out_dir, files = sys.argv[1], sys.argv[2:]
    os.makedirs(out_dir, exist_ok=True)
    for path in files:
        name = os.path.splitext(os.path.basename(path))[0]
        shutil.copyfile(path, os.path.join(out_dir, name + ".wav"))
        samples = read_mono(path)
        if not samples:
            continue
        for fmt, bits in LAYOUTS:
            for channels in (1, 2):
                for extensible in (False, True):
                    kind = "float" if fmt == 3 else "pcm%d" % bits
                    seed = "%s-%s-%dch%s.wav" % (name, kind, channels, "-ext" if extensible else "")
                    with open(os.path.join(out_dir, seed), "wb") as f:
                        f.write(wav(samples, fmt, bits, channels, extensible))


if __name__ == "__main__":
    main()
