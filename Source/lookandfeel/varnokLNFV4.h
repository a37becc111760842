#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "EmbeddedFonts.h"
#include "IconPictures.h"

/** Knobs drawn as small pictures of their effect (filter curves, width circles, delay waves),
    with a value text and title, and framed text toggles. The picture follows the slider's
    displayKind. */
class varnokLNFV4 : public juce::LookAndFeel_V4
{
public:
    varnokLNFV4() = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The value read-out for a picture kind. */
    static juce::String valueText (IconPictures::Kind displayKind, float sliderPos, double value, double minimum, double maximum);

    int titleDivisor = 4;
    int noteDivisor = 6;
    int toggleDivisor = 5;

private:
    EmbeddedFonts::SharedFaces faces;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (varnokLNFV4)
};
