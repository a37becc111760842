#include "lv2/wrapper/Lv2Plugin.h"

#include "engine/PluginProcessor.h"
#include "lv2/Lv2PortLayout.h"
#include "lv2/wrapper/Lv2Features.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>

namespace
{
    constexpr int fallbackMaxBlockSize = 4096;

    std::unique_ptr<juce::AudioProcessor> createProcessor()
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        // The ports are stereo, whatever layouts the processor could take.
        juce::AudioProcessor::BusesLayout stereo;
        stereo.inputBuses.add (juce::AudioChannelSet::stereo());
        stereo.outputBuses.add (juce::AudioChannelSet::stereo());
        processor->setBusesLayout (stereo);
        return processor;
    }

    int maxBlockSizeFrom (const LV2_Feature* const* features, const LV2_URID_Map* map)
    {
        const auto* options = static_cast<const LV2_Options_Option*> (Lv2Features::find (features, LV2_OPTIONS__options));
        int size = 0;

        if (Lv2Features::findNumericOption (options, map, LV2_BUF_SIZE__maxBlockLength, size) && size > 0)
            return size;

        if (Lv2Features::findNumericOption (options, map, LV2_BUF_SIZE__nominalBlockLength, size) && size > 0)
            return juce::jmax (size, fallbackMaxBlockSize);

        // Without a bound, longer blocks are cut into pieces of this size.
        return fallbackMaxBlockSize;
    }
}

juce::String Lv2Plugin::stateStringUri()
{
    return juce::String (CALVETRA_LV2_URI) + ":StateString";
}

Lv2Plugin::Lv2Plugin (double rate, const LV2_Feature* const* features)
    : processor (createProcessor()),
      sampleRate (rate)
{
    map = static_cast<const LV2_URID_Map*> (Lv2Features::find (features, LV2_URID__map));
    maxBlockSize = maxBlockSizeFrom (features, map);

    if (map != nullptr)
    {
        stateStringUrid = map->map (map->handle, stateStringUri().toRawUTF8());
        programUrid = map->map (map->handle, (juce::String (CALVETRA_LV2_URI) + ":Program").toRawUTF8());
        atomStringUrid = map->map (map->handle, LV2_ATOM__String);
    }

    for (auto* p : processor->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            parameters.push_back (ranged);

    controls.assign (parameters.size(), nullptr);

    // A control reads as changed only once the host sets it to something other than what the
    // plug-in starts with; a port left at its default never undoes a restored state.
    for (auto* p : parameters)
        lastControlValues.push_back (Lv2PortLayout::portValueOf (*p));

    processor->addListener (this);
    ownProcessor = dynamic_cast<const Varnoktemp24AudioProcessor*> (processor.get());
    prepare();
}

Lv2Plugin::~Lv2Plugin()
{
    processor->removeListener (this);
    processor->releaseResources();
    // The processor's timers and messages belong to the message thread, which outlives it.
    processor.reset();
}

void Lv2Plugin::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    if (details.latencyChanged)
        latencySamples.store (processor->getLatencySamples(), std::memory_order_relaxed);
}

void Lv2Plugin::prepare()
{
    processor->setRateAndBufferSizeDetails (sampleRate, maxBlockSize);
    processor->prepareToPlay (sampleRate, maxBlockSize);
    latencySamples.store (processor->getLatencySamples(), std::memory_order_relaxed);
    buffer.setSize (2, maxBlockSize);
    buffer.clear();
}

void Lv2Plugin::connectPort (uint32_t port, void* data)
{
    const auto numParameters = (int) parameters.size();

    switch (port)
    {
        case Lv2PortLayout::audioInLeft: audioIn[0] = static_cast<const float*> (data); return;
        case Lv2PortLayout::audioInRight: audioIn[1] = static_cast<const float*> (data); return;
        case Lv2PortLayout::audioOutLeft: audioOut[0] = static_cast<float*> (data); return;
        case Lv2PortLayout::audioOutRight: audioOut[1] = static_cast<float*> (data); return;
        default: break;
    }

    if (port == Lv2PortLayout::latencyPort (numParameters))
        latency = static_cast<float*> (data);
    else if (port == Lv2PortLayout::enabledPort (numParameters))
        enabled = static_cast<const float*> (data);
    else if (const auto index = Lv2PortLayout::parameterIndexOfPort (port, numParameters); index >= 0)
        controls[(size_t) index] = static_cast<const float*> (data);
}

