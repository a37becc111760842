#include "engine/dsp/StereoChain.h"
#include "engine/dsp/SignalGuard.h"

namespace
{
    // The block is shaped in slices of this many frames through two arrays on the stack,
    // so any block size runs without allocating.
    constexpr int sliceLength = 256;
}

StereoChain::StereoChain()
{
    // Second-order pass-throughs of the chain's own: later coefficients are written into
    // these objects in place, so the audio thread never allocates for them.
    for (auto& c : coefficients)
        c = new juce::dsp::IIR::Coefficients<float> (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);

    filters.setCoefficients (coefficients[left]->getRawCoefficients(), coefficients[right]->getRawCoefficients());
}

void StereoChain::prepare (const juce::dsp::ProcessSpec& spec, SaturationQuality initialQuality)
{
    sampleRate = spec.sampleRate;
    filters.reset();

    for (auto& line : delays)
        line.prepare (spec.sampleRate);

    panner.prepare ({ spec.sampleRate, juce::jmax ((juce::uint32) 1, spec.maximumBlockSize), 2 });

    for (auto& o : oversamplers)
        o.prepare (sliceLength);

    bands.prepare (spec.sampleRate);
    dryDelay.prepare (latencyOf (SaturationQuality::eightTimes, BandMode::linearPhase, spec.sampleRate));
    qualityChange.prepare (spec.sampleRate, initialQuality);
}

void StereoChain::startAt (const Settings& settings) noexcept
{
    delays[left].jumpTo (settings.delayLeft);
    delays[right].jumpTo (settings.delayRight);

    panner.setRule (juce::dsp::PannerRule::balanced);
    panner.setPan (juce::jlimit (-1.0f, 1.0f, settings.pan));
    panner.reset();

    // Another quality than the one prepared for starts on a fresh path, as a switch would.
    if (settings.quality != qualityChange.getActive())
    {
        for (auto& o : oversamplers)
            o.reset();

        dryDelay.reset();
    }

    qualityChange.prepare (sampleRate, settings.quality);
    bands.startAt (settings.bands);
}

int StereoChain::latencyOf (SaturationQuality quality, BandMode bandMode, double rate) noexcept
{
    return SaturationOversampler::latencyOf (quality) + BandWidthSection::latencyOf (bandMode, rate);
}

void StereoChain::reset() noexcept
{
    filters.reset();

    for (auto& line : delays)
        line.clear();

    for (auto& o : oversamplers)
        o.reset();

    bands.reset();
}

void StereoChain::setFilters (FilterType type, float leftFrequency, float leftQ,
                              float rightFrequency, float rightQ) noexcept
{
    // Without a sample rate the recipes divide by zero; the filters keep what they have.
    // Settings that have not moved since the last block give the same coefficients: kept.
    const std::array<float, 4> settings { leftFrequency, leftQ, rightFrequency, rightQ };

    if (sampleRate > 0.0 && (settings != builtSettings || type != builtType || sampleRate != builtRate))
    {
        builtSettings = settings;
        builtType = type;
        builtRate = sampleRate;

        // Written into the chain's own coefficient objects: no allocation on this thread.
        *coefficients[left] = makeFilterCoefficients (type, sampleRate, leftFrequency, leftQ);
        *coefficients[right] = makeFilterCoefficients (type, sampleRate, rightFrequency, rightQ);
        filters.setCoefficients (coefficients[left]->getRawCoefficients(), coefficients[right]->getRawCoefficients());
    }

    if (type != filterType)
    {
        filters.reset();
        filterType = type;
    }
}

void StereoChain::process (juce::AudioBuffer<float>& buffer, int numInputChannels, const Settings& settings) noexcept
{
    delays[left].targetDelay = settings.delayLeft;
    delays[right].targetDelay = settings.delayRight;
    feedback = juce::jlimit (0.0f, 0.98f, settings.feedback);
    bands.setTargets (settings.bands);

    numInputChannels = juce::jmin (numInputChannels, buffer.getNumChannels());

    const auto quality = qualityChange.beginBlock (settings.quality);

    // A new path starts from silence (under the fade in) rather than from what it last held.
    if (qualityChange.switchedNow())
    {
        for (auto& o : oversamplers)
            o.reset();

        dryDelay.reset();
    }

    // The standard quality with the band section off adds no delay and takes exactly the path
    // it always took.
    const auto latency = latencyOf (quality, settings.bands.mode, sampleRate);

    if (latency > 0)
        dryDelay.process (buffer, numInputChannels, latency, ! settings.enabled);

    if (settings.enabled && numInputChannels > 0 && buffer.getNumSamples() > 0)
    {
        runChain (buffer, numInputChannels, settings, quality);

        // Only an input far beyond full scale gets here (finite input that overflowed on its
        // way through gains, resonance, feedback or the cubic curve). Without this the overflow
        // would stay in the filters and delay lines for good.
        if (! SignalGuard::isFinite (buffer, numInputChannels))
        {
            reset();

            for (int ch = 0; ch < numInputChannels; ++ch)
                buffer.clear (ch, 0, buffer.getNumSamples());
        }
    }

    qualityChange.applyFade (buffer, numInputChannels);
    applyBalance (buffer, settings.pan);
}

