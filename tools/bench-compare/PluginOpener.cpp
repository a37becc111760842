/*
 * Resolves a path or URI to a plug-in description, creates the instance through a format manager
 * holding LV2 and VST3, then insists on a stereo layout and prepares the instance for realtime
 * processing. LV2 lookups see the build's own folder first; the user's ~/.lv2 is searched once,
 * and only after a URI is not found. Bundle manifests are scanned line by line for declared
 * plug-in URIs, and instances get a table name from their description.
 */
#include "PluginOpener.h"

#include "helpers/UniqueTempFolder.h"

#include <cstdlib>

namespace
{
    // The scheme before the first colon must be at least two characters from the URI scheme set,
    // so "C:/x" fails (scheme "C") while "urn:x" passes.
    bool looksLikeUri (const juce::String& s)
    {
        const auto scheme = s.upToFirstOccurrenceOf (":", false, false);
        return s.contains (":") && scheme.length() > 1
               && scheme.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.");
    }

    // Sets HOME for the lifetime of the object and puts the old value back afterwards.
    struct ScopedHome
    {
        // HOME is read before it is overwritten; hadHome tells an unset HOME from an empty one, so
        // the destructor puts back exactly what was there.
        explicit ScopedHome (const juce::File& home)
            : previous (std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : ""),
              hadHome (std::getenv ("HOME") != nullptr)
        {
            setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        }

        ~ScopedHome()
        {
            if (hadHome)
                setenv ("HOME", previous.c_str(), 1);
            else
                unsetenv ("HOME");
        }

        std::string previous;
        bool hadHome;
    };

    // Asks for stereo on the first output bus and, when there is one, on the first input bus; a
    // refused layout still passes if the main output already has two channels.
    juce::String stereoLayoutError (juce::AudioPluginInstance& instance)
    {
        auto layout = instance.getBusesLayout();

        if (layout.outputBuses.isEmpty())
            return "has no audio output";

        layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();

        if (! layout.inputBuses.isEmpty())
            layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();

        if (! instance.setBusesLayout (layout) && instance.getMainBusNumOutputChannels() != 2)
            return "does not take a stereo layout";

        return {};
    }
}

PluginOpener::PluginOpener (const juce::File& firstLv2Folder)
{
    // The LV2 format searches ~/.lv2 the moment it is made, and the first bundle seen for a URI
    // wins: start it under an empty HOME, add our folder, and search the user's folder only when
    // a plug-in is not found elsewhere.
    userLv2Folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".lv2").getFullPathName();
    {
        // Both objects end with this block, so HOME is back to normal before the VST3 format is
        // made and before any later search.
        const test::UniqueTempFolder emptyHome ("calvetra-bench-home");
        const ScopedHome home (emptyHome.get());
        // formats takes ownership of the format; the raw lv2 and vst3 pointers stay valid for as
        // long as formats lives.
        lv2 = new juce::LV2PluginFormat();
        formats.addFormat (lv2);

        if (firstLv2Folder.isDirectory())
            lv2->searchPathsForPlugins (juce::FileSearchPath (firstLv2Folder.getFullPathName()), true, false);
    }

    vst3 = new juce::VST3PluginFormat();
    formats.addFormat (vst3);
}

PluginOpener::Opened PluginOpener::open (const juce::String& pathOrUri, double sampleRate, int blockSize)
{
    // Each failing step returns with a one-line error and a null instance; only a stereo, prepared
    // instance is handed back.
    Opened opened;
    juce::PluginDescription description;
    opened.error = findDescription (pathOrUri, description);

    if (opened.error.isNotEmpty())
        return opened;

    juce::String error;
    auto instance = formats.createPluginInstance (description, sampleRate, blockSize, error);

    if (instance == nullptr)
    {
        opened.error = description.name + " (" + pathOrUri + ") could not be opened: "
                       + (error.isNotEmpty() ? error : juce::String ("no reason given"));
        return opened;
    }

    if (const auto layoutError = stereoLayoutError (*instance); layoutError.isNotEmpty())
    {
        opened.error = description.name + " (" + pathOrUri + ") " + layoutError;
        return opened;
    }

    // Realtime mode is set before prepareToPlay, so the plug-in prepares for the same kind of
    // processing that is timed.
    instance->setNonRealtime (false);
    instance->prepareToPlay (sampleRate, blockSize);
    opened.instance = std::move (instance);
    return opened;
}

