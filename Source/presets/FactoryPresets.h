#pragma once

#include <juce_core/juce_core.h>

/** The factory presets a package installs beside the programs (PREFIX/share/calvetra/presets),
    copied into the window's preset folder the first time the window needs that folder and it
    is not there yet, so `<` and `>` step through them for a user who never ran install.sh.
    Message thread only: it touches the disk.
*/
namespace FactoryPresets
{
    /** PREFIX/share/calvetra/presets for the nearest folder above `binary` that holds one (the
        programs are in PREFIX/bin, the plug-ins deeper in PREFIX/lib), else juce::File().
    */
    juce::File findInstalledFolder (const juce::File& binary);

    /** The same for the program or plug-in this code was loaded from. */
    juce::File findInstalledFolder();

    /** When `presetFolder` does not exist and `factoryFolder` holds presets: creates it and
        copies them in, keeping any preset of the same name that is already there. Returns the
        number copied; failures are silent (the folder stays as far as it got).
    */
    int fillMissingPresetFolder (const juce::File& presetFolder, const juce::File& factoryFolder);
}
