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
        int oversampling = 1; // the saturation quality, set through the state as a host would
    };

    const std::vector<BenchSettings::Setting> noChanges;

    const OurCase ourCases[] {
        { "defaults", noChanges },
        { "every stage", BenchSettings::everyStage },
        { "processing off", BenchSettings::processingOff },
        { "every stage, saturation 2x", BenchSettings::everyStage, 2 },
        { "every stage, saturation 4x", BenchSettings::everyStage, 4 },
        { "every stage, saturation 8x", BenchSettings::everyStage, 8 },
    };

    // The same plug-in may be named twice, or be another copy of ours: benchmark names must differ.
    juce::String uniqueName (const juce::String& name, const std::vector<HostedBench::Case>& cases)
    {
        auto taken = [&cases] (const juce::String& candidate)
        {
            return std::any_of (cases.begin(), cases.end(), [&] (const auto& c) { return c.plugin == candidate; });
        };

        auto result = name;

        for (int n = 2; taken (result); ++n)
            result = name + " #" + juce::String (n);

        return result;
    }

    // Our cases each get an instance of their own, as do the external plug-ins, so no case
    // inherits the state (tails, smoothers) another one left behind.
    int runComparison (const CompareOptions& options)
    {
        PluginOpener opener (juce::File (CALVETRA_LV2_BUNDLE).getParentDirectory());
        std::vector<HostedBench::Case> cases;

        for (const auto& ourCase : ourCases)
        {
            auto opened = opener.open (CALVETRA_LV2_URI, HostedBench::sampleRate, HostedBench::blockSize);

            if (opened.instance == nullptr)
            {
                std::cerr << "calvetra-bench-compare: our LV2 bundle: " << opened.error << "\n";
                return 1;
            }

            if (const auto error = HostedBench::applySettings (*opened.instance, ourCase.values); error.isNotEmpty())
            {
                std::cerr << "calvetra-bench-compare: " << error << "\n";
                return 1;
            }

            if (ourCase.oversampling > 1)
            {
                if (const auto error = setHostedSaturationQuality (*opened.instance, ourCase.oversampling); error.isNotEmpty())
                {
                    std::cerr << "calvetra-bench-compare: " << error << "\n";
                    return 1;
                }
            }

            cases.push_back ({ displayName (*opened.instance), ourCase.setting, true, std::move (opened.instance) });
        }

        for (const auto& plugin : options.plugins)
        {
            auto opened = opener.open (plugin, HostedBench::sampleRate, HostedBench::blockSize);

            if (opened.instance == nullptr)
            {
                if (options.usingDefaultPlugin)
                    std::cerr << "calvetra-bench-compare: Calf Stereo Tools is not installed (Debian package "
                                 "calf-plugins), so only Calvetra is timed\n";
                else
                    std::cerr << "calvetra-bench-compare: " << opened.error << "; not timed\n";

                continue;
            }

            cases.push_back ({ uniqueName (displayName (*opened.instance), cases), "defaults", false,
                               std::move (opened.instance) });
        }

        std::vector<ComparisonReport::Row> rows;

        for (auto& c : cases)
        {
            HostedBench::settle (*c.instance);
            HostedBench::registerCase (c);
            rows.push_back ({ c.benchmarkName(), c.plugin, c.setting, c.ours });
        }

        ComparisonReport report (std::move (rows), HostedBench::blockSize, HostedBench::sampleRate);
        benchmark::RunSpecifiedBenchmarks (&report);

        for (auto& c : cases)
            c.instance->releaseResources();

        return 0;
    }
}

int main (int argc, char** argv)
{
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
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = runComparison (options);
    }

    benchmark::Shutdown();
    return result;
}
