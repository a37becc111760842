// The stand-alone app's entry point: answers --help and --version on the terminal, without a
// display or an audio device, and otherwise starts the framework's own stand-alone application.
#include <juce_audio_utils/juce_audio_utils.h>

#include <cstring>
#include <iostream>

// Installed below as the factory that the framework's main calls to create the application object.
juce::JUCEApplicationBase* juce_CreateApplication();

namespace
{
    // The whole help text, device and settings notes included, printed as one string.
    const char* const helpText =
        R"(Usage: calvetra [--help | --version]

Opens Calvetra, a stereo imaging and mid/side effect with an X/Y vector scope, as a
stand-alone application: audio comes in from the sound card, passes the effect and goes back
out, and the whole window is the scope.

  --help, -h      shows this text.
  --version, -v   shows the version.

The Options button in the window's title bar chooses the audio device (JACK or ALSA), the
sample rate and the buffer size; the audio input is muted at first, against feedback. The
app keeps those choices and the effect's settings in ~/.config/Calvetra.settings, and the
window size in ~/Varnok/Calvetra/Calvetra.settings. Preset files (.varnokST) live in
"VST3 Presets/Ostrelind/Calvetra" in the documents folder (~/Documents unless
XDG_DOCUMENTS_DIR says otherwise).

To process files without a window, use calvetra-render.
)";
}

extern "C" int main (int argc, char* argv[])
{
    // Arguments are checked in order and the first known flag decides; anything else is left for
    // the framework.
    for (int i = 1; i < argc; ++i)
    {
        // An exact byte comparison: "--HELP" or "--help=1" does not match.
        if (std::strcmp (argv[i], "--help") == 0 || std::strcmp (argv[i], "-h") == 0)
        {
            std::cout << helpText;
            return 0;
        }

        if (std::strcmp (argv[i], "--version") == 0 || std::strcmp (argv[i], "-v") == 0)
        {
            // CALVETRA_VERSION is not defined in this file and must be something the stream can
            // print.
            std::cout << "calvetra " << CALVETRA_VERSION << '\n';
            return 0;
        }
    }

    // The factory must be set before main, which builds the app through it; main still receives
    // the full argv, unknown flags included.
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
