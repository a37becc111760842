/*
 * Tests how the preset browser picks the file that a next or previous step loads. The folder tests
 * create files in a scratch folder and call findStepTarget through stepFrom, which reports
 * "(nothing)" for an empty juce::File. PurePositionRules calls the pure helpers stepPosition,
 * sortNames and findCurrentPosition on plain numbers and names. The last test steps a real
 * processor through saved and broken presets in the way the editor does.
 */
#include "helpers/UniqueTempFolder.h"
#include "engine/parameters/ParameterIDs.h"
#include "engine/PluginProcessor.h"
#include "presets/PresetBrowser.h"
#include "presets/PresetStore.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
    // Every file gets the same throwaway text; only names matter to the browser.
    void makeFiles (const juce::File& folder, std::initializer_list<const char*> names)
    {
        for (auto* name : names)
            folder.getChildFile (name).replaceWithText ("x");
    }

    juce::String stepFrom (const juce::File& folder, const juce::String& current, int delta)
    {
        const auto file = PresetBrowser::findStepTarget (folder, current, delta);
        return file == juce::File() ? juce::String ("(nothing)") : file.getFileName();
    }
}

TEST (PresetBrowser, StepsThroughTheFolder)
{
    struct Case
    {
        const char* what;
        std::initializer_list<const char*> files;
        const char* current;
        int delta;
        const char* loads;
    };

    // The expectations fix the rules. Files are ordered without regard to case, and the current
    // name is matched case-sensitively against names without their extension. An unmatched name
    // counts as position 0, so "INIT" next gives Brass and previous wraps to Cedar. A lone file
    // gives nothing, since any step lands back on it.
    const Case cases[] {
        { "next from the middle",          { "Amber.varnokST", "Brass.varnokST", "Cedar.varnokST" }, "Brass", 1,  "Cedar.varnokST" },
        { "previous from the middle",      { "Amber.varnokST", "Brass.varnokST", "Cedar.varnokST" }, "Brass", -1, "Amber.varnokST" },
        { "next wraps at the end",         { "Amber.varnokST", "Brass.varnokST", "Cedar.varnokST" }, "Cedar", 1,  "Amber.varnokST" },
        { "previous wraps at the start",   { "Amber.varnokST", "Brass.varnokST", "Cedar.varnokST" }, "Amber", -1, "Cedar.varnokST" },
        { "unmatched name counts as first, next", { "Amber.varnokST", "Brass.varnokST", "Cedar.varnokST" }, "INIT", 1, "Brass.varnokST" },
        { "unmatched name counts as first, previous", { "Amber.varnokST", "Brass.varnokST", "Cedar.varnokST" }, "1NIT", -1, "Cedar.varnokST" },
        { "two files, unmatched, next",    { "Amber.varnokST", "Brass.varnokST" }, "INIT", 1,  "Brass.varnokST" },
        { "two files, unmatched, previous", { "Amber.varnokST", "Brass.varnokST" }, "INIT", -1, "Brass.varnokST" },
        { "one file, matched",             { "Solo.varnokST" }, "Solo", 1,  "(nothing)" },
        { "one file, unmatched",           { "Solo.varnokST" }, "INIT", -1, "(nothing)" },
        { "case-insensitive order",        { "gamma.varnokST", "Beta.varnokST", "alpha.varnokST" }, "alpha", 1, "Beta.varnokST" },
        { "case-insensitive order, wrap",  { "gamma.varnokST", "Beta.varnokST", "alpha.varnokST" }, "alpha", -1, "gamma.varnokST" },
        { "match is case-sensitive",       { "alpha.varnokST", "Beta.varnokST", "gamma.varnokST" }, "beta", 1, "Beta.varnokST" },
        { "other extensions are ignored",  { "Amber.varnokST", "Brass.txt", "Brass.varnokST.bak", "Dusk.varnokST" }, "Amber", 1, "Dusk.varnokST" },
        { "hidden files take part",        { ".Aaa.varnokST", "Bbb.varnokST" }, "Bbb", 1, ".Aaa.varnokST" },
        { "no preset files",               { "notes.txt" }, "INIT", 1, "(nothing)" },
    };

    for (const auto& c : cases)
    {
        // A fresh folder per case, so each listing holds only that case's files.
        test::UniqueTempFolder folder;
        makeFiles (folder.get(), c.files);
        EXPECT_EQ (stepFrom (folder.get(), c.current, c.delta), c.loads) << c.what;
    }
}

