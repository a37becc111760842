/*
 * Builds the parameter layout from one constant table. Each row holds an ID, a display name, a
 * kind, and the numbers for its range and default, and makeParameter turns a row into the matching
 * framework parameter. createParameterLayout adds the rows in table order, so the table fixes the
 * creation order. The shared shapes f1, f2 and d keep the ranges of related rows identical.
 */
#include "engine/parameters/ParameterLayout.h"
#include "engine/parameters/ParameterIDs.h"

namespace
{
    // Chooses the constructor in makeParameter: an integer parameter, a float with a plain linear
    // range, or a float with a stepped and skewed range.
    enum class Kind { floatPlain, floatRange, integer };

    struct ParameterRow
    {
        const char* id;
        const char* name;
        Kind kind;
        // Integer rows store their bounds and default as floats. makeParameter casts them back to
        // int, which is exact for these small whole numbers.
        float start, end, interval, skew, defaultValue;
    };

    // Shapes shared by several rows: all-pass frequencies, the other filter frequencies, delay times.
    constexpr float f1[] { 20.0f, 20000.0f, 1.0f, 0.35f };
    // Each shape holds start, end, interval and skew. With skew 0.2 the control's midpoint maps to
    // 20 + 19980 x 0.5^5 ≈ 644 Hz; with f1's 0.35 it maps to about 2777 Hz, so f2 gives more of
    // its travel to low frequencies.
    constexpr float f2[] { 20.0f, 20000.0f, 1.0f, 0.2f };
    // Delay times in milliseconds, from 0 to 250 in steps of 0.01. With skew 0.32 the midpoint
    // lands near 250 x 0.5^3.125 ≈ 29 ms.
    constexpr float d[]  { 0.0f, 250.0f, 0.01f, 0.32f };

    constexpr ParameterRow plain (const char* id, const char* name, float lo, float hi, float def)
    {
        return { id, name, Kind::floatPlain, lo, hi, 0.01f, 1.0f, def };
    }

    // Copies a shared shape into a floatRange row. Taking a reference to float[4] means a shape of
    // any other length fails to compile.
    constexpr ParameterRow ranged (const char* id, const char* name, const float (&shape)[4], float def)
    {
        return { id, name, Kind::floatRange, shape[0], shape[1], shape[2], shape[3], def };
    }

    constexpr ParameterRow integer (const char* id, const char* name, int lo, int hi, int def)
    {
        return { id, name, Kind::integer, (float) lo, (float) hi, 1.0f, 1.0f, (float) def };
    }

