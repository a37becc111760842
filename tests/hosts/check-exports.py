#!/usr/bin/env python3
"""Checks the WAV files a host exported around the plug-in: input, defaults, narrow, reloaded,
and, when there, preset and saved.

Each check prints one line; the exit status is the number of failed checks."""
import math
import os
import struct
import sys


def read_stereo_float (path):
    """Returns (left, right) of a 32-bit float stereo WAV, whatever other chunks it carries."""
    data = open (path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError (path + " is not a WAV file")
    pos, fmt, body = 12, None, None
    while pos + 8 <= len (data):
        chunk, size = data[pos:pos + 4], struct.unpack ("<I", data[pos + 4:pos + 8])[0]
        if chunk == b"fmt ":
            fmt = struct.unpack ("<HHIIHH", data[pos + 8:pos + 24])
        elif chunk == b"data":
            body = data[pos + 8:pos + 8 + size]
        pos += 8 + size + (size & 1)
    if fmt is None or body is None or fmt[0] != 3 or fmt[1] != 2 or fmt[5] != 32:
        raise ValueError (path + " is not 32-bit float stereo")
    samples = struct.unpack ("<%df" % (len (body) // 4), body)
    return list (samples[0::2]), list (samples[1::2])


def rms_db (signal):
    power = sum (x * x for x in signal) / max (1, len (signal))
    return 10.0 * math.log10 (power) if power > 0 else -200.0


def main (folder):
    failures = 0

    def check (ok, text):
        nonlocal failures
        print (("ok   " if ok else "FAIL ") + text)
        failures += 0 if ok else 1

    wav = { n: read_stereo_float ("%s/%s.wav" % (folder, n)) for n in ("input", "defaults", "narrow", "reloaded") }
    inL, inR = wav["input"]
    mid = [(l + r) * 0.5 for l, r in zip (inL, inR)]
    inputDb = rms_db (inL + inR)
    check (max (abs (l - r) for l, r in zip (inL, inR)) > 0.01, "the input differs between left and right")

    defL, defR = wav["defaults"]
    check (max (abs (l - r) for l, r in zip (defL, defR)) > 0.01, "at defaults left and right still differ")
    level = rms_db (defL + defR) - inputDb
    check (abs (level) <= 0.5, "at defaults the level is within 0.5 dB of the input (%.2f dB)" % level)

    narL, narR = wav["narrow"]
    check (max (abs (l - r) for l, r in zip (narL, narR)) == 0.0, "Width 0 gives L - R = 0")
    level = rms_db (narL) - rms_db (mid)
    check (abs (level + 6.02) <= 0.5, "Output Gain 0.5 gives -6 dB on the mid of the input (%.2f dB)" % level)

    check (wav["reloaded"] == wav["narrow"], "after save, close and reload the export is sample-identical")

    # After the host loaded "Side Solo" (mid gain 0): only the side is left, L = -R.
    if os.path.exists ("%s/preset.wav" % folder):
        preL, preR = read_stereo_float ("%s/preset.wav" % folder)
        check (max (abs (l + r) for l, r in zip (preL, preR)) <= 1e-6, "the Side Solo preset leaves only the side (L = -R)")
        check (rms_db (preL) > -40.0, "the Side Solo preset is not silent (%.1f dB)" % rms_db (preL))

        # The host's own preset, saved from Side Solo with Output Gain 0.5 and loaded back after
        # another preset: still only the side, 6 dB down.
        savL, savR = read_stereo_float ("%s/saved.wav" % folder)
        check (max (abs (l + r) for l, r in zip (savL, savR)) <= 1e-6, "the host's saved preset leaves only the side (L = -R)")
        level = rms_db (savL) - rms_db (preL)
        check (abs (level + 6.02) <= 0.5, "the host's saved preset is Side Solo at Output Gain 0.5 (%.2f dB)" % level)
    return failures


if __name__ == "__main__":
    sys.exit (main (sys.argv[1]))
