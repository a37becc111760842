#pragma once

/** Two samples processed as one two-lane vector: left and right, or mid and side. */
using FloatPair = float __attribute__ ((vector_size (2 * sizeof (float))));

/** Two second-order sections side by side, one per lane, each with its own coefficients and
    state. The arithmetic is the framework's IIR filter's (transposed direct form II), done in
    the same order, so each lane gives what a juce::dsp::IIR::Filter<float> with the same
    coefficients gives, at about the cost of one.
*/
class BiquadPair
{
public:
    /** Raw coefficients b0, b1, b2, a1, a2 (a0 divided out) of each lane. */
    void setCoefficients (const float* leftLane, const float* rightLane) noexcept
    {
        b0 = FloatPair { leftLane[0], rightLane[0] };
        b1 = FloatPair { leftLane[1], rightLane[1] };
        b2 = FloatPair { leftLane[2], rightLane[2] };
        a1 = FloatPair { leftLane[3], rightLane[3] };
        a2 = FloatPair { leftLane[4], rightLane[4] };
    }

    void reset() noexcept
    {
        state1 = FloatPair {};
        state2 = FloatPair {};
    }

    FloatPair process (FloatPair x) noexcept
    {
        const auto y = b0 * x + state1;
        state1 = b1 * x - a1 * y + state2;
        state2 = b2 * x - a2 * y;
        return y;
    }

private:
    FloatPair b0 { 1.0f, 1.0f }, b1 {}, b2 {}, a1 {}, a2 {};
    FloatPair state1 {}, state2 {};
};
