/*
 * Times the processor's scope feed on its own, one 512-frame block of quiet noise per iteration.
 * The cases cover several sample rates, with the demo clip playing or ended, and with or without a
 * reader attached. feedBlocks drives the feed directly, with OpenScope standing in for the
 * editor's open and close calls. instanceMemory reads resident pages from /proc/self/statm before
 * and after building processors, and reports the growth as counters rather than times.
 */
#include <benchmark/benchmark.h>

#include "engine/PluginProcessor.h"

#include <malloc.h>
#include <unistd.h>

#include <fstream>

namespace
{
    constexpr int blockSize = 512;

    // Amplitude within ±0.05 and a fixed seed, so every run feeds the same block.
    juce::AudioBuffer<float> quietNoise()
    {
        juce::AudioBuffer<float> noise (2, blockSize);
        juce::Random random (7);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                noise.setSample (ch, i, 0.1f * (random.nextFloat() - 0.5f));

        return noise;
    }

    /** Stands in for an open editor: the one thing the feed needs from it is a reader. */
    struct OpenScope
    {
        // Opening in the constructor and closing in the destructor ties the feed's reader to this
        // object's lifetime.
        explicit OpenScope (ScopeFeed& f)
            : feed (f)
        {
            feed.openScope();
        }
        ~OpenScope() { feed.closeScope(); }

        ScopeFeed& feed;
    };

    enum class Demo
    {
        playing,
        ended
    };

    // The feed alone, as processBlock calls it at the end of every block. A clip that runs out
    // is started again, so "playing" is measured over the whole clip, not its first blocks.
    void feedBlocks (benchmark::State& state, double rate, Demo demo, bool scopeOpen)
    {
        Varnoktemp24AudioProcessor processor;
        auto& feed = processor.scopeFeed;
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);

        // Declared after the processor, so it is destroyed first and closeScope runs while the
        // feed still exists.
        std::unique_ptr<OpenScope> open;

        if (scopeOpen)
            open = std::make_unique<OpenScope> (feed);

        const auto output = quietNoise();

        // Blocks are fed until the demo stops, so the ended cases time only the path after the
        // demo; this loop finishes only once the feed reports the demo over.
        if (demo == Demo::ended)
            while (feed.isDemoPlaying())
                feed.process (output);

        for (auto _ : state)
        {
            // Restarting as soon as the clip ends keeps every timed block inside a playing demo.
            if (demo == Demo::playing && ! feed.isDemoPlaying())
                feed.restartDemo();

            feed.process (output);
            benchmark::ClobberMemory();
        }

        state.SetItemsProcessed (state.iterations() * blockSize);
    }

    //==============================================================================
    size_t residentBytes()
    {
        // statm's first two fields are total and resident pages; if the file can't be read, both
        // stay 0.
        std::ifstream statm ("/proc/self/statm");
        size_t pages = 0, resident = 0;
        statm >> pages >> resident;
        return resident * (size_t) sysconf (_SC_PAGESIZE);
    }

    // Resident memory that prepared, running processors add, with the demo clip playing (it
    // plays from every prepare). The first instance may pay for what later ones share, so both
    // figures are reported. No editor is open: hosts keep most instances' windows closed.
    void instanceMemory (benchmark::State& state, double rate)
    {
        constexpr int instances = 8;
        const auto output = quietNoise();

        // Each processor stays in the vector, and so in memory, until the vector is destroyed at
        // the end of the iteration; each one then runs 50 blocks.
        auto runInstance = [&] (std::vector<std::unique_ptr<Varnoktemp24AudioProcessor>>& all) {
            auto& p = *all.emplace_back (std::make_unique<Varnoktemp24AudioProcessor>());
            p.setRateAndBufferSizeDetails (rate, blockSize);
            p.prepareToPlay (rate, blockSize);
            juce::AudioBuffer<float> buffer;
            juce::MidiBuffer midi;

            for (int i = 0; i < 50; ++i)
            {
                buffer.makeCopyOf (output);
                p.processBlock (buffer, midi);
            }
        };

        double firstMiB = 0.0, furtherMiB = 0.0;

        for (auto _ : state)
        {
            std::vector<std::unique_ptr<Varnoktemp24AudioProcessor>> all;
            // Reserving up front keeps vector growth from allocating between the readings.
            all.reserve (instances);
            // Freed heap is handed back to the system first, so memory left over from earlier work
            // does not blur the baseline.
            malloc_trim (0);

            const auto before = residentBytes();
            runInstance (all);
            const auto afterFirst = residentBytes();

            for (int i = 1; i < instances; ++i)
                runInstance (all);

            const auto afterAll = residentBytes();
            // The signed difference makes a shrink read as negative instead of wrapping. The
            // further figure averages over the other 7 instances: 14 MiB of growth gives 2 MiB
            // each.
            firstMiB = (double) ((ptrdiff_t) afterFirst - (ptrdiff_t) before) / (1024.0 * 1024.0);
            furtherMiB = (double) ((ptrdiff_t) afterAll - (ptrdiff_t) afterFirst) / (1024.0 * 1024.0) / (instances - 1);
        }

        // The counters hold the last iteration's figures; each case runs a single iteration.
        state.counters["first_MiB"] = firstMiB;
        state.counters["each_further_MiB"] = furtherMiB;
    }
}

BENCHMARK_CAPTURE (feedBlocks, no_scope, 48000.0, Demo::playing, false)->Name ("ScopeFeed::process/512 @ 48 kHz/demo playing, no editor");
BENCHMARK_CAPTURE (feedBlocks, scope, 48000.0, Demo::playing, true)->Name ("ScopeFeed::process/512 @ 48 kHz/demo playing, editor open");
BENCHMARK_CAPTURE (feedBlocks, scope_44k, 44100.0, Demo::playing, true)->Name ("ScopeFeed::process/512 @ 44.1 kHz/demo playing, editor open");
BENCHMARK_CAPTURE (feedBlocks, scope_384k, 384000.0, Demo::playing, true)->Name ("ScopeFeed::process/512 @ 384 kHz/demo playing, editor open");
BENCHMARK_CAPTURE (feedBlocks, ended_no_scope, 48000.0, Demo::ended, false)->Name ("ScopeFeed::process/512 @ 48 kHz/demo ended, no editor");
BENCHMARK_CAPTURE (feedBlocks, ended_scope, 48000.0, Demo::ended, true)->Name ("ScopeFeed::process/512 @ 48 kHz/demo ended, editor open");

BENCHMARK_CAPTURE (instanceMemory, 44k, 44100.0)->Name ("processor resident memory/44.1 kHz")->Iterations (1);
BENCHMARK_CAPTURE (instanceMemory, 48k, 48000.0)->Name ("processor resident memory/48 kHz")->Iterations (1);
BENCHMARK_CAPTURE (instanceMemory, 96k, 96000.0)->Name ("processor resident memory/96 kHz")->Iterations (1);
BENCHMARK_CAPTURE (instanceMemory, 192k, 192000.0)->Name ("processor resident memory/192 kHz")->Iterations (1);
BENCHMARK_CAPTURE (instanceMemory, 384k, 384000.0)->Name ("processor resident memory/384 kHz")->Iterations (1);
