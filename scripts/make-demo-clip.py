#!/usr/bin/env python3
"""Writes Resources/demo/demo.wav, the clip that plays on the vector scope.

Stereo, 48 kHz, 16-bit, 5 s, synthesised from scratch so the project owns
every sample. The scope plots left against right, so each section is chosen
for the figure it draws rather than for how it sounds:

  0.0 - 1.4 s  one tone, right channel's phase opening from 0 to 90 degrees:
               a diagonal line (mono) widening into a circle (wide)
  1.4 - 2.9 s  two tones a fifth apart with a slow detune: a 2:3 Lissajous
               figure that keeps turning
  2.9 - 5.0 s  a short arpeggio phrase, each note with its own interval
               between the channels, ending on a held chord

Output is byte-for-byte the same on every run: no clock, no unseeded random,
and the file is written with explicit little-endian packing.

Usage: scripts/make-demo-clip.py [OUTPUT]   (default Resources/demo/demo.wav)
"""

import math
import os
import random
import struct
import sys
import wave

SAMPLE_RATE = 48000
DURATION = 5.0
PEAK_DBFS = -1.0
TWO_PI = 2.0 * math.pi


def smoothstep(x):
    x = min(max(x, 0.0), 1.0)
    return x * x * (3.0 - 2.0 * x)


def window(t, start, end, edge=0.06):
    """Gain of a section: 1 inside [start, end), with raised edges that
    overlap the neighbouring section so the joins cross-fade without clicks."""
    if t < start - edge or t >= end + edge:
        return 0.0
    rise = smoothstep((t - (start - edge)) / (2.0 * edge))
    fall = 1.0 - smoothstep((t - (end - edge)) / (2.0 * edge))
    return min(rise, fall)


def opening_tone(t):
    # Phase offset eases from 0 (a line on the diagonal) to a quarter turn
    # (a circle); the small third harmonic gives the ellipse soft corners.
    f = 196.0
    offset = 0.5 * math.pi * smoothstep((t - 0.15) / 1.1)
    p = TWO_PI * f * t
    left = math.sin(p) + 0.18 * math.sin(3.0 * p)
    right = math.sin(p + offset) + 0.18 * math.sin(3.0 * (p + offset))
    return left, right


def lissajous(t):
    # 2:3 ratio, detuned by 0.6 Hz so the figure rotates about once a second.
    base = 146.83
    left = math.sin(TWO_PI * 2.0 * base * t)
    right = math.sin(TWO_PI * (3.0 * base + 0.6) * t + 0.3)
    return left, right


# (start, length, frequency in Hz, ratio of right to left, right phase)
# Ratios 1 with a phase give ellipses, small whole-number ratios give knots.
PHRASE = [
    (2.90, 0.26, 220.00, 1.0, 0.5 * math.pi),
    (3.14, 0.26, 261.63, 2.0, 0.0),
    (3.38, 0.26, 329.63, 1.5, 0.25 * math.pi),
    (3.62, 0.26, 440.00, 1.0, 0.75 * math.pi),
    (3.86, 0.22, 392.00, 1.25, 0.0),
    (4.06, 0.22, 329.63, 0.5, 0.5 * math.pi),
]
FINAL_CHORD = (4.26, 0.74, [220.00, 261.63, 329.63])


def note_envelope(age, length):
    if age < 0.0 or age > length + 0.12:
        return 0.0
    attack = min(age / 0.008, 1.0)
    decay = math.exp(-4.0 * age)
    release = 1.0 if age <= length else 1.0 - smoothstep((age - length) / 0.12)
    return attack * decay * release


def phrase(t, shimmer):
    left = 0.0
    right = 0.0
    for start, length, f, ratio, phase in PHRASE:
        g = note_envelope(t - start, length)
        if g > 0.0:
            age = t - start
            left += g * math.sin(TWO_PI * f * age)
            right += g * math.sin(TWO_PI * f * ratio * age + phase)
    start, length, freqs = FINAL_CHORD
    age = t - start
    if age >= 0.0:
        g = min(age / 0.01, 1.0)
        for i, f in enumerate(freqs):
            # Each chord tone sits at a different angle so the figure blooms.
            left += 0.38 * g * math.sin(TWO_PI * f * age + i * 0.9)
            right += 0.38 * g * math.sin(TWO_PI * f * age + i * 2.1 + 0.4 * age)
    # A breath of seeded noise keeps the dot mode from looking frozen.
    left += shimmer[0]
    right += shimmer[1]
    return left, right


def synthesise():
    rng = random.Random(48000)
    frames = int(round(SAMPLE_RATE * DURATION))
    samples = []
    for n in range(frames):
        t = n / SAMPLE_RATE
        l = 0.0
        r = 0.0
        g = window(t, -1.0, 1.4)
        if g > 0.0:
            a, b = opening_tone(t)
            l += g * a
            r += g * b
        g = window(t, 1.4, 2.9)
        if g > 0.0:
            a, b = lissajous(t)
            l += g * a
            r += g * b
        g = window(t, 2.9, 10.0)
        if g > 0.0:
            shimmer = (rng.uniform(-0.01, 0.01), rng.uniform(-0.01, 0.01))
            a, b = phrase(t, shimmer)
            l += g * a
            r += g * b
        fade = smoothstep(t / 0.05) * smoothstep((DURATION - t) / 0.35)
        samples.append((l * fade, r * fade))
    return samples


def to_pcm16(samples):
    peak = max(max(abs(l), abs(r)) for l, r in samples)
    gain = (10.0 ** (PEAK_DBFS / 20.0)) / peak if peak > 0.0 else 0.0
    ints = []
    for l, r in samples:
        for v in (l, r):
            ints.append(max(-32768, min(32767, int(round(v * gain * 32767.0)))))
    return struct.pack("<%dh" % len(ints), *ints)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "Resources", "demo", "demo.wav")
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    pcm = to_pcm16(synthesise())
    with wave.open(out, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(SAMPLE_RATE)
        w.writeframes(pcm)
    print("wrote %s (%d bytes)" % (out, os.path.getsize(out)))


if __name__ == "__main__":
    main()
