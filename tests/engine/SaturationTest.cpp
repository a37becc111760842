/*
 * Checks the saturation curves in four ways. A table pins saturate's value for chosen inputs of
 * each curve. The blending curves must pass samples through unchanged at amount zero. Every curve
 * must stay finite across its amount range. Saturator::process on a block must agree with saturate
 * sample by sample. Indexes outside the curves, such as 6, 9 and -1, are expected to leave samples
 * untouched.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <juce_core/juce_core.h>

#include "engine/dsp/Saturation.h"

TEST (Saturation, Cases)
{
    using C = SaturationCurve;
    // Worked rows show the shape of each curve. At amount 5 the tanh blend of 0.2 lands halfway
    // between 0.2 and tanh(1.0). Fold-back at amount 5 maps 0.8 to 0.2 and 2.0 to -1.0 but leaves
    // 0.3 alone.
    const struct { SaturationCurve type; float amount, x, expected; const char* why; } cases[] {
        { C::tanhBlend, 10.0f, 0.5f, std::tanh (5.0f), "tanh blend at full amount is tanh (a x)" },
        { C::tanhBlend, 5.0f, 0.2f, 0.2f + (std::tanh (1.0f) - 0.2f) * 0.5f, "tanh blend halfway" },
        { C::foldBack, 5.0f, 0.8f, 0.2f, "fold-back above the threshold" },
        { C::foldBack, 5.0f, -0.8f, -0.2f, "fold-back below the negative threshold" },
        { C::foldBack, 5.0f, 0.3f, 0.3f, "inside the threshold" },
        { C::foldBack, 10.0f, 0.4f, -0.4f, "threshold 0 inverts" },
        { C::foldBack, 0.0f, 1.5f, 0.5f, "folds once, by its excess" },
        { C::foldBack, 5.0f, 2.0f, -1.0f, "no second fold" },
        { C::rectifierBlend, 10.0f, -0.7f, 0.7f, "full-wave rectification" },
        { C::rectifierBlend, 10.0f, 0.7f, 0.7f, "full-wave rectification, positive" },
        { C::rectifierBlend, 5.0f, -0.4f, 0.0f, "half rectified, half clean" },
        { C::cubic, 10.0f, 0.5f, 0.75f, "cubic" },
        { C::cubic, 10.0f, -0.5f, -0.75f, "cubic is odd" },
        { C::bitReduction, 10.0f, 0.4f, 0.0f, "one bit" },
        { C::bitReduction, 10.0f, 0.6f, 1.0f, "one bit, rounds up" },
        { C::bitReduction, 10.0f, -0.5f, -1.0f, "halves round away from zero" },
        { C::bitReduction, 10.0f, 0.5f, 1.0f, "halves round away from zero, positive" },
        { C::bitReduction, 1.0f, 0.3f, std::round (0.3f * 65535.0f) / 65535.0f, "sixteen bits at amount 1" },
        { C::bitReduction, 0.0f, 0.3f, std::round (0.3f * 131071.0f) / 131071.0f, "seventeen bits at amount 0" },
        { C::sigmoidBlend, 0.0f, 0.37f, 0.37f, "sigmoid blend at 0 is clean" },
        { C::sigmoidBlend, 2.0f, 0.5f, 0.5f + (0.5f / (1.0f + std::exp (-1.0f)) - 0.5f) * 1.0f, "sigmoid blend" },
        { saturationCurveFromIndex (6), 10.0f, 0.5f, 0.5f, "unknown curve leaves the sample alone" },
        { saturationCurveFromIndex (-1), 10.0f, 0.5f, 0.5f, "negative curve number too" },
    };

    // The absolute tolerance of 1e-6 absorbs float rounding in the library tanh and exp.
    for (const auto& c : cases)
        EXPECT_NEAR (saturate (c.type, c.amount, c.x), c.expected, 1.0e-6f) << c.why;
}

TEST (Saturation, BlendingCurvesAreExactlyCleanAtAmountZero)
{
    for (const auto type : { SaturationCurve::tanhBlend, SaturationCurve::rectifierBlend, SaturationCurve::cubic, SaturationCurve::sigmoidBlend })
    {
        EXPECT_TRUE (saturationIsIdentity (type, 0.0f)) << (int) type;
        EXPECT_FALSE (saturationIsIdentity (type, 0.01f)) << (int) type;

        // The step of 0.0137 gives about 438 inputs between -3 and 3, each of which must come back
        // bit-exact, not merely close.
        for (float x = -3.0f; x <= 3.0f; x += 0.0137f)
            ASSERT_EQ (saturate (type, 0.0f, x), x) << "type " << (int) type << " x " << x;
    }

    // Fold-back at 0 still folds above 1 and bit reduction still quantises: never skipped.
    EXPECT_FALSE (saturationIsIdentity (SaturationCurve::foldBack, 0.0f));
    EXPECT_FALSE (saturationIsIdentity (SaturationCurve::bitReduction, 0.0f));
    // Index 9 maps to no curve, so it counts as identity even at amount 5, matching the
    // unknown-curve rows of the table.
    EXPECT_TRUE (saturationIsIdentity (saturationCurveFromIndex (9), 5.0f));
}

TEST (Saturation, StaysFiniteOverTheWholeRange)
{
    // Amounts 0 to 10 in steps of 0.5, which is exact in float, so 10 itself is tested. The inputs
    // range from ±1e6 down to ±1e-30.
    for (int index = 0; index < numSaturationCurves; ++index)
        for (float amount = 0.0f; amount <= 10.0f; amount += 0.5f)
            for (const float x : { -1.0e6f, -100.0f, -1.0f, -1.0e-30f, 0.0f, 1.0e-30f, 1.0f, 100.0f, 1.0e6f })
                ASSERT_TRUE (std::isfinite (saturate (saturationCurveFromIndex (index), amount, x))) << index << " " << amount << " " << x;
}

TEST (Saturation, ABlockGivesWhatEachSampleGives)
{
    juce::Random random (17);
    // A fixed seed gives the same 1000 inputs, in [-2, 2), on every run.
    std::vector<float> input (1000);
    for (auto& x : input)
        x = (random.nextFloat() - 0.5f) * 4.0f;

    // The bound is <= numSaturationCurves on purpose, so the loop also covers the first index past
    // the curves.
    for (int index = 0; index <= numSaturationCurves; ++index)
    {
        for (const float amount : { 0.0f, 2.5f, 10.0f })
        {
            const Saturator curve (saturationCurveFromIndex (index), amount);
            // A fresh copy of the input for each curve and amount, since process works in place.
            auto block = input;
            curve.process (block.data(), (int) block.size());

            // Exact, but for the tanh blend's vector tanh (a couple of units in the last place).
            for (size_t i = 0; i < input.size(); ++i)
            {
                const auto expected = saturate (saturationCurveFromIndex (index), amount, input[i]);
                // Index 0 gets a tolerance of 4e-7 scaled by the larger of 1 and |expected|. Every
                // other index must match exactly (tolerance 0).
                ASSERT_NEAR (block[i], expected, index == 0 ? 4.0e-7f * juce::jmax (1.0f, std::abs (expected)) : 0.0f)
                    << index << " " << amount << " " << i;
            }
        }
    }
}
