/*
 * Helpers for the files the hosting tests exchange with plug-ins: writing 32-bit float WAVs,
 * reading a whole WAV back into one buffer, and loading a preset file into a hosted VST3 through
 * JUCE's extensions visitor.
 */
#include "HostedFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

bool writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate)
{
    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (! stream->openedOk())
        return false;

    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (stream.get(), rate, (unsigned int) audio.getNumChannels(), 32, {}, 0));

    if (writer == nullptr)
        return false;

    // The writer now owns the stream and closes it when it is destroyed at the end of this
    // function, which is when the WAV header is finished. If writer creation fails, the unique_ptr
    // still owns the stream and deletes it.
    stream.release();
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    // Passing true asks the reader to delete the released stream itself when the file does not
    // open as a WAV.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr)
        return {};

    // The reader's 64-bit length is cast to int, so the buffer holds every channel and every frame
    // the header declares.
    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

bool applyVst3Preset (juce::AudioPluginInstance& instance, const juce::File& file)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        explicit Visitor (const juce::MemoryBlock& d)
            : data (d)
        {}

        // Only called for a VST3 instance; for any other format `applied` stays false and the
        // function reports failure.
        void visitVST3Client (const VST3Client& client) override { applied = client.setPreset (data); }

        const juce::MemoryBlock& data;
        bool applied = false;
    };

    juce::MemoryBlock data;

    if (! file.loadFileAsData (data))
        return false;

    Visitor visitor (data);
    instance.getExtensions (visitor);
    return visitor.applied;
}
