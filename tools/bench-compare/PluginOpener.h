#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Opens VST3 and LV2 plug-ins through JUCE's hosting classes, the way a host does after a scan,
// as stereo instances ready to process. Instances must not outlive their opener.
class PluginOpener
{
public:
    // LV2 bundles in firstLv2Folder are known before any installed copy in the user's ~/.lv2,
    // so a build's own bundle is the one timed even when an older one is installed.
    explicit PluginOpener (const juce::File& firstLv2Folder);

    struct Opened
    {
        std::unique_ptr<juce::AudioPluginInstance> instance;
        juce::String error;   // one line, when instance is null
    };

    // pathOrUri: an LV2 plug-in URI, an LV2 bundle folder holding one plug-in, or a .vst3 bundle.
    Opened open (const juce::String& pathOrUri, double sampleRate, int blockSize);

private:
    juce::String findDescription (const juce::String& pathOrUri, juce::PluginDescription& result);
    juce::String findLv2ByUri (const juce::String& uri, juce::PluginDescription& result);
    juce::String findLv2InBundle (const juce::File& bundle, juce::PluginDescription& result);
    juce::String findVst3 (const juce::File& bundle, juce::PluginDescription& result);

    juce::AudioPluginFormatManager formats;
    juce::LV2PluginFormat* lv2 = nullptr;
    juce::VST3PluginFormat* vst3 = nullptr;
    juce::String userLv2Folder;
    bool userLv2FolderLoaded = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginOpener)
};

// The plug-in URIs a bundle's manifest.ttl declares (absolute URIs only).
juce::StringArray lv2PluginUrisInManifest (const juce::String& manifest);

// The description a bench table shows, e.g. "Calf Stereo Tools (LV2)".
juce::String displayName (const juce::AudioPluginInstance&);
