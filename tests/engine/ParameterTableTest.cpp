/*
 * Pins the processor's parameter list to a fixed table in order. Each row is checked for ID, name,
 * version hint, empty label, range, default, and type: integer rows must be AudioParameterInt, the
 * rest AudioParameterFloat. Float rows also check interval and skew. A second test checks the skew
 * values by converting the normalised midpoint to plain units.
 */
#include <gtest/gtest.h>

#include "engine/PluginProcessor.h"

namespace
{
    struct Expected
    {
        const char* id;
        const char* name;
        bool isInt;
        // All values are in plain units; def is compared after converting the normalised default
        // back.
        float start, end, interval, skew, def;
    };

    constexpr float F = 0.0f; // marks "not checked" for integer rows

    // Row i must describe parameter i; reordering either side fails the test.
    const Expected expectedTable[] {
        { "buff", "Buffer", false, 0, 4096, 0.01f, 1, 1024 },
        { "col", "Colour", false, 0, 1, 0.01f, 1, 0 },
        { "scale", "Scale", false, 0.01f, 1, 0.01f, 1, 0.16f },
        { "thick", "Thickness", false, 1, 5, 0.01f, 1, 2 },
        { "scheme", "Colour Scheme", true, 1, 8, F, F, 1 },
        { "button", "Line/Ellipse", true, 0, 1, F, F, 0 },
        { "glow", "Glow", true, 0, 1, F, F, 1 },
        { "lfq", "Left Filter Q", false, 0.3f, 10, 0.01f, 1, 0.3f },
        { "rfq", "Right Filter Q", false, 0.3f, 10, 0.01f, 1, 0.3f },
        { "width", "Width", false, 0, 2, 0.01f, 1, 1 },
        { "leftphase", "Left Filter", false, 20, 20000, 1, 0.35f, 20000 },
        { "rightphase", "Right Filter", false, 20, 20000, 1, 0.35f, 20000 },
        { "leftphaselp", "Left Filter LP", false, 20, 20000, 1, 0.2f, 20000 },
        { "rightphaselp", "Right Filter LP", false, 20, 20000, 1, 0.2f, 20000 },
        { "leftphasehp", "Left Filter HP", false, 20, 20000, 1, 0.2f, 20 },
        { "rightphasehp", "Right Filter HP", false, 20, 20000, 1, 0.2f, 20 },
        { "leftphasebp", "Left Filter BP", false, 20, 20000, 1, 0.2f, 700 },
        { "rightphasebp", "Right Filter BP", false, 20, 20000, 1, 0.2f, 700 },
        { "leftphasenot", "Left Filter Notch", false, 20, 20000, 1, 0.2f, 700 },
        { "rightphasenot", "Right Filter Notch", false, 20, 20000, 1, 0.2f, 700 },
        { "delaysam", "Delay Left", false, 0, 250, 0.01f, 0.32f, 0 },
        { "delaysamr", "Delay Right", false, 0, 250, 0.01f, 0.32f, 0 },
        { "delaymix", "Delay Mix", false, 0, 1, 0.01f, 1, 1 },
        { "pan", "Pan", false, -1, 1, 0.01f, 1, 0 },
        { "input", "Input Gain", false, 0, 2, 0.01f, 1, 1 },
        { "output", "Output Gain", false, 0, 2, 0.01f, 1, 1 },
        { "midvol", "Mid Gain", false, 0, 2, 0.01f, 1, 1 },
        { "sidevol", "Side Gain", false, 0, 2, 0.01f, 1, 1 },
        { "feedback", "Feedback", false, 0, 1, 0.01f, 1, 0 },
        { "filtersel", "Filter Type", true, 0, 4, F, F, 0 },
        { "sat", "Side Saturation", false, 0, 10, 0.01f, 1, 0 },
        { "satm", "Mid Saturation", false, 0, 10, 0.01f, 1, 0 },
        { "midsel", "Mid Saturation Type", true, 0, 5, F, F, 0 },
        { "sidsel", "Side Saturation Type", true, 0, 5, F, F, 0 },
        { "hpfilq", "HPFilQ", false, 0.3f, 20, 0.01f, 1, 0.3f },
        { "dspbutton", "DSP Button", true, 0, 1, F, F, 0 },
        { "midside", "Mid/Side", true, 0, 1, F, F, 0 },
        { "hide", "Hide", true, 0, 1, F, F, 0 },
        { "fxvs", "Scope / FX", true, 0, 1, F, F, 0 },
        { "pass", "Passthough", true, 0, 1, F, F, 1 },
        { "linkf", "Link Filter", true, 0, 1, F, F, 0 },
        { "linkd", "Link Delay", true, 0, 1, F, F, 0 },
        // Width by frequency, after the first 42, which keep their places.
        { "bandmode", "Band Mode", true, 0, 2, F, F, 0 },
        { "xover1", "Crossover Low", false, 20, 20000, 1, 0.2f, 120 },
        { "xover2", "Crossover Mid", false, 20, 20000, 1, 0.2f, 1500 },
        { "xover3", "Crossover High", false, 20, 20000, 1, 0.2f, 7000 },
        { "bandw1", "Low Band Width", false, 0, 2, 0.01f, 1, 1 },
        { "bandw2", "Low-Mid Band Width", false, 0, 2, 0.01f, 1, 1 },
        { "bandw3", "High-Mid Band Width", false, 0, 2, 0.01f, 1, 1 },
        { "bandw4", "High Band Width", false, 0, 2, 0.01f, 1, 1 },
    };
}

