/*
 * On Linux only, checks the preset save and load dialogs by putting a script named zenity first on
 * PATH. The script logs its working directory and arguments to one file and replies with an answer
 * read from another. Each test sets the reply beforehand and then reads back how the dialog was
 * invoked. The tests cover the folder the dialogs open in, creating the folder chain before a
 * save, adding the preset extension, cancelling, and a blocked folder chain.
 */
#include "helpers/UniqueTempFolder.h"
#include "presets/PresetDialogs.h"
#include "presets/PresetStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#if JUCE_LINUX

namespace
{
    /** A stand-in zenity first on PATH: it records its working directory and arguments, one
        per line, and answers like zenity does, with the path of a name typed into the dialog
        (resolved in the folder it shows) or, when told to cancel, with nothing and status 1.
        JUCE decides once per process whether zenity exists, so the stand-in is installed for
        the whole test binary.
    */
    class FakeZenity
    {
    public:
        FakeZenity()
        {
            bin.createDirectory();
            // The log is rewritten on every run, so it always describes the latest dialog. An
            // empty answer file makes the script exit with status 1 and print nothing, which is
            // how a cancel looks. The script body is written with "\n" line ends so the shell can
            // run it.
            script.replaceWithText ("#!/bin/sh\n"
                                    "log=\"" + log.getFullPathName() + "\"\n"
                                    "pwd > \"$log\"\n"
                                    "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$log\"; done\n"
                                    "answer=$(cat \"" + answer.getFullPathName() + "\")\n"
                                    "[ -z \"$answer\" ] && exit 1\n"
                                    "printf '%s\\n' \"$PWD/$answer\"\n",
                                    false, false, "\n");
            // PATH lookup only finds the script once it is executable.
            script.setExecutePermission (true);

            // Prepends the scratch bin folder so this script is found before any installed zenity.
            const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});
            ::setenv ("PATH", (bin.getFullPathName() + ":" + path).toRawUTF8(), 1);
            ::unsetenv ("KDE_FULL_SESSION");
        }

        // An empty name makes the next dialog cancel.
        void willAnswer (const juce::String& typedName) { answer.replaceWithText (typedName, false, false, "\n"); }

        juce::StringArray recorded() const
        {
            juce::StringArray lines;
            lines.addLines (log.loadFileAsString().trimEnd());
            return lines;
        }

    private:
        // Declared first, so it is built before the paths below, which are all derived from it.
        test::UniqueTempFolder scratch;
        juce::File bin { scratch / "bin" };
        juce::File script { bin.getChildFile ("zenity") };
        juce::File log { scratch / "zenity.log" };
        juce::File answer { scratch / "answer" };
    };

    FakeZenity& fakeZenity()
    {
        // Built once on first use, so PATH stays changed for every later test in the binary.
        static FakeZenity fake;
        return fake;
    }

    // Returns the text after the prefix of the first matching argument, or "(missing)" so an
    // absent argument fails the comparison with a readable value.
    juce::String argumentStartingWith (const juce::StringArray& args, const juce::String& prefix)
    {
        for (const auto& a : args)
            if (a.startsWith (prefix))
                return a.substring (prefix.length());

        return "(missing)";
    }
}

