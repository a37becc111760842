#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Stepping through the preset folder with the ">" and "<" buttons.

    The folder is scanned afresh on every step: preset files directly inside it (hidden ones
    too, no sub-folders), sorted case-insensitively by name without extension. The current
    position is the first name that equals the shown preset name exactly, else 0; the step
    wraps at both ends and loads nothing when it would land where it started.

    The editor's member stays a few lines:

        void stepPreset (int delta)
        {
            const auto file = PresetBrowser::findStepTarget (PresetStore::getPresetFolder(), presetName, delta);

            if (file == juce::File())
                return;

            audioProcessor.loadPresetFile (file);
            presetName = file.getFileNameWithoutExtension(); // even when the file did not load
        }
*/
namespace PresetBrowser
{
    /** The preset files of the folder in browsing order; empty when the folder is missing,
        is not a folder or cannot be read.
    */
    std::vector<juce::File> listPresetFiles (const juce::File& folder);

    /** Sorts names (without extension) in browsing order: ascending by compareIgnoreCase. */
    void sortNames (std::vector<juce::String>& names);

    /** Position of the first name equal to currentName (case-sensitive), else 0. */
    int findCurrentPosition (const std::vector<juce::String>& sortedNames, const juce::String& currentName);

    /** The position a step of delta leads to from current among numItems, wrapping at both
        ends, or -1 when there is nothing to load (no items, or the step lands on current).
    */
    int stepPosition (int numItems, int current, int delta);

    /** The position to load among sorted names for a step, or -1 for none. */
    int findStepTarget (const std::vector<juce::String>& sortedNames, const juce::String& currentName, int delta);

    /** The file a step loads from the folder, or juce::File() when the step loads nothing. */
    juce::File findStepTarget (const juce::File& folder, const juce::String& currentName, int delta);
}
