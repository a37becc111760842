#include "OutputFormat.h"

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

OutputFormatChoice chooseOutputFormat (juce::AudioFormat& format, int inputBits)
{
    OutputFormatChoice choice;
    choice.bitsPerSample = chooseBitDepth (format.getPossibleBitDepths(), inputBits);

    // Lossy formats get a transparent bit rate; lossless ones their usual compression effort.
    const auto qualities = format.getQualityOptions();
    for (const auto* preferred : { "192 kbps", "5 (Default)" })
        if (qualities.contains (preferred))
            choice.qualityIndex = qualities.indexOf (preferred);

    return choice;
}
