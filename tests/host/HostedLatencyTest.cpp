#include <gtest/gtest.h>

#include "HostedPlugin.h"
#include "HostedQuality.h"

// This host is built without modal loops, so it has no runDispatchLoopUntil; the framework's
// own step of that loop (declared here as its message manager declares it) delivers what the
// plug-in posted, such as a VST3 restart request.
namespace juce
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

// The latency a host compensates must be the delay it would measure: at every saturation
// quality, set while the plug-in is prepared (as a session restore or the window's menu would),
// the figure the host reads (VST3: through the plug-in's restart request; LV2: its latency
// port) equals the delay of an impulse through the plug-in.
namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int length = 8192;

    class HostedLatencyTest : public ::testing::TestWithParam<HostedFormat>
    {
    protected:
        HostedPluginLoader loader { GetParam() };

        std::unique_ptr<juce::AudioPluginInstance> openPrepared()
        {
            auto instance = loader.createInstance (rate, blockSize);

            if (instance != nullptr)
                instance->prepareToPlay (rate, blockSize);

            return instance;
        }

        // Runs blocks of silence and lets the message thread deliver what the plug-in posted
        // (a VST3 plug-in posts its restart request from its own message thread), until the
        // condition holds or five seconds have passed.
        // Silence until every parameter glide of a fresh instance has ended.
        static void settle (juce::AudioPluginInstance& instance)
        {
            int blocks = 0;
            idleUntil (instance, [&blocks] { return ++blocks >= 40; });
        }

        template <typename Condition>
        static bool idleUntil (juce::AudioPluginInstance& instance, Condition condition)
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            const auto deadline = juce::Time::getMillisecondCounter() + 5000;

            do
            {
                buffer.clear();
                instance.processBlock (buffer, midi);

                while (juce::dispatchNextMessageOnSystemQueue (true))
                {
                }

                if (condition())
                    return true;

                juce::Thread::sleep (2);
            } while (juce::Time::getMillisecondCounter() < deadline);

            return false;
        }

        static juce::AudioBuffer<float> run (juce::AudioPluginInstance& instance)
        {
            // A short click, then a burst of three tones, different on each side; both well
            // below the top octave, which the oversampler's filters shape a little.
            juce::AudioBuffer<float> signal (2, length);
            signal.clear();

            for (int i = 0; i < 2000; ++i)
            {
                const auto t = (double) i / rate;
                const auto window = [] (int n, int width) { return n < width ? 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * n / width) : 0.0; };
                const auto click = window (i, 16);
                const auto burst = window (i, 2000) * (std::sin (juce::MathConstants<double>::twoPi * 300.0 * t) + std::sin (juce::MathConstants<double>::twoPi * 1234.0 * t) + std::sin (juce::MathConstants<double>::twoPi * 4321.0 * t));
                signal.setSample (0, 100 + i, (float) (0.5 * click));
                signal.setSample (1, 100 + i, (float) (-0.25 * click));
                signal.setSample (0, 3000 + i, (float) (0.2 * burst));
                signal.setSample (1, 3000 + i, (float) (0.1 * burst));
            }

            juce::MidiBuffer midi;

            for (int start = 0; start < length; start += blockSize)
            {
                juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, start, blockSize);
                instance.processBlock (block, midi);
            }

            return signal;
        }

        // The delay of b behind a at which they correlate best, and how well.
        static std::pair<int, double> delayBetween (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
        {
            std::pair<int, double> best { -1, 0.0 };

            for (int lag = 0; lag < 300; ++lag)
            {
                double ab = 0.0, aa = 0.0, bb = 0.0;

                for (int ch = 0; ch < 2; ++ch)
                {
                    for (int i = 0; i + lag < length; ++i)
                    {
                        const double x = a.getSample (ch, i), y = b.getSample (ch, i + lag);
                        ab += x * y;
                        aa += x * x;
                        bb += y * y;
                    }
                }

                const auto match = aa > 0.0 && bb > 0.0 ? ab / std::sqrt (aa * bb) : 0.0;

                if (match > best.second)
                    best = { lag, match };
            }

            return best;
        }
    };
}

TEST_P (HostedLatencyTest, ReportedLatencyIsTheImpulseDelayAtEveryQuality)
{
    auto reference = openPrepared();
    ASSERT_NE (reference, nullptr) << loader.getError();
    settle (*reference);
    const auto standard = run (*reference);
    EXPECT_EQ (reference->getLatencySamples(), 0);

    int previous = 0;

    for (const auto factor : { 2, 4, 8 })
    {
        auto instance = openPrepared();
        ASSERT_NE (instance, nullptr) << loader.getError();

        const auto error = setHostedSaturationQuality (*instance, factor);
        ASSERT_TRUE (error.isEmpty()) << error;
        EXPECT_TRUE (idleUntil (*instance, [&] { return instance->getLatencySamples() > previous; }))
            << factor << "x: the host never heard of a latency above " << previous;

        const auto reported = instance->getLatencySamples();
        previous = reported;
        settle (*instance);

        const auto [delay, match] = delayBetween (standard, run (*instance));
        EXPECT_EQ (delay, reported) << factor << "x";
        EXPECT_GT (match, 0.99) << factor << "x: beyond the delay the output should barely change";

        // Back to standard while running: the host hears of it the same way.
        ASSERT_TRUE (setHostedSaturationQuality (*instance, 1).isEmpty());
        EXPECT_TRUE (idleUntil (*instance, [&] { return instance->getLatencySamples() == 0; }))
            << "from " << factor << "x back to standard";

        instance->releaseResources();
    }

    reference->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedLatencyTest, ::testing::Values (HostedFormat::vst3, HostedFormat::lv2),
                          [] (const auto& info) { return formatName (info.param).toStdString(); });
