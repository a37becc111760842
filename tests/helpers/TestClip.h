#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** A 16-bit stereo WAV in memory: left rises steadily from 0.1 to 0.9, right is a 441 Hz
    sine at half scale, so any pair tells where in the clip it came from. */
inline juce::MemoryBlock makeTestClip (int numSamples, double sampleRate = 48000.0)
{
    juce::AudioBuffer<float> audio (2, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        audio.setSample (0, i, 0.1f + 0.8f * (float) i / (float) numSamples);
        audio.setSample (1, i, 0.5f * std::sin (juce::MathConstants<float>::twoPi * 441.0f * (float) i / (float) sampleRate));
    }

    juce::MemoryBlock block;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::MemoryOutputStream (block, false), sampleRate, 2, 16, {}, 0));
    writer->writeFromAudioSampleBuffer (audio, 0, numSamples);
    writer.reset();
    return block;
}
