#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Installed as a component's cached image, it notes every area invalidated inside that
    component (its own repaints and its children's) instead of passing them on, so a test or
    benchmark can see exactly what a step asked to be redrawn.

        auto* recorder = new RepaintRecorder();
        editor.setCachedComponentImage (recorder);   // the editor owns it
        ...
        auto region = recorder->take (editor.getLocalBounds());
*/
struct RepaintRecorder : public juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override                               { everything = true; return false; }
    bool invalidate (const juce::Rectangle<int>& area) override { region.add (area); return false; }
    void releaseResources() override {}

    /** What was invalidated since the last call, clipped to bounds. */
    juce::RectangleList<int> take (juce::Rectangle<int> bounds)
    {
        auto result = everything ? juce::RectangleList<int> (bounds) : region;
        result.clipTo (bounds);
        region.clear();
        everything = false;
        return result;
    }

    juce::RectangleList<int> region;
    bool everything = false;
};
