/*
 * Builds a long-exposure picture of the scope. Samples are gathered into ring-sized batches, and
 * each batch is handed to a vscope and painted onto a transparent layer. The painted pixels are
 * then added into per-pixel sums and cleared. finish pushes the last partial ring, then develops
 * the sums into the image by blending each pixel's mean colour over the background. writePng saves
 * that image, either straight to a given file or through PendingOutputs so the destination is only
 * replaced once the PNG is complete.
 */
#include "ScopeExposure.h"
#include "PendingOutputs.h"

#include "editor/ColourSchemes.h"
#include "engine/parameters/ParameterIDs.h"

#include <cmath>

namespace
{
    // An unknown id asserts in debug builds and reads as 0, so the scope still gets a value.
    float valueOf (const juce::AudioProcessorValueTreeState& state, const char* id)
    {
        if (auto* value = state.getRawParameterValue (id))
            return value->load();

        jassertfalse;
        return 0.0f;
    }
}

ScopeExposure::ScopeExposure (const juce::AudioProcessorValueTreeState& state, int size)
    : layer (juce::Image::ARGB, size, size, true),
      image (juce::Image::ARGB, size, size, false),
      sums ((size_t) (4 * size * size), 0.0)
{
    // The scheme is stored as a float parameter, so it is rounded to pick a palette index.
    const auto scheme = juce::roundToInt (valueOf (state, ParamID::scheme));
    auto palette = ColourSchemes::startPalette();
    ColourSchemes::fillPalette (palette, scheme, valueOf (state, ParamID::col));

    // The same settings the editor hands its scope.
    ringLength = juce::jmax (1, (int) valueOf (state, ParamID::buff));
    scope.setSize (size, size);
    scope.editorWidth = size;
    scope.scale = valueOf (state, ParamID::scale);
    scope.thickness = valueOf (state, ParamID::thick);
    // Both toggles are float parameters, read as on from 0.5 upwards.
    scope.lineMode = valueOf (state, ParamID::button) >= 0.5f;
    scope.plainTrace = valueOf (state, ParamID::glow) >= 0.5f;
    scope.colour = palette.traceColour;
    scope.setRingLength (ringLength);

    // The buffers hold exactly one ring; addBlock flushes the moment pending reaches ringLength,
    // so the index stays below ringLength.
    pendingLeft.resize ((size_t) ringLength);
    pendingRight.resize ((size_t) ringLength);
    background = palette.backgroundColour;
}

void ScopeExposure::addBlock (const juce::AudioBuffer<float>& block, int numSamples)
{
    const auto* left = block.getReadPointer (0);
    const auto* right = block.getReadPointer (juce::jmin (1, block.getNumChannels() - 1));

    for (int i = 0; i < numSamples; ++i)
    {
        pendingLeft[(size_t) pending] = left[i];
        pendingRight[(size_t) pending] = right[i];

        // With ringLength 1024, a block of 3000 samples flushes twice and leaves 952 pending for
        // the next block or for finish.
        if (++pending == ringLength)
            flush();
    }
}

void ScopeExposure::flush()
{
    // An empty tail is not counted in rings, so it does not dilute every pixel's share.
    if (pending == 0)
        return;

    // A ring filled from slot 0 holds its pairs in time order, so a trace is drawn as
    // the scope draws it; a shorter last ring is made its own length for the same reason.
    if (pending < ringLength)
        scope.setRingLength (pending);

    // rings is the denominator of each pixel's share in develop. A ring that paints nothing still
    // counts, which lowers the share of everything else.
    scope.pushPoints (pendingLeft.data(), pendingRight.data(), pending);
    pending = 0;
    ++rings;

    {
        // The Graphics is scoped so its drawing is finished before BitmapData reads the layer.
        juce::Graphics g (layer);
        scope.paint (g);
    }

    // Only the figure's area holds anything; it is added up and cleared for the next ring.
    const auto area = scope.getPaintedArea().getIntersection (layer.getBounds());

    if (area.isEmpty())
        return;

    juce::Image::BitmapData pixels (layer, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                    juce::Image::BitmapData::readWrite);

    for (int y = 0; y < area.getHeight(); ++y)
    {
        // sums is row-major with four doubles per pixel, so in a 512-wide layer pixel (10, 2)
        // starts at 4 * (2 * 512 + 10) = 4136.
        auto* sum = sums.data() + 4 * ((size_t) (area.getY() + y) * (size_t) layer.getWidth() + (size_t) area.getX());

        for (int x = 0; x < area.getWidth(); ++x, sum += 4)
        {
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y));
            sum[0] += pixel->getRed();
            sum[1] += pixel->getGreen();
            sum[2] += pixel->getBlue();
            sum[3] += pixel->getAlpha();
            // Only the summed pixels are cleared, which leaves the layer transparent for the next
            // ring.
            pixel->setARGB (0, 0, 0, 0);
        }
    }
}

void ScopeExposure::develop()
{
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    const auto* sum = sums.data();

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x, sum += 4)
        {
            auto colour = background;

            // A zero alpha sum means the pixel was never drawn, so it keeps the plain background.
            if (sum[3] > 0.0)
            {
                // The figure's mean colour where it was drawn, at the strength its share of rings gives.
                const auto share = sum[3] / (255.0 * rings);
                const auto strength = (float) (1.0 - std::exp (-exposureGain * share));
                // The channels are premultiplied, so each is at most alpha. Dividing by the alpha
                // sum gives the alpha-weighted mean colour in the range 0 to 1.
                const auto figure = juce::Colour::fromFloatRGBA ((float) (sum[0] / sum[3]), (float) (sum[1] / sum[3]),
                                                                 (float) (sum[2] / sum[3]), 1.0f);
                colour = background.interpolatedWith (figure, strength);
            }

            pixels.setPixelColour (x, y, colour);
        }
    }
}

const juce::Image& ScopeExposure::finish()
{
    // The flush comes first so the partial ring is counted in rings before develop divides by it.
    flush();
    develop();
    return image;
}

juce::String writePng (const juce::Image& image, const juce::File& file, const juce::File& shownAs)
{
    // The message names shownAs because `file` may be a temporary path.
    const auto prefix = "cannot write picture '" + shownAs.getFullPathName() + "': ";
    auto stream = file.createOutputStream();

    if (stream == nullptr || ! stream->openedOk())
        return prefix + "the folder is not writable";

    juce::PNGImageFormat png;

    if (! png.writeImageToStream (image, *stream))
        return prefix + "writing failed (is the disk full?)";

    // Checking the status after the flush catches write errors that surface only once the stream
    // is flushed.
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

    // An empty File means add could not prepare a temporary; whyNot holds the reason.
    if (temporary == juce::File())
        return "cannot write picture '" + file.getFullPathName() + "': " + whyNot;

    if (const auto error = writePng (image, temporary, file); error.isNotEmpty())
        return error;

    if (const auto error = pending.commit(); error.isNotEmpty())
        return "cannot write picture " + error;

    return {};
}
