#!/usr/bin/env python3
"""Compares two 32-bit float WAV files sample by sample.

Usage: compare-wav.py A.wav B.wav [--align] [--blocks N]
Prints "frames A B max-difference D offset N". With --align, the silence A has before
its first sound beyond the silence B has (a recorder started before the player) is skipped
before comparing, and the number skipped is the offset; without it both start at their first
frame. With --blocks N it also prints "blocks M of K": how many of B's K blocks of N frames
A holds exactly (within 1e-6), in order, where a recorder that missed or repeated a cycle of a
loaded audio server has shifted the rest by whole blocks.
"""
import struct
import sys


def frames_of (path):
    data = open (path, "rb").read()
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len (data):
        cid, size = data[pos:pos + 4], struct.unpack ("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            fmt = struct.unpack ("<HHIIHH", body[:16])
        elif cid == b"data":
            # A streaming writer may leave the size unset; take what the file holds.
            if size in (0, 0xFFFFFFFF) or pos + 8 + size > len (data):
                body = data[pos + 8:]
            samples = struct.unpack ("<%df" % (len (body) // 4), body[:len (body) // 4 * 4])
        pos += 8 + size + (size & 1)
    if fmt is None or samples is None or fmt[5] != 32 or fmt[0] not in (3, 0xFFFE):
        sys.exit ("%s is not a 32-bit float WAV" % path)
    channels = fmt[1]
    return [samples[i:i + channels] for i in range (0, len (samples) - channels + 1, channels)]


def main():
    a, b = frames_of (sys.argv[1]), frames_of (sys.argv[2])
    offset = 0
    if "--align" in sys.argv[3:]:
        first_sound = lambda frames: next ((i for i, f in enumerate (frames) if any (x != 0.0 for x in f)), len (frames))
        offset = max (0, first_sound (a) - first_sound (b))
    a = a[offset:]
    n = min (len (a), len (b))
    diff = max ((abs (x - y) for fa, fb in zip (a[:n], b[:n]) for x, y in zip (fa, fb)), default=float ("inf"))
    report = "frames %d %d max-difference %.3g offset %d" % (len (a), len (b), diff, offset)
    if "--blocks" in sys.argv[3:]:
        size = int (sys.argv[sys.argv.index ("--blocks") + 1])
        same = lambda p, k: p >= 0 and p + size <= len (a) and all (
            abs (x - y) <= 1e-6 for fa, fb in zip (a[p:p + size], b[k * size:(k + 1) * size]) for x, y in zip (fa, fb))
        blocks, matched, p = len (b) // size, 0, 0
        for k in range (blocks):
            found = next ((q for q in [p] + [p + d * size for d in (1, -1, 2, -2, 3, -3, 4)] if same (q, k)), None)
            if found is not None:
                matched += 1
                p = found + size
            else:
                p += size
        report += " blocks %d of %d" % (matched, blocks)
    print (report)


if __name__ == "__main__":
    main()
