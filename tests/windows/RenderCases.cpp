/*
 * Holds the table of settings that the Windows VST3 and calvetra-render both render, and the
 * host-side steps that reproduce one render. The same rows give the renderer's command line and
 * the in-process settings, so both sides feed the same signal through the same parameters. apply
 * puts a fresh instance into a row's settings. renderLikeTheRenderer then prepares it, pre-rolls
 * silence and processes the fixed signal padded by the reported latency. compare then measures how
 * far two such renders differ, sample by sample.
 */
#include "RenderCases.h"
#include "HostedInstance.h"
#include "host/HostedQuality.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace RenderCases
{
    namespace
    {
        // The length of every channel of fixedSignal, and so of every render that compare sets
        // side by side.
        constexpr int numFrames = 72000;

        // One row per curve, in the order the curve parameters number them; both sides bend,
        // by different amounts, after an input gain that takes the peaks past full scale.
        Case curve (const char* name, const char* index, int oversample = 1, const char* sideIndex = nullptr)
        {
            // sideIndex falls back to index, so both curves match unless one is named. For
            // example, curve ("saturation-4x-tanh-cubic", "0", 4, "3") sets midsel 0, sidsel 3 and
            // oversample 4.
            return { name,
                     { { "midsel", index }, { "sidsel", sideIndex != nullptr ? sideIndex : index }, { "satm", "6" }, { "sat", "3.5" }, { "input", "1.4" } },
                     oversample };
        }

        std::vector<Case> makeCases()
        {
            // Rows that give no oversample keep 1. Names double as output file names and are what
            // find matches, so each must be unique for find to reach its row.
            return {
                { "defaults", {} },
                { "width-0", { { "width", "0" } } },
                { "ms-lowpass-delays",
                  { { "midside", "1" }, { "filtersel", "1" }, { "leftphaselp", "1800" }, { "rightphaselp", "6500" }, { "lfq", "0.9" }, { "rfq", "2.5" }, { "delaysam", "3.25" }, { "delaysamr", "11.5" }, { "feedback", "0.35" }, { "delaymix", "0.6" } } },
                { "ms-bandpass-after-delays",
                  { { "midside", "1" }, { "filtersel", "3" }, { "pass", "0" }, { "leftphasebp", "900" }, { "rightphasebp", "2400" }, { "lfq", "1.5" }, { "rfq", "0.7" }, { "delaysam", "7" }, { "delaysamr", "0.5" }, { "feedback", "0.2" }, { "delaymix", "0.8" }, { "midvol", "1.2" }, { "sidevol", "0.7" } } },
                { "lr-highpass-width-pan",
                  { { "filtersel", "2" }, { "leftphasehp", "150" }, { "rightphasehp", "400" }, { "hpfilq", "4" }, { "width", "1.6" }, { "pan", "-0.4" }, { "output", "0.8" } } },
                { "lr-allpass", { { "filtersel", "0" }, { "leftphase", "300" }, { "rightphase", "3000" } } },
                { "lr-notch-linked",
                  { { "filtersel", "4" }, { "leftphasenot", "1000" }, { "rightphasenot", "3000" }, { "linkf", "1" }, { "delaysam", "20" }, { "linkd", "1" } } },
                curve ("saturation-tanh-blend", "0"),
                curve ("saturation-fold-back", "1"),
                curve ("saturation-rectifier-blend", "2"),
                curve ("saturation-cubic", "3"),
                curve ("saturation-bit-reduction", "4"),
                curve ("saturation-sigmoid-blend", "5"),
                curve ("saturation-4x-tanh-cubic", "0", 4, "3"),
                curve ("saturation-4x-fold-sigmoid", "1", 4, "5"),
            };
        }
    }

    const std::vector<Case>& all()
    {
        // Built on the first call only. find returns pointers into this vector, which stay valid
        // for the rest of the program.
        static const auto cases = makeCases();
        return cases;
    }

    // A linear search over the table; the first row whose name matches wins, and nullptr means no
    // row has that name.
    const Case* find (const juce::String& name)
    {
        for (const auto& c : all())
            if (name == c.name)
                return &c;

        return nullptr;
    }

    // Settings are emitted in row order, and the oversample option is added only when it is not 1.
    // The "saturation-4x-tanh-cubic" row gives "--set midsel=0 --set sidsel=3 --set satm=6 --set
    // sat=3.5 --set input=1.4 --oversample 4", and "defaults" gives an empty string.
    juce::String rendererArguments (const Case& c)
    {
        juce::StringArray args;

        for (const auto& s : c.settings)
            args.add ("--set " + juce::String (s.id) + "=" + s.value);

        if (c.oversample != 1)
            args.add ("--oversample " + juce::String (c.oversample));

        return args.joinIntoString (" ");
    }

    // Each channel is a sine (220 Hz at 0.55 on the first, 331 Hz at 0.45 on the second) plus
    // noise within ±0.15. The fixed seed makes every call return the same buffer.
    juce::AudioBuffer<float> fixedSignal()
    {
        juce::AudioBuffer<float> signal (2, numFrames);
        juce::Random random (20261214);
        const double frequencies[] { 220.0, 331.0 };
        const double amplitudes[] { 0.55, 0.45 };

        // Frames run outside and channels inside, which fixes which random draw each sample gets;
        // swapping the loops would give a different signal.
        for (int i = 0; i < numFrames; ++i)
            for (int ch = 0; ch < 2; ++ch)
                signal.setSample (ch, i, (float) (amplitudes[ch] * std::sin (juce::MathConstants<double>::twoPi * frequencies[ch] * i / Hosted::rate) + 0.15 * (random.nextFloat() * 2.0f - 1.0f)));

        return signal;
    }


    juce::String apply (juce::AudioPluginInstance& instance, const Case& c)
    {
        // The quality goes through the state, which also carries every parameter the component
        // holds; parameters set before it would be pending and could be overtaken.
        if (c.oversample != 1)
            if (const auto error = setHostedSaturationQuality (instance, c.oversample); error.isNotEmpty())
                return error;

        // Applied in row order. The first error is returned at once and leaves the earlier
        // settings in place.
        for (const auto& s : c.settings)
            if (const auto error = Hosted::setPlainValue (instance, s.id, s.value); error.isNotEmpty())
                return error;

        return {};
    }

    juce::AudioBuffer<float> renderLikeTheRenderer (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& signal,
                                                    int& latency)
    {
        instance.prepareToPlay (Hosted::rate, Hosted::blockSize);
        // The latency is read only after preparing and dispatching messages. It decides both how
        // much silence is appended and how many leading frames are dropped.
        Hosted::dispatchMessages (50);
        latency = instance.getLatencySamples();

        juce::MidiBuffer midi;
        const auto channels = signal.getNumChannels();
        juce::AudioBuffer<float> silence (channels, Hosted::blockSize);
        // With 48000 Hz and 512-frame blocks as an example: smoothingBlocks = floor (9.6) + 2 =
        // 11, and preRollBlocks = max (11, ceil (93.75)) = 94 blocks, at least a second.
        const auto smoothingBlocks = (int) std::floor (0.0002 * Hosted::rate) + 2;
        const auto preRollBlocks = juce::jmax (smoothingBlocks, (int) std::ceil (Hosted::rate / Hosted::blockSize));

        for (int i = 0; i < preRollBlocks; ++i)
        {
            // processBlock writes its output into this same buffer, so without clearing it the
            // next pre-roll block would feed the previous output back in.
            silence.clear();
            instance.processBlock (silence, midi);
            // The plug-in may add events to the buffer, so it is emptied before every call.
            midi.clear();
        }

        const auto length = signal.getNumSamples();
        // The extra latency frames are zeros that flush the delayed tail out. With a latency of
        // 64, the last 64 output frames carry the signal's end.
        juce::AudioBuffer<float> padded (channels, length + latency);
        padded.clear();

        for (int ch = 0; ch < channels; ++ch)
            padded.copyFrom (ch, 0, signal, ch, 0, length);

        for (int start = 0; start < padded.getNumSamples(); start += Hosted::blockSize)
        {
            // Wraps a window of padded without copying, so processing happens in place. The last
            // window may be short: 72000 frames in 512-frame blocks give 140 full blocks and one
            // of 320.
            juce::AudioBuffer<float> block (padded.getArrayOfWritePointers(), channels, start,
                                            juce::jmin (Hosted::blockSize, padded.getNumSamples() - start));
            instance.processBlock (block, midi);
            midi.clear();
        }

        instance.releaseResources();

        juce::AudioBuffer<float> result (channels, length);

        // Reading from the latency offset drops the delayed start and lines the output up frame
        // for frame with the input.
        for (int ch = 0; ch < channels; ++ch)
            result.copyFrom (ch, 0, padded, ch, latency, length);

        return result;
    }

    // On a shape mismatch, only shapeError is set and the counts stay at zero; identical() is then
    // still false.
    Difference compare (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        Difference d;

        if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        {
            d.shapeError = juce::String (a.getNumChannels()) + " x " + juce::String (a.getNumSamples()) + " against "
                           + juce::String (b.getNumChannels()) + " x " + juce::String (b.getNumSamples());
            return d;
        }

        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            for (int ch = 0; ch < a.getNumChannels(); ++ch)
            {
                const auto x = a.getSample (ch, i), y = b.getSample (ch, i);

                // Non-finite output counts as the largest difference there is.
                const auto diff = std::isfinite (x) && std::isfinite (y) ? std::abs (x - y)
                                                                         : std::numeric_limits<float>::infinity();

                // differing counts channel samples, not frames. The post-increment sets firstAt
                // only on the first differing sample, and firstAt holds that frame.
                if (diff != 0.0f && d.differing++ == 0)
                    d.firstAt = i;

                d.largest = juce::jmax (d.largest, diff);
            }
        }

        return d;
    }
}
