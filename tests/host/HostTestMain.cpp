#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <string>
#include <vector>

// The plug-ins write their settings under HOME and the LV2 host also searches ~/.lv2: a private,
// empty HOME keeps an installed copy from shadowing the bundle under test and leaves the user's
// files alone, however this program is started.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    const char* tmp = std::getenv ("TMPDIR");
    std::string pattern = std::string (tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/calvetra-host-home.XXXXXX";
    std::vector<char> path (pattern.begin(), pattern.end());
    path.push_back (0);

    if (mkdtemp (path.data()) == nullptr)
        return 2;

    setenv ("HOME", path.data(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    juce::File (path.data()).deleteRecursively();
    return result;
}
