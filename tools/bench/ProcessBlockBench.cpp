/*
 * Times the processor's processBlock on 512-frame stereo blocks at 48 kHz under several fixed
 * parameter sets and saturation qualities, and prints the results through a custom console
 * reporter. processBlocks builds and prepares one processor per benchmark, warms it up, then times
 * a copy of the same seeded noise plus one processBlock per iteration. ProcessingSummary sorts
 * finished runs by name prefix into processBlock, editor paint and stereo readout rows. After the
 * usual table it prints one extra table for each group that has rows. main sets up JUCE before any
 * processor exists, runs every registered benchmark through that reporter, then prints the
 * aliasing table.
 */
#include <benchmark/benchmark.h>

#include "AliasingTable.h"
#include "BenchSettings.h"
#include "engine/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <map>
#include <unistd.h>

namespace
{
    // Used both for the work being timed and for the summary's real-time figure, so changing them
    // changes both sides of that comparison.
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    using BenchSettings::Setting;
    using BenchSettings::everyStage;
    using BenchSettings::processingOff;

    // Settings are applied in list order, so a later entry for the same id overrides an earlier
    // one; each plain value is mapped into the parameter's 0..1 range before the host-style set.
    void apply (Varnoktemp24AudioProcessor& processor, const std::vector<Setting>& settings)
    {
        for (const auto& s : settings)
        {
            auto* parameter = processor.apvts.getParameter (s.id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (s.value));
        }
    }

    // A fixed seed gives the same two channels of values in [-0.5, 0.5) on every run, so results
    // from separate runs compare like with like.
    juce::AudioBuffer<float> seededNoise()
    {
        juce::AudioBuffer<float> noise (2, blockSize);
        juce::Random random (20240501);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                noise.setSample (ch, i, random.nextFloat() - 0.5f);

        return noise;
    }

    // Every block starts from the same noise, so the cost never drifts with what the
    // previous block left behind; the copy is part of the time (a few tens of ns).
    void processBlocks (benchmark::State& state, const std::vector<Setting>& settings,
                        SaturationQuality quality = SaturationQuality::standard)
    {
        // Settings and quality are set before prepareToPlay, so preparation already runs with them
        // in place.
        Varnoktemp24AudioProcessor processor;
        apply (processor, settings);
        processor.setSaturationQuality (quality);
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        const auto source = seededNoise();
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        // Let the smoothers settle before timing.
        for (int i = 0; i < 64; ++i)
        {
            // Passing true keeps the buffer's existing storage, so the copy does not allocate.
            buffer.makeCopyOf (source, true);
            processor.processBlock (buffer, midi);
        }

        for (auto _ : state)
        {
            buffer.makeCopyOf (source, true);
            processor.processBlock (buffer, midi);
            // Marking the output as used and memory as clobbered stops the compiler from dropping
            // processing whose result is never read.
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        // Items are frames, 512 per iteration, so the items-per-second column reads as frames per
        // second.
        state.SetItemsProcessed (state.iterations() * blockSize);
    }

    // Plain wrappers, because BENCHMARK registers functions that take only the state.
    void defaults (benchmark::State& state)      { processBlocks (state, {}); }
    void allStages (benchmark::State& state)     { processBlocks (state, everyStage); }
    void dspButtonOff (benchmark::State& state)  { processBlocks (state, processingOff); }
    void bandsZeroLatency (benchmark::State& state) { processBlocks (state, BenchSettings::bandsZeroLatency); }
    void bandsLinearPhase (benchmark::State& state) { processBlocks (state, BenchSettings::bandsLinearPhase); }

    // Every stage has a curve on both the mid and the side, so these time both oversamplers.
    void allStagesAt (benchmark::State& state, SaturationQuality quality) { processBlocks (state, everyStage, quality); }
}

namespace
{
    // After the usual table, the processing figures in the units we compare: CPU time per
    // 512-frame block and per stereo frame, and how many times faster than real time that is.
    // CPU time rather than wall time, since the machine may be shared with other work.
    class ProcessingSummary : public benchmark::ConsoleReporter
    {
    public:
        // Colour codes are used only when stdout is a terminal, so output piped to a file stays
        // plain text.
        ProcessingSummary()
            : ConsoleReporter (isatty (STDOUT_FILENO) != 0 ? OO_ColorTabular : OO_Tabular) {}

        // The base class prints the usual rows first; after that, only plain iteration runs that
        // did not fail are kept, and aggregate rows such as means are skipped.
        void ReportRuns (const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns (runs);

            for (const auto& run : runs)
            {
                if (run.run_type != Run::RT_Iteration || run.error_occurred)
                    continue;

                // CPU time comes in the run's own unit; dividing by that unit's multiplier gives
                // seconds, then ns: 2.5 in ms is 2.5 / 1e3 s, or 2,500,000 ns.
                const auto ns = run.GetAdjustedCPUTime() * 1.0e9 / benchmark::GetTimeUnitMultiplier (run.time_unit);

                // Runs are routed by name prefix. Readout names end in the block size, so "stereo
                // readout/48 kHz/512" is divided by 512 to give ns per frame.
                if (run.benchmark_name().rfind ("processBlock/", 0) == 0)
                    rows.push_back ({ run.benchmark_name(), ns });
                else if (run.benchmark_name().rfind ("editor paint/", 0) == 0)
                    editorRows.push_back ({ run.benchmark_name(), ns });
                else if (run.benchmark_name().rfind ("stereo readout/", 0) == 0)
                    readoutRows.push_back ({ run.benchmark_name(), ns / (double) std::stoi (run.benchmark_name().substr (run.benchmark_name().rfind ('/') + 1)) });
            }
        }

