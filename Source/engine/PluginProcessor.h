#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_dsp/juce_dsp.h>

#include "engine/dsp/StereoChain.h"
#include "engine/parameters/EngineParameters.h"
#include "engine/parameters/ParameterSmoothers.h"
#include "engine/feed/ScopeFeed.h"

class Varnoktemp24AudioProcessor : public juce::AudioProcessor,
                                   private juce::Timer
{
public:
    Varnoktemp24AudioProcessor();
    ~Varnoktemp24AudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    /** The host's bypass: the input, as late as the processed signal would leave. */
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed;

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

    /** The saturation quality of this instance: kept in the saved state, not a parameter. Sets
        the latency the host compensates at once; the audio follows at its next block, after a
        short fade. Not from the audio thread.
    */
    void setSaturationQuality (SaturationQuality);
    SaturationQuality getSaturationQuality() const noexcept { return saturationQuality.load(); }

    /** The delay the chain adds with this instance's quality and the band mode last reported to
        the host, in samples. Any thread, without waiting: a format whose latency is a port the
        plug-in writes reads it here. */
    int currentLatency() const noexcept;

    /** The same for the band mode the parameter asks for right now, which the host hears of
        a moment later; any thread. */
    int latencyOfRequestedSettings() const noexcept;

    juce::ApplicationProperties properties;
    juce::AudioProcessorValueTreeState apvts;

    juce::AudioFormatManager formatManager;

    /** The scope pairs, the demo clip and the meter levels for the editor (declared after
        formatManager, which decodes the clip). */
    ScopeFeed scopeFeed { formatManager };

    /** The preset file last loaded or saved; not part of the saved state. */
    juce::File presetFile;

private:
    /** The per-block parameter update: reads, derives the switches, sets the smoother targets,
        rebuilds the filters and runs the link steps.
    */
    void updateParameters();
    void updateFilters();
    void startAtParameterValues();
    StereoChain::Settings chainSettings (const BlockValues& block) const noexcept;

    /** The band mode the parameter asks for, read straight from its raw value. */
    BandMode requestedBandMode() const noexcept;

    /** Message thread: reports the latency of the band mode the parameter now asks for, if it
        is not the one reported. */
    void followBandModeLatency();

    /** Message thread: a band mode changed by the host or the window reaches the latency the
        host compensates here, since reporting it from the audio thread could wait on the
        host's locks. */
    void timerCallback() override;

    double hostSampleRate = 0.0;

    // The rate latencies are worked out at: the one prepared, read from any thread.
    std::atomic<double> latencyRate { 44100.0 };
    std::atomic<BandMode> reportedBandMode { BandMode::off };
    const std::atomic<float>* bandModeValue = nullptr;

    // Set by prepareToPlay: the next block starts where the parameters are instead of gliding
    // there. The audio thread only (prepareToPlay never runs beside processBlock).
    bool startPending = false;

    ParameterSmoothers smoothers;
    ParameterValues values;
    EngineParameters engineParameters { apvts };
    StereoChain chain;
    std::atomic<SaturationQuality> saturationQuality { SaturationQuality::standard };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Varnoktemp24AudioProcessor)
};
