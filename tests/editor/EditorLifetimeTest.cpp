#include "EditorFixture.h"

#include <atomic>
#include <thread>

namespace
{
    /** Plays a sine through the processor on its own thread, as a host's audio thread would,
        so pushes into the scope run while editors come and go. */
    class AudioThread
    {
    public:
        explicit AudioThread (Varnoktemp24AudioProcessor& p) : processor (p)
        {
            processor.prepareToPlay (48000.0, 256);
            worker = std::thread ([this] { run(); });
        }

        ~AudioThread()
        {
            running = false;
            worker.join();
            processor.releaseResources();
        }

        int blocksProcessed() const { return blocks.load(); }

    private:
        void run()
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            double phase = 0.0;

            while (running)
            {
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                {
                    buffer.setSample (0, i, (float) (0.5 * std::sin (phase)));
                    buffer.setSample (1, i, (float) (0.5 * std::cos (phase)));
                    phase += 0.05;
                }

                processor.processBlock (buffer, midi);
                ++blocks;
                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }
        }

        Varnoktemp24AudioProcessor& processor;
        std::atomic<bool> running { true };
        std::atomic<int> blocks { 0 };
        std::thread worker;
    };
}

TEST_F (EditorTest, OpeningAndClosingTwoHundredTimesWhileAudioRuns)
{
    AudioThread audio (*processor);

    for (int i = 0; i < 200; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> opened (processor->createEditorIfNeeded());
        ASSERT_NE (dynamic_cast<Varnoktemp24AudioProcessorEditor*> (opened.get()), nullptr);
        ASSERT_EQ (processor->getActiveEditor(), opened.get());

        // Now and then let the timer, posted messages and repaints of the open editor run.
        if (i % 20 == 0)
            runMessageLoop (40);

        opened.reset();
        EXPECT_EQ (processor->getActiveEditor(), nullptr);
    }

    // Any timer or posted message of a closed editor would fire into freed memory here.
    runMessageLoop (100);
    EXPECT_GT (audio.blocksProcessed(), 0);
}
