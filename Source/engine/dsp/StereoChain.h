#pragma once

#include <juce_dsp/juce_dsp.h>

#include "engine/dsp/BandWidthSection.h"
#include "engine/dsp/BiquadPair.h"
#include "engine/dsp/DelayLine.h"
#include "engine/dsp/FilterCoefficients.h"
#include "engine/dsp/LatencyDelay.h"
#include "engine/dsp/QualityChange.h"
#include "engine/dsp/Saturation.h"
#include "engine/dsp/SaturationOversampler.h"

/** The processor's signal chain as one section: input gain, the two filters and delay lines
    (on left and right, or on mid and side), mid and side gains, width (and, when switched on,
    width by frequency on the same mid/side pair), the two saturation
    curves (at the host's rate, or oversampled around the curves alone), output gain and the
    output balance.

    The audio thread only: prepare, then once per block setFilters and process. Nothing here
    allocates after prepare.
*/
class StereoChain
{
public:
    enum Side
    {
        left = 0,
        right = 1
    };

    /** This block's values, each held for the whole block. */
    struct Settings
    {
        bool enabled = true;     // false: only the balance acts
        bool filterFirst = true; // filter before the delay, or after it on the wet signal
        bool midSide = false;    // filters and delays on mid and side instead of left and right

        float inputGain = 1.0f, outputGain = 1.0f;
        float delayLeft = 0.0f, delayRight = 0.0f; // in samples
        float feedback = 0.0f, mix = 1.0f;
        float midGain = 1.0f, sideGain = 1.0f, width = 1.0f;

        SaturationCurve midCurve = SaturationCurve::tanhBlend, sideCurve = SaturationCurve::tanhBlend;
        float midAmount = 0.0f, sideAmount = 0.0f;
        SaturationQuality quality = SaturationQuality::standard;

        float pan = 0.0f; // -1 .. 1

        BandSettings bands; // off: the chain runs exactly as it did before the section existed
    };

    StereoChain();

    /** Takes the rate, clears the filters' state and readies the balance and every saturation
        quality, starting at the given one. The delay lines keep their content and derive their
        smoothing from the rate.
    */
    void prepare (const juce::dsp::ProcessSpec& spec, SaturationQuality initialQuality = SaturationQuality::standard);

    /** Makes the next process() start at these settings instead of moving toward them: the
        delay times and the balance take them at once, and the saturation quality without a
        fade. For the first block after prepare, when nothing has been heard yet.
    */
    void startAt (const Settings& settings) noexcept;

    /** Silences the filters, the delay lines and the oversamplers. */
    void reset() noexcept;

    /** Builds this block's filter coefficients for the type; a change of type clears the
        filters' state. Before prepare the filters keep what they have.
    */
    void setFilters (FilterType type, float leftFrequency, float leftQ, float rightFrequency, float rightQ) noexcept;

    /** Runs the block in place. Only the first numInputChannels channels carry signal (one:
        a mono bus, fed to both sides, keeping the mid of the result); the balance acts when
        the buffer has exactly two channels.
    */
    void process (juce::AudioBuffer<float>& buffer, int numInputChannels, const Settings& settings) noexcept;

    /** The host's bypass: the input, delayed by latency samples from the dry signal the chain
        keeps while it runs, so bypassing goes on from the samples the processed blocks had.
    */
    void processBypassed (juce::AudioBuffer<float>& buffer, int numInputChannels, int latency) noexcept;

    const DelayLine& getDelayLine (Side side) const noexcept { return delays[(size_t) side]; }
    const juce::dsp::IIR::Coefficients<float>& getFilterCoefficients (Side side) const noexcept { return *coefficients[(size_t) side]; }
    FilterType getFilterType() const noexcept { return filterType; }

    /** This block's feedback factor of both lines: the setting clamped to 0 .. 0.98. */
    float getFeedback() const noexcept { return feedback; }

    /** The delay the chain adds with this quality and band mode, in samples. */
    static int latencyOf (SaturationQuality quality, BandMode bandMode, double sampleRate) noexcept;

    /** The saturation quality the last block ran at (a change arrives after a short fade). */
    SaturationQuality getActiveQuality() const noexcept { return qualityChange.getActive(); }

private:
    void runChain (juce::AudioBuffer<float>& buffer, int numInputChannels, const Settings& settings,
                   SaturationQuality quality) noexcept;

    template <bool midSide, bool filterFirst>
    void splitIntoMidAndSide (const float* leftIn, const float* rightIn, float* mid, float* side,
                              int numSamples, const Settings& settings) noexcept;

    template <bool filterFirst>
    FloatPair filterAndDelay (FloatPair x, float mix) noexcept;

    void applyBalance (juce::AudioBuffer<float>& buffer, float pan) noexcept;

    double sampleRate = 0.0;
    FilterType filterType = FilterType::allPass;

    // What the coefficients were last built from.
    std::array<float, 4> builtSettings {};
    FilterType builtType = FilterType::allPass;
    double builtRate = 0.0;

    float feedback = 0.0f;

    std::array<juce::dsp::IIR::Coefficients<float>::Ptr, 2> coefficients;
    BiquadPair filters;
    std::array<DelayLine, 2> delays;
    juce::dsp::Panner<float> panner;

    std::array<SaturationOversampler, 2> oversamplers; // mid, side
    BandWidthSection bands;
    LatencyDelay dryDelay;
    QualityChange qualityChange;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StereoChain)
};
