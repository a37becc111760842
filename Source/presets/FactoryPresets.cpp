/*
 * Finds the factory presets a package installs by walking up from the loaded binary, and copies
 * them into a preset folder that does not exist yet; once that folder exists, the fill does
 * nothing.
 */
#include "FactoryPresets.h"
#include "PresetStore.h"

namespace FactoryPresets
{
    juce::File findInstalledFolder (const juce::File& binary)
    {
        // The nearest match wins; the root folder itself is never checked.
        for (auto folder = binary.getParentDirectory(); ! folder.isRoot(); folder = folder.getParentDirectory())
        {
            const auto presets = folder.getChildFile ("share/calvetra/presets");

            if (presets.isDirectory())
                return presets;
        }

        return {};
    }

    juce::File findInstalledFolder()
    {
        // For a plug-in this is its shared library, not the host.
        return findInstalledFolder (juce::File::getSpecialLocation (juce::File::currentExecutableFile));
    }

    int fillMissingPresetFolder (const juce::File& presetFolder, const juce::File& factoryFolder)
    {
        if (presetFolder.exists() || ! factoryFolder.isDirectory())
            return 0;

        const auto factory = factoryFolder.findChildFiles (juce::File::findFiles, false, PresetStore::filePattern);

        // With no presets to copy, no empty folder is created.
        if (factory.isEmpty() || ! presetFolder.createDirectory())
            return 0;

        int copied = 0;

        for (const auto& preset : factory)
        {
            const auto target = presetFolder.getChildFile (preset.getFileName());

            // Same-named files are kept, and a failed copy is skipped.
            if (! target.exists() && preset.copyFileTo (target))
                ++copied;
        }

        return copied;
    }
}
