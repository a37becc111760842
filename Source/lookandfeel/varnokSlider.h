#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "IconPictures.h"

/** The knob class of every knob: a framework slider that latches right-button presses for the
    editor, scales the mouse wheel down while Control is held, and carries the picture kind that
    the icon look-and-feel draws. */
class varnokSlider : public juce::Slider
{
public:
    varnokSlider() = default;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    /** Picture and value text for varnokLNFV4; other look-and-feel classes ignore it. */
    IconPictures::Kind displayKind = IconPictures::Kind::none;

    bool rightButtonHeld = false;

    /** Rises on each new right-button press; only the editor clears it, when it acts on it. */
    bool rightClickPending = false;

    float ctrlWheelFactor = 0.3f;
    float wheelFactor = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (varnokSlider)
};
