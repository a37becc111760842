#include "editor/PluginEditor.h"

#include "FactoryPresets.h"
#include "PresetBrowser.h"
#include "PresetDialogs.h"
#include "PresetStore.h"

// The preset members of the editor: the dialogs, the file format and the browsing order
// live in the helpers of this folder; these only connect them to the processor and the name.

namespace
{
    // A package puts its factory presets beside the programs, not in the user's folder.
    juce::File presetFolder()
    {
        const auto folder = PresetStore::getPresetFolder();

        // Only a missing folder sends us looking for the package's.
        if (! folder.exists())
            FactoryPresets::fillMissingPresetFolder (folder, FactoryPresets::findInstalledFolder());

        return folder;
    }
}

void Varnoktemp24AudioProcessorEditor::savePreset()
{
    const auto chosen = PresetDialogs::chooseFileToSave (presetFolder());

    if (chosen == juce::File())
        return;

    if (PresetStore::savePreset (audioProcessor.apvts, chosen))
        audioProcessor.presetFile = chosen;

    refreshPresetName();
}

void Varnoktemp24AudioProcessorEditor::loadPreset()
{
    const auto chosen = PresetDialogs::chooseFileToLoad (presetFolder());

    if (chosen != juce::File())
    {
        audioProcessor.loadPresetFile (chosen);
        refreshPresetName();
    }

    // A preset may bring another scheme; a cancelled dialog refreshes too.
    applyColourScheme();
}

void Varnoktemp24AudioProcessorEditor::refreshPresetName()
{
    presetName = PresetStore::nameForPresetFile (audioProcessor.presetFile);
}

void Varnoktemp24AudioProcessorEditor::stepPreset (int delta)
{
    const auto target = PresetBrowser::findStepTarget (presetFolder(), presetName, delta);

    if (target == juce::File())
        return;

    audioProcessor.loadPresetFile (target);

    // Taken even when the file does not load, so the next step goes on from its place.
    presetName = target.getFileNameWithoutExtension();
}
