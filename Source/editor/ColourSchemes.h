#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The eight colour schemes of the editor, the trace colour rule, and which palette colours each
    kind of control is given. The look-and-feel classes read only the colours set here. */
namespace ColourSchemes
{
    constexpr int firstScheme = 1;
    constexpr int lastScheme = 8;

    struct Palette
    {
        juce::Colour backgroundColour, primaryColour, trackColour, tickColour, toggleOffColour,
                     valueTextColour, scopeKnobColour, knobColour, delayOutlineColour,
                     highlightColour, labelColour, titleColour, traceColour, versionColour;
    };

    bool isValidScheme (int scheme);

    /** The scheme a right-click on the colour knob steps to: 1 follows 8. */
    int nextScheme (int scheme);

    /** The scope's trace colour for a scheme and the colour knob's value (0..1). */
    juce::Colour traceColour (int scheme, double colourKnobValue);

    /** Scheme 1 with a white trace: what the editor holds before it first applies a scheme. */
    Palette startPalette();

    /** Fills every entry from the scheme and the colour knob. Returns false and leaves the
        palette as it was when the scheme number is outside 1..8. */
    bool fillPalette (Palette& palette, int scheme, double colourKnobValue);

    enum class KnobColours
    {
        scopeSettings,   // PTS, SCL, THK
        colour,          // COL: thumb and highlight follow the trace
        width,
        delay,           // Left and Right Delay: the second wave in the outline colour
        selector,        // Mid, Side and Filter choice knobs
        standard         // every other knob
    };

    enum class ToggleColours
    {
        lineEllipse,
        highlightText,   // PassThru, Glow
        link,
        label,           // UI/VS, I/O, VS/FX, LR/MS
        presetStep       // < and >
    };

    void applyKnobColours (juce::Slider& knob, KnobColours kind, const Palette& palette);
    void applyToggleColours (juce::Button& toggle, ToggleColours kind, const Palette& palette);

    /** One image for every state of the button, kept in proportion; only its shape shows, in
        the tint, a little darker under the mouse. */
    void tintImageButton (juce::ImageButton& button, const juce::Image& image, juce::Colour tint);
}