TEST (PresetBrowser, FoldersAreNeitherListedNorSearched)
{
    test::UniqueTempFolder folder;
    (folder / "Folder.varnokST").createDirectory();
    (folder / "Sub").createDirectory();
    makeFiles ((folder / "Sub"), { "Inner.varnokST", "Other.varnokST" });

    EXPECT_TRUE (PresetBrowser::listPresetFiles (folder.get()).empty());
    EXPECT_EQ (stepFrom (folder.get(), "INIT", 1), "(nothing)");

    makeFiles (folder.get(), { "Amber.varnokST", "Brass.varnokST" });
    const auto listed = PresetBrowser::listPresetFiles (folder.get());
    ASSERT_EQ (listed.size(), 2u);
    EXPECT_EQ (listed[0].getFileName(), "Amber.varnokST");
    EXPECT_EQ (listed[1].getFileName(), "Brass.varnokST");
}

TEST (PresetBrowser, UnusableFoldersLoadNothing)
{
    test::UniqueTempFolder folder;
    const auto aFile = folder / "NotAFolder";
    aFile.replaceWithText ("x");

    // A missing folder, a plain file and a default juce::File all load nothing.
    EXPECT_EQ (stepFrom (folder / "Missing", "INIT", 1), "(nothing)");
    EXPECT_EQ (stepFrom (aFile, "INIT", 1), "(nothing)");
    EXPECT_EQ (stepFrom (juce::File(), "INIT", -1), "(nothing)");

    // A folder without read permission (meaningless for root, who reads everything).
    const auto locked = folder / "Locked";
    locked.createDirectory();
    makeFiles (locked, { "Amber.varnokST", "Brass.varnokST" });
    namespace fs = std::filesystem;
    const fs::path lockedPath (locked.getFullPathName().toStdString());
    // Removing all permissions takes away read and search on the folder.
    fs::permissions (lockedPath, fs::perms::none);

    // Without search permission existsAsFile fails, so when it succeeds the lock did not hold (as
    // for root) and the check is skipped.
    if (! locked.getChildFile ("Amber.varnokST").existsAsFile())
        EXPECT_EQ (stepFrom (locked, "INIT", 1), "(nothing)");

    // Restores the owner's permissions; removing the folder's files needs write and search
    // permission on it.
    fs::permissions (lockedPath, fs::perms::owner_all);
}

TEST (PresetBrowser, ThousandsOfFilesAreSteppedInOrder)
{
    test::UniqueTempFolder folder;

    // The files are made from 4999 down to 0000, and %04d zero-pads the numbers so text order
    // equals numeric order.
    for (int i = 0; i < 5000; ++i)
        (folder / (juce::String::formatted ("Preset %04d.varnokST", 4999 - i))).create();

    EXPECT_EQ (stepFrom (folder.get(), "Preset 1234", 1), "Preset 1235.varnokST");
    EXPECT_EQ (stepFrom (folder.get(), "Preset 4999", 1), "Preset 0000.varnokST");
    // The unmatched "INIT" counts as position 0, so previous wraps to the last file, Preset 4999.
    EXPECT_EQ (stepFrom (folder.get(), "INIT", -1), "Preset 4999.varnokST");
}

