/*
 * Drives a varnokSlider with synthetic mouse presses and wheel events and reads the public fields
 * it keeps. Right presses set rightButtonHeld and a rightClickPending latch, which only the test's
 * own assignment clears. Wheel tests compare the value change of equal deltas with and without
 * Control or a changed factor, so the ratios show the scaling. The last test nests the knob in a
 * recording parent to see where a wheel event ends up once either component is disabled or
 * inaccessible.
 */
#include <gtest/gtest.h>

#include "lookandfeel/varnokSlider.h"

namespace
{
// Builds a single-click event at (10, 10) on the target, with the given buttons or keys and time
// stamp in milliseconds. Presses keep the default time, and only the wheel helper varies it.
juce::MouseEvent makeEvent (juce::Component& target, juce::ModifierKeys mods, juce::int64 millis = 1000)
{
    const juce::Point<float> where (10.0f, 10.0f);
    const auto time = juce::Time (millis);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), where, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &target, &target, time, where, time, 1, false);
}

const auto rightButton = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
const auto leftButton = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

struct Knob : public ::testing::Test
{
    // A 100 by 100 rotary knob over 0 to 1, resting at 0.5, so small wheel steps in either
    // direction stay inside the range and the measured change is not clipped.
    Knob()
    {
        slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider.setRange (0.0, 1.0);
        slider.setValue (0.5, juce::dontSendNotification);
        slider.setBounds (0, 0, 100, 100);
    }

    double wheel (float deltaX, float deltaY, juce::ModifierKeys mods = {})
    {
        const auto before = slider.getValue();
        juce::MouseWheelDetails details {};
        details.deltaX = deltaX;
        details.deltaY = deltaY;
        // The framework drops wheel events with a repeated time stamp.
        slider.mouseWheelMove (makeEvent (slider, mods, ++clock), details);
        // Returns the change in value rather than the new value, so several wheel calls in one
        // test can be compared as ratios.
        return slider.getValue() - before;
    }

    varnokSlider slider;
    juce::int64 clock = 5000;
};

TEST_F (Knob, StartsWithNoPictureKindNoLatchAndTheWheelFactors)
{
    EXPECT_TRUE (slider.displayKind == IconPictures::Kind::none);
    EXPECT_FALSE (slider.rightButtonHeld);
    EXPECT_FALSE (slider.rightClickPending);
    EXPECT_FLOAT_EQ (slider.ctrlWheelFactor, 0.3f);
    EXPECT_FLOAT_EQ (slider.wheelFactor, 1.0f);
}

TEST_F (Knob, RightPressLatchesOnceUntilTheEditorConsumesIt)
{
    slider.mouseDown (makeEvent (slider, rightButton));
    EXPECT_TRUE (slider.rightClickPending);
    EXPECT_TRUE (slider.rightButtonHeld);

    // Consumed while the button is still held: holding does not raise the latch again.
    slider.rightClickPending = false;
    slider.mouseDown (makeEvent (slider, rightButton));
    EXPECT_FALSE (slider.rightClickPending);

    slider.mouseUp (makeEvent (slider, rightButton));
    EXPECT_FALSE (slider.rightButtonHeld);

    // Two presses before the editor looks count as one, and neither is lost.
    slider.mouseDown (makeEvent (slider, rightButton));
    slider.mouseUp (makeEvent (slider, rightButton));
    slider.mouseDown (makeEvent (slider, rightButton));
    slider.mouseUp (makeEvent (slider, rightButton));
    EXPECT_TRUE (slider.rightClickPending);
    EXPECT_FALSE (slider.rightButtonHeld);
}

TEST_F (Knob, LeftPressesNeverTouchTheLatch)
{
    slider.mouseDown (makeEvent (slider, leftButton));
    slider.mouseUp (makeEvent (slider, leftButton));
    EXPECT_FALSE (slider.rightClickPending);
    EXPECT_FALSE (slider.rightButtonHeld);
}

TEST_F (Knob, ControlScalesTheVerticalWheelOnly)
{
    // Both deltas are purely vertical, so the ratio with Control should equal ctrlWheelFactor,
    // 0.3, within 1e-4.
    const auto plain = wheel (0.0f, 0.1f);
    const auto withControl = wheel (0.0f, 0.1f, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));

    ASSERT_GT (plain, 0.0);
    EXPECT_NEAR (withControl / plain, 0.3, 1.0e-4);

    // When the horizontal delta dominates the framework turns by it, unscaled either way.
    const auto sideways = wheel (-0.2f, 0.05f);
    const auto sidewaysWithControl = wheel (-0.2f, 0.05f, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    EXPECT_NEAR (sidewaysWithControl, sideways, 1.0e-9);
    EXPECT_GT (sideways, 0.0);
}

TEST_F (Knob, ChangedFactorsApply)
{
    // Doubling wheelFactor should double the change from the same 0.05 step, which shows the field
    // is read on each event.
    slider.wheelFactor = 2.0f;
    const auto doubled = wheel (0.0f, 0.05f);
    slider.wheelFactor = 1.0f;
    const auto plain = wheel (0.0f, 0.05f);
    EXPECT_NEAR (doubled / plain, 2.0, 1.0e-4);
}

// Counts the wheel events that reach it, so the test can tell a knob that passed the event on from
// one that swallowed it.
struct WheelRecorder : public juce::Component
{
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++received; }
    int received = 0;
};

TEST_F (Knob, InaccessibleKnobIgnoresTheWheelAndDoesNotPassItOn)
{
    WheelRecorder parent;
    parent.setBounds (0, 0, 200, 200);
    parent.addAndMakeVisible (slider);

    // Accessible, but disabled: the framework hands the wheel to the parent.
    slider.setEnabled (false);
    EXPECT_EQ (wheel (0.0f, 0.1f), 0.0);
    EXPECT_EQ (parent.received, 1);
    slider.setEnabled (true);

    // With the parent inaccessible, the enabled knob must neither turn nor pass the event up, so
    // the count stays at 1.
    parent.setAccessible (false);
    EXPECT_EQ (wheel (0.0f, 0.1f), 0.0);
    EXPECT_EQ (parent.received, 1);

    parent.setAccessible (true);
    EXPECT_GT (wheel (0.0f, 0.1f), 0.0);

    slider.setAccessible (false);
    EXPECT_EQ (wheel (0.0f, 0.1f), 0.0);
    EXPECT_EQ (parent.received, 1);
    // Detaches the fixture's slider before parent, a local, goes out of scope.
    parent.removeChildComponent (&slider);
}
}