TEST (ParameterTable, MatchesTheTableInOrderWithRangesAndDefaults)
{
    Varnoktemp24AudioProcessor processor;
    const auto& params = processor.getParameters();
    // Stops here if a parameter is added or removed without updating the table.
    ASSERT_EQ (params.size(), (int) std::size (expectedTable));

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& row = expectedTable[i];
        SCOPED_TRACE (row.id);

        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), row.id);
        EXPECT_EQ (ranged->getName (100), row.name);
        EXPECT_EQ (ranged->getVersionHint(), 1);
        EXPECT_EQ (ranged->getLabel(), "");
        // Looking up the ID in apvts must return the very object found at position i.
        EXPECT_EQ (ranged, processor.apvts.getParameter (row.id));

        const auto& range = ranged->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.start);
        EXPECT_FLOAT_EQ (range.end, row.end);
        // The default is checked two ways: the normalised default converted to plain units, and
        // the raw value of a freshly built processor.
        EXPECT_FLOAT_EQ (ranged->convertFrom0to1 (ranged->getDefaultValue()), row.def);
        EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (row.id)->load(), row.def);

        if (row.isInt)
        {
            EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (ranged), nullptr);
        }
        else
        {
            EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (ranged), nullptr);
            // Only float rows check interval and skew, since integer rows hold F there.
            EXPECT_FLOAT_EQ (range.interval, row.interval);
            EXPECT_FLOAT_EQ (range.skew, row.skew);
        }
    }
}

TEST (ParameterTable, SkewCrowdsNormalisedMidpointTowardsTheLowEnd)
{
    Varnoktemp24AudioProcessor processor;

    // value = start + (end - start) * 0.5^(1/skew), then snapped to the interval.
    const struct { const char* id; float expected; } cases[] {
        { "leftphase", 2777.0f },   // 20 + 19980 * 0.5^(1/0.35) = 2777.4
        { "leftphaselp", 644.0f },  // 20 + 19980 * 0.5^5        = 644.375
        { "delaysam", 28.66f },     // 250 * 0.5^(1/0.32)        = 28.66
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* p = processor.apvts.getParameter (c.id);
        // The 0.006 tolerance allows for snapping to the interval. For example, 2777.4 snaps to
        // 2777 with interval 1, and 644.375 snaps to 644.
        EXPECT_NEAR (p->convertFrom0to1 (0.5f), c.expected, 0.006f);
        // The midpoint stays below a quarter of the top value, showing the skew pushes it towards
        // the low end; for leftphase, 2777 < 5000.
        EXPECT_LT (p->convertFrom0to1 (0.5f), p->convertFrom0to1 (1.0f) / 4.0f);
    }
}
