#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <utility>
#include <vector>

// One factory preset as hosts get it: its name, the plug-in state it restores and the value of
// every parameter (by ID, in the processor's order), which LV2 hosts set on the control ports.
struct HostPreset
{
    juce::String name;
    juce::MemoryBlock state;
    std::vector<std::pair<juce::String, float>> portValues;
};

namespace HostPresets
{
    /** Loads a .varnokST file into a fresh processor the way the window's browser does and takes
        the processor's saved state; nothing when the plug-in refuses the file. */
    std::optional<HostPreset> fromPresetFile (const juce::File& file);

    /** A fresh processor's state and values under the given name. */
    HostPreset defaultPreset (const juce::String& name);

    /** A name made safe for a file name or a URI: letters and digits, the rest as single '-'. */
    juce::String slugOf (const juce::String& name);

    /** The LV2 preset's URI: the plug-in's URI, then ":preset:" and the slug. */
    juce::String lv2PresetUri (const juce::String& pluginUri, const juce::String& name);

    /** The preset's own Turtle file: the value of every control port, and the state the way
        the plug-in's LV2 wrapper stores it (base64 in the StateString property). */
    juce::String lv2PresetTurtle (const juce::String& pluginUri, const HostPreset& preset,
                                  const juce::String& fileName);

    /** The manifest entry that makes a host find the preset without reading every file; it uses
        the lv2, pset and rdfs prefixes the manifest declares. */
    juce::String lv2ManifestEntry (const juce::String& pluginUri, const HostPreset& preset,
                                   const juce::String& fileName);

    /** The 32 hex digits of the VST3 component's class ID, as the plug-in's wrapper declares it. */
    juce::String vst3ComponentClassId();

    /** A complete .vstpreset file: header, the component state and a chunk list with the
        preset's name in its meta information. */
    juce::MemoryBlock vst3PresetFile (const HostPreset& preset);
}
