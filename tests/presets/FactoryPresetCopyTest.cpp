/*
 * Checks the two routines that give a user the installed factory presets. The first test builds a
 * fresh scratch tree for each case, with an optional installed folder and an optional user folder.
 * It then calls fillMissingPresetFolder and compares three things: the count it returns, the names
 * left in the user folder, and each file's text. The second test lays out two nested prefixes once
 * and asks findInstalledFolder which presets folder belongs to each of several binary paths.
 */
#include "helpers/UniqueTempFolder.h"
#include "presets/FactoryPresets.h"

#include <gtest/gtest.h>

namespace
{
    // Each file's text is "factory " followed by its own name, so a later comparison can tell a
    // copied file from one the user wrote, which reads "mine". An empty name list still creates
    // the folder.
    void makeFiles (const juce::File& folder, std::initializer_list<const char*> names)
    {
        folder.createDirectory();

        for (auto* name : names)
            folder.getChildFile (name).replaceWithText (juce::String ("factory ") + name);
    }

    // Lists both files and folders directly inside the folder, without recursion, so anything the
    // routine creates shows up.
    juce::StringArray namesIn (const juce::File& folder)
    {
        juce::StringArray names;

        for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (file.getFileName());

        // Passing false sorts case-sensitively, which gives one fixed order to compare with the
        // case's expected list whatever order the directory returns.
        names.sort (false);
        return names;
    }
}

TEST (FactoryPresetCopy, FillOnlyAPresetFolderThatIsMissing)
{
    struct Case
    {
        const char* what;
        std::initializer_list<const char*> factory; // the installed folder's files
        bool noFactory;                             // no installed folder at all
        bool folderExists;
        std::initializer_list<const char*> userFiles;
        // The count fillMissingPresetFolder must return. The first case expects 2 because only the
        // two .varnokST files are copied and notes.txt is left out.
        int copied;
        juce::StringArray after; // empty: the preset folder must not exist
    };

    const Case cases[] {
        { "missing folder: made and filled with the presets only", { "Amber.varnokST", "Brass.varnokST", "notes.txt" }, false, false, {}, 2, { "Amber.varnokST", "Brass.varnokST" } },
        { "an existing folder is the user's, even empty", { "Amber.varnokST" }, false, true, {}, 0, { "(empty)" } },
        { "an existing folder keeps what it holds", { "Amber.varnokST", "Brass.varnokST" }, false, true, { "Amber.varnokST" }, 0, { "Amber.varnokST" } },
        { "no installed presets: no folder made", {}, true, false, {}, 0, {} },
        { "an installed folder with no presets: no folder made", { "readme.txt" }, false, false, {}, 0, {} },
    };

    for (const auto& c : cases)
    {
        // Labels every failure in this iteration with the case's description.
        SCOPED_TRACE (c.what);
        // A new scratch tree per case, so no case sees files left by another.
        test::UniqueTempFolder scratch;
        const auto factory = scratch / "share/calvetra/presets";
        const auto presets = scratch / "home/Documents/VST3 Presets/Ostrelind/Calvetra";

        if (! c.noFactory)
            makeFiles (factory, c.factory);

        if (c.folderExists)
        {
            ASSERT_TRUE (presets.createDirectory());

            for (auto* name : c.userFiles)
                presets.getChildFile (name).replaceWithText ("mine");
        }

        EXPECT_EQ (FactoryPresets::fillMissingPresetFolder (presets, factory), c.copied);

        // An empty expected list means the folder must not exist at all; an existing empty folder
        // is written as the "(empty)" marker instead.
        if (c.after.isEmpty())
        {
            EXPECT_FALSE (presets.exists());
            continue;
        }

        const auto names = namesIn (presets);
        // An empty listing is mapped to "(empty)" so it can match the marker used by the second
        // case.
        EXPECT_EQ (names.isEmpty() ? juce::StringArray { "(empty)" } : names, c.after);

        for (const auto& name : names)
        {
            // A file the user placed must still read "mine"; any other file must match the
            // installed file of the same name. In the third case Amber stays "mine" and Brass is
            // absent, so nothing was overwritten or added.
            const auto expected = juce::StringArray (c.userFiles).contains (name) ? juce::String ("mine") : factory.getChildFile (name).loadFileAsString();
            EXPECT_EQ (presets.getChildFile (name).loadFileAsString(), expected) << name;
        }
    }
}

TEST (FactoryPresetCopy, TheInstalledFolderIsFoundFromEveryBinaryOfThePackage)
{
    struct Case
    {
        const char* binary;   // under the scratch folder
        const char* expected; // "" for none
    };

    // Two prefixes, the inner one nested in the outer's tree: the nearest wins.
    const Case cases[] {
        { "usr/bin/calvetra", "usr/share/calvetra/presets" },
        { "usr/lib/lv2/Calvetra.lv2/libCalvetra.so", "usr/share/calvetra/presets" },
        { "usr/lib/vst3/Calvetra.vst3/Contents/x86_64-linux/Calvetra.so", "usr/share/calvetra/presets" },
        { "usr/local/bin/calvetra", "usr/local/share/calvetra/presets" },
        { "build/Calvetra_artefacts/Release/Standalone/Calvetra", "" },
    };

    // One scratch tree serves every case, and both prefixes exist before any lookup.
    test::UniqueTempFolder scratch;
    ASSERT_TRUE ((scratch / "usr/share/calvetra/presets").createDirectory());
    ASSERT_TRUE ((scratch / "usr/local/share/calvetra/presets").createDirectory());

    for (const auto& c : cases)
    {
        // The expected results show the nearest ancestor with a presets folder under share wins.
        // For usr/local/bin the answer is the usr/local one, although usr also has a presets
        // folder.
        const auto found = FactoryPresets::findInstalledFolder (scratch / c.binary);
        // An empty expected string maps to a default juce::File, the value that means no installed
        // folder was found.
        EXPECT_EQ (found, juce::String (c.expected).isEmpty() ? juce::File() : scratch / c.expected) << c.binary;
    }
}
