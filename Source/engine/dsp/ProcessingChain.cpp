// The per-block parameter update and the per-sample chain of the processor.

#include "engine/PluginProcessor.h"
#include "engine/dsp/Saturation.h"
#include "engine/dsp/SignalGuard.h"

struct Varnoktemp24AudioProcessor::ChainSettings
{
    float mix, midGain, sideGain, width, feedback;
    Saturator midCurve, sideCurve;
    bool saturateMid, saturateSide;
};

void Varnoktemp24AudioProcessor::updateParameters()
{
    engineParameters.read (values);

    dspEnabled  = values.dspbutton != 1;
    passThrough = values.pass == 1;
    midSideMode = values.midside == 1;

    smoothers.setTargets (values, hostSampleRate);
    updateFilters();

    if (values.linkf == 1)
        engineParameters.linkFilters (values);

    if (values.linkd == 1)
        engineParameters.linkDelays (values);
}

void Varnoktemp24AudioProcessor::updateFilters()
{
    const auto frequencies = smoothers.advanceFrequencies();
    const auto type = filterTypeFromIndex (values.filtersel);
    const auto t = (size_t) type;

    // Without a sample rate the recipes divide by zero; the filters keep what they have.
    if (preparedSampleRate > 0.0)
    {
        // Written into the filters' own coefficient objects: no allocation on this thread.
        *filterLeft.coefficients  = makeFilterCoefficients (type, preparedSampleRate, frequencies[t][ParameterValues::left],  values.lfq);
        *filterRight.coefficients = makeFilterCoefficients (type, preparedSampleRate, frequencies[t][ParameterValues::right], values.rfq);
    }

    if ((int) type != previousFilterType)
    {
        filterLeft.reset();
        filterRight.reset();
        previousFilterType = (int) type;
    }
}

template <bool midSide, bool filterFirst>
void Varnoktemp24AudioProcessor::processFrame (float& l, float& r, const ChainSettings& c) noexcept
{
    // Both reads come before the write: the first is the wet sample, the second the feedback.
    const auto delayPair = [fb = c.feedback] (DelayLine& line, float in)
    {
        const auto wet = line.read();
        line.write (in + line.read() * fb);
        return wet;
    };

    // One channel of the routing (left/right or mid/side) through its filter and delay.
    const auto filterAndDelay = [&] (float x, juce::dsp::IIR::Filter<float>& filter, DelayLine& line)
    {
        if constexpr (filterFirst)
        {
            x = filter.processSample (x);
            return x + (delayPair (line, x) - x) * c.mix;
        }
        else
        {
            return x + filter.processSample (delayPair (line, x) * c.mix);
        }
    };

    float m, s;

    if constexpr (! midSide)
    {
        l = filterAndDelay (l, filterLeft, delayLeft);
        r = filterAndDelay (r, filterRight, delayRight);

        m = (l + r) * 0.5f * c.midGain;
        s = (l - r) * 0.5f * c.sideGain * c.width;
    }
    else
    {
        m = filterAndDelay ((l + r) * 0.5f * c.midGain, filterLeft, delayLeft);
        s = filterAndDelay ((l - r) * 0.5f * c.sideGain, filterRight, delayRight) * c.width;
    }

    if (c.saturateMid)
        m = c.midCurve (m);

    if (c.saturateSide)
        s = c.sideCurve (s);

    l = m + s;
    r = m - s;
}

template <bool midSide, bool filterFirst>
void Varnoktemp24AudioProcessor::processSamples (juce::AudioBuffer<float>& buffer, int numChannels,
                                                 const ChainSettings& settings) noexcept
{
    const auto n = buffer.getNumSamples();

    if (numChannels >= 2)
    {
        auto* left  = buffer.getWritePointer (0);
        auto* right = buffer.getWritePointer (1);

        for (int i = 0; i < n; ++i)
            processFrame<midSide, filterFirst> (left[i], right[i], settings);
    }
    else
    {
        // A mono bus feeds its one channel to both sides and keeps the mid of the result.
        auto* mono = buffer.getWritePointer (0);

        for (int i = 0; i < n; ++i)
        {
            auto l = mono[i];
            auto r = mono[i];
            processFrame<midSide, filterFirst> (l, r, settings);
            mono[i] = (l + r) * 0.5f;
        }
    }
}

void Varnoktemp24AudioProcessor::runChain (juce::AudioBuffer<float>& buffer, int numChannels, const BlockValues& block)
{
    if (numChannels < 1 || buffer.getNumSamples() == 0)
        return;

    const ChainSettings settings {
        block.delayMix, block.midGain, block.sideGain, block.width, delayLeft.feedback,
        Saturator (values.midsel, values.satm), Saturator (values.sidsel, values.sat),
        ! saturationIsIdentity (values.midsel, values.satm),
        ! saturationIsIdentity (values.sidsel, values.sat)
    };

    if (midSideMode)
    {
        if (passThrough) processSamples<true, true>   (buffer, numChannels, settings);
        else             processSamples<true, false>  (buffer, numChannels, settings);
    }
    else
    {
        if (passThrough) processSamples<false, true>  (buffer, numChannels, settings);
        else             processSamples<false, false> (buffer, numChannels, settings);
    }
}

void Varnoktemp24AudioProcessor::applyBalance (juce::AudioBuffer<float>& buffer, float pan)
{
    panner.setRule (juce::dsp::PannerRule::balanced);
    panner.setPan (juce::jlimit (-1.0f, 1.0f, pan));

    if (buffer.getNumChannels() == 2)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        panner.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
}

void Varnoktemp24AudioProcessor::recoverFromNonFinite (juce::AudioBuffer<float>& buffer, int numChannels)
{
    // Only an input far beyond full scale gets here (finite input that overflowed on its way
    // through gains, resonance, feedback or the cubic curve). Without this the overflow would
    // stay in the filters and delay lines for good.
    filterLeft.reset();
    filterRight.reset();
    delayLeft.clear();
    delayRight.clear();

    for (int ch = 0; ch < juce::jmin (numChannels, buffer.getNumChannels()); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());
}
