/*
 * Times how long stepping to the next preset takes in folders of 50 and 5000 files, using Google
 * Benchmark. CrowdedFolder fills a temporary folder before timing starts. scanSortAndChoose times
 * only the search for the step target. fullStep also loads each chosen file into a processor and
 * then steps on from it.
 */
#include "engine/PluginProcessor.h"
#include "presets/PresetBrowser.h"
#include "presets/PresetStore.h"
#include "helpers/UniqueTempFolder.h"

#include <benchmark/benchmark.h>

namespace
{
    /** A folder of real preset files (plus some other files), removed when the run ends. */
    class CrowdedFolder
    {
    public:
        // Copies one preset file, written from a fresh processor's state, under numPresets
        // distinct names. It then adds one non-preset file per ten presets, so the scan has some
        // files to skip.
        explicit CrowdedFolder (int numPresets)
        {
            Varnoktemp24AudioProcessor processor;
            const auto preset = folder.getChildFile ("seed.tmp");
            PresetStore::writePresetFile (processor.apvts.copyState(), preset);

            // A fixed seed gives the same names, and so the same order, in every run. The index
            // suffix keeps names distinct even if two random values repeat.
            juce::Random random (1234);

            for (int i = 0; i < numPresets; ++i)
            {
                // Mixed case, so the case-insensitive order has work to do.
                auto name = juce::String::toHexString (random.nextInt64());
                name = (i % 2 == 0 ? name.toUpperCase() : name) + juce::String (i);
                preset.copyFileTo (folder.getChildFile (name + PresetStore::fileExtension));
            }

            for (int i = 0; i < numPresets / 10; ++i)
                folder.getChildFile ("other " + juce::String (i) + ".txt").create();

            preset.deleteFile();
        }

        // Declared before folder, so the reference binds to a folder that already exists when the
        // constructor body runs.
        test::UniqueTempFolder scratch { "calvetra-preset-bench" };
        const juce::File& folder = scratch.get();
    };

    void scanSortAndChoose (benchmark::State& state)
    {
        CrowdedFolder crowded ((int) state.range (0));

        for (auto _ : state)
            benchmark::DoNotOptimize (PresetBrowser::findStepTarget (crowded.folder, "INIT", 1));

        state.counters["files"] = (double) state.range (0);
    }

    // What a click on ">" costs: the scan, the sort, and loading the chosen preset.
    void fullStep (benchmark::State& state)
    {
        CrowdedFolder crowded ((int) state.range (0));
        Varnoktemp24AudioProcessor processor;
        juce::String presetName ("INIT");

        for (auto _ : state)
        {
            const auto file = PresetBrowser::findStepTarget (crowded.folder, presetName, 1);
            processor.loadPresetFile (file);
            // Stepping on from the loaded file's name moves each iteration one preset further, as
            // repeated clicks would.
            presetName = file.getFileNameWithoutExtension();
        }

        state.counters["files"] = (double) state.range (0);
    }
}

BENCHMARK (scanSortAndChoose)->Arg (50)->Arg (5000)->Unit (benchmark::kMillisecond);
BENCHMARK (fullStep)->Arg (50)->Arg (5000)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    // The processor's parameter state relies on the message manager, so JUCE is set up before any
    // benchmark builds a processor.
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
