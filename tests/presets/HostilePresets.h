#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace test
{
    /** Files a user might hand either preset reader (the plug-in's load and the renderer's
        --preset), each made afresh in a scratch folder. Most must be refused; a few are valid
        presets in an unusual form and must be read, so a reader that refuses everything fails.
    */
    struct HostilePreset
    {
        const char* what;
        bool accepted;

        /** Rows a recursive or unbounded reader could pass only with a large stack: their
            callers run them under a small stack limit as well.
        */
        bool smallStack;

        /** Creates the file (or link, pipe, folder) in the folder; returns the name to hand over. */
        std::function<juce::File (const juce::File& folder)> make;
    };

    /** The width an accepted row's preset sets (in the parameter's own units). */
    inline constexpr float acceptedWidth = 0.5f;

    /** The stack limit, in KiB, for the rows marked smallStack. */
    inline constexpr int smallStackKiB = 256;

    const std::vector<HostilePreset>& hostilePresets();
}
