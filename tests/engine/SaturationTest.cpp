#include <gtest/gtest.h>

#include <cmath>

#include "engine/dsp/Saturation.h"

TEST (Saturation, Cases)
{
    const struct { int type; float amount, x, expected; const char* why; } cases[] {
        { 0, 10.0f, 0.5f, std::tanh (5.0f), "tanh blend at full amount is tanh (a x)" },
        { 0, 5.0f, 0.2f, 0.2f + (std::tanh (1.0f) - 0.2f) * 0.5f, "tanh blend halfway" },
        { 1, 5.0f, 0.8f, 0.2f, "fold-back above the threshold" },
        { 1, 5.0f, -0.8f, -0.2f, "fold-back below the negative threshold" },
        { 1, 5.0f, 0.3f, 0.3f, "inside the threshold" },
        { 1, 10.0f, 0.4f, -0.4f, "threshold 0 inverts" },
        { 1, 0.0f, 1.5f, 0.5f, "folds once, by its excess" },
        { 1, 5.0f, 2.0f, -1.0f, "no second fold" },
        { 2, 10.0f, -0.7f, 0.7f, "full-wave rectification" },
        { 2, 10.0f, 0.7f, 0.7f, "full-wave rectification, positive" },
        { 2, 5.0f, -0.4f, 0.0f, "half rectified, half clean" },
        { 3, 10.0f, 0.5f, 0.75f, "cubic" },
        { 3, 10.0f, -0.5f, -0.75f, "cubic is odd" },
        { 4, 10.0f, 0.4f, 0.0f, "one bit" },
        { 4, 10.0f, 0.6f, 1.0f, "one bit, rounds up" },
        { 4, 10.0f, -0.5f, -1.0f, "halves round away from zero" },
        { 4, 10.0f, 0.5f, 1.0f, "halves round away from zero, positive" },
        { 4, 1.0f, 0.3f, std::round (0.3f * 65535.0f) / 65535.0f, "sixteen bits at amount 1" },
        { 4, 0.0f, 0.3f, std::round (0.3f * 131071.0f) / 131071.0f, "seventeen bits at amount 0" },
        { 5, 0.0f, 0.37f, 0.37f, "sigmoid blend at 0 is clean" },
        { 5, 2.0f, 0.5f, 0.5f + (0.5f / (1.0f + std::exp (-1.0f)) - 0.5f) * 1.0f, "sigmoid blend" },
        { 6, 10.0f, 0.5f, 0.5f, "unknown curve leaves the sample alone" },
        { -1, 10.0f, 0.5f, 0.5f, "negative curve number too" },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (saturate (c.type, c.amount, c.x), c.expected, 1.0e-6f) << c.why;
}

TEST (Saturation, BlendingCurvesAreExactlyCleanAtAmountZero)
{
    for (const int type : { 0, 2, 3, 5 })
    {
        EXPECT_TRUE (saturationIsIdentity (type, 0.0f)) << type;
        EXPECT_FALSE (saturationIsIdentity (type, 0.01f)) << type;

        for (float x = -3.0f; x <= 3.0f; x += 0.0137f)
            ASSERT_EQ (saturate (type, 0.0f, x), x) << "type " << type << " x " << x;
    }

    // Fold-back at 0 still folds above 1 and bit reduction still quantises: never skipped.
    EXPECT_FALSE (saturationIsIdentity (1, 0.0f));
    EXPECT_FALSE (saturationIsIdentity (4, 0.0f));
    EXPECT_TRUE (saturationIsIdentity (9, 5.0f));
}

TEST (Saturation, StaysFiniteOverTheWholeRange)
{
    for (int type = 0; type <= 5; ++type)
        for (float amount = 0.0f; amount <= 10.0f; amount += 0.5f)
            for (const float x : { -1.0e6f, -100.0f, -1.0f, -1.0e-30f, 0.0f, 1.0e-30f, 1.0f, 100.0f, 1.0e6f })
                ASSERT_TRUE (std::isfinite (saturate (type, amount, x))) << type << " " << amount << " " << x;
}
