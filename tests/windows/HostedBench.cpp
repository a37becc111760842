/*
 * Measures the hosted VST3's processing cost per frame under two sets of parameter values. Each
 * set gets a fresh instance: the values are set as text, the instance is prepared, and a warm-up
 * pass runs first. A probe pass then sizes the timed runs, and nine timed runs follow. Their
 * median and fastest figures go into the report as a note and to stdout as a BENCH line. Every
 * timed block starts from one fixed buffer of seeded noise, so each run processes the same input.
 */
#include "HostedBench.h"
#include "HostedInstance.h"

#include "BenchSettings.h"

#include <algorithm>

namespace HostedBench
{
    namespace
    {
        // Odd, so the median is the single middle entry of the sorted times, index runs / 2 (4 of
        // 0 to 8).
        constexpr int runs = 9;
        // Target length of each timed run; the probe scales the block count to reach it.
        constexpr double secondsPerRun = 0.25;

        juce::AudioBuffer<float> seededNoise()
        {
            juce::AudioBuffer<float> noise (2, Hosted::blockSize);
            // A fixed seed makes the noise the same on every run, so the figures are taken over
            // identical input.
            juce::Random random (20240501);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < Hosted::blockSize; ++i)
                    noise.setSample (ch, i, random.nextFloat() - 0.5f);

            return noise;
        }

        // Seconds for `blocks` blocks, each starting from the same noise (the copy is timed
        // too, as in the benchmarks of the Linux build).
        double timeBlocks (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& source, int blocks)
        {
            juce::AudioBuffer<float> buffer (2, Hosted::blockSize);
            juce::MidiBuffer midi;
            const auto start = juce::Time::getHighResolutionTicks();

            for (int i = 0; i < blocks; ++i)
            {
                // processBlock overwrites the buffer in place, so it is refilled every block;
                // without this, later blocks would process the plug-in's own output.
                buffer.makeCopyOf (source, true);
                midi.clear();
                instance.processBlock (buffer, midi);
            }

            return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start);
        }

        void timeSetting (const juce::String& name, const std::vector<BenchSettings::Setting>& settings,
                          Hosted::Plugin& plugin, CheckReport& report)
        {
            auto instance = plugin.createInstance();

            if (instance == nullptr)
            {
                report.note ("bench " + name + ": " + plugin.getError());
                return;
            }

            for (const auto& s : settings)
                Hosted::setPlainValue (*instance, s.id, juce::String (s.value));

            instance->prepareToPlay (Hosted::rate, Hosted::blockSize);
            const auto noise = seededNoise();
            timeBlocks (*instance, noise, 200); // the parameter glides end, caches warm

            const auto probe = timeBlocks (*instance, noise, 200);
            // Scales the 200 probe blocks to secondsPerRun: a probe of 0.01 s gives 200 * 0.25 /
            // 0.01 = 5000 blocks. The jmax keeps a zero probe from dividing by zero, and the
            // result is clamped to 200 to 200000 blocks.
            const auto blocks = juce::jlimit (200, 200000, (int) (200.0 * secondsPerRun / juce::jmax (probe, 1.0e-6)));
            std::vector<double> nanosecondsPerFrame;

            for (int r = 0; r < runs; ++r)
                nanosecondsPerFrame.push_back (timeBlocks (*instance, noise, blocks) * 1.0e9 / ((double) blocks * Hosted::blockSize));

            instance->releaseResources();
            std::sort (nanosecondsPerFrame.begin(), nanosecondsPerFrame.end());

            // One line for people, one for the script that sets the two builds side by side.
            report.note ("cost per frame, " + name + ": " + juce::String (nanosecondsPerFrame[runs / 2], 2)
                         + " ns (median of " + juce::String (runs) + " runs of " + juce::String (blocks) + " blocks of "
                         + juce::String (Hosted::blockSize) + " at " + juce::String ((int) Hosted::rate) + " Hz; fastest "
                         + juce::String (nanosecondsPerFrame.front(), 2) + " ns)");
            // Fields are name, median and fastest in ns; the stream is flushed so the reading
            // script gets each line as soon as it is timed.
            std::printf ("BENCH %s %.3f %.3f\n", name.toRawUTF8(), nanosecondsPerFrame[runs / 2], nanosecondsPerFrame.front());
            std::fflush (stdout);
        }
    }

    void run (const juce::File& vst3, CheckReport& report)
    {
        Hosted::Plugin plugin (vst3);
        // No settings, so every parameter keeps its default.
        timeSetting ("defaults", {}, plugin, report);
        timeSetting ("every-stage", BenchSettings::everyStage, plugin, report);
    }
}
