// calvetra-preset-export: writes the factory presets as VST3 host presets.
// Usage: calvetra-preset-export --vst3 FOLDER PRESET.varnokST...
// The .vstpreset files go into FOLDER (the LV2 presets are part of the bundle's description,
// written by calvetra-lv2-bundle). Any preset the plug-in refuses stops the build.
#include "HostPresets.h"
#include "ReplaceFile.h"

#include <juce_events/juce_events.h>

#include <cstdio>

namespace
{
    int fail (const juce::String& message)
    {
        std::fprintf (stderr, "calvetra-preset-export: %s\n", message.toRawUTF8());
        return 1;
    }
}

int main (int argc, char* argv[])
{
    juce::File vst3Folder;
    juce::Array<juce::File> files;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (juce::CharPointer_UTF8 (argv[i]));
        const bool hasValue = i + 1 < argc;

        if (arg == "--vst3" && hasValue)
            vst3Folder = juce::File (juce::String (juce::CharPointer_UTF8 (argv[++i])));
        else if (arg.startsWith ("--"))
            return fail ("unknown option " + arg);
        else
            files.add (juce::File (arg));
    }

    if (files.isEmpty() || vst3Folder == juce::File())
        return fail ("usage: calvetra-preset-export --vst3 FOLDER PRESET...");

    // The parameter state relies on the message manager; this thread becomes its thread.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    if (! vst3Folder.createDirectory())
        return fail ("cannot create " + vst3Folder.getFullPathName());

    for (const auto& file : files)
    {
        const auto preset = HostPresets::fromPresetFile (file);

        if (! preset.has_value())
            return fail ("the plug-in refuses " + file.getFullPathName());

        const auto data = HostPresets::vst3PresetFile (*preset);

        if (! replaceFile (vst3Folder.getChildFile (preset->name + ".vstpreset"), data.getData(), data.getSize()))
            return fail ("cannot write " + preset->name + ".vstpreset");
    }

    return 0;
}
