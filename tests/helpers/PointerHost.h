#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A stand-in desktop window around a component, so the pointer can be placed over its
    controls without a display: hover and drag state come from the framework's own mouse
    handling, fed through a window peer that draws nothing and repaints nothing.

        PointerHost host (editor);
        host.movePointerTo (editor.widthSlider);   // the width knob now reports the pointer
*/
class PointerHost : public juce::Component
{
public:
    explicit PointerHost (juce::Component& content) : inner (content)
    {
        addAndMakeVisible (inner);
        setBounds (content.getLocalBounds());
        addToDesktop (0);
        setVisible (true);
    }

    ~PointerHost() override
    {
        movePointerAway();
        removeFromDesktop();
        removeChildComponent (&inner);
    }

    void movePointerTo (juce::Component& target)
    {
        send (getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat());
    }

    void movePointerAway()
    {
        send ({ -100.0f, -100.0f });
    }

    /** A left click (press and release without moving) at a point of the target. */
    void clickAt (juce::Component& target, juce::Point<int> pointInTarget)
    {
        const auto position = getLocalPoint (&target, pointInTarget).toFloat();
        send (position);
        send (position, juce::ModifierKeys::leftButtonModifier);
        send (position);
    }

    /** A right-button press at the centre of the target, left held down. */
    void rightPressOn (juce::Component& target)
    {
        const auto position = getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
        send (position);
        send (position, juce::ModifierKeys::rightButtonModifier);
    }

    /** Lets go of every button where the pointer is. */
    void release (juce::Component& target)
    {
        send (getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat());
    }

    void resized() override { inner.setBounds (getLocalBounds()); }

private:
    void send (juce::Point<float> position, juce::ModifierKeys buttons = {})
    {
        if (auto* peer = getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                                    juce::MouseInputSource::defaultPressure, 0.0f, ++time);
    }

    struct QuietPeer : public juce::ComponentPeer
    {
        QuietPeer (juce::Component& c, int flags) : juce::ComponentPeer (c, flags) {}

        void* getNativeHandle() const override                     { return nullptr; }
        void setVisible (bool) override                            {}
        void setTitle (const juce::String&) override               {}
        void setBounds (const juce::Rectangle<int>& r, bool) override { bounds = r; }
        juce::Rectangle<int> getBounds() const override            { return bounds; }
        juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
        juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
        void setMinimised (bool) override                          {}
        bool isMinimised() const override                          { return false; }
        void setFullScreen (bool) override                         {}
        bool isFullScreen() const override                         { return false; }
        void setIcon (const juce::Image&) override                 {}
        bool contains (juce::Point<int> p, bool) const override    { return bounds.withZeroOrigin().contains (p); }
        juce::ComponentPeer::OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
        juce::BorderSize<int> getFrameSize() const override        { return {}; }
        bool setAlwaysOnTop (bool) override                        { return false; }
        void toFront (bool) override                               {}
        void toBehind (juce::ComponentPeer*) override              {}
        bool isFocused() const override                            { return false; }
        void grabFocus() override                                  {}
        void repaint (const juce::Rectangle<int>&) override        {}
        void performAnyPendingRepaintsNow() override               {}
        void setAlpha (float) override                             {}
        juce::StringArray getAvailableRenderingEngines() override  { return { "Software Renderer" }; }
        void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

        juce::Rectangle<int> bounds;
    };

    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new QuietPeer (*this, styleFlags); }

    juce::Component& inner;
    juce::int64 time = 1;
};
