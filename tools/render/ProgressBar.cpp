/*
 * Draws the bar on stderr in place: update redraws the line after a carriage return only when the
 * whole percent changes, and finish ends it with one newline, only if a line was ever drawn; after
 * finish nothing more is printed.
 */
#include "ProgressBar.h"

#include <cstdio>
#include <unistd.h>

juce::String ProgressBar::lineFor (double fraction, int width)
{
    const auto clamped = juce::jlimit (0.0, 1.0, fraction);
    // Truncated, so 0.999 at width 40 fills 39 cells and shows 99%.
    const auto filled = (int) (clamped * width);
    const auto percent = (int) (clamped * 100.0);

    return "[" + juce::String::repeatedString ("#", filled) + juce::String::repeatedString (" ", width - filled)
           + "] " + juce::String (percent).paddedLeft (' ', 3) + "%";
}

void ProgressBar::update (double fraction)
{
    if (! visible || finished)
        return;

    const auto percent = (int) (juce::jlimit (0.0, 1.0, fraction) * 100.0);

    if (percent == lastPercent)
        return;

    lastPercent = percent;
    std::fprintf (stderr, "\r%s", lineFor (fraction).toRawUTF8());
    std::fflush (stderr);
}

void ProgressBar::finish()
{
    if (! visible || finished)
        return;

    finished = true;

    if (lastPercent >= 0)
    {
        std::fputc ('\n', stderr);
        std::fflush (stderr);
    }
}

bool shouldShowProgress (double inputSeconds)
{
    return inputSeconds > 10.0 && isatty (STDERR_FILENO) != 0;
}
