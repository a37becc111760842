#include "editor/SaturationQualityMenu.h"

SaturationQualityMenu::SaturationQualityMenu (Varnoktemp24AudioProcessor& p, std::initializer_list<juce::Component*> controls)
    : processor (p)
{
    for (auto* control : controls)
    {
        control->addMouseListener (this, false);
        watched.add (control);
    }
}

SaturationQualityMenu::~SaturationQualityMenu()
{
    for (auto& control : watched)
        if (control != nullptr)
            control->removeMouseListener (this);
}

juce::PopupMenu SaturationQualityMenu::makeMenu (Varnoktemp24AudioProcessor& processor, SaturationQuality current)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Saturation quality");

    for (const auto quality : allSaturationQualities)
    {
        juce::PopupMenu::Item item (quality == SaturationQuality::standard
                                        ? juce::String (saturationQualityName (quality))
                                        : juce::String (saturationQualityName (quality)) + " oversampled");
        item.setID (oversamplingFactor (quality));
        item.setTicked (quality == current);

        // The processor outlives every editor and so every menu an editor opened.
        item.setAction ([&processor, quality] { processor.setSaturationQuality (quality); });
        menu.addItem (std::move (item));
    }

    return menu;
}

void SaturationQualityMenu::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu() || ! watched.contains (e.eventComponent))
        return;

    // Drawn inside the plug-in's window rather than as a window of its own, which some hosts
    // handle badly; the five lines fit in the smallest window.
    auto* window = e.eventComponent->findParentComponentOfClass<juce::AudioProcessorEditor>();

    makeMenu (processor, processor.getSaturationQuality())
        .showMenuAsync (juce::PopupMenu::Options()
                            .withTargetComponent (e.eventComponent)
                            .withParentComponent (window));
}
