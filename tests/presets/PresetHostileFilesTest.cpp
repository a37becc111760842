// The plug-in's side of the hostile-file table (the renderer's side is in tests/render): a
// refused file leaves every parameter and the current preset file exactly as they were.

#include "HostilePresets.h"
#include "helpers/UniqueTempFolder.h"
#include "helpers/AudioHelpers.h"
#include "engine/PluginProcessor.h"
#include "engine/parameters/ParameterIDs.h"

#include <gtest/gtest.h>

namespace
{
    const char* smallStackChildVariable = "CALVETRA_SMALL_STACK_CHILD";

    void expectLoadOutcome (const test::HostilePreset& row)
    {
        SCOPED_TRACE (row.what);
        test::UniqueTempFolder folder;
        const auto file = row.make (folder.get());
        const auto previousFile = folder / "Previous.varnokST";

        Varnoktemp24AudioProcessor processor;
        test::setParameter (processor, ParamID::width, 1.75f);
        test::setParameter (processor, ParamID::pan, -0.5f);
        processor.presetFile = previousFile;
        const auto before = test::parameterValues (processor);

        processor.loadPresetFile (file);

        if (row.accepted)
        {
            EXPECT_EQ (processor.presetFile, file);
            EXPECT_FLOAT_EQ (test::parameterValue (processor, ParamID::width), test::acceptedWidth);
            EXPECT_FLOAT_EQ (test::parameterValue (processor, ParamID::pan), 0.0f);   // left out: its default
        }
        else
        {
            EXPECT_EQ (test::parameterValues (processor), before);
            EXPECT_EQ (processor.presetFile, previousFile);
        }
    }
}

TEST (HostilePresetFiles, PluginKeepsItsStateUnlessTheFileIsAPreset)
{
    for (const auto& row : test::hostilePresets())
        expectLoadOutcome (row);

    Varnoktemp24AudioProcessor processor;
    const auto before = test::parameterValues (processor);
    processor.loadPresetFile (juce::File());
    EXPECT_EQ (test::parameterValues (processor), before);
    EXPECT_EQ (processor.presetFile, juce::File());
}

// The rows a recursive or unbounded reader could survive with a large stack, run again in a
// copy of this program started under a small stack limit.
TEST (HostilePresetFiles, PluginRefusesUnderASmallStackLimit)
{
    if (juce::SystemStats::getEnvironmentVariable (smallStackChildVariable, {}) == "1")
    {
        for (const auto& row : test::hostilePresets())
            if (row.smallStack)
                expectLoadOutcome (row);

        return;
    }

    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const auto script = "ulimit -s " + juce::String (test::smallStackKiB) + " && " + smallStackChildVariable
                        + "=1 exec \"$0\" --gtest_filter=HostilePresetFiles.PluginRefusesUnderASmallStackLimit";

    juce::ChildProcess child;
    ASSERT_TRUE (child.start (juce::StringArray { "/bin/sh", "-c", script, self }));
    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE (child.waitForProcessToFinish (120000));

    EXPECT_EQ (child.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
}
