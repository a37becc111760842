#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "EmbeddedFonts.h"

/** Choice selectors (a title over the name of the current choice) and two-label toggles. */
class varnokLNFV2 : public juce::LookAndFeel_V4
{
public:
    varnokLNFV2() = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    // The toggle labels use the DIN face rather than whatever sans-serif the user's system has.
    EmbeddedFonts::SharedFaces faces;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (varnokLNFV2)
};
