#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_dsp/juce_dsp.h>

#include "engine/dsp/DelayLine.h"
#include "engine/parameters/EngineParameters.h"
#include "engine/parameters/ParameterSmoothers.h"
#include "engine/feed/ScopeFeed.h"

class Varnoktemp24AudioProcessor : public juce::AudioProcessor
{
public:
    Varnoktemp24AudioProcessor();
    ~Varnoktemp24AudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Loads a preset file into the parameters and makes it presetFile. A file that is not a
        sound preset leaves the parameters and presetFile as they were.
    */
    void loadPresetFile (const juce::File& file);

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    double preparedSampleRate = 0.0;

    juce::ApplicationProperties properties;
    juce::AudioProcessorValueTreeState apvts;
    ParameterSmoothers smoothers;

    juce::AudioFormatManager formatManager;

    /** The scope pairs, the demo clip and the meter levels for the editor (declared after
        formatManager, which decodes the clip). */
    ScopeFeed scopeFeed { formatManager };

    bool dspEnabled = false, passThrough = false, midSideMode = false;

    /** The preset file last loaded or saved; not part of the saved state. */
    juce::File presetFile;

    ParameterValues values;
    double hostSampleRate = 0.0;
    int previousFilterType = 0;

    DelayLine delayLeft, delayRight;
    juce::dsp::Panner<float> panner;
    juce::dsp::IIR::Filter<float> filterLeft, filterRight;

    /** The per-block parameter update: reads, derives the switches, sets the smoother targets,
        rebuilds the filters and runs the link steps.
    */
    void updateParameters();

private:
    void updateFilters();
    void runChain (juce::AudioBuffer<float>& buffer, int numChannels, const BlockValues& block);
    void applyBalance (juce::AudioBuffer<float>& buffer, float pan);
    void recoverFromNonFinite (juce::AudioBuffer<float>& buffer, int numChannels);

    struct ChainSettings;
    template <bool midSide, bool filterFirst>
    void processFrame (float& l, float& r, const ChainSettings& settings) noexcept;
    template <bool midSide, bool filterFirst>
    void processSamples (juce::AudioBuffer<float>& buffer, int numChannels, const ChainSettings& settings) noexcept;

    EngineParameters engineParameters { apvts };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Varnoktemp24AudioProcessor)
};
