/*
 * Test signal builders and checks around a processor. The builders make synthetic buffers: a sine,
 * a mid/side pair, an impulse and seeded noise. Drivers push a buffer or silence through
 * processBlock in host-sized blocks, and readers compare buffers or report parameter values in
 * their own units. prepare tells the processor its rate and block size before the drivers run.
 */
#include "AudioHelpers.h"

#include <cmath>

#include "engine/PluginProcessor.h"

namespace test
{
    std::pair<float, float> midSidePairAt (double seconds, float mid, float side)
    {
        // Mid runs at 200 Hz and side at 300 Hz. With side 0 both channels carry the same signal;
        // with mid 0 they carry opposite signals.
        const auto m = mid * (float) std::sin (juce::MathConstants<double>::twoPi * 200.0 * seconds);
        const auto s = side * (float) std::sin (juce::MathConstants<double>::twoPi * 300.0 * seconds);
        return { m + s, m - s };
    }

    juce::AudioBuffer<float> makeMidSide (int numSamples, double sampleRate, float mid, float side, juce::int64 startFrame)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            // Time comes from the absolute frame startFrame + i, so a buffer made from frame 4800
            // on continues one made for frames 0..4799 without a phase jump.
            const auto [left, right] = midSidePairAt ((double) (startFrame + i) / sampleRate, mid, side);
            buffer.setSample (0, i, left);
            buffer.setSample (1, i, right);
        }

        return buffer;
    }

    juce::AudioBuffer<float> makeSine (int numChannels, int numSamples, double frequency,
                                       double sampleRate, float amplitude)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            // Phase comes from the index within this buffer, so every call starts at zero phase.
            const auto v = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate);

            for (int ch = 0; ch < numChannels; ++ch)
                buffer.setSample (ch, i, v);
        }

        return buffer;
    }

    juce::AudioBuffer<float> makeImpulse (int numChannels, int numSamples, int at, float height)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        // The constructor does not set the samples, so the buffer is cleared before the single
        // sample is placed; at must lie in 0 .. numSamples - 1.
        buffer.clear();

        for (int ch = 0; ch < numChannels; ++ch)
            buffer.setSample (ch, at, height);

        return buffer;
    }

    juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples, juce::int64 seed, float amplitude)
    {
        juce::Random random (seed);
        juce::AudioBuffer<float> buffer (numChannels, numSamples);

        // Filled channel by channel from one seeded generator, so the same seed and size give the
        // same samples, and channels differ from each other.
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, amplitude * (2.0f * random.nextFloat() - 1.0f));

        return buffer;
    }

    void processInBlocks (juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer, int blockSize)
    {
        juce::MidiBuffer midi;

        // The view shares the buffer's memory from start on, so processing writes back in place:
        // 1000 samples in blocks of 512 run as 512 then 488. blockSize must be positive, or start
        // never advances.
        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            const auto n = juce::jmin (blockSize, buffer.getNumSamples() - start);
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
            processor.processBlock (view, midi);
        }
    }

    void processSilence (juce::AudioProcessor& processor, int numChannels, int blockSize, int numBlocks)
    {
        juce::AudioBuffer<float> buffer (numChannels, blockSize);
        juce::MidiBuffer midi;

        for (int b = 0; b < numBlocks; ++b)
        {
            // Cleared on each pass, because processBlock leaves its output in the buffer.
            buffer.clear();
            processor.processBlock (buffer, midi);
        }
    }

    void prepare (juce::AudioProcessor& processor, double sampleRate, int blockSize)
    {
        // The rate is set before prepareToPlay, so getSampleRate already answers inside it.
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    void setParameter (Varnoktemp24AudioProcessor& processor, const char* id, float value)
    {
        auto* param = processor.apvts.getParameter (id);
        // The ID must name a parameter; the assertion checks this only in debug builds.
        jassert (param != nullptr);
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    }

    float parameterValue (Varnoktemp24AudioProcessor& processor, const char* id)
    {
        // Reads the tree's atomic raw value, which holds the parameter in its own units.
        return processor.apvts.getRawParameterValue (id)->load();
    }

    double rms (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
    {
        double sum = 0.0;

        for (int i = start; i < start + length; ++i)
        {
            const double v = buffer.getSample (channel, i);
            sum += v * v;
        }

        // A length of 0 gives 0 instead of dividing by zero; the range must lie within the
        // channel.
        return length > 0 ? std::sqrt (sum / length) : 0.0;
    }

    bool allFinite (const juce::AudioBuffer<float>& buffer)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (ch, i)))
                    return false;

        return true;
    }

    float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        // The sizes are asserted only in debug builds; the loops take their bounds from a.
        jassert (a.getNumChannels() == b.getNumChannels() && a.getNumSamples() == b.getNumSamples());
        float largest = 0.0f;

        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                largest = juce::jmax (largest, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));

        return largest;
    }

    std::map<juce::String, float> parameterValues (Varnoktemp24AudioProcessor& processor)
    {
        std::map<juce::String, float> values;

        // Parameters that are not ranged are skipped, and each value is the normalised value
        // converted back through its range.
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                values[ranged->paramID] = ranged->convertFrom0to1 (ranged->getValue());

        return values;
    }
}
