#include "ScopeExposure.h"
#include "PendingOutputs.h"

#include "editor/ColourSchemes.h"
#include "engine/parameters/ParameterIDs.h"

namespace
{
    float valueOf (const juce::AudioProcessorValueTreeState& state, const char* id)
    {
        if (auto* value = state.getRawParameterValue (id))
            return value->load();

        jassertfalse;
        return 0.0f;
    }
}

ScopeExposure::ScopeExposure (const juce::AudioProcessorValueTreeState& state, int size)
    : image (juce::Image::ARGB, size, size, false)
{
    const auto scheme = juce::roundToInt (valueOf (state, ParamID::scheme));
    auto palette = ColourSchemes::startPalette();
    ColourSchemes::fillPalette (palette, scheme, valueOf (state, ParamID::col));

    // The same settings the editor hands its scope.
    ringLength = juce::jmax (1, (int) valueOf (state, ParamID::buff));
    scope.setSize (size, size);
    scope.editorWidth = size;
    scope.scale = valueOf (state, ParamID::scale);
    scope.thickness = valueOf (state, ParamID::thick);
    scope.lineMode = valueOf (state, ParamID::button) >= 0.5f;
    scope.plainTrace = valueOf (state, ParamID::glow) >= 0.5f;
    scope.colour = palette.traceColour;
    scope.setRingLength (ringLength);

    pendingLeft.resize ((size_t) ringLength);
    pendingRight.resize ((size_t) ringLength);

    juce::Graphics g (image);
    g.fillAll (palette.backgroundColour);
}

void ScopeExposure::addBlock (const juce::AudioBuffer<float>& block, int numSamples)
{
    const auto* left = block.getReadPointer (0);
    const auto* right = block.getReadPointer (juce::jmin (1, block.getNumChannels() - 1));

    for (int i = 0; i < numSamples; ++i)
    {
        pendingLeft[(size_t) pending] = left[i];
        pendingRight[(size_t) pending] = right[i];

        if (++pending == ringLength)
            flush();
    }
}

void ScopeExposure::flush()
{
    if (pending == 0)
        return;

    // A ring filled from slot 0 holds its pairs in time order, so a trace is drawn as
    // the scope draws it; a shorter last ring is made its own length for the same reason.
    if (pending < ringLength)
        scope.setRingLength (pending);

    scope.pushPoints (pendingLeft.data(), pendingRight.data(), pending);
    pending = 0;

    juce::Graphics g (image);
    scope.paint (g);
}

const juce::Image& ScopeExposure::finish()
{
    flush();
    return image;
}

juce::String writePng (const juce::Image& image, const juce::File& file, const juce::File& shownAs)
{
    const auto prefix = "cannot write picture '" + shownAs.getFullPathName() + "': ";
    auto stream = file.createOutputStream();

    if (stream == nullptr || ! stream->openedOk())
        return prefix + "the folder is not writable";

    juce::PNGImageFormat png;

    if (! png.writeImageToStream (image, *stream))
        return prefix + "writing failed (is the disk full?)";

    stream->flush();

    if (stream->getStatus().failed())
        return prefix + "writing failed (is the disk full?)";

    return {};
}

juce::String writePng (const juce::Image& image, const juce::File& file)
{
    PendingOutputs pending;
    juce::String whyNot;
    const auto temporary = pending.add (file, &whyNot);

    if (temporary == juce::File())
        return "cannot write picture '" + file.getFullPathName() + "': " + whyNot;

    if (const auto error = writePng (image, temporary, file); error.isNotEmpty())
        return error;

    if (const auto error = pending.commit(); error.isNotEmpty())
        return "cannot write picture " + error;

    return {};
}
