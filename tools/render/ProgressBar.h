#pragma once

#include <juce_core/juce_core.h>

// A one-line bar on stderr, redrawn in place; silent unless it was told to show.
class ProgressBar
{
public:
    explicit ProgressBar (bool shouldShow) : visible (shouldShow) {}
    ~ProgressBar() { finish(); }

    void update (double fraction);
    void finish();

    // Pure: the line for a fraction, e.g. "[#####               ]  25%".
    static juce::String lineFor (double fraction, int width = 40);

private:
    bool visible;
    int lastPercent = -1;
    bool finished = false;

    JUCE_DECLARE_NON_COPYABLE (ProgressBar)
};

// Only a person watching a terminal wants the bar, and only when there is time to watch it.
bool shouldShowProgress (double inputSeconds);
