#pragma once

#include "engine/dsp/Saturation.h"
#include "engine/dsp/SaturationQuality.h"

/** How much of the chain's output is aliasing: a 0.7-amplitude sine on the mid signal (the same
    tone on left and right) through the real processor at its defaults, with one curve on the
    mid, and the energy at frequencies that are not harmonics of the tone against the whole
    output, DC left out. Shared by the tests and the benchmark's table.

    The tone is moved to the nearest frequency that repeats exactly within the analysed
    stretch (2^16 samples, a few hundredths of a hertz away), so every harmonic and every
    alias falls on one bin and no window's leakage sets a floor; the spectrum is taken in
    double precision.
*/
namespace AliasingMeasure
{
    struct Case
    {
        SaturationCurve curve;
        float amount;
        double toneHz;
        double sampleRate;
        SaturationQuality quality;
    };

    /** Non-harmonic energy over the whole output, in dB (-300 for none at all). */
    double measureDb (const Case&);
}
