#include "helpers/UniqueTempFolder.h"
#include "helpers/WindowManagerNames.h"
#include "presets/PresetDialogs.h"
#include "presets/PresetStore.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
    /** A PATH holding only the tools the test and the framework call, so neither zenity nor
        kdialog is found and the framework's own dialog opens. The framework decides that once
        per process; CTest runs every case of this file in a process of its own.
    */
    class PathWithoutNativeDialogs
    {
    public:
        PathWithoutNativeDialogs()
        {
            for (const auto* tool : { "sh", "which", "xdotool", "timeout", "head", "sleep" })
            {
                const auto target = findOnPath (tool);

                if (target.existsAsFile())
                    target.createSymbolicLink (bin.getChildFile (tool), true);
            }

            ::setenv ("PATH", bin.getFullPathName().toRawUTF8(), 1);
        }

        bool hasTools() const { return bin.getChildFile ("xdotool").exists() && bin.getChildFile ("which").exists(); }

    private:
        static juce::File findOnPath (const char* tool)
        {
            for (const auto& dir : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
                if (juce::File::isAbsolutePath (dir) && juce::File (dir).getChildFile (tool).existsAsFile())
                    return juce::File (dir).getChildFile (tool);

            return {};
        }

        test::UniqueTempFolder scratch;
        juce::File bin { scratch.get() };
    };

    /** Types into the dialog as soon as it is on screen, without clicking anything first; then
        answers the overwrite question, if one comes, with the given key. Escape ends a dialog
        that took nothing, so the test ends either way.
    */
    class TypeWithoutClicking
    {
    public:
        TypeWithoutClicking (const juce::String& typed, const juce::String& overwriteAnswer)
        {
            const auto script = "w=$(timeout 30 xdotool search --sync --onlyvisible --name 'Save Preset' | head -n 1)\n"
                                "[ -z \"$w\" ] && exit 1\n"
                                "sleep 1\n"
                                "xdotool windowfocus --sync \"$w\" 2>/dev/null\n"
                                "xdotool type --delay 40 '"
                                + typed + "'\n"
                                          "sleep 0.5\n"
                                          "xdotool key Return\n"
                                          "a=$(timeout 5 xdotool search --sync --onlyvisible --name 'File already exists' | head -n 1)\n"
                                          "[ -n \"$a\" ] && xdotool windowfocus --sync \"$a\" 2>/dev/null && sleep 0.5 && xdotool key "
                                + overwriteAnswer + "\n"
                                                    "sleep 10\n"
                                                    "xdotool key Escape 2>/dev/null\n"
                                                    "exit 0\n";
            driver.start (juce::StringArray { "sh", "-c", script });
        }

        ~TypeWithoutClicking() { driver.kill(); }

    private:
        juce::ChildProcess driver;
    };

    /** The framework's own dialog on the test X server, saving into a fresh documents folder. */
    class BuiltinSaveDialog : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! windowManagerNames.isValid() || ! path.hasTools() || juce::FileChooser::isPlatformDialogAvailable())
                GTEST_SKIP() << "needs an X display and xdotool";
        }

        juce::String saveTyping (const juce::String& typed, const juce::String& overwriteAnswer)
        {
            TypeWithoutClicking driver (typed, overwriteAnswer);
            return PresetDialogs::chooseFileToSave (folder).getFullPathName();
        }

        PathWithoutNativeDialogs path;
        const WindowManagerNames windowManagerNames;
        test::UniqueTempFolder documents;
        const juce::File folder = PresetStore::getPresetFolder (documents.get());
        const juce::String wide = folder.getChildFile ("Wide.varnokST").getFullPathName();
    };
}

TEST_F (BuiltinSaveDialog, ATypedNameIsSavedAsAPreset)
{
    EXPECT_EQ (saveTyping ("Wide", "Escape"), wide) << "the name field takes the keys at once, and the name gains the extension";
}

TEST_F (BuiltinSaveDialog, ANameThatGainsTheExtensionAsksBeforeReplacing)
{
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (juce::File (wide).replaceWithText ("kept"));

    EXPECT_EQ (saveTyping ("Wide", "Escape"), juce::String()) << "declining keeps the preset there";
    EXPECT_EQ (saveTyping ("Wide", "Return"), wide);
}