TEST (PresetBrowser, PurePositionRules)
{
    struct Case { int numItems, current, delta, expected; };
    // Positions wrap around the count, and -1 means nothing to load. With 4 items, 1 + 4 = 5 wraps
    // to 1, the current position, so the result is -1. From 1 by -6 the result is -5, which wraps
    // to 3, and 3 + 5 = 8 wraps to 0. Fewer than two items always give -1.
    const Case cases[] {
        { 3, 1, 1, 2 }, { 3, 1, -1, 0 }, { 3, 2, 1, 0 }, { 3, 0, -1, 2 },
        { 2, 0, 1, 1 }, { 2, 0, -1, 1 }, { 1, 0, 1, -1 }, { 1, 0, -1, -1 },
        { 0, 0, 1, -1 }, { 4, 1, 4, -1 }, { 4, 1, -6, 3 }, { 4, 3, 5, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PresetBrowser::stepPosition (c.numItems, c.current, c.delta), c.expected)
            << c.numItems << " items, from " << c.current << " by " << c.delta;

    std::vector<juce::String> names { "gamma", "Beta", "alpha", "Alpha2" };
    // Sorting ignores case, so "alpha" and "Alpha2" come before "Beta".
    PresetBrowser::sortNames (names);
    EXPECT_EQ (names, (std::vector<juce::String> { "alpha", "Alpha2", "Beta", "gamma" }));
    EXPECT_EQ (PresetBrowser::findCurrentPosition (names, "Beta"), 2);
    // The case-sensitive match fails for "beta", which then counts as position 0.
    EXPECT_EQ (PresetBrowser::findCurrentPosition (names, "beta"), 0);
    // The name-list overload returns an index: "gamma" sits at 3, and a step of +1 wraps to 0.
    EXPECT_EQ (PresetBrowser::findStepTarget (names, "gamma", 1), 0);
}

// What the editor's step does, with a real processor: the stepped-to file's values arrive,
// and a file that does not load still moves the position on.
TEST (PresetBrowser, SteppingLoadsTheNeighbour)
{
    test::UniqueTempFolder folder;

    // A separate processor writes the two good presets, Amber with scheme 3 and Cedar with scheme
    // 7, set through their normalised values.
    Varnoktemp24AudioProcessor writer;
    auto* scheme = writer.apvts.getParameter (ParamID::scheme);

    for (auto [name, value] : { std::pair { "Amber", 3.0f }, std::pair { "Cedar", 7.0f } })
    {
        scheme->setValueNotifyingHost (scheme->convertTo0to1 (value));
        if (PresetStore::savePreset (writer.apvts, folder / (juce::String (name) + ".varnokST")))
        writer.presetFile = folder / (juce::String (name) + ".varnokST");
    }

    (folder / "Brass.varnokST").replaceWithText ("not a preset");

    Varnoktemp24AudioProcessor processor;
    auto* target = processor.apvts.getParameter (ParamID::scheme);
    // An unmatched name, so the first step starts from position 0 (Amber) and moves to Brass.
    juce::String presetName ("1NIT");

    // Mirrors the editor's step. An empty target does nothing; otherwise the file is loaded and
    // its name taken even when loading fails, so the position still moves past a broken file.
    const auto step = [&] (int delta)
    {
        const auto file = PresetBrowser::findStepTarget (folder.get(), presetName, delta);

        if (file == juce::File())
            return;

        processor.loadPresetFile (file);
        presetName = file.getFileNameWithoutExtension();
    };

    step (1);
    EXPECT_EQ (presetName, "Brass");
    // Brass is refused, so scheme keeps the value a fresh processor starts with, which is expected
    // to be 1.0.
    EXPECT_FLOAT_EQ (target->convertFrom0to1 (target->getValue()), 1.0f) << "Brass does not load";

    step (1);
    EXPECT_EQ (presetName, "Cedar");
    EXPECT_FLOAT_EQ (target->convertFrom0to1 (target->getValue()), 7.0f);

    step (1);
    // From Cedar, the last file, next wraps round to Amber.
    EXPECT_EQ (presetName, "Amber");
    EXPECT_FLOAT_EQ (target->convertFrom0to1 (target->getValue()), 3.0f);
    // Only this successful load records the file; the refused Brass did not.
    EXPECT_EQ (processor.presetFile, folder / "Amber.varnokST");
}