void StereoChain::processBypassed (juce::AudioBuffer<float>& buffer, int numInputChannels, int latency) noexcept
{
    if (latency > 0)
        dryDelay.process (buffer, juce::jmin (numInputChannels, buffer.getNumChannels()), latency, true);
}

template <bool filterFirst>
FloatPair StereoChain::filterAndDelay (FloatPair x, float mix) noexcept
{
    // Both reads come before the write: the first is the wet sample, the second the feedback.
    // Read into plain floats: clang binds no reference to a lane of a vector type.
    float wetLeft, wetRight, fedLeft, fedRight;

    if constexpr (filterFirst)
        x = filters.process (x);

    delays[left].readTwice (wetLeft, fedLeft);
    delays[right].readTwice (wetRight, fedRight);
    const FloatPair wet { wetLeft, wetRight }, fed { fedLeft, fedRight };

    const auto written = x + fed * feedback;
    delays[left].write (written[0]);
    delays[right].write (written[1]);

    if constexpr (filterFirst)
        return x + (wet - x) * mix;
    else
        return x + filters.process (wet * mix);
}

template <bool midSide, bool filterFirst>
void StereoChain::splitIntoMidAndSide (const float* leftIn, const float* rightIn, float* mid, float* side,
                                       int numSamples, const Settings& c) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const FloatPair in { leftIn[i] * c.inputGain, rightIn[i] * c.inputGain };

        if constexpr (! midSide)
        {
            const auto out = filterAndDelay<filterFirst> (in, c.mix);
            mid[i] = (out[0] + out[1]) * 0.5f * c.midGain;
            side[i] = (out[0] - out[1]) * 0.5f * c.sideGain * c.width;
        }
        else
        {
            const FloatPair ms { (in[0] + in[1]) * 0.5f * c.midGain, (in[0] - in[1]) * 0.5f * c.sideGain };
            const auto out = filterAndDelay<filterFirst> (ms, c.mix);
            mid[i] = out[0];
            side[i] = out[1] * c.width;
        }
    }
}

void StereoChain::runChain (juce::AudioBuffer<float>& buffer, int numInputChannels, const Settings& c,
                            SaturationQuality quality) noexcept
{
    for (auto& line : delays)
        line.beginBlock();

    const Saturator midCurve (c.midCurve, c.midAmount), sideCurve (c.sideCurve, c.sideAmount);
    const auto saturateMid = ! saturationIsIdentity (c.midCurve, c.midAmount);
    const auto saturateSide = ! saturationIsIdentity (c.sideCurve, c.sideAmount);

    auto split = &StereoChain::splitIntoMidAndSide<false, false>;

    if (c.midSide)
        split = c.filterFirst ? &StereoChain::splitIntoMidAndSide<true, true> : &StereoChain::splitIntoMidAndSide<true, false>;
    else if (c.filterFirst)
        split = &StereoChain::splitIntoMidAndSide<false, true>;

    // A mono bus feeds its one channel to both sides and keeps the mid of the result.
    const auto stereo = numInputChannels >= 2;
    auto* outLeft = buffer.getWritePointer (0);
    auto* outRight = stereo ? buffer.getWritePointer (1) : outLeft;

    float mid[sliceLength], side[sliceLength];

    for (int start = 0; start < buffer.getNumSamples(); start += sliceLength)
    {
        const auto n = juce::jmin (sliceLength, buffer.getNumSamples() - start);
        auto* l = outLeft + start;
        auto* r = outRight + start;

        (this->*split) (l, r, mid, side, n, c);

        // Width by frequency belongs with the width: on the pair the split has just formed,
        // before the curves, so each band's side is shaped before it is saturated.
        if (bands.isActive())
            bands.process (mid, side, n);

        if (quality != SaturationQuality::standard)
        {
            // Always through the filters, so the delay never depends on the curves or amounts.
            // Bit reduction is a lo-fi effect defined by its levels at the host's rate: it runs
            // after the filters, where its output still lands on those levels.
            const auto midAfter = c.midCurve == SaturationCurve::bitReduction;
            const auto sideAfter = c.sideCurve == SaturationCurve::bitReduction;

            oversamplers[0].process (mid, n, quality, midCurve, saturateMid && ! midAfter);
            oversamplers[1].process (side, n, quality, sideCurve, saturateSide && ! sideAfter);

            if (midAfter)
                midCurve.process (mid, n);

            if (sideAfter)
                sideCurve.process (side, n);
        }
        else
        {
            if (saturateMid)
                midCurve.process (mid, n);

            if (saturateSide)
                sideCurve.process (side, n);
        }

        if (stereo)
        {
            for (int i = 0; i < n; ++i)
            {
                l[i] = (mid[i] + side[i]) * c.outputGain;
                r[i] = (mid[i] - side[i]) * c.outputGain;
            }
        }
        else
        {
            for (int i = 0; i < n; ++i)
                l[i] = ((mid[i] + side[i]) + (mid[i] - side[i])) * 0.5f * c.outputGain;
        }
    }
}

void StereoChain::applyBalance (juce::AudioBuffer<float>& buffer, float pan) noexcept
{
    panner.setRule (juce::dsp::PannerRule::balanced);
    panner.setPan (juce::jlimit (-1.0f, 1.0f, pan));

    if (buffer.getNumChannels() == 2)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        panner.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
}