// Both dialogs must show the preset folder; zenity knows it only as its working directory,
// and resolves the start name there.
TEST (PresetDialogs, BothDialogsOpenInThePresetFolder)
{
    auto& zenity = fakeZenity();
    // fakeZenity () runs first, so PATH already holds the script when the chooser checks for a
    // dialog program.
    ASSERT_TRUE (juce::FileChooser::isPlatformDialogAvailable());

    test::UniqueTempFolder documents;
    const auto folder = PresetStore::getPresetFolder (documents.get());
    // Remembered so each case can confirm that a dialog did not move the process's own working
    // directory.
    const auto workingDirectory = juce::File::getCurrentWorkingDirectory();

    struct Case
    {
        const char* title;
        std::function<juce::File()> run;
        juce::StringArray expectedFlags;
    };

    // The save case runs first and creates the folder chain, so the load case finds the folder in
    // place.
    const Case cases[] {
        { "Save Preset", [&] { return PresetDialogs::chooseFileToSave (folder); }, { "--save", "--confirm-overwrite" } },
        { "Load Preset", [&] { return PresetDialogs::chooseFileToLoad (folder); }, {} },
    };

    for (const auto& c : cases)
    {
        // A bare name, which the script joins to its working directory. The chosen file therefore
        // equals folder/Wide.varnokST only if the dialog ran in the preset folder.
        zenity.willAnswer ("Wide.varnokST");
        const auto chosen = c.run();
        const auto args = zenity.recorded();

        ASSERT_GE (args.size(), 2) << c.title;
        const juce::File shownFolder (args[0]);
        EXPECT_EQ (shownFolder, folder) << c.title << ": the dialog runs in " << args[0];
        EXPECT_EQ (args[1], "--file-selection") << c.title;
        EXPECT_EQ (argumentStartingWith (args, "--title="), c.title);
        EXPECT_EQ (argumentStartingWith (args, "--file-filter="), "*.varnokST") << c.title;

        for (const auto& flag : c.expectedFlags)
            EXPECT_TRUE (args.contains (flag)) << c.title << " " << flag;

        if (c.expectedFlags.isEmpty())
            EXPECT_FALSE (args.contains ("--save")) << c.title;

        // The start name lands inside the folder and is neither the folder's own name nor a folder.
        const auto startName = argumentStartingWith (args, "--filename=");
        // The start name is resolved against the shown folder, as the script itself would resolve
        // it.
        const auto start = shownFolder.getChildFile (startName);
        EXPECT_EQ (start.getParentDirectory(), folder) << c.title << ": " << startName;
        EXPECT_FALSE (start.isDirectory()) << c.title;

        EXPECT_EQ (chosen, folder.getChildFile ("Wide.varnokST")) << c.title;
        EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), workingDirectory) << c.title << " moved the working directory";
    }
}

TEST (PresetDialogs, SaveCreatesTheFolderChainFirst)
{
    auto& zenity = fakeZenity();
    test::UniqueTempFolder documents;
    const auto folder = PresetStore::getPresetFolder (documents.get());
    // getPresetFolder only derives the path; nothing exists yet before the save dialog runs.
    ASSERT_FALSE ((documents / "VST3 Presets").exists());

    // A name without the extension, so the returned file must gain .varnokST.
    zenity.willAnswer ("Named By Hand");
    const auto chosen = PresetDialogs::chooseFileToSave (folder);

    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (chosen, folder.getChildFile ("Named By Hand.varnokST")) << "the load list and the browser must see it";
    // The script's first log line is its working directory, which can only be the preset folder if
    // that folder existed before the dialog started.
    EXPECT_EQ (juce::File (zenity.recorded()[0]), folder);
}

TEST (PresetDialogs, ChosenNamesGetThePresetExtension)
{
    // This path is never touched on disk; only the file names are transformed.
    const juce::File folder ("/presets");

    const struct
    {
        const char* chosen;
        const char* saved;
    } cases[] {
        { "Wide",                 "Wide.varnokST" },
        { "Wide.varnokST",        "Wide.varnokST" },
        { "Wide.VARNOKST",        "Wide.varnokST" },
        { "Mix 1.5",              "Mix 1.5.varnokST" },
        { "Wide.xml",             "Wide.xml.varnokST" },
    };

    // An existing preset extension is recognised in any case and written in lowercase. Any other
    // extension is kept, and the preset extension is appended after it.
    for (const auto& c : cases)
        EXPECT_EQ (PresetDialogs::withPresetExtension (folder.getChildFile (c.chosen)), folder.getChildFile (c.saved)) << c.chosen;

    EXPECT_EQ (PresetDialogs::withPresetExtension ({}), juce::File()) << "a cancelled dialog stays cancelled";
}

TEST (PresetDialogs, CancelAndUnusableFolders)
{
    auto& zenity = fakeZenity();
    test::UniqueTempFolder documents;
    const auto folder = PresetStore::getPresetFolder (documents.get());

    // An empty answer makes the script exit 1 with no output, so both dialogs must return an empty
    // juce::File.
    zenity.willAnswer ({});
    EXPECT_EQ (PresetDialogs::chooseFileToSave (folder), juce::File());
    EXPECT_EQ (PresetDialogs::chooseFileToLoad (folder), juce::File());

    // A file where the folder chain should be: no folder, and no dialog at all.
    const auto blocked = documents / "Blocked";
    // A plain file where a folder of the chain must go, so the preset folder cannot be created
    // under it.
    blocked.replaceWithText ("x");
    zenity.willAnswer ("Wide.varnokST");
    // The log as it stands now; an unchanged log afterwards shows the script was never run.
    const auto logBefore = zenity.recorded();

    EXPECT_EQ (PresetDialogs::chooseFileToSave (PresetStore::getPresetFolder (blocked)), juce::File());
    EXPECT_EQ (zenity.recorded(), logBefore) << "no dialog may open";
}

#endif