        // The editor and readout tables print whenever they have rows; only the processBlock table
        // is skipped when it has none.
        void Finalize() override
        {
            ConsoleReporter::Finalize();
            printEditorTable();
            printReadoutTable();

            if (rows.empty())
                return;

            auto& out = GetOutputStream();
            out << "\n" << juce::String ("case").paddedRight (' ', 52) << "  ns/block  ns/frame  realtime\n";

            for (const auto& [name, nsPerBlock] : rows)
            {
                // The label is the part after the last "/", e.g. "every stage".
                const auto label = juce::String (name).fromLastOccurrenceOf ("/", false, false);
                // One block lasts 512 / 48000 s, or 10,666,667 ns; at 100,000 ns per block that is
                // about 107x faster than real time.
                const auto realtime = (blockSize / sampleRate * 1.0e9) / nsPerBlock;
                out << ("processBlock 512 stereo @ 48 kHz, " + label).paddedRight (' ', 52)
                    << juce::String (juce::roundToInt (nsPerBlock)).paddedLeft (' ', 10)
                    << juce::String (nsPerBlock / blockSize, 2).paddedLeft (' ', 10)
                    << (juce::String (juce::roundToInt (realtime)) + "x").paddedLeft (' ', 10) << "\n";
            }
        }

    private:
        // "editor paint/full|tick/<size>/<mode>[/hint]" as one row per size and mode.
        void printEditorTable()
        {
            if (editorRows.empty())
                return;

            std::map<juce::String, std::map<juce::String, double>> table;
            juce::StringArray order;

            for (const auto& [name, ns] : editorRows)
            {
                // Splitting on "/" gives parts[1] as full or tick, parts[2] the size, parts[3] the
                // scope mode and parts[4] the hint. Without a hint, parts[4] is the empty string
                // StringArray returns past its end, so the column gets no " + hint".
                const auto parts = juce::StringArray::fromTokens (juce::String (name), "/", "");
                const auto row = parts[2] + ", " + parts[3];
                const auto column = parts[1] + (parts[4] == "hint" ? " + hint" : "");
                // The map sorts rows by key, so this list keeps the order in which rows first
                // appeared, for printing.
                order.addIfNotAlreadyThere (row);
                // ns become ms; a repeated name overwrites the earlier cell.
                table[row][column] = ns / 1.0e6;
            }

            auto& out = GetOutputStream();
            // The four columns are fixed, and a row without a figure for one shows "-".
            const juce::StringArray columns { "full", "tick", "full + hint", "tick + hint" };
            out << "\nWhole editor, ms per frame (CPU)\n" << juce::String ("size, scope mode").paddedRight (' ', 28);

            for (const auto& c : columns)
                out << c.paddedLeft (' ', 13);

            out << "\n";

            for (const auto& row : order)
            {
                out << row.paddedRight (' ', 28);

                for (const auto& c : columns)
                    out << (table[row].count (c) > 0 ? juce::String (table[row][c], 2) : juce::String ("-")).paddedLeft (' ', 13);

                out << "\n";
            }
        }

        // "stereo readout/<rate>/<block>": the readout's share of processBlock, per frame.
        void printReadoutTable()
        {
            if (readoutRows.empty())
                return;

            auto& out = GetOutputStream();
            out << "\nStereo readout alone (CPU), " << juce::String ("block").paddedLeft (' ', 8) << "  ns/frame\n";

            for (const auto& [name, nsPerFrame] : readoutRows)
            {
                // parts[1] is the rate and parts[2] the block size, e.g. "48 kHz" and "512".
                const auto parts = juce::StringArray::fromTokens (juce::String (name), "/", "");
                out << ("  at " + parts[1]).paddedRight (' ', 27) << parts[2].paddedLeft (' ', 8)
                    << juce::String (nsPerFrame, 3).paddedLeft (' ', 10) << "\n";
            }
        }

        // Each entry pairs the run name with ns per block in rows and editorRows, and with ns per
        // frame in readoutRows.
        std::vector<std::pair<std::string, double>> rows, editorRows, readoutRows;
    };
}

// The "processBlock/" prefix routes these runs into the summary table, and the text after the last
// "/" becomes each row's label.
BENCHMARK (defaults)->Name ("processBlock/512 stereo @ 48 kHz/defaults");
BENCHMARK (allStages)->Name ("processBlock/512 stereo @ 48 kHz/every stage");
BENCHMARK (dspButtonOff)->Name ("processBlock/512 stereo @ 48 kHz/processing off");
BENCHMARK (bandsZeroLatency)->Name ("processBlock/512 stereo @ 48 kHz/bands, zero latency");
BENCHMARK (bandsLinearPhase)->Name ("processBlock/512 stereo @ 48 kHz/bands, linear phase");
// The every-stage settings are the same in all three; only the saturation quality differs.
BENCHMARK_CAPTURE (allStagesAt, 2x, SaturationQuality::twice)->Name ("processBlock/512 stereo @ 48 kHz/every stage, saturation 2x");
BENCHMARK_CAPTURE (allStagesAt, 4x, SaturationQuality::fourTimes)->Name ("processBlock/512 stereo @ 48 kHz/every stage, saturation 4x");
BENCHMARK_CAPTURE (allStagesAt, 8x, SaturationQuality::eightTimes)->Name ("processBlock/512 stereo @ 48 kHz/every stage, saturation 8x");

// The GUI initialiser lives for the whole run, so JUCE is set up before any benchmark builds a
// processor.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // Initialize removes the flags it knows from argv; anything left over is reported and ends the
    // run with status 1.
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    ProcessingSummary reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();

    // The aliasing table goes straight to stdout after all benchmarks and their summary, not
    // through the reporter.
    printAliasingTable (std::cout);
    return 0;
}
