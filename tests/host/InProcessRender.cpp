// The processor itself, with no plug-in format in between, for the host tests to hold the bundles
// against: renders a WAV file in blocks of a given size, with controls set before preparing and
// changed at the first block that starts at or after a given frame, and writes 32-bit floats.
// Its own program, because the host tests build the framework with hosting switched on and
// cannot link the plug-in's shared code.
//
// Usage: calvetra_inprocess_render IN.wav OUT.wav BLOCK [ID=VALUE | FRAME@ID=VALUE] ...
#include "engine/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <vector>

namespace
{
    struct Setting
    {
        juce::int64 frame = -1; // -1: before preparing
        juce::String id;
        float value = 0.0f;
    };

    bool parseSetting (const juce::String& text, Setting& setting)
    {
        auto rest = text;

        if (text.contains ("@"))
        {
            setting.frame = text.upToFirstOccurrenceOf ("@", false, false).getLargeIntValue();
            rest = text.fromFirstOccurrenceOf ("@", false, false);
        }

        setting.id = rest.upToFirstOccurrenceOf ("=", false, false);
        setting.value = rest.fromFirstOccurrenceOf ("=", false, false).getFloatValue();
        return setting.id.isNotEmpty() && rest.contains ("=");
    }

    // The way a host's automation reaches the processor: the normalised value, notifying.
    bool apply (Varnoktemp24AudioProcessor& processor, const Setting& setting)
    {
        auto* parameter = processor.apvts.getParameter (setting.id);

        if (parameter == nullptr)
            return false;

        parameter->setValueNotifyingHost (parameter->convertTo0to1 (setting.value));
        return true;
    }

    int fail (const juce::String& message)
    {
        std::fprintf (stderr, "calvetra_inprocess_render: %s\n", message.toRawUTF8());
        return 1;
    }
}

int main (int argc, char* argv[])
{
    if (argc < 4)
        return fail ("usage: IN.wav OUT.wav BLOCK [ID=VALUE | FRAME@ID=VALUE] ...");

    const juce::File inFile (juce::String::fromUTF8 (argv[1]));
    const juce::File outFile (juce::String::fromUTF8 (argv[2]));
    const auto blockSize = juce::String (argv[3]).getIntValue();

    std::vector<Setting> settings;

    for (int i = 4; i < argc; ++i)
    {
        Setting s;

        if (! parseSetting (juce::String::fromUTF8 (argv[i]), s))
            return fail ("not ID=VALUE or FRAME@ID=VALUE: " + juce::String::fromUTF8 (argv[i]));

        settings.push_back (s);
    }

    if (blockSize < 1)
        return fail ("the block size must be at least 1");

    // The parameter state relies on the message manager; this thread becomes its thread.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (inFile));

    if (reader == nullptr || reader->numChannels != 2)
        return fail ("cannot read a stereo file from " + inFile.getFullPathName());

    const auto rate = reader->sampleRate;
    const auto length = (int) reader->lengthInSamples;
    juce::AudioBuffer<float> audio (2, length);
    reader->read (&audio, 0, length, 0, true, true);

    Varnoktemp24AudioProcessor processor;

    for (const auto& s : settings)
        if (s.frame < 0 && ! apply (processor, s))
            return fail ("no parameter " + s.id);

    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    processor.setBusesLayout (stereo);
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    juce::MidiBuffer midi;

    for (int start = 0; start < length; start += blockSize)
    {
        for (const auto& s : settings)
            if (s.frame >= 0 && s.frame <= start && s.frame > start - blockSize && ! apply (processor, s))
                return fail ("no parameter " + s.id);

        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, juce::jmin (blockSize, length - start));
        processor.processBlock (block, midi);
        midi.clear();
    }

    processor.releaseResources();

    outFile.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (outFile.createOutputStream().release());
    std::unique_ptr<juce::AudioFormatWriter> writer (
        stream != nullptr ? juce::WavAudioFormat().createWriterFor (stream.get(), rate, 2, 32, {}, 0) : nullptr);

    if (writer == nullptr)
        return fail ("cannot write " + outFile.getFullPathName());

    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (audio, 0, length) ? 0 : fail ("writing failed");
}
