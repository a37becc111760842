#include "varnokSlider.h"

void varnokSlider::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        if (! rightButtonHeld)
            rightClickPending = true;

        rightButtonHeld = true;
    }

    juce::Slider::mouseDown (e);
}

void varnokSlider::mouseUp (const juce::MouseEvent& e)
{
    // The framework reports the button being released in the modifiers of the up event.
    if (e.mods.isRightButtonDown())
        rightButtonHeld = false;

    juce::Slider::mouseUp (e);
}

void varnokSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A knob hidden from accessibility (its page is switched away) must not turn, nor hand the
    // wheel on to the window behind it.
    if (! isAccessible())
        return;

    auto scaled = wheel;
    scaled.deltaY *= e.mods.isCtrlDown() ? ctrlWheelFactor : wheelFactor;
    juce::Slider::mouseWheelMove (e, scaled);
}
