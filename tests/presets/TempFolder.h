#pragma once

#include <juce_core/juce_core.h>

namespace test
{
    /** A fresh, uniquely named folder under the test build's scratch folder (or the system's
        temporary folder), deleted with everything in it when the object goes.
    */
    class TempFolder
    {
    public:
        TempFolder()
        {
            const auto base = juce::SystemStats::getEnvironmentVariable ("CALVETRA_TEST_TMP", {});
            const auto root = base.isNotEmpty() ? juce::File (base)
                                                : juce::File::getSpecialLocation (juce::File::tempDirectory);
            folder = root.getNonexistentChildFile ("presets-", "", false);
            folder.createDirectory();
        }

        ~TempFolder()
        {
            folder.setReadOnly (false, true);
            folder.deleteRecursively();
        }

        const juce::File& get() const noexcept { return folder; }
        juce::File operator/ (const juce::String& name) const { return folder.getChildFile (name); }

    private:
        juce::File folder;

        JUCE_DECLARE_NON_COPYABLE (TempFolder)
    };
}
