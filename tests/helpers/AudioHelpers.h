#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <utility>

class Varnoktemp24AudioProcessor;

namespace test
{
    /** A sine of the given amplitude on every channel. */
    juce::AudioBuffer<float> makeSine (int numChannels, int numSamples, double frequency,
                                       double sampleRate, float amplitude = 0.5f);

    /** A known stereo image for the readout and analysis tests: mid and side sines of
        different pitches (200 and 300 Hz), so over whole periods of both (every 100 ms) their
        product averages out: correlation (M^2 - S^2) / (M^2 + S^2), width 20 log10 (S / M).
        The pair (L, R) = (M + S, M - S) at `seconds`. */
    std::pair<float, float> midSidePairAt (double seconds, float mid, float side);

    /** numSamples frames of that image from frame startFrame on, left and right. */
    juce::AudioBuffer<float> makeMidSide (int numSamples, double sampleRate, float mid, float side,
                                          juce::int64 startFrame = 0);

    /** One sample of the given height at position `at` on every channel, silence elsewhere. */
    juce::AudioBuffer<float> makeImpulse (int numChannels, int numSamples, int at = 0, float height = 1.0f);

    /** Uniform noise in -amplitude .. amplitude, reproducible from the seed. */
    juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples, juce::int64 seed, float amplitude = 0.5f);

    /** Runs the buffer through the processor in place, in blocks of at most blockSize samples. */
    void processInBlocks (juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer, int blockSize);

    /** Runs numBlocks blocks of silence. */
    void processSilence (juce::AudioProcessor& processor, int numChannels, int blockSize, int numBlocks);

    /** Tells the processor its rate as a host would (so getSampleRate answers) and prepares it. */
    void prepare (juce::AudioProcessor& processor, double sampleRate, int blockSize);

    /** Sets a parameter in its own units, as a host or a control would. */
    void setParameter (Varnoktemp24AudioProcessor& processor, const char* id, float value);

    /** The parameter's current value in its own units. */
    float parameterValue (Varnoktemp24AudioProcessor& processor, const char* id);

    /** Root mean square of one channel over [start, start + length). */
    double rms (const juce::AudioBuffer<float>& buffer, int channel, int start, int length);

    /** True when every sample of every channel is finite. */
    bool allFinite (const juce::AudioBuffer<float>& buffer);

    /** Largest absolute difference between two equally sized buffers. */
    float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

    /** Every parameter's current value in its own units, by ID. */
    std::map<juce::String, float> parameterValues (Varnoktemp24AudioProcessor& processor);
}
