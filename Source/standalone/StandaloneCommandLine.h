#pragma once

#include <juce_core/juce_core.h>

/** The stand-alone app's command line, answered before the framework's app starts: --help and
    --version need neither a display nor an audio device. Each platform's entry point
    (StandaloneEntry<Platform>.cpp, picked by the build) hands its arguments here and shows the
    answer its own way. */
namespace StandaloneCommandLine
{
    /** The text --help/-h or --version/-v asks for, or an empty string when the window should open. */
    juce::String answer (const juce::StringArray& arguments);

    /** The help text's paragraph on audio devices and where settings are kept, which differs
        between platforms; defined in each platform's entry point. */
    extern const char* const platformNotes;
}
