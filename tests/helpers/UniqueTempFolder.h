#pragma once

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace test
{
    /** Where tests make their scratch folders: CALVETRA_TEST_TMP (CTest points it into the
        build tree), else TMPDIR, else /tmp. Created when missing; processes doing that at the
        same moment do no harm, since nothing is ever made inside it except by mkdtemp/mkstemp.
    */
    inline juce::File scratchRoot()
    {
        for (const auto* variable : { "CALVETRA_TEST_TMP", "TMPDIR" })
        {
            const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});

            if (juce::File::isAbsolutePath (value))
            {
                const juce::File root (value);
                root.createDirectory();

                if (root.isDirectory())
                    return root;
            }
        }

        return juce::File ("/tmp");
    }

    /** A new folder made by mkdtemp, so its name is unique and its creation atomic: processes
        running side by side can never be handed the same one (finding a free name and then
        creating it can). Deleted with everything in it, read-only or not, when the object goes.
        Throws when no folder can be made, which fails the test that asked for it.
    */
    class UniqueTempFolder
    {
    public:
        explicit UniqueTempFolder (const juce::String& prefix = "calvetra-test", const juce::File& parent = scratchRoot())
        {
            auto pattern = parent.getChildFile (prefix + ".XXXXXX").getFullPathName().toStdString();

            if (::mkdtemp (pattern.data()) == nullptr)
                throw std::runtime_error ("mkdtemp " + pattern + ": " + std::strerror (errno));

            folder = juce::File (pattern);
        }

        ~UniqueTempFolder()
        {
            folder.setReadOnly (false, true);
            folder.deleteRecursively();
        }

        const juce::File& get() const noexcept { return folder; }
        juce::File operator/ (const juce::String& name) const { return folder.getChildFile (name); }

    private:
        juce::File folder;

        JUCE_DECLARE_NON_COPYABLE (UniqueTempFolder)
    };

    /** A new, empty file in `folder` made by mkstemps: a unique name, created exclusively.
        Throws when it cannot be made. */
    inline juce::File createUniqueFile (const juce::File& folder, const juce::String& prefix, const juce::String& suffix)
    {
        auto pattern = folder.getChildFile (prefix + ".XXXXXX" + suffix).getFullPathName().toStdString();
        const auto fd = ::mkstemps (pattern.data(), (int) suffix.getNumBytesAsUTF8());

        if (fd < 0)
            throw std::runtime_error ("mkstemps " + pattern + ": " + std::strerror (errno));

        ::close (fd);
        return juce::File (pattern);
    }
}