void Lv2Plugin::activate()
{
    // A host activates again after deactivating: start from silence, as a new instance would.
    if (activatedBefore)
    {
        processor->releaseResources();
        prepare();
    }

    activatedBefore = true;
}

void Lv2Plugin::handOverChangedControls()
{
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        if (controls[i] == nullptr)
            continue;

        const auto value = *controls[i];

        if (value == lastControlValues[i] || ! std::isfinite (value))
            continue;

        lastControlValues[i] = value;
        auto* parameter = parameters[i];
        const auto& range = parameter->getNormalisableRange();
        // The parameter's own notification keeps its raw value, the saved state and an open
        // window in step, as for any other host's automation.
        parameter->setValueNotifyingHost (range.convertTo0to1 (juce::jlimit (range.start, range.end, value)));
    }
}

void Lv2Plugin::run (uint32_t numSamples)
{
    // Before the block: the first block after activate() then starts at what the host set on
    // the ports, with no glide from the defaults the processor was prepared with.
    handOverChangedControls();

    for (uint32_t done = 0; done < numSamples;)
    {
        const auto chunk = (int) juce::jmin ((uint32_t) maxBlockSize, numSamples - done);
        processChunk ((int) done, chunk);
        done += (uint32_t) chunk;
    }

    // The port is ours to write: the latency of what the ports ask for now, without waiting
    // for the processor to tell hosts of other formats a moment later.
    if (latency != nullptr)
        *latency = (float) (ownProcessor != nullptr ? ownProcessor->latencyOfRequestedSettings()
                                                    : latencySamples.load (std::memory_order_relaxed));
}

void Lv2Plugin::processChunk (int start, int numSamples)
{
    buffer.setSize (2, numSamples, false, false, true);

    for (int ch = 0; ch < 2; ++ch)
    {
        if (audioIn[ch] != nullptr)
            buffer.copyFrom (ch, 0, audioIn[ch] + start, numSamples);
        else
            buffer.clear (ch, 0, numSamples);
    }

    if (enabled == nullptr || *enabled > 0.5f)
        processor->processBlock (buffer, noMidi);
    else
        processor->processBlockBypassed (buffer, noMidi);

    for (int ch = 0; ch < 2; ++ch)
        if (audioOut[ch] != nullptr)
            std::copy_n (buffer.getReadPointer (ch), numSamples, audioOut[ch] + start);
}

LV2_State_Status Lv2Plugin::store (LV2_State_Store_Function storeFn, LV2_State_Handle handle)
{
    if (map == nullptr)
        return LV2_STATE_ERR_NO_FEATURE;

    juce::MemoryBlock state;
    processor->getStateInformation (state);
    const auto text = state.toBase64Encoding();

    return storeFn (handle, stateStringUrid, text.toRawUTF8(), text.getNumBytesAsUTF8() + 1, atomStringUrid,
                    LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status Lv2Plugin::retrieve (LV2_State_Retrieve_Function retrieveFn, LV2_State_Handle handle)
{
    if (map == nullptr)
        return LV2_STATE_ERR_NO_FEATURE;

    size_t size = 0;
    uint32_t type = 0, flags = 0;
    const auto* data = retrieveFn (handle, stateStringUrid, &size, &type, &flags);

    if (data == nullptr)
    {
        // Earlier versions listed one built-in program, which changes no setting.
        return retrieveFn (handle, programUrid, &size, &type, &flags) != nullptr ? LV2_STATE_SUCCESS
                                                                                 : LV2_STATE_ERR_NO_PROPERTY;
    }

    if (type != atomStringUrid)
        return LV2_STATE_ERR_BAD_TYPE;

    // The text may or may not carry its terminating zero.
    const auto* chars = static_cast<const char*> (data);
    const auto length = size > 0 && chars[size - 1] == '\0' ? size - 1 : size;

    juce::MemoryBlock state;

    if (! state.fromBase64Encoding (juce::String::fromUTF8 (chars, (int) length)))
        return LV2_STATE_ERR_UNKNOWN;

    processor->setStateInformation (state.getData(), (int) state.getSize());
    return LV2_STATE_SUCCESS;
}
