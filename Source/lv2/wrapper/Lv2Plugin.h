#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include "lv2/wrapper/Lv2MessageLoop.h"

#include <atomic>
#include <vector>

class Varnoktemp24AudioProcessor;

/** One plug-in instance as an LV2 host sees it: the processor behind the ports of
    Lv2PortLayout.

    run() reads the control ports and hands over only the values that changed since the last
    run(), so what a restored state or the window set stays until the host really moves a
    control. The state is the processor's own, stored under the same property the plug-in has
    always used, so sessions and presets of earlier versions load unchanged.
*/
class Lv2Plugin : private juce::AudioProcessorListener
{
public:
    Lv2Plugin (double sampleRate, const LV2_Feature* const* features);
    ~Lv2Plugin() override;

    void connectPort (uint32_t port, void* data);
    void activate();
    void run (uint32_t numSamples);

    LV2_State_Status store (LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status retrieve (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    /** For the window, which the host may give direct access to this instance. */
    juce::AudioProcessor& getProcessor() noexcept { return *processor; }
    const std::vector<juce::RangedAudioParameter*>& getParameters() const noexcept { return parameters; }

    /** The property the whole state is stored under: the plug-in's URI + ":StateString". */
    static juce::String stateStringUri();

private:
    // Another processor's latency is set off the audio thread; run() reads the copy kept here.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    void prepare();
    void handOverChangedControls();
    void processChunk (int start, int numSamples);

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::SharedResourcePointer<PluginMessageThread> messageThread;

    std::unique_ptr<juce::AudioProcessor> processor;
    std::vector<juce::RangedAudioParameter*> parameters;

    const double sampleRate;
    int maxBlockSize = 4096;
    bool activatedBefore = false;

    const float* audioIn[2] {};
    float* audioOut[2] {};
    std::vector<const float*> controls;
    std::vector<float> lastControlValues;
    float* latency = nullptr;
    std::atomic<int> latencySamples { 0 };

    // Ours: its latency follows the band mode the ports ask for at once, read without waiting.
    const Varnoktemp24AudioProcessor* ownProcessor = nullptr;
    const float* enabled = nullptr;

    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer noMidi;

    const LV2_URID_Map* map = nullptr;
    LV2_URID stateStringUrid = 0, programUrid = 0, atomStringUrid = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lv2Plugin)
};
