#include "PresetDialogs.h"
#include "PresetStore.h"

namespace
{
    constexpr int saveFlags = juce::FileBrowserComponent::saveMode
                            | juce::FileBrowserComponent::canSelectFiles
                            | juce::FileBrowserComponent::warnAboutOverwriting;

    constexpr int loadFlags = juce::FileBrowserComponent::openMode
                            | juce::FileBrowserComponent::canSelectFiles;

    // The native dialog leaves the process in the preset folder; a plug-in should not move
    // its host's working directory.
    juce::File runChooser (juce::FileChooser& chooser, int flags)
    {
        const auto workingDirectory = juce::File::getCurrentWorkingDirectory();
        const auto confirmed = chooser.showDialog (flags, nullptr);
        const auto result = confirmed ? chooser.getResult() : juce::File();
        workingDirectory.setAsCurrentWorkingDirectory();
        return result;
    }
}

namespace PresetDialogs
{
    juce::File getSaveStartFile (const juce::File& presetFolder)
    {
        return presetFolder.getChildFile (juce::String (suggestedSaveName) + PresetStore::fileExtension);
    }

    juce::File getLoadStartFile (const juce::File& presetFolder)
    {
        return presetFolder;
    }

    std::unique_ptr<juce::FileChooser> createSaveChooser (const juce::File& presetFolder)
    {
        return std::make_unique<juce::FileChooser> ("Save Preset", getSaveStartFile (presetFolder),
                                                    PresetStore::filePattern, true);
    }

    std::unique_ptr<juce::FileChooser> createLoadChooser (const juce::File& presetFolder)
    {
        return std::make_unique<juce::FileChooser> ("Load Preset", getLoadStartFile (presetFolder),
                                                    PresetStore::filePattern, true);
    }

    juce::File chooseFileToSave (const juce::File& presetFolder)
    {
        if (! presetFolder.isDirectory() && ! presetFolder.createDirectory())
            return {};

        return runChooser (*createSaveChooser (presetFolder), saveFlags);
    }

    juce::File chooseFileToLoad (const juce::File& presetFolder)
    {
        return runChooser (*createLoadChooser (presetFolder), loadFlags);
    }
}
