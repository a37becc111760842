/*
 * Generates stereo test buffers whose left/right relation is known: noise that is identical or
 * independent on the two sides, noise whose right side is inverted only within a frequency band,
 * and a pair of sines with chosen amplitudes and phase offset. Each function returns a new
 * two-channel buffer, and the noise functions give the same samples for the same seed.
 */
#include "helpers/StereoSignals.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace test
{
    juce::AudioBuffer<float> makeStereoNoise (double sampleRate, double seconds, bool mono, juce::int64 seed, float amplitude)
    {
        // The length rounds up, e.g. 48000 Hz for 0.01 s gives 480 samples.
        const auto n = (int) std::ceil (sampleRate * seconds);
        juce::AudioBuffer<float> buffer (2, n);
        // The right generator is seeded apart from the left so the sides are independent; in mono
        // it is never drawn from.
        juce::Random left (seed), right (seed + 7919);

        for (int i = 0; i < n; ++i)
        {
            const auto l = amplitude * (2.0f * left.nextFloat() - 1.0f);
            buffer.setSample (0, i, l);
            buffer.setSample (1, i, mono ? l : amplitude * (2.0f * right.nextFloat() - 1.0f));
        }

        return buffer;
    }

    juce::AudioBuffer<float> makeNoiseAntiPhaseBetween (double sampleRate, double seconds, double lowHz, double highHz,
                                                        juce::int64 seed, float amplitude)
    {
        // Rounds the length up to a power of two: 48000 Hz for 1 s is 48000 samples, log2 about
        // 15.55, order 16, so 65536 samples with bins 48000 / 65536, about 0.73 Hz, apart.
        const auto order = (int) std::ceil (std::log2 (sampleRate * seconds));
        const auto n = 1 << order;
        juce::dsp::FFT fft (order);
        std::vector<juce::dsp::Complex<float>> time ((size_t) n), spectrum ((size_t) n);
        juce::Random random (seed);

        for (auto& t : time)
            t = { amplitude * (2.0f * random.nextFloat() - 1.0f), 0.0f };

        fft.perform (time.data(), spectrum.data(), false);

        // Negating a band on both sides of zero keeps the inverse real.
        for (int k = 0; k < n; ++k)
        {
            // Bin k and its mirror n - k map to the same frequency, so both are negated together;
            // with n = 65536 at 48000 Hz, bins 1 and 65535 are both about 0.73 Hz.
            const auto f = (double) juce::jmin (k, n - k) * sampleRate / n;

            if (f >= lowHz && f < highHz)
                spectrum[(size_t) k] = -spectrum[(size_t) k];
        }

        std::vector<juce::dsp::Complex<float>> flipped ((size_t) n);
        fft.perform (spectrum.data(), flipped.data(), true);

        juce::AudioBuffer<float> buffer (2, n);

        for (int i = 0; i < n; ++i)
        {
            // The left side is the original noise, the right side the inverse transform, which
            // matches it outside the band.
            buffer.setSample (0, i, time[(size_t) i].real());
            buffer.setSample (1, i, flipped[(size_t) i].real());
        }

        return buffer;
    }

    juce::AudioBuffer<float> makeStereoSine (double sampleRate, double seconds, double frequency,
                                             float leftAmplitude, float rightAmplitude, double rightPhaseDegrees)
    {
        const auto n = (int) std::ceil (sampleRate * seconds);
        juce::AudioBuffer<float> buffer (2, n);
        // Radians per sample, e.g. 1000 Hz at 48000 Hz is about 0.131.
        const auto step = juce::MathConstants<double>::twoPi * frequency / sampleRate;
        // 90 degrees makes the right side lead the left by a quarter cycle.
        const auto phase = juce::degreesToRadians (rightPhaseDegrees);

        for (int i = 0; i < n; ++i)
        {
            buffer.setSample (0, i, leftAmplitude * (float) std::sin (step * i));
            buffer.setSample (1, i, rightAmplitude * (float) std::sin (step * i + phase));
        }

        return buffer;
    }
}
