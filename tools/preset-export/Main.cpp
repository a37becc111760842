// calvetra-preset-export: writes the factory presets as host presets.
// Usage: calvetra-preset-export --uri URI [--lv2 BUNDLE] [--vst3 FOLDER] PRESET.varnokST...
// The LV2 presets go into the bundle (one .ttl each, listed in manifest.ttl); the .vstpreset
// files go into FOLDER. Any preset the plug-in refuses stops the build.
#include "HostPresets.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    int fail (const juce::String& message)
    {
        std::fprintf (stderr, "calvetra-preset-export: %s\n", message.toRawUTF8());
        return 1;
    }

    // The manifest is rewritten by each link; what an earlier run appended is cut off first.
    const char* const manifestMarker = "# Factory presets, written by calvetra-preset-export.\n";

    // Written beside the file under a name made and claimed in one step, then renamed over it:
    // two builds writing the same bundle never share a temporary, and a host never reads half a file.
    bool replaceFile (const juce::File& file, const void* data, size_t size)
    {
        auto path = (file.getFullPathName() + ".XXXXXX").toStdString();
        const auto fd = ::mkstemp (path.data());

        if (fd < 0)
            return false;

        // mkstemp makes the file private; hosts of every user read the presets.
        auto ok = ::fchmod (fd, 0644) == 0;
        ok = (::close (fd) == 0) && ok;
        const juce::File temporary (path);

        if (ok)
        {
            juce::FileOutputStream out (temporary);
            ok = out.openedOk() && out.write (data, size);
            out.flush();
            ok = ok && out.getStatus().wasOk();
        }

        // rename replaces the old file in one step, where moving it would delete it first.
        ok = ok && std::rename (path.c_str(), file.getFullPathName().toRawUTF8()) == 0;

        if (! ok)
            temporary.deleteFile();

        return ok;
    }

    bool replaceFile (const juce::File& file, const juce::String& text)
    {
        return replaceFile (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
}

int main (int argc, char* argv[])
{
    juce::String uri;
    juce::File lv2Bundle, vst3Folder;
    juce::Array<juce::File> files;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (juce::CharPointer_UTF8 (argv[i]));
        const bool hasValue = i + 1 < argc;

        if (arg == "--uri" && hasValue)
            uri = juce::String (juce::CharPointer_UTF8 (argv[++i]));
        else if (arg == "--lv2" && hasValue)
            lv2Bundle = juce::File (juce::String (juce::CharPointer_UTF8 (argv[++i])));
        else if (arg == "--vst3" && hasValue)
            vst3Folder = juce::File (juce::String (juce::CharPointer_UTF8 (argv[++i])));
        else if (arg.startsWith ("--"))
            return fail ("unknown option " + arg);
        else
            files.add (juce::File (arg));
    }

    if (uri.isEmpty() || files.isEmpty() || (lv2Bundle == juce::File() && vst3Folder == juce::File()))
        return fail ("usage: calvetra-preset-export --uri URI [--lv2 BUNDLE] [--vst3 FOLDER] PRESET...");

    // The parameter state relies on the message manager; this thread becomes its thread.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    std::vector<HostPreset> presets;

    for (const auto& file : files)
    {
        auto preset = HostPresets::fromPresetFile (file);

        if (! preset.has_value())
            return fail ("the plug-in refuses " + file.getFullPathName());

        presets.push_back (std::move (*preset));
    }

    if (lv2Bundle != juce::File())
    {
        const auto manifestFile = lv2Bundle.getChildFile ("manifest.ttl");
        auto manifest = manifestFile.loadFileAsString();

        if (manifest.isEmpty())
            return fail ("no manifest.ttl in " + lv2Bundle.getFullPathName());

        if (manifest.contains (manifestMarker))
            manifest = manifest.upToFirstOccurrenceOf (manifestMarker, false, false);

        manifest << manifestMarker
                 << "<" << uri << ":StateString>\n"
                                  "\ta <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property> ;\n"
                                  "\trdfs:label \"State\" ;\n"
                                  "\trdfs:comment \"The plug-in's whole saved state, base64-encoded, as a preset restores it.\" .\n\n";

        for (const auto& preset : presets)
        {
            const auto fileName = "preset-" + HostPresets::slugOf (preset.name) + ".ttl";

            if (! replaceFile (lv2Bundle.getChildFile (fileName), HostPresets::lv2PresetTurtle (uri, preset, fileName)))
                return fail ("cannot write " + fileName);

            manifest << HostPresets::lv2ManifestEntry (uri, preset, fileName);
        }

        if (! replaceFile (manifestFile, manifest))
            return fail ("cannot write " + manifestFile.getFullPathName());
    }

    if (vst3Folder != juce::File())
    {
        if (! vst3Folder.createDirectory())
            return fail ("cannot create " + vst3Folder.getFullPathName());

        for (const auto& preset : presets)
        {
            const auto data = HostPresets::vst3PresetFile (preset);

            if (! replaceFile (vst3Folder.getChildFile (preset.name + ".vstpreset"), data.getData(), data.getSize()))
                return fail ("cannot write " + preset.name + ".vstpreset");
        }
    }

    return 0;
}
