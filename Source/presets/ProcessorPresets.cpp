#include "engine/PluginProcessor.h"

#include "PresetStore.h"

// The processor's one preset member, kept with the preset store so the engine never
// includes this folder.

void Varnoktemp24AudioProcessor::loadPresetFile (const juce::File& file)
{
    if (! PresetStore::loadPreset (apvts, file))
        return;

    followBandModeLatency();
    presetFile = file;
}
