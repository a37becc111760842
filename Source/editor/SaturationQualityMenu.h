#pragma once

#include "engine/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The saturation quality menu: a right-click on any of the controls it watches (the editor
    gives it the saturation amount and curve knobs) opens a menu of the qualities with the
    current one ticked; choosing one sets it on the processor.

    Message thread only. It watches its controls as a mouse listener and must not outlive them.
*/
class SaturationQualityMenu : public juce::MouseListener
{
public:
    SaturationQualityMenu (Varnoktemp24AudioProcessor&, std::initializer_list<juce::Component*> controls);
    ~SaturationQualityMenu() override;

    /** The menu's items: one per quality, the current one ticked, each setting its quality. */
    static juce::PopupMenu makeMenu (Varnoktemp24AudioProcessor&, SaturationQuality current);

    void mouseDown (const juce::MouseEvent&) override;

private:
    Varnoktemp24AudioProcessor& processor;
    juce::Array<juce::Component::SafePointer<juce::Component>> watched;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaturationQualityMenu)
};
