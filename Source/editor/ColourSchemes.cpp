/*
 * Turns a scheme number (1 to 8) and the colour knob's value into a palette, and maps palette
 * entries onto JUCE colour IDs for each kind of control. fillPalette copies one column of a table
 * whose rows point at Palette members, then computes the trace colour, which no row holds. The
 * apply functions choose a set of entries by control kind and write them with setColour. They only
 * read the palette, so it must be filled first.
 */
#include "ColourSchemes.h"

#include <array>

namespace ColourSchemes
{
namespace
{
    constexpr juce::uint32 darkGrey = 0xff1f1f1f; // black brightened by 0.14
    constexpr juce::uint32 orange = 0xffffa500;

    // Each row pairs a Palette member pointer with its value in all eight schemes, so one loop can
    // fill every entry.
    struct SchemeRow
    {
        juce::Colour Palette::* entry;
        std::array<juce::uint32, 8> argb; // schemes 1 to 8
    };

    // The trace colour is not in this table: it follows the colour knob (traceColour below).
    const std::array<SchemeRow, 13> schemeTable {{
        { &Palette::backgroundColour,   { darkGrey,   0xfff5f5f5, darkGrey,   0xff483d8b, 0xffcd5c5c, 0xff6495ed, 0xff90ee90, 0xffdb7093 } },
        { &Palette::primaryColour,      { 0xffffffff, darkGrey,   0xff20b2aa, 0xffe0ffff, darkGrey,   darkGrey,   darkGrey,   darkGrey   } },
        { &Palette::trackColour,        { 0xffffffff, darkGrey,   0xff7cfc00, 0xfff08080, 0xfffaebd7, 0xfffaebd7, 0xfffaebd7, 0xfffaebd7 } },
        { &Palette::tickColour,         { 0xffffffff, darkGrey,   0xff006400, 0xfff08080, 0xffd3d3d3, darkGrey,   darkGrey,   darkGrey   } },
        { &Palette::toggleOffColour,    { 0xffffffff, 0xff00008b, 0xff008000, darkGrey,   0xfffaebd7, 0xfffaebd7, 0xfffaebd7, 0xfffaebd7 } },
        { &Palette::valueTextColour,    { 0xffffffff, darkGrey,   0xff006400, 0xffe0ffff, darkGrey,   darkGrey,   darkGrey,   darkGrey   } },
        { &Palette::scopeKnobColour,    { 0xff8fbc8f, 0xff8fbc8f, 0xffadff2f, 0xffff8c00, 0xfffaebd7, 0xfffaebd7, 0xfffaebd7, 0xfffaebd7 } },
        { &Palette::knobColour,         { 0xff8fbc8f, 0xff8fbc8f, 0xffadff2f, 0xffff1493, 0xfffaebd7, 0xfffaebd7, 0xfffaebd7, 0xfffaebd7 } },
        { &Palette::delayOutlineColour, { 0xff9acd32, 0xffb22222, 0xffffffff, 0xffadff2f, darkGrey,   0xffff8c00, 0xff8b008b, 0xff8b008b } },
        { &Palette::highlightColour,    { 0xff6495ed, 0xff1e90ff, 0xfff08080, 0xffffffe0, 0xfffaebd7, 0xfffaebd7, 0xfffaebd7, 0xfffaebd7 } },
        { &Palette::labelColour,        { orange,     orange,     orange,     orange,     orange,     orange,     orange,     orange     } },
        { &Palette::titleColour,        { 0xffffffff, darkGrey,   0xff20b2aa, 0xfff08080, darkGrey,   darkGrey,   darkGrey,   darkGrey   } },
        { &Palette::versionColour,      { 0xffffff00, 0xffff69b4, 0xffffff00, 0xffffff00, 0xffffff00, 0xffffff00, 0xffffff00, 0xffffff00 } },
    }};

    struct KnobColourSet
    {
        juce::Colour background, track, text, thumb, highlight;
    };

