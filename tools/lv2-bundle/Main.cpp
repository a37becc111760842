// calvetra-lv2-bundle: writes the LV2 bundle's description beside the plug-in's library.
// Usage: calvetra-lv2-bundle --bundle DIR --uri URI --binary NAME.so --name NAME --maker MAKER
//                            --version X.Y.Z [--homepage URL] [--email ADDRESS] PRESET.varnokST...
// Writes manifest.ttl, dsp.ttl, ui.ttl and one preset-<name>.ttl for "Default" and each factory
// preset. Any preset the plug-in refuses stops the build.
#include "BundleTurtle.h"
#include "ReplaceFile.h"

#include "engine/PluginProcessor.h"

#include <cstdio>
#include <map>

namespace
{
    int fail (const juce::String& message)
    {
        std::fprintf (stderr, "calvetra-lv2-bundle: %s\n", message.toRawUTF8());
        return 1;
    }
}

int main (int argc, char* argv[])
{
    std::map<juce::String, juce::String> options;
    juce::Array<juce::File> files;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (juce::CharPointer_UTF8 (argv[i]));

        if (arg.startsWith ("--") && i + 1 < argc)
            options[arg.substring (2)] = juce::String (juce::CharPointer_UTF8 (argv[++i]));
        else if (arg.startsWith ("--"))
            return fail ("option " + arg + " needs a value");
        else
            files.add (juce::File (arg));
    }

    for (auto* required : { "bundle", "uri", "binary", "name", "maker", "version" })
        if (options[required].isEmpty())
            return fail (juce::String ("--") + required + " is missing");

    for (const auto& [key, value] : options)
        if (! juce::StringArray { "bundle", "uri", "binary", "name", "maker", "version", "homepage", "email" }.contains (key))
            return fail ("unknown option --" + key);

    BundleInfo info;
    info.pluginUri = options["uri"];
    info.binaryName = options["binary"];
    info.name = options["name"];
    info.maker = options["maker"];
    info.version = options["version"];
    info.homepage = options["homepage"];
    info.email = options["email"];

    const juce::File bundle (options["bundle"]);

    if (! bundle.isDirectory())
        return fail ("no bundle folder " + bundle.getFullPathName());

    // The parameter state relies on the message manager; this thread becomes its thread.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    std::vector<HostPreset> presets { HostPresets::defaultPreset ("Default") };

    for (const auto& file : files)
    {
        auto preset = HostPresets::fromPresetFile (file);

        if (! preset.has_value())
            return fail ("the plug-in refuses " + file.getFullPathName());

        presets.push_back (std::move (*preset));
    }

    Varnoktemp24AudioProcessor processor;

    const std::pair<juce::String, juce::String> descriptions[] {
        { "dsp.ttl", BundleTurtle::dsp (info, processor) },
        { "ui.ttl", BundleTurtle::ui (info) },
    };

    for (const auto& [fileName, text] : descriptions)
        if (! replaceFile (bundle.getChildFile (fileName), text))
            return fail ("cannot write " + fileName);

    for (const auto& preset : presets)
    {
        const auto fileName = BundleTurtle::presetFileName (preset);

        if (! replaceFile (bundle.getChildFile (fileName), HostPresets::lv2PresetTurtle (info.pluginUri, preset, fileName)))
            return fail ("cannot write " + fileName);
    }

    // Last: a host that finds the manifest finds every file it names.
    if (! replaceFile (bundle.getChildFile ("manifest.ttl"), BundleTurtle::manifest (info, presets)))
        return fail ("cannot write manifest.ttl");

    return 0;
}
