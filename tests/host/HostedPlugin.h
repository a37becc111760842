#pragma once

#include "helpers/WindowManagerNames.h"

#include <juce_audio_processors/juce_audio_processors.h>

enum class HostedFormat
{
    vst3,
    lv2
};

juce::String formatName (HostedFormat);

// Finds the built bundle of one format and opens instances of it through JUCE's hosting classes,
// as a host would after a plug-in scan. Instances must not outlive their loader.
class HostedPluginLoader
{
public:
    explicit HostedPluginLoader (HostedFormat);

    // The description found in the bundle, or null when the scan found nothing.
    const juce::PluginDescription* getDescription() const;

    // A new instance, or null with the reason in getError().
    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate, int blockSize);

    juce::String getError() const { return error; }

private:
    juce::AudioPluginFormatManager formatManager;
    juce::OwnedArray<juce::PluginDescription> found;
    juce::String error;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostedPluginLoader)
};

// Where the build put the bundles (or, when CALVETRA_HOST_VST3_BUNDLE or CALVETRA_HOST_LV2_BUNDLE
// is set, the installed bundle it names) and the URI the LV2 bundle should announce.
juce::File builtVst3Bundle();
juce::File builtLv2Bundle();
juce::String expectedLv2Uri();
