#include "PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "engine/parameters/ParameterIDs.h"
#include "engine/parameters/ParameterLayout.h"
#include "engine/dsp/SignalGuard.h"
#include "engine/state/BandSectionState.h"
#include "engine/state/SaturationQualityState.h"
#include "engine/state/StateRestore.h"

namespace
{
    juce::PropertiesFile::Options settingsFileOptions()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Calvetra";
        options.filenameSuffix = ".settings";
        options.folderName = "Varnok/Calvetra";
        options.osxLibrarySubFolder = "Application Support";
        options.millisecondsBeforeSaving = 20;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        options.commonToAllUsers = false;
        options.ignoreCaseOfKeyNames = false;
        options.doNotSave = false;
        options.processLock = nullptr;
        return options;
    }
}

Varnoktemp24AudioProcessor::Varnoktemp24AudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "Param", createParameterLayout())
{
    bandModeValue = apvts.getRawParameterValue (ParamID::bandmode);

    properties.setStorageParameters (settingsFileOptions());
    formatManager.registerBasicFormats();

    // Rare, and a latency change need not be instant: a light poll keeps every wait off the
    // audio thread.
    startTimer (100);
}

Varnoktemp24AudioProcessor::~Varnoktemp24AudioProcessor()
{
    stopTimer();
}

const juce::String Varnoktemp24AudioProcessor::getName() const { return "Calvetra"; }

void Varnoktemp24AudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    smoothers.reset (sampleRate);

    const auto quality = getSaturationQuality();
    chain.prepare ({ sampleRate, (juce::uint32) juce::jmax (1, samplesPerBlock), 2 }, quality);
    latencyRate.store (sampleRate);
    reportedBandMode.store (requestedBandMode());
    setLatencySamples (currentLatency());
    scopeFeed.prepare (sampleRate, samplesPerBlock);
    startPending = true;
}

void Varnoktemp24AudioProcessor::releaseResources()
{
    scopeFeed.release();
}

void Varnoktemp24AudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    updateParameters();
    hostSampleRate = getSampleRate();

    // A host sets its values before the first block, or hands them over with it (the VST3
    // and LV2 wrappers do): the block starts with them, as if they had been there when the
    // processor was prepared. Later changes glide.
    const auto starting = std::exchange (startPending, false);

    if (starting)
        startAtParameterValues();

    const auto block = smoothers.advanceBlock();
    const auto numInputs = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels());

    for (auto ch = numInputs; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    SignalGuard::silenceNonFinite (buffer, numInputs);

    const auto settings = chainSettings (block);

    if (starting)
        chain.startAt (settings);

    chain.process (buffer, numInputs, settings);

    scopeFeed.process (buffer);
}

void Varnoktemp24AudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto numInputs = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels());

    for (auto ch = numInputs; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    // Hosts keep compensating the reported latency while a plug-in is bypassed: the dry signal
    // must leave as late, or bypassing would shift the track against the others.
    chain.processBypassed (buffer, numInputs, currentLatency());
}

BandMode Varnoktemp24AudioProcessor::requestedBandMode() const noexcept
{
    return bandModeFromIndex ((int) bandModeValue->load (std::memory_order_relaxed));
}

int Varnoktemp24AudioProcessor::currentLatency() const noexcept
{
    return StereoChain::latencyOf (getSaturationQuality(), reportedBandMode.load(), latencyRate.load());
}

int Varnoktemp24AudioProcessor::latencyOfRequestedSettings() const noexcept
{
    return StereoChain::latencyOf (getSaturationQuality(), requestedBandMode(), latencyRate.load());
}

void Varnoktemp24AudioProcessor::followBandModeLatency()
{
    const auto mode = requestedBandMode();

    if (mode != reportedBandMode.load())
    {
        reportedBandMode.store (mode);
        setLatencySamples (currentLatency());
    }
}

void Varnoktemp24AudioProcessor::timerCallback()
{
    followBandModeLatency();
}

