#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Stereo test signals with a known image per frequency, for the frequency analysis and its view.
namespace test
{
    /** Seeded white noise (uniform, +-amplitude): the same on both sides when `mono`, else
        independent sides. */
    juce::AudioBuffer<float> makeStereoNoise (double sampleRate, double seconds, bool mono,
                                              juce::int64 seed, float amplitude = 0.5f);

    /** Seeded white noise, the same on both sides except between lowHz and highHz, where the
        right side is the left one inverted: built in one long FFT, so the edges are exact to a
        bin of a few hundredths of a hertz. Length: the power of two at or above `seconds`. */
    juce::AudioBuffer<float> makeNoiseAntiPhaseBetween (double sampleRate, double seconds, double lowHz, double highHz,
                                                        juce::int64 seed, float amplitude = 0.5f);

    /** A sine on each side: amplitudes and the right side's phase lead over the left, in degrees. */
    juce::AudioBuffer<float> makeStereoSine (double sampleRate, double seconds, double frequency,
                                             float leftAmplitude, float rightAmplitude, double rightPhaseDegrees);
}
