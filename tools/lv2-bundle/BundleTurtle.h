#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "HostPresets.h"

/** The Turtle files of the LV2 bundle, written from the processor's own parameters so that the
    description can never drift from the plug-in. */
struct BundleInfo
{
    juce::String pluginUri;
    juce::String binaryName; // the library's file name inside the bundle, e.g. "Calvetra.so"
    juce::String name, maker, homepage, email, version;
};

namespace BundleTurtle
{
    juce::String uiUri (const BundleInfo&);

    /** manifest.ttl: the plug-in, its window and each preset, with the files describing them. */
    juce::String manifest (const BundleInfo&, const std::vector<HostPreset>& presets);

    /** dsp.ttl: the plug-in, its features and every port. */
    juce::String dsp (const BundleInfo&, juce::AudioProcessor& processor);

    /** ui.ttl: what the window needs of the host and offers it. */
    juce::String ui (const BundleInfo&);

    /** The name of a preset's own file in the bundle. */
    juce::String presetFileName (const HostPreset&);
}
