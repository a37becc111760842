#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <lv2/ui/ui.h>

#include "lv2/wrapper/Lv2MessageLoop.h"

#include <optional>
#include <vector>

class Lv2Plugin;

/** The plug-in's window inside an LV2 host's window, kept in step with the host's controls.

    The editor works on the processor directly (the host grants access to the instance). What
    the window changes reaches the host through its write function: on the host's idle call,
    every parameter whose value moved since the last call and differs from what the host holds
    is written to its control port, and a knob's drag is announced as a touch where the host
    offers that. Port values the host reports are only noted: the host's own change reaches
    the processor through run(), and a stale port value from the host never overwrites what a
    restored state set.
*/
class Lv2Ui : private juce::Component,
              private juce::ComponentListener,
              private juce::AudioProcessorParameter::Listener
{
public:
    struct HostLinks
    {
        LV2UI_Write_Function write = nullptr;
        LV2UI_Controller controller = nullptr;
        void* parentWindow = nullptr;
        const LV2UI_Resize* resize = nullptr;
        const LV2UI_Touch* touch = nullptr;
        std::optional<float> scaleFactor;
    };

    Lv2Ui (Lv2Plugin& plugin, const HostLinks& links);
    ~Lv2Ui() override;

    /** The X11 window the host embeds. */
    void* getWidget() { return getWindowHandle(); }

    void portEvent (uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer);
    int hostResized (int width, int height);
    int idle();
    void setScaleFactor (float scale);

private:
    void writeChangedParameters();
    /** Notes a value the plug-in holds and writes it to the host unless the host has it. */
    void passOn (size_t parameterIndex, float value);
    void writePort (size_t parameterIndex, float value);
    void requestHostResize();
    /** After the host gave the window a shape that is not square, asks it (ui:resize) for the
        square the editor draws in. */
    void askHostForSquare();

    void resized() override;
    void paint (juce::Graphics&) override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    // Declared first: the window and its timers need the host's thread as the message thread.
    juce::SharedResourcePointer<HostDrivenMessageLoop> messageLoop;

    Lv2Plugin& plugin;
    const HostLinks links;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    std::vector<float> hostValues; // what the host's control ports hold, as far as we know
    std::vector<float> seenValues; // the parameters' values at the last idle call
    bool hostRequestedResize = false;
    juce::Rectangle<int> lastShapeAskedAbout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lv2Ui)
};