    // Returns the colours for a knob kind. Delay, standard and selector fall through to the last
    // return, though applyKnobColours never asks for selector and adds the delay outline itself.
    KnobColourSet knobColourSet (KnobColours kind, const Palette& p)
    {
        switch (kind)
        {
            case KnobColours::scopeSettings: return { p.primaryColour, p.trackColour, p.valueTextColour, p.scopeKnobColour, p.highlightColour };
            case KnobColours::colour:        return { p.primaryColour, p.trackColour, p.valueTextColour, p.traceColour,     p.traceColour };
            case KnobColours::width:         return { p.trackColour,   p.trackColour, p.valueTextColour, p.knobColour,      p.highlightColour };
            case KnobColours::delay:
            case KnobColours::selector:
            case KnobColours::standard:      break;
        }

        return { p.primaryColour, p.trackColour, p.valueTextColour, p.knobColour, p.highlightColour };
    }
}

bool isValidScheme (int scheme)
{
    return scheme >= firstScheme && scheme <= lastScheme;
}

int nextScheme (int scheme)
{
    // Wraps only at the top: 8 gives 1, and any lower number, even an invalid 0, gives one more.
    return scheme < lastScheme ? scheme + 1 : firstScheme;
}

juce::Colour traceColour (int scheme, double colourKnobValue)
{
    // The float arguments are read as hue, saturation and brightness, so the knob moves the hue in
    // each scheme. With v = 0 the default branch gives saturation 0 and brightness 1, which is
    // white; scheme 2 gives brightness 0, black; scheme 3 gives white again.
    const auto v = (float) colourKnobValue;

    if (scheme == 2)
        return juce::Colour (v, 1.0f, v, (juce::uint8) 255);

    if (scheme == 3)
        return juce::Colour (1.0f - v, v, 1.0f, (juce::uint8) 255);

    return juce::Colour (v, v, 1.0f, (juce::uint8) 255);
}

Palette startPalette()
{
    Palette palette;
    fillPalette (palette, firstScheme, 0.0);
    // Set explicitly, so the starting trace does not depend on traceColour's rule.
    palette.traceColour = juce::Colours::white;
    return palette;
}

bool fillPalette (Palette& palette, int scheme, double colourKnobValue)
{
    if (! isValidScheme (scheme))
        return false;

    // Index into each row: scheme 1 reads element 0 and scheme 8 reads element 7; the check above
    // keeps it inside the array.
    const auto column = (size_t) (scheme - firstScheme);

    for (const auto& row : schemeTable)
        palette.*(row.entry) = juce::Colour (row.argb[column]);

    palette.traceColour = traceColour (scheme, colourKnobValue);
    return true;
}

void applyKnobColours (juce::Slider& knob, KnobColours kind, const Palette& palette)
{
    // Choice knobs only get text-box colours; their other colour IDs keep whatever they held.
    if (kind == KnobColours::selector)
    {
        knob.setColour (juce::Slider::textBoxTextColourId, palette.primaryColour);
        knob.setColour (juce::Slider::textBoxOutlineColourId, palette.primaryColour);
        knob.setColour (juce::Slider::textBoxHighlightColourId, palette.highlightColour);
        return;
    }

    const auto set = knobColourSet (kind, palette);
    knob.setColour (juce::Slider::backgroundColourId, set.background);
    knob.setColour (juce::Slider::trackColourId, set.track);
    knob.setColour (juce::Slider::textBoxTextColourId, set.text);
    knob.setColour (juce::Slider::thumbColourId, set.thumb);
    knob.setColour (juce::Slider::textBoxHighlightColourId, set.highlight);

    if (kind == KnobColours::delay)
        knob.setColour (juce::Slider::rotarySliderOutlineColourId, palette.delayOutlineColour);
}

void applyToggleColours (juce::Button& toggle, ToggleColours kind, const Palette& p)
{
    struct ToggleColourSet
    {
        juce::Colour tickDisabled, tick, text;
    };

    // Picks the toggle's three colours by kind; presetStep uses the tick colour for all three.
    const auto set = [&]() -> ToggleColourSet
    {
        switch (kind)
        {
            case ToggleColours::lineEllipse:   return { p.toggleOffColour, p.tickColour, p.valueTextColour };
            case ToggleColours::highlightText: return { p.toggleOffColour, p.tickColour, p.highlightColour };
            case ToggleColours::link:          return { p.highlightColour, p.tickColour, p.toggleOffColour };
            case ToggleColours::label:         return { p.toggleOffColour, p.tickColour, p.labelColour };
            case ToggleColours::presetStep:    break;
        }

        return { p.tickColour, p.tickColour, p.tickColour };
    }();

    toggle.setColour (juce::ToggleButton::tickDisabledColourId, set.tickDisabled);
    toggle.setColour (juce::ToggleButton::tickColourId, set.tick);
    toggle.setColour (juce::ToggleButton::textColourId, set.text);
}

void tintImageButton (juce::ImageButton& button, const juce::Image& image, juce::Colour tint)
{
    // The same image serves the normal, over and down states, each at full opacity with the tint
    // overlaid; it scales with the button but keeps its proportions. darker(1.0f) scales the
    // tint's channels by 1/(1+1), halving them. A hit-test threshold of 0 makes the whole button
    // area clickable.
    button.setImages (false, true, true,
                      image, 1.0f, tint,
                      image, 1.0f, tint.darker (1.0f),
                      image, 1.0f, tint,
                      0.0f);
}
}
