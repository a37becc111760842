#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A vertical bar for one level in dB: empty at -60 dB, full at +6 dB, coloured green to
    red by height. The colour comes from the height the previous paint drew, so it lags
    the bar by one paint. Message thread only.
*/
class meters : public juce::Component
{
public:
    meters();

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Height in pixels drawn by the most recent paint. */
    float barHeight = 0.0f;

    /** The level to show, in dB; the editor assigns it and repaints. */
    float levelDb = -60.0f;

    static constexpr float floorDb = -60.0f;
    static constexpr float rangeDb = 66.0f;

private:
    juce::ColourGradient gradient;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (meters)
};
