// The stand-alone app's answers to --help and --version; the platform's entry point shows them.
#include "StandaloneCommandLine.h"

namespace StandaloneCommandLine
{
    // Walks the arguments in order and returns on the first flag it knows, so "--version --help"
    // prints only the version; unknown arguments are skipped.
    juce::String answer (const juce::StringArray& arguments)
    {
        for (const auto& argument : arguments)
        {
            if (argument == "--help" || argument == "-h")
                return juce::String (R"(Usage: calvetra [--help | --version]

Opens Calvetra, a stereo imaging and mid/side effect with an X/Y vector scope, as a
stand-alone application: audio comes in from the sound card, passes the effect and goes back
out, and the whole window is the scope.

  --help, -h      shows this text.
  --version, -v   shows the version.

)") + platformNotes;

            if (argument == "--version" || argument == "-v")
                return juce::String ("calvetra ") + CALVETRA_VERSION + "\n";
        }

        // No known flag, including an empty argument list, gives the empty string that tells an
        // entry point to open the window.
        return {};
    }
}