juce::String PluginOpener::findDescription (const juce::String& pathOrUri, juce::PluginDescription& result)
{
    // A relative path is tried against the working directory first; a string goes to the URI
    // lookup only when it names no existing file and looks like a URI.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (pathOrUri);

    if (! juce::File::isAbsolutePath (pathOrUri) && looksLikeUri (pathOrUri) && ! file.exists())
        return findLv2ByUri (pathOrUri, result);

    if (! file.exists())
        return pathOrUri + ": no such file or folder";

    if (file.hasFileExtension (".vst3"))
        return findVst3 (file, result);

    // A folder counts as an LV2 bundle only when it holds a manifest.ttl.
    if (file.getChildFile ("manifest.ttl").existsAsFile())
        return findLv2InBundle (file, result);

    return pathOrUri + ": neither a .vst3 bundle nor an LV2 bundle folder (with a manifest.ttl)";
}

juce::String PluginOpener::findLv2ByUri (const juce::String& uri, juce::PluginDescription& result)
{
    juce::OwnedArray<juce::PluginDescription> found;
    lv2->findAllTypesForFile (found, uri);

    // The user's ~/.lv2 is searched at most once, on the first miss; later misses go straight to
    // the error.
    if (found.isEmpty() && ! userLv2FolderLoaded)
    {
        userLv2FolderLoaded = true;
        lv2->searchPathsForPlugins (juce::FileSearchPath (userLv2Folder), true, false);
        lv2->findAllTypesForFile (found, uri);
    }

    if (found.isEmpty())
    {
        // The message lists the default search locations with ~/.lv2 spelled out as the real
        // folder.
        auto searched = lv2->getDefaultLocationsToSearch();
        searched.removeRedundantPaths();
        return "no LV2 plug-in " + uri + " is installed (searched "
               + searched.toString().replace ("~/.lv2", userLv2Folder).replace (";", ", ") + ")";
    }

    // When several descriptions match, the first one found is used.
    result = *found.getFirst();
    return {};
}

juce::String PluginOpener::findLv2InBundle (const juce::File& bundle, juce::PluginDescription& result)
{
    // Exactly one absolute plug-in URI is accepted; the bundle's parent folder is then searched so
    // the format learns this bundle, and the URI is looked up the usual way.
    const auto uris = lv2PluginUrisInManifest (bundle.getChildFile ("manifest.ttl").loadFileAsString());

    if (uris.isEmpty())
        return bundle.getFullPathName() + ": its manifest.ttl declares no plug-in with an absolute URI";

    if (uris.size() > 1)
        return bundle.getFullPathName() + " holds " + juce::String (uris.size())
               + " plug-ins: name one by its URI, e.g. " + uris[0];

    lv2->searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), true, false);
    return findLv2ByUri (uris[0], result);
}

juce::String PluginOpener::findVst3 (const juce::File& bundle, juce::PluginDescription& result)
{
    juce::OwnedArray<juce::PluginDescription> found;
    vst3->findAllTypesForFile (found, bundle.getFullPathName());

    if (found.isEmpty())
        return bundle.getFullPathName() + ": no VST3 plug-in found in it";

    result = *found.getFirst();
    return {};
}

juce::StringArray lv2PluginUrisInManifest (const juce::String& manifest)
{
    juce::StringArray uris;
    juce::String subject;

    // Subjects start a statement at the beginning of a line; a statement's type may follow on
    // the same line or a later one, in either of the two spellings Turtle allows.
    for (auto line : juce::StringArray::fromLines (manifest))
    {
        // subject carries over from line to line until the next line that starts with "<", so a
        // type given on a later line is credited to the last subject seen.
        line = line.trim();

        if (line.startsWith ("<"))
            subject = line.fromFirstOccurrenceOf ("<", false, false).upToFirstOccurrenceOf (">", false, false);

        const auto declaresPlugin = line.contains ("a lv2:Plugin") || line.contains ("http://lv2plug.in/ns/lv2core#Plugin>");

        // Relative subjects such as "#x" fail looksLikeUri and are skipped; addIfNotAlreadyThere
        // keeps a URI declared twice from being counted twice.
        if (declaresPlugin && looksLikeUri (subject))
            uris.addIfNotAlreadyThere (subject);
    }

    return uris;
}

juce::String displayName (const juce::AudioPluginInstance& instance)
{
    const auto description = instance.getPluginDescription();
    return description.name + " (" + description.pluginFormatName + ")";
}
