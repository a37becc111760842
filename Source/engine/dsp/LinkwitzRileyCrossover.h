#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

/** A 24 dB/octave Linkwitz-Riley crossover built from topology-preserving (trapezoidal)
    state-variable sections at Butterworth damping, in double precision.

    The low band is the two-pole low-pass applied twice; the high band is taken as the
    section's all-pass minus the low band, which is the two-pole high-pass applied twice in
    closed form. So low + high is that all-pass to the last bit of rounding, and CrossoverAllPass
    gives the same all-pass on its own, for the signals that must match the phase of a split one.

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

/** One state-variable section: band-pass and low-pass outputs of one input sample. */
class SvfState
{
public:
    void reset() noexcept { ic1 = ic2 = 0.0; }

    void tick (const SvfCoefficients& c, double x, double& bandPass, double& lowPass) noexcept
    {
        const auto v3 = x - ic2;
        const auto v1 = c.a1 * ic1 + c.a2 * v3;
        const auto v2 = ic2 + c.a2 * ic1 + c.a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        bandPass = v1;
        lowPass = v2;
    }

private:
    double ic1 = 0.0, ic2 = 0.0;
};

/** The all-pass a crossover's two bands add up to: (s^2 - sqrt2 s + 1) / (s^2 + sqrt2 s + 1). */
class CrossoverAllPass
{
public:
    void reset() noexcept { state.reset(); }

    double process (const SvfCoefficients& c, double x) noexcept
    {
        double bandPass, lowPass;
        state.tick (c, x, bandPass, lowPass);
        return x - 2.0 * SvfCoefficients::damping * bandPass;
    }

private:
    SvfState state;
};

class LinkwitzRileyCrossover
{
public:
    void reset() noexcept
    {
        first.reset();
        second.reset();
    }

    void split (const SvfCoefficients& c, double x, double& low, double& high) noexcept
    {
        double bandPass, lowPass, unused;
        first.tick (c, x, bandPass, lowPass);
        second.tick (c, lowPass, unused, low);
        high = (x - 2.0 * SvfCoefficients::damping * bandPass) - low;
    }

private:
    SvfState first, second;
};
