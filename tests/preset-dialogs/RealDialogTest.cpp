#include "helpers/UniqueTempFolder.h"
#include "presets/PresetDialogs.h"
#include "presets/PresetStore.h"

#include <gtest/gtest.h>

namespace
{
    bool onPath (const char* program)
    {
        juce::ChildProcess which;
        return which.start (juce::StringArray { "which", program })
                 && which.waitForProcessToFinish (10000) && which.getExitCode() == 0;
    }

    /** Types into the dialog once it is on screen, the way a user would: a name and Return.
        If the dialog does not take it, Escape closes it after a while so the test ends.
    */
    class DialogDriver
    {
    public:
        DialogDriver (const juce::String& title, const juce::String& typed)
        {
            const auto script = "w=$(timeout 30 xdotool search --sync --onlyvisible --name '" + title + "' | head -n 1)\n"
                                "[ -z \"$w\" ] && exit 1\n"
                                "sleep 1\n"
                                "xdotool windowfocus --sync \"$w\" 2>/dev/null\n"
                                "xdotool type --delay 40 '" + typed + "'\n"
                                "sleep 0.5\n"
                                "xdotool key Return\n"
                                "sleep 10\n"
                                "xdotool windowfocus \"$w\" 2>/dev/null && xdotool key Escape 2>/dev/null\n"
                                "exit 0\n";
            driver.start (juce::StringArray { "sh", "-c", script });
        }

        ~DialogDriver() { driver.kill(); }

    private:
        juce::ChildProcess driver;
    };
}

TEST (RealPresetDialogs, TypedNamesLandInThePresetFolder)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty() || ! onPath ("zenity") || ! onPath ("xdotool"))
        GTEST_SKIP() << "needs an X display, zenity and xdotool";

    test::UniqueTempFolder documents;
    const auto folder = PresetStore::getPresetFolder (documents.get());
    const auto workingDirectory = juce::File::getCurrentWorkingDirectory();

    {
        DialogDriver driver ("Save Preset", "Wide");
        EXPECT_EQ (PresetDialogs::chooseFileToSave (folder), folder.getChildFile ("Wide.varnokST"))
            << "typing a name replaces the offered one and keeps the extension";
    }

    // A name typed into the open dialog is looked up in the folder it shows.
    folder.getChildFile ("alpha.varnokST").replaceWithText ("x");

    {
        DialogDriver driver ("Load Preset", "alpha.varnokST");
        EXPECT_EQ (PresetDialogs::chooseFileToLoad (folder), folder.getChildFile ("alpha.varnokST"));
    }

    EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), workingDirectory);
}
