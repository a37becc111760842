#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// The external plug-in timed when none is named: Debian's calf-plugins installs it.
inline constexpr const char* calfStereoToolsUri = "http://calf.sourceforge.net/plugins/StereoTools";

struct CompareOptions
{
    // Paths or URIs of the external plug-ins to time, in the order given.
    juce::StringArray plugins;

    // True when no --plugin was given, so a missing default is only worth a note.
    bool usingDefaultPlugin = true;

    // The named plug-ins are other builds of Calvetra: each is timed at every setting ours is,
    // and the table compares setting for setting instead of against the external goals.
    bool betweenFormats = false;

    bool showHelp = false;

    // One line when the command line cannot be used.
    juce::String error;

    // Everything that is not ours, for Google Benchmark, with our defaults added where the
    // command line sets nothing else.
    std::vector<std::string> benchmarkArgs;
};

CompareOptions parseCompareOptions (int argc, const char* const* argv);

juce::String compareUsage();
