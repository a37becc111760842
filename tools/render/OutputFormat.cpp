/*
 * Picks the depth, sample type and quality index for an output format, then builds the matching
 * writer. That is Int32WavWriter for a 32-bit integer WAV, and the format's own writer otherwise.
 */
#include "OutputFormat.h"
#include "Int32WavWriter.h"

// With {16, 24} and a 32-bit input the result is 24, with {8, 16} and a 24-bit input it is 16, and
// an empty list gives 24.
int chooseBitDepth (const juce::Array<int>& possibleDepths, int inputBits)
{
    if (possibleDepths.contains (inputBits))
        return inputBits;

    if (possibleDepths.contains (24) || possibleDepths.isEmpty())
        return 24;

    int deepest = possibleDepths.getFirst();

    for (auto depth : possibleDepths)
        deepest = juce::jmax (deepest, depth);

    return deepest;
}

OutputFormatChoice chooseOutputFormat (juce::AudioFormat& format, int inputBits, bool inputIsFloat)
{
    OutputFormatChoice choice;
    choice.bitsPerSample = chooseBitDepth (format.getPossibleBitDepths(), inputBits);
    choice.integer32 = choice.bitsPerSample == 32 && ! inputIsFloat
                        && dynamic_cast<juce::WavAudioFormat*> (&format) != nullptr;

    // Lossy formats get a transparent bit rate; lossless ones their usual compression effort.
    const auto qualities = format.getQualityOptions();
    // If both names are offered, the later one in this list wins; if neither is, the index stays
    // 0.
    for (const auto* preferred : { "192 kbps", "5 (Default)" })
        if (qualities.contains (preferred))
            choice.qualityIndex = qualities.indexOf (preferred);

    return choice;
}

std::unique_ptr<juce::AudioFormatWriter> createOutputWriter (juce::AudioFormat& format,
                                                             std::unique_ptr<juce::OutputStream>& stream,
                                                             double sampleRate, int numChannels,
                                                             const OutputFormatChoice& choice)
{
    std::unique_ptr<juce::AudioFormatWriter> writer;

    if (choice.integer32)
        writer = std::make_unique<Int32WavWriter> (stream.get(), sampleRate, (unsigned int) numChannels);
    else
        writer.reset (format.createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels,
                                              choice.bitsPerSample, {}, choice.qualityIndex));

    // Releasing only on success leaves the caller owning, and later deleting, the stream when no
    // writer was made.
    if (writer != nullptr)
        stream.release();   // the writer owns it now

    return writer;
}
