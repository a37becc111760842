#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

/** The coefficients of one topology-preserving (trapezoidal) state-variable section at
    Butterworth damping, in double precision: the building block of the 24 dB/octave
    Linkwitz-Riley crossovers of the zero-latency bands.

    Per sample, with states ic1 and ic2: v3 = x - ic2, v1 = a1 ic1 + a2 v3,
    v2 = ic2 + a2 ic1 + a3 v3, then ic1 = 2 v1 - ic1 and ic2 = 2 v2 - ic2; v1 is the band-pass
    and v2 the low-pass output. Two sections in a row give the crossover's low band; the section's
    all-pass, x - 2 sqrt2 v1, minus that low band is its high band, so low + high is the all-pass
    in closed form.

    The coefficients are recomputed whenever the frequency moves (per sample while gliding):
    this structure stays stable and quiet under modulation, unlike a direct-form biquad.
*/
struct SvfCoefficients
{
    double a1 = 1.0, a2 = 0.0, a3 = 0.0;

    static constexpr double damping = juce::MathConstants<double>::sqrt2;

    static SvfCoefficients forFrequency (double frequency, double sampleRate) noexcept
    {
        const auto g = std::tan (juce::MathConstants<double>::pi * frequency / sampleRate);
        SvfCoefficients c;
        c.a1 = 1.0 / (1.0 + g * (g + damping));
        c.a2 = g * c.a1;
        c.a3 = g * c.a2;
        return c;
    }
};
