#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "EmbeddedFonts.h"

/** The growing-disc knob: a ring with a disc that widens and darkens towards the thumb colour. */
class varnokLNFV3 : public juce::LookAndFeel_V4
{
public:
    varnokLNFV3() = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    /** White at 0, dark grey at 0.5, the thumb colour at 1. */
    static juce::Colour discColour (float sliderPosProportional, juce::Colour thumbColour);

private:
    EmbeddedFonts::SharedFaces faces;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (varnokLNFV3)
};
