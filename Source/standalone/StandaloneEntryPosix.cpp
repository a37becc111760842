// The stand-alone app's entry point where the framework's app starts from main (argc, argv).
#include "StandaloneCommandLine.h"

#include <juce_events/juce_events.h>

#include <iostream>

// Installed below as the factory that the framework's main calls to create the application object.
juce::JUCEApplicationBase* juce_CreateApplication();

namespace StandaloneCommandLine
{
    // This platform's part of the help text; answer appends it after the list of flags.
    const char* const platformNotes =
        R"(The Options button in the window's title bar chooses the audio device (JACK or ALSA), the
sample rate and the buffer size; the audio input is muted at first, against feedback. The
app keeps those choices and the effect's settings in ~/.config/Calvetra.settings, and the
window size in ~/Varnok/Calvetra/Calvetra.settings. Preset files (.varnokST) live in
"VST3 Presets/Ostrelind/Calvetra" in the documents folder (~/Documents unless
XDG_DOCUMENTS_DIR says otherwise).

To process files without a window, use calvetra-render.
)";
}

static int startApplication (int argc, char* argv[])
{
    // The factory has to be set before main runs, since main creates the app through it.
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}

extern "C" int main (int argc, char* argv[])
{
    juce::StringArray arguments;

    // Starts at 1 to leave out the program name; each argument is read as UTF-8.
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String (juce::CharPointer_UTF8 (argv[i])));

    // A non-empty answer is printed and the process ends with 0 before any window or audio device
    // exists; otherwise the untouched argv goes on to the framework.
    if (const auto text = StandaloneCommandLine::answer (arguments); text.isNotEmpty())
    {
        std::cout << text;
        return 0;
    }

    return startApplication (argc, argv);
}
