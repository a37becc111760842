// The checks of a VST3 build through the framework's own host, run by
// scripts/run-windows-tests.sh: for the Windows build under Wine and, for what the Windows run
// is compared with, natively against the Linux build.

#include "CheckReport.h"
#include "HostedBench.h"
#include "HostedInstance.h"
#include "PluginChecks.h"
#include "PresetReadChecks.h"
#include "RenderCases.h"
#include "host/HostedFiles.h"

#include <iostream>

namespace
{
    // Printed to standard error, with exit code 2, when the command is unknown or its required
    // options are missing or invalid.
    const char* const usage =
        "Usage: calvetra-windows-check cases\n"
        "       calvetra-windows-check signal OUT.wav\n"
        "       calvetra-windows-check reference --vst3 PLUGIN --reference DIR\n"
        "       calvetra-windows-check plugin --vst3 PLUGIN --reference DIR --parameter-list FILE --renders DIR\n"
        "                                     --factory-presets DIR --vst-presets DIR\n"
        "       calvetra-windows-check presets --scratch DIR\n"
        "       calvetra-windows-check bench --vst3 PLUGIN\n"
        "\n"
        "cases     the render table, one row a line: NAME|calvetra-render options\n"
        "signal    writes the input every row renders\n"
        "reference writes what the Linux VST3 shows a host (parameters, a saved state, the latency)\n"
        "plugin    checks a VST3 against the reference and calvetra-render's output\n"
        "presets   reads the preset reader's table of files, made in DIR (a folder of this run's own)\n"
        "bench     prints the VST3's cost per frame\n"
        "PLUGIN is the file a host is given: the DLL inside the bundle on Windows, the bundle on Linux.\n";

    juce::File fileOption (const juce::StringArray& args, const char* name)
    {
        // Gives the argument after name, or a default File when name is absent or comes last;
        // callers compare with juce::File() to tell these apart.
        const auto at = args.indexOf (name);
        return at >= 0 && at + 1 < args.size() ? juce::File (args[at + 1]) : juce::File();
    }

    int finish (const juce::String& part, const CheckReport& report)
    {
        std::cout << part << ": " << report.summary() << std::endl;
        // Exit code 1 when any check failed, 0 otherwise, after a line naming the part and its
        // counts.
        return report.numFailed() == 0 ? 0 : 1;
    }
}

int main (int argc, char* argv[])
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    // argv[0] is left out, so args[0] is the command; with no arguments it is an empty string,
    // which matches no command and leads to the usage text.
    const auto command = args[0];
    // Created before any command runs, so every branch below runs with the framework initialised
    // and shuts it down on return.
    juce::ScopedJuceInitialiser_GUI juce;
    CheckReport report;

    if (command == "cases")
    {
        // One line per case, NAME|options, for the script to split at the bar.
        for (const auto& c : RenderCases::all())
            std::cout << c.name << "|" << RenderCases::rendererArguments (c) << "\n";

        return 0;
    }

    // Needs exactly one argument after the command: the output file.
    if (command == "signal" && args.size() == 2)
        return writeFloatWav (juce::File (args[1]), RenderCases::fixedSignal(), Hosted::rate) ? 0 : 1;

    // Built for every remaining command; an option not given stays a default File.
    PluginChecks::Paths paths { fileOption (args, "--vst3"), fileOption (args, "--reference"),
                                fileOption (args, "--parameter-list"), fileOption (args, "--renders"),
                                fileOption (args, "--factory-presets"), fileOption (args, "--vst-presets") };

    // Both reference and plugin need a --vst3 argument and an existing --reference directory.
    if (command == "reference" && paths.vst3 != juce::File() && paths.reference.isDirectory())
    {
        PluginChecks::writeReference (paths, report);
        return finish ("reference", report);
    }

    if (command == "plugin" && paths.vst3 != juce::File() && paths.reference.isDirectory())
    {
        PluginChecks::run (paths, report);
        return finish ("plugin", report);
    }

    if (command == "presets" && fileOption (args, "--scratch").isDirectory())
    {
        PresetReadChecks::run (fileOption (args, "--scratch"), report);
        return finish ("presets", report);
    }

    if (command == "bench" && paths.vst3 != juce::File())
    {
        // bench returns 0 whatever the report holds and prints no summary line.
        HostedBench::run (paths.vst3, report);
        return 0;
    }

    std::cerr << usage;
    // 2 sets a usage error apart from the 1 that finish returns for failed checks.
    return 2;
}
