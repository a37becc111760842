/*
 * Lists a folder's preset files sorted case-insensitively by name without extension, and picks
 * which one a step of `delta` loads from the current preset name. The folder-level
 * `findStepTarget` rescans the folder, turns the files into names in the same order, finds the
 * current position and lets `stepPosition` wrap it. It returns `juce::File()` when nothing should
 * load.
 */
#include "PresetBrowser.h"
#include "PresetStore.h"

#include <algorithm>

namespace
{
    // Names differing only in case compare equal, and `std::sort` is not stable, so their order
    // among each other is unspecified.
    bool comesBefore (const juce::String& a, const juce::String& b)
    {
        return a.compareIgnoreCase (b) < 0;
    }
}

namespace PresetBrowser
{
    std::vector<juce::File> listPresetFiles (const juce::File& folder)
    {
        if (! folder.isDirectory())
            return {};

        struct Entry
        {
            juce::String name;
            juce::File file;
        };

        // The keys are taken once rather than in every comparison: a folder of thousands of
        // presets would otherwise spend its time building strings.
        std::vector<Entry> entries;

        // Only files directly in the folder (the `false` means no sub-folders) that match the
        // preset pattern are listed.
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, PresetStore::filePattern))
            entries.push_back ({ file.getFileNameWithoutExtension(), file });

        std::sort (entries.begin(), entries.end(),
                   [] (const Entry& a, const Entry& b) { return comesBefore (a.name, b.name); });

        std::vector<juce::File> files;
        files.reserve (entries.size());

        for (auto& entry : entries)
            files.push_back (entry.file);

        return files;
    }

    void sortNames (std::vector<juce::String>& names)
    {
        std::sort (names.begin(), names.end(), comesBefore);
    }

    int findCurrentPosition (const std::vector<juce::String>& sortedNames, const juce::String& currentName)
    {
        const auto found = std::find (sortedNames.begin(), sortedNames.end(), currentName);
        // An unknown name counts as position 0, so a step of +1 from it loads the second file.
        return found == sortedNames.end() ? 0 : (int) std::distance (sortedNames.begin(), found);
    }

    int stepPosition (int numItems, int current, int delta)
    {
        if (numItems <= 0)
            return -1;

        // Reduced first, so that any delta wraps like the single steps the buttons make.
        const auto target = (delta % numItems + current + numItems) % numItems;
        // With 5 items at position 4, a delta of 1 gives (1+4+5)%5 = 0 and a delta of -7 gives
        // (-2+4+5)%5 = 2. A delta of 5, or a single item, lands on current and gives -1.
        return target == current ? -1 : target;
    }

    int findStepTarget (const std::vector<juce::String>& sortedNames, const juce::String& currentName, int delta)
    {
        return stepPosition ((int) sortedNames.size(), findCurrentPosition (sortedNames, currentName), delta);
    }

    juce::File findStepTarget (const juce::File& folder, const juce::String& currentName, int delta)
    {
        const auto files = listPresetFiles (folder);

        std::vector<juce::String> names;
        names.reserve (files.size());

        for (const auto& file : files)
            names.push_back (file.getFileNameWithoutExtension());

        const auto target = findStepTarget (names, currentName, delta);
        // Names were built in file order, so the position indexes `files` directly.
        return target < 0 ? juce::File() : files[(size_t) target];
    }
}