    // Creation order is the order the host sees.
    const ParameterRow parameterTable[] {
        // The first 42 rows must keep these positions and this order; the band rows follow them.
        plain   (ParamID::buff,          "Buffer",              0.0f, 4096.0f, 1024.0f),
        plain   (ParamID::col,           "Colour",              0.0f, 1.0f, 0.0f),
        plain   (ParamID::scale,         "Scale",               0.01f, 1.0f, 0.16f),
        plain   (ParamID::thick,         "Thickness",           1.0f, 5.0f, 2.0f),
        integer (ParamID::scheme,        "Colour Scheme",       1, 8, 1),
        integer (ParamID::button,        "Line/Ellipse",        0, 1, 0),
        integer (ParamID::glow,          "Glow",                0, 1, 1),
        plain   (ParamID::lfq,           "Left Filter Q",       0.3f, 10.0f, 0.3f),
        plain   (ParamID::rfq,           "Right Filter Q",      0.3f, 10.0f, 0.3f),
        plain   (ParamID::width,         "Width",               0.0f, 2.0f, 1.0f),
        ranged  (ParamID::leftphase,     "Left Filter",         f1, 20000.0f),
        ranged  (ParamID::rightphase,    "Right Filter",        f1, 20000.0f),
        ranged  (ParamID::leftphaselp,   "Left Filter LP",      f2, 20000.0f),
        ranged  (ParamID::rightphaselp,  "Right Filter LP",     f2, 20000.0f),
        ranged  (ParamID::leftphasehp,   "Left Filter HP",      f2, 20.0f),
        ranged  (ParamID::rightphasehp,  "Right Filter HP",     f2, 20.0f),
        ranged  (ParamID::leftphasebp,   "Left Filter BP",      f2, 700.0f),
        ranged  (ParamID::rightphasebp,  "Right Filter BP",     f2, 700.0f),
        ranged  (ParamID::leftphasenot,  "Left Filter Notch",   f2, 700.0f),
        ranged  (ParamID::rightphasenot, "Right Filter Notch",  f2, 700.0f),
        ranged  (ParamID::delaysam,      "Delay Left",          d, 0.0f),
        ranged  (ParamID::delaysamr,     "Delay Right",         d, 0.0f),
        plain   (ParamID::delaymix,      "Delay Mix",           0.0f, 1.0f, 1.0f),
        plain   (ParamID::pan,           "Pan",                 -1.0f, 1.0f, 0.0f),
        plain   (ParamID::input,         "Input Gain",          0.0f, 2.0f, 1.0f),
        plain   (ParamID::output,        "Output Gain",         0.0f, 2.0f, 1.0f),
        plain   (ParamID::midvol,        "Mid Gain",            0.0f, 2.0f, 1.0f),
        plain   (ParamID::sidevol,       "Side Gain",           0.0f, 2.0f, 1.0f),
        plain   (ParamID::feedback,      "Feedback",            0.0f, 1.0f, 0.0f),
        integer (ParamID::filtersel,     "Filter Type",         0, 4, 0),
        plain   (ParamID::sat,           "Side Saturation",     0.0f, 10.0f, 0.0f),
        plain   (ParamID::satm,          "Mid Saturation",      0.0f, 10.0f, 0.0f),
        integer (ParamID::midsel,        "Mid Saturation Type", 0, 5, 0),
        integer (ParamID::sidsel,        "Side Saturation Type", 0, 5, 0),
        plain   (ParamID::hpfilq,        "HPFilQ",              0.3f, 20.0f, 0.3f),
        integer (ParamID::dspbutton,     "DSP Button",          0, 1, 0),
        integer (ParamID::midside,       "Mid/Side",            0, 1, 0),
        integer (ParamID::hide,          "Hide",                0, 1, 0),
        integer (ParamID::fxvs,          "Scope / FX",          0, 1, 0),
        integer (ParamID::pass,          "Passthough",          0, 1, 1),
        integer (ParamID::linkf,         "Link Filter",         0, 1, 0),
        integer (ParamID::linkd,         "Link Delay",          0, 1, 0),
        integer (ParamID::bandmode,      "Band Mode",           0, 2, 0),
        ranged  (ParamID::xover1,        "Crossover Low",       f2, 120.0f),
        ranged  (ParamID::xover2,        "Crossover Mid",       f2, 1500.0f),
        ranged  (ParamID::xover3,        "Crossover High",      f2, 7000.0f),
        plain   (ParamID::bandw1,        "Low Band Width",      0.0f, 2.0f, 1.0f),
        plain   (ParamID::bandw2,        "Low-Mid Band Width",  0.0f, 2.0f, 1.0f),
        plain   (ParamID::bandw3,        "High-Mid Band Width", 0.0f, 2.0f, 1.0f),
        plain   (ParamID::bandw4,        "High Band Width",     0.0f, 2.0f, 1.0f),
    };

    // Turns one row into a framework parameter. Integer and floatPlain rows return from inside the
    // switch, while floatRange breaks out to the code after it, which builds a NormalisableRange
    // from start, end, interval and skew.
    std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParameterRow& row)
    {
        // Every parameter gets version hint 1 alongside its ID.
        const juce::ParameterID id { row.id, 1 };

        switch (row.kind)
        {
            case Kind::integer:
                return std::make_unique<juce::AudioParameterInt> (id, row.name, (int) row.start, (int) row.end,
                                                                  (int) row.defaultValue);
            case Kind::floatPlain:
                return std::make_unique<juce::AudioParameterFloat> (id, row.name, row.start, row.end, row.defaultValue);
            case Kind::floatRange:
                break;
        }

        return std::make_unique<juce::AudioParameterFloat> (
            id, row.name, juce::NormalisableRange<float> (row.start, row.end, row.interval, row.skew),
            row.defaultValue);
    }
}

// Adds one parameter per table row, in table order. The returned layout takes ownership of the
// unique_ptrs that makeParameter creates.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& row : parameterTable)
        layout.add (makeParameter (row));

    return layout;
}
