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

    // The framework's own dialog (no zenity or kdialog) keeps the keyboard to itself, so a typed
    // name went nowhere until the name field was clicked.
    class NameFieldFirstDialog final : public juce::FileChooserDialogBox
    {
    public:
        explicit NameFieldFirstDialog (juce::FileBrowserComponent& browser)
            : juce::FileChooserDialogBox ("Save Preset", {}, browser, true,
                                          browser.findColour (juce::AlertWindow::backgroundColourId))
        {
            for (auto* child : browser.getChildren())
                if (auto* field = dynamic_cast<juce::TextEditor*> (child))
                    nameField = field;
        }

        // The window takes the focus when it is activated; the keys belong in the name field.
        void focusGained (FocusChangeType) override
        {
            if (nameField != nullptr && nameField->isShowing())
                nameField->grabKeyboardFocus();
        }

    private:
        juce::Component* nameField = nullptr;
    };

    juce::File runOwnSaveDialog (const juce::File& startFile)
    {
        juce::WildcardFileFilter filter (PresetStore::filePattern, {}, {});
        juce::FileBrowserComponent browser (saveFlags, startFile, &filter, nullptr);
        NameFieldFirstDialog box (browser);

        return box.show() ? browser.getSelectedFile (0) : juce::File();
    }

    // The dialogs asked only about the name as typed; a name that gains the extension may
    // now meet a preset of that name, which must not be lost unasked.
    bool mayWrite (const juce::File& chosen, const juce::File& target)
    {
        if (target == chosen || ! target.exists())
            return true;

        return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon, "File already exists",
                                                   "There's already a file called: " + target.getFullPathName()
                                                       + "\n\nAre you sure you want to overwrite it?",
                                                   "Overwrite", "Cancel", nullptr, nullptr);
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

    juce::File withPresetExtension (const juce::File& chosen)
    {
        if (chosen == juce::File() || chosen.getFileExtension() == PresetStore::fileExtension)
            return chosen;

        // The folder scan matches the extension case for case.
        if (chosen.hasFileExtension (PresetStore::fileExtension))
            return chosen.withFileExtension (PresetStore::fileExtension);

        return chosen.getSiblingFile (chosen.getFileName() + PresetStore::fileExtension);
    }

    juce::File chooseFileToSave (const juce::File& presetFolder)
    {
        if (! presetFolder.isDirectory() && ! presetFolder.createDirectory())
            return {};

        const auto chosen = juce::FileChooser::isPlatformDialogAvailable()
                                ? runChooser (*createSaveChooser (presetFolder), saveFlags)
                                : runOwnSaveDialog (getSaveStartFile (presetFolder));
        const auto target = withPresetExtension (chosen);

        return mayWrite (chosen, target) ? target : juce::File();
    }

    juce::File chooseFileToLoad (const juce::File& presetFolder)
    {
        return runChooser (*createLoadChooser (presetFolder), loadFlags);
    }
}
