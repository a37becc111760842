#include <benchmark/benchmark.h>

#include "editor/PluginEditor.h"
#include "engine/parameters/ParameterIDs.h"
#include "helpers/PointerHost.h"
#include "helpers/RepaintRecorder.h"
#include "helpers/UniqueTempFolder.h"

#include <cmath>
#include <string>

#include <stdlib.h>

// The whole window as the user pays for it: the real editor on a real processor, every control,
// the meters and the status line, with a live scope of 4096 points, painted into an image.
//   full: everything, as after a resize or when the window is uncovered;
//   tick: one refresh-timer tick with new audio, then exactly the area that tick invalidated,
//         clipped the way the window's peer clips it.
// "hint" rests the pointer on the width knob so the status line shows its text. "x2" is a
// display of scale 2: the same logical size drawn through a context scaled the way the window's
// peer scales it on a high-density screen, into twice as many device pixels each way.
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    class LiveEditor
    {
    public:
        LiveEditor (int side, int displayScale, bool lineMode, bool halo, bool hint)
            : scale (displayScale)
        {
            juce::PropertiesFile::Options options;
            options.applicationName = "Calvetra";
            options.filenameSuffix = ".settings";
            options.folderName = settingsFolder.get().getFullPathName();
            options.storageFormat = juce::PropertiesFile::storeAsXML;
            processor.properties.setStorageParameters (options);

            set (ParamID::buff, 4096.0f);
            processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
            processor.prepareToPlay (sampleRate, blockSize);

            // Let the demo clip end before the editor opens, so the scope shows only our figure.
            for (int i = 0; i < (int) (6.0 * sampleRate) / blockSize; ++i)
                processSilence();

            editor = std::make_unique<Varnoktemp24AudioProcessorEditor> (processor);
            editor->setSize (side, side);
            editor->setVisible (true);   // an invisible component passes no repaint on
            editor->lineEllipseButton.setToggleState (lineMode, juce::sendNotification);
            editor->glowButton.setToggleState (! halo, juce::sendNotification);

            for (int i = 0; i < 4096 / blockSize + 1; ++i)
                processFigure();

            editor->setCachedComponentImage (recorder = new RepaintRecorder());

            if (hint)
                restPointerOn (editor->widthSlider);

            image = juce::Image (juce::Image::ARGB, side * scale, side * scale, true);
            editor->refreshFromProcessor();
            paintFull();
            recorder->take (editor->getLocalBounds());
        }

        ~LiveEditor()
        {
            host.reset();
            editor.reset();
            processor.releaseResources();
        }

        void paintFull()
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale ((float) scale));
            editor->paintEntireComponent (g, true);
        }

        // New audio for one tick (33 ms at 48 kHz), the tick itself, then what it invalidated.
        void newAudio()
        {
            for (int i = 0; i < 3; ++i)
                processFigure();
        }

        int paintTick()
        {
            editor->refreshFromProcessor();
            const auto region = recorder->take (editor->getLocalBounds());

            if (region.isEmpty())
                return 0;

            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale ((float) scale));
            g.reduceClipRegion (region);
            editor->paintEntireComponent (g, true);
            return region.getBounds().getWidth() * region.getBounds().getHeight();
        }

        const juce::Image& picture() const { return image; }

    private:
        void set (const char* id, float value)
        {
            auto* parameter = processor.apvts.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        void processSilence()
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            buffer.clear();
            processor.processBlock (buffer, midi);
        }

        // A slowly turning stereo figure, loud enough to cover most of the window.
        void processFigure()
        {
            juce::AudioBuffer<float> buffer (2, blockSize);

            for (int i = 0; i < blockSize; ++i, ++phase)
            {
                const auto t = 0.02 * (double) phase;
                buffer.setSample (0, i, (float) (0.8 * std::sin (t)));
                buffer.setSample (1, i, (float) (0.8 * std::sin (1.37 * t + 0.5)));
            }

            processor.processBlock (buffer, midi);
        }

        void restPointerOn (juce::Component& control)
        {
            host = std::make_unique<PointerHost> (*editor);
            host->movePointerTo (control);
        }

        const int scale;
        test::UniqueTempFolder settingsFolder { "calvetra-editor-bench" };
        Varnoktemp24AudioProcessor processor;
        juce::MidiBuffer midi;
        std::unique_ptr<Varnoktemp24AudioProcessorEditor> editor;
        std::unique_ptr<PointerHost> host;
        RepaintRecorder* recorder = nullptr;   // owned by the editor
        juce::Image image;
        juce::int64 phase = 0;
    };

    void fullFrame (benchmark::State& state, int side, int scale, bool lineMode, bool halo, bool hint)
    {
        LiveEditor live (side, scale, lineMode, halo, hint);

        for (auto _ : state)
        {
            live.paintFull();
            benchmark::ClobberMemory();
        }
    }

    void timerTick (benchmark::State& state, int side, int scale, bool lineMode, bool halo, bool hint)
    {
        LiveEditor live (side, scale, lineMode, halo, hint);
        double pixels = 0.0;

        for (auto _ : state)
        {
            state.PauseTiming();
            live.newAudio();
            state.ResumeTiming();

            pixels += live.paintTick();
            benchmark::ClobberMemory();
        }

        state.counters["repainted px"] = benchmark::Counter (pixels / (double) state.iterations());
    }

    struct Mode
    {
        const char* name;
        bool lineMode, halo;
    };

    const Mode modes[] { { "line", true, false }, { "line with halo", true, true },
                         { "dots", false, false }, { "dots with halo", false, true } };

    const int registered = [] {
        for (auto scale : { 1, 2 })
            for (auto side : { 400, 800 })
                for (auto hint : { false, true })
                    for (const auto& mode : modes)
                        for (auto tick : { false, true })
                        {
                            const auto name = std::string ("editor paint/") + (tick ? "tick" : "full") + "/"
                                              + std::to_string (side) + " px" + (scale != 1 ? " x" + std::to_string (scale) : "")
                                              + "/" + mode.name + (hint ? "/hint" : "");
                            benchmark::RegisterBenchmark (name.c_str(), [=] (benchmark::State& state) {
                                if (tick)
                                    timerTick (state, side, scale, mode.lineMode, mode.halo, hint);
                                else
                                    fullFrame (state, side, scale, mode.lineMode, mode.halo, hint);
                            })->Unit (benchmark::kMillisecond)
                                ->MinTime (0.3);
                        }

        return 0;
    }();
}
