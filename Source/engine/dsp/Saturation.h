#pragma once

/** The six waveshaping curves of the mid and side signals, numbered as the "midsel" and
    "sidsel" parameters number them. `none` stands for a number outside that range and
    leaves the sample alone.
*/
enum class SaturationCurve
{
    tanhBlend = 0,
    foldBack,
    rectifierBlend,
    cubic,
    bitReduction,
    sigmoidBlend,
    none
};

inline constexpr int numSaturationCurves = 6;

/** Turns a "midsel" or "sidsel" value into a curve; anything out of range is `none`. */
SaturationCurve saturationCurveFromIndex (int index) noexcept;

/** One curve as a pure function. amount: 0..10, the raw parameter value. */
float saturate (SaturationCurve curve, float amount, float x) noexcept;

/** True when saturate (curve, amount, x) == x for every finite x, so the chain may skip the call. */
bool saturationIsIdentity (SaturationCurve curve, float amount) noexcept;

/** One curve at one amount, with the work that depends only on those done once: the chain
    builds one per block and runs it over a block of samples.
*/
class Saturator
{
public:
    Saturator (SaturationCurve curve, float amount) noexcept;

    float operator() (float x) const noexcept;

    /** Shapes numSamples samples in place; the curve is chosen once, not per sample. Gives what
        operator() gives, except that the tanh blend may take a vector tanh that differs from
        the scalar one by a couple of units in the last place.
    */
    void process (float* samples, int numSamples) const noexcept;

private:
    SaturationCurve curve;
    float amount;
    float foldThreshold = 0.0f, blend = 0.0f, levels = 1.0f;
    bool quantise = false;
};
