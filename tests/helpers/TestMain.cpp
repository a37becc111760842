#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "helpers/UniqueTempFolder.h"

#include <cstdlib>
#include <utility>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Every test process gets a HOME of its own: the processor's settings file, the preset
    // folder in the documents folder and the editor's remembered size live there, and CTest runs
    // these processes side by side. The user's own files are never touched either.
    const test::UniqueTempFolder home ("calvetra-home");
    const auto path = home.get().getFullPathName();

    ::setenv ("HOME", path.toRawUTF8(), 1);

    for (const auto& [variable, sub] : { std::pair { "XDG_CONFIG_HOME", ".config" }, std::pair { "XDG_DATA_HOME", ".local/share" },
                                         std::pair { "XDG_CACHE_HOME", ".cache" }, std::pair { "XDG_STATE_HOME", ".local/state" } })
        ::setenv (variable, (home / sub).getFullPathName().toRawUTF8(), 1);

    // Dialog programs started by a test (zenity) would otherwise write GTK settings into this
    // HOME while it is being removed.
    ::setenv ("GSETTINGS_BACKEND", "memory", 1);

    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
