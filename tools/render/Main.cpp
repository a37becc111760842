#include "AnalysisRun.h"
#include "ParameterList.h"
#include "PendingOutputs.h"
#include "ProgressBar.h"
#include "RenderOptions.h"
#include "Renderer.h"

#include "engine/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <optional>

namespace
{
    int fail (const juce::String& message, int status)
    {
        // Exactly one line, whatever the message carries from the system.
        const auto line = message.replaceCharacters ("\r\n", "  ");
        std::fprintf (stderr, "calvetra-render: %s\n", line.toRawUTF8());
        return status;
    }

    // A file read around its faults says so on one line; a run that fails says only why it failed.
    void warnAboutInput (const juce::String& warning, const juce::String& input)
    {
        if (warning.isNotEmpty())
            std::fprintf (stderr, "calvetra-render: warning: input '%s': %s\n",
                          input.replaceCharacters ("\r\n", "  ").toRawUTF8(), warning.replaceCharacters ("\r\n", "  ").toRawUTF8());
    }
}

int main (int argc, char* argv[])
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const auto parsed = parseRenderArguments (args);

    if (! parsed.ok())
        return fail (parsed.error, 2);

    if (parsed.options.showHelp)
    {
        std::fputs (renderUsageText().toRawUTF8(), stdout);
        return 0;
    }

    if (parsed.options.showVersion)
    {
        std::printf ("calvetra-render %s\n", CALVETRA_VERSION);
        return 0;
    }

    // An interrupted run leaves no half-written file behind.
    removePendingOutputsOnSignals();

    // The parameter state relies on the message manager; this thread becomes its thread.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    if (parsed.options.listParameters)
    {
        Varnoktemp24AudioProcessor processor;
        std::fputs (listParameters (processor.apvts).toRawUTF8(), stdout);
        return 0;
    }

    if (parsed.options.analyse)
    {
        juce::String warning;
        const auto error = runAnalysis (parsed.options, warning);

        if (error.isNotEmpty())
            return fail (error, 1);

        warnAboutInput (warning, parsed.options.useDemo ? juce::String ("the demo clip") : parsed.options.inputPath);
        return 0;
    }

    std::optional<ProgressBar> bar;
    const auto summary = renderFile (parsed.options, [&bar] (double fraction, double totalSeconds)
    {
        if (! bar.has_value())
            bar.emplace (shouldShowProgress (totalSeconds));

        bar->update (fraction);
    });

    if (bar.has_value())
        bar->finish();

    if (! summary.ok())
        return fail (summary.error, 1);

    warnAboutInput (summary.inputWarning, parsed.options.useDemo ? juce::String ("the demo clip") : parsed.options.inputPath);
    return 0;
}