void Varnoktemp24AudioProcessor::updateParameters()
{
    engineParameters.read (values);
    smoothers.setTargets (values, hostSampleRate);
    updateFilters();

    if (values.linkf == 1)
        engineParameters.linkFilters (values);

    if (values.linkd == 1)
        engineParameters.linkDelays (values);
}

void Varnoktemp24AudioProcessor::startAtParameterValues()
{
    // The values as the links left them, with the delay times at the rate now known.
    smoothers.setTargets (values, hostSampleRate);
    smoothers.jumpToTargets();
    updateFilters();
}

void Varnoktemp24AudioProcessor::updateFilters()
{
    const auto frequencies = smoothers.advanceFrequencies();
    const auto type = filterTypeFromIndex (values.filtersel);
    const auto& f = frequencies[(size_t) type];

    chain.setFilters (type, f[ParameterValues::left], values.lfq, f[ParameterValues::right], values.rfq);
}

StereoChain::Settings Varnoktemp24AudioProcessor::chainSettings (const BlockValues& block) const noexcept
{
    StereoChain::Settings s;
    s.enabled     = values.dspbutton != 1;
    s.filterFirst = values.pass == 1;
    s.midSide     = values.midside == 1;

    s.inputGain  = block.inputGain;
    s.outputGain = block.outputGain;
    s.delayLeft  = block.delayLeft;
    s.delayRight = block.delayRight;
    s.feedback   = block.feedback;
    s.mix        = block.delayMix;
    s.midGain    = block.midGain;
    s.sideGain   = block.sideGain;
    s.width      = block.width;

    s.midCurve   = saturationCurveFromIndex (values.midsel);
    s.midAmount  = values.satm;
    s.sideCurve  = saturationCurveFromIndex (values.sidsel);
    s.sideAmount = values.sat;
    s.quality = saturationQuality.load (std::memory_order_relaxed);

    s.pan = block.pan;

    // Laid out (spacing, Nyquist) by the section itself.
    s.bands.mode = bandModeFromIndex (values.bandmode);
    s.bands.crossovers = { values.xover1, values.xover2, values.xover3 };
    s.bands.widths = { values.bandw1, values.bandw2, values.bandw3, values.bandw4 };
    return s;
}

double Varnoktemp24AudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool Varnoktemp24AudioProcessor::acceptsMidi() const { return false; }
bool Varnoktemp24AudioProcessor::producesMidi() const { return false; }
bool Varnoktemp24AudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* Varnoktemp24AudioProcessor::createEditor()
{
    return new Varnoktemp24AudioProcessorEditor (*this);
}

bool Varnoktemp24AudioProcessor::hasEditor() const { return true; }

int Varnoktemp24AudioProcessor::getNumPrograms() { return 1; }
int Varnoktemp24AudioProcessor::getCurrentProgram() { return 0; }
void Varnoktemp24AudioProcessor::setCurrentProgram (int) {}
const juce::String Varnoktemp24AudioProcessor::getProgramName (int) { return {}; }
void Varnoktemp24AudioProcessor::changeProgramName (int, const juce::String&) {}

void Varnoktemp24AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::MemoryOutputStream stream (destData, true);
    // copyState flushes values the host set since the last timer tick into the tree.
    auto state = apvts.copyState();
    BandSectionState::leaveOutWhenUnused (state, apvts);
    SaturationQualityState::write (state, getSaturationQuality());
    state.writeToStream (stream);
}

void Varnoktemp24AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Host-supplied bytes may be damaged; the check keeps them away from the framework's
    // trusting reader and leaves the parameters alone unless the whole block is sound.
    juce::ValueTree loaded;

    if (restoreParameterState (apvts, data, sizeInBytes, &loaded))
    {
        // A host that restores a session asks for the latency right after: it is there at once.
        reportedBandMode.store (requestedBandMode());
        setSaturationQuality (SaturationQualityState::read (loaded));
    }
}

void Varnoktemp24AudioProcessor::setSaturationQuality (SaturationQuality quality)
{
    saturationQuality.store (quality);
    setLatencySamples (currentLatency());
}

bool Varnoktemp24AudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& out = layouts.getMainOutputChannelSet();

    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == out;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Varnoktemp24AudioProcessor();
}
