/*
 * Parses the command line, hands the options it leaves over to Google Benchmark, and then, inside
 * a JUCE initialiser, opens hosted cases. Every one of our settings runs on our own LV2 bundle,
 * and each external plug-in runs either at its defaults or, when formats are compared, at each of
 * our settings. Each case is settled, registered and turned into a report row, and Google
 * Benchmark runs them all through ComparisonReport. Instances are released only after the run.
 * Cases live in one vector that must stop growing before registration begins, because registerCase
 * keeps references to its elements.
 */
#include "CompareOptions.h"
#include "ComparisonReport.h"
#include "HostedBlockBench.h"
#include "PluginOpener.h"
#include "host/HostedQuality.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iostream>

namespace
{
    struct OurCase
    {
        const char* setting;
        const std::vector<BenchSettings::Setting>& values;
        // Only values above 1 are applied, after the parameters, through
        // setHostedSaturationQuality; 1 leaves the quality the instance opened with.
        int oversampling = 1; // the saturation quality, set through the state as a host would
    };

    // An empty list, so applySettings changes nothing; it must outlive ourCases and defaults,
    // which hold references to it.
    const std::vector<BenchSettings::Setting> noChanges;

    const OurCase ourCases[] {
        { "defaults", noChanges },
        { "every stage", BenchSettings::everyStage },
        { "processing off", BenchSettings::processingOff },
        { "every stage, saturation 2x", BenchSettings::everyStage, 2 },
        { "every stage, saturation 4x", BenchSettings::everyStage, 4 },
        { "every stage, saturation 8x", BenchSettings::everyStage, 8 },
        { "bands, zero latency", BenchSettings::bandsZeroLatency },
        { "bands, linear phase", BenchSettings::bandsLinearPhase },
    };

    // The same plug-in may be named twice, or be another copy of ours: benchmark names must differ.
    juce::String uniqueName (const juce::String& name, const juce::String& setting, const std::vector<HostedBench::Case>& cases)
    {
        // A name counts as taken only when an earlier case has both that plug-in name and this
        // same setting, so one plug-in at several settings keeps one name.
        auto taken = [&] (const juce::String& candidate) {
            return std::any_of (cases.begin(), cases.end(),
                                [&] (const auto& c) { return c.plugin == candidate && c.setting == setting; });
        };

        auto result = name;

        // If "X (LV2)" already holds "defaults", the next one becomes "X (LV2) #2" and the one
        // after that "X (LV2) #3".
        for (int n = 2; taken (result); ++n)
            result = name + " #" + juce::String (n);

        return result;
    }

    // Opens one instance at one of our settings; an error line, or {} with the case added.
    juce::String addCase (PluginOpener& opener, const juce::String& plugin, const OurCase& setting, bool ours,
                          std::vector<HostedBench::Case>& cases)
    {
        auto opened = opener.open (plugin, HostedBench::sampleRate, HostedBench::blockSize);

        if (opened.instance == nullptr)
            return opened.error;

        // Every failure returns before push_back, so a half-configured instance is destroyed here
        // and never timed.
        if (const auto error = HostedBench::applySettings (*opened.instance, setting.values); error.isNotEmpty())
            return error;

        if (setting.oversampling > 1)
            if (const auto error = setHostedSaturationQuality (*opened.instance, setting.oversampling); error.isNotEmpty())
                return error;

        auto name = displayName (*opened.instance);
        // Our cases keep the plain name because each has its own setting; external ones go through
        // uniqueName.
        cases.push_back ({ ours ? name : uniqueName (name, setting.setting, cases), setting.setting, ours, std::move (opened.instance) });
        return {};
    }

    // Our cases each get an instance of their own, as do the external plug-ins, so no case
    // inherits the state (tails, smoothers) another one left behind.
    int runComparison (const CompareOptions& options)
    {
        // Our build's bundle folder is searched first, so the URI resolves to this build rather
        // than an installed copy.
        PluginOpener opener (juce::File (CALVETRA_LV2_BUNDLE).getParentDirectory());
        std::vector<HostedBench::Case> cases;

        for (const auto& ourCase : ourCases)
        {
            // Any failure on our own bundle ends the whole run with exit code 1.
            if (const auto error = addCase (opener, CALVETRA_LV2_URI, ourCase, true, cases); error.isNotEmpty())
            {
                std::cerr << "calvetra-bench-compare: our LV2 bundle: " << error << "\n";
                return 1;
            }
        }

        for (const auto& plugin : options.plugins)
        {
            if (options.betweenFormats)
            {
                for (const auto& ourCase : ourCases)
                {
                    // When comparing formats, every setting must open on every named plug-in, and
                    // any failure is fatal.
                    if (const auto error = addCase (opener, plugin, ourCase, false, cases); error.isNotEmpty())
                    {
                        std::cerr << "calvetra-bench-compare: " << plugin << ": " << error << "\n";
                        return 1;
                    }
                }

                continue;
            }

            // A failure to open at the defaults is only reported: that plug-in is left out and the
            // run goes on.
            static const OurCase defaults { "defaults", noChanges };

            if (const auto error = addCase (opener, plugin, defaults, false, cases); error.isNotEmpty())
            {
                if (options.usingDefaultPlugin)
                    std::cerr << "calvetra-bench-compare: Calf Stereo Tools is not installed (Debian package "
                                 "calf-plugins), so only Calvetra is timed\n";
                else
                    std::cerr << "calvetra-bench-compare: " << error << "; not timed\n";
            }
        }

        std::vector<ComparisonReport::Row> rows;

        // Settling and registering wait until every case is added, because a push_back could move
        // the cases that registerCase refers to.
        for (auto& c : cases)
        {
            HostedBench::settle (*c.instance);
            HostedBench::registerCase (c);
            rows.push_back ({ c.benchmarkName(), c.plugin, c.setting, c.ours });
        }

        ComparisonReport report (std::move (rows), HostedBench::blockSize, HostedBench::sampleRate,
                                 options.betweenFormats ? ComparisonReport::Goals::betweenFormats
                                                        : ComparisonReport::Goals::againstExternals);
        benchmark::RunSpecifiedBenchmarks (&report);

        // The instances are released only after the run, since the registered benchmarks still use
        // them.
        for (auto& c : cases)
            c.instance->releaseResources();

        return 0;
    }
}

int main (int argc, char** argv)
{
    // Exit codes: 0 after help, 2 for bad options or benchmark arguments nobody recognised,
    // otherwise whatever runComparison returns.
    const auto options = parseCompareOptions (argc, argv);

    if (options.showHelp)
    {
        std::cout << compareUsage() << "\nGoogle Benchmark options:\n";
        benchmark::PrintDefaultHelp();
        return 0;
    }

    if (options.error.isNotEmpty())
    {
        std::cerr << "calvetra-bench-compare: " << options.error << " (see --help)\n";
        return 2;
    }

    // args owns the strings that argPointers point into, so those pointers stay valid while
    // Initialize consumes the options it knows.
    std::vector<std::string> args { argv[0] };
    args.insert (args.end(), options.benchmarkArgs.begin(), options.benchmarkArgs.end());
    std::vector<char*> argPointers;

    for (auto& arg : args)
        argPointers.push_back (arg.data());

    auto numArgs = (int) argPointers.size();
    benchmark::Initialize (&numArgs, argPointers.data());

    if (benchmark::ReportUnrecognizedArguments (numArgs, argPointers.data()))
        return 2;

    int result = 0;
    {
        // The initialiser's scope ends after runComparison, so every plug-in instance is destroyed
        // while JUCE is still initialised.
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = runComparison (options);
    }

    benchmark::Shutdown();
    return result;
}
