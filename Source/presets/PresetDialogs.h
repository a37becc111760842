#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The "Save Preset" and "Load Preset" file dialogs, run modally on the message thread.

    On Linux JUCE 7.0.5 runs zenity with only the bare name of the start file (never a path)
    and makes the start file's folder, or the start folder itself, the process's working
    directory; that directory is all zenity has to find the folder by. Started from the
    preset folder itself, the save dialog would offer to save a file named "Calvetra". So
    the save dialog starts from a file inside the preset folder: zenity opens in the folder
    and offers a name with the preset extension. The load dialog starts from the folder: the
    bare "Calvetra" it is handed names nothing, so zenity shows the working directory, the
    preset folder. The working directory is put back once a dialog has closed. JUCE's own
    dialog (used when neither zenity nor kdialog is installed) opens in the same folder, with
    the name field ready for typing.
*/
namespace PresetDialogs
{
    /** The name the save dialog offers; typing replaces it and keeps the extension. */
    inline constexpr const char* suggestedSaveName = "New Preset";

    /** The file or folder each dialog starts from. */
    juce::File getSaveStartFile (const juce::File& presetFolder);
    juce::File getLoadStartFile (const juce::File& presetFolder);

    std::unique_ptr<juce::FileChooser> createSaveChooser (const juce::File& presetFolder);
    std::unique_ptr<juce::FileChooser> createLoadChooser (const juce::File& presetFolder);

    /** The chosen file with the preset extension, so that the load dialog and the `<`/`>`
        browser see it: appended when missing, its case put right when it differs.
    */
    juce::File withPresetExtension (const juce::File& chosen);

    /** Creates the folder (with its parents) if missing, then runs the save dialog with
        overwrite confirmation. Returns the chosen file with the preset extension (asking again
        before an existing file of that name is replaced), or juce::File() when the folder
        cannot be created or the dialog is cancelled.
    */
    juce::File chooseFileToSave (const juce::File& presetFolder);

    /** Runs the load dialog (the folder is not created). Returns the chosen file, or
        juce::File() when the dialog is cancelled.
    */
    juce::File chooseFileToLoad (const juce::File& presetFolder);
}
