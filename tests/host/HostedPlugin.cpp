/*
 * Locates the plug-in bundles a test should load, which are either the build's own or an installed
 * copy named by an environment variable. HostedPluginLoader scans one format's bundle into `found`
 * when it is constructed and keeps any scan failure in `error`. createInstance then opens the
 * first description found through the same format manager, which owns the registered format. A
 * failed open overwrites `error` with the manager's reason.
 */
#include "HostedPlugin.h"

#include <cstdlib>

juce::String formatName (HostedFormat format)
{
    // Any value other than vst3 is labelled LV2.
    return format == HostedFormat::vst3 ? "VST3" : "LV2";
}

namespace
{
    // An installed copy (say, unpacked from the Debian package) named by the environment wins
    // over the build's own bundle.
    juce::File bundle (const char* variable, const char* built)
    {
        // An empty variable counts as unset, so only a non-empty path replaces the built bundle.
        if (const char* installed = std::getenv (variable); installed != nullptr && *installed != 0)
            return juce::File (juce::String (installed));

        return juce::File (built);
    }
}

// The built paths and the expected URI are string macros supplied by the build.
juce::File builtVst3Bundle() { return bundle ("CALVETRA_HOST_VST3_BUNDLE", CALVETRA_VST3_BUNDLE); }
juce::File builtLv2Bundle() { return bundle ("CALVETRA_HOST_LV2_BUNDLE", CALVETRA_LV2_BUNDLE); }
juce::String expectedLv2Uri() { return CALVETRA_LV2_URI_EXPECTED; }

HostedPluginLoader::HostedPluginLoader (HostedFormat format)
{
    if (format == HostedFormat::vst3)
    {
        auto* vst3 = new juce::VST3PluginFormat();
        // The manager takes ownership of the format, so it lives as long as the loader does.
        formatManager.addFormat (vst3);
        vst3->findAllTypesForFile (found, builtVst3Bundle().getFullPathName());
    }
    else
    {
        // LV2 plug-ins are found by URI once their folder is on the search path.
        auto* lv2 = new juce::LV2PluginFormat();
        formatManager.addFormat (lv2);
        // Scans the bundle's parent folder recursively and synchronously, so the URI lookup on the
        // next line can find the bundle.
        lv2->searchPathsForPlugins (juce::FileSearchPath (builtLv2Bundle().getParentDirectory().getFullPathName()),
                                    true, false);
        lv2->findAllTypesForFile (found, expectedLv2Uri());
    }

    // A successful scan leaves `error` empty; createInstance replaces it when an open fails.
    if (found.isEmpty())
        error = "no plug-in found in the " + formatName (format) + " bundle";
}

const juce::PluginDescription* HostedPluginLoader::getDescription() const
{
    return found.getFirst();
}

std::unique_ptr<juce::AudioPluginInstance> HostedPluginLoader::createInstance (double sampleRate, int blockSize)
{
    if (found.isEmpty())
        return nullptr;

    // Only the first description is opened, even when the scan reported more than one.
    return formatManager.createPluginInstance (*found.getFirst(), sampleRate, blockSize, error);
}
