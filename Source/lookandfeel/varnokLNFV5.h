/*
 * Declares a look-and-feel that replaces only the framework's rotary-slider and toggle drawing.
 * Both overrides draw their text with the fonts this class holds.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "EmbeddedFonts.h"

/** Arc knobs with a seven-segment percentage, and plain text toggles. */
class varnokLNFV5 : public juce::LookAndFeel_V4
{
public:
    varnokLNFV5() = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    /* Every text the two overrides draw uses one of these faces. */
    EmbeddedFonts::SharedFaces faces;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (varnokLNFV5)
};
