/*
 * Formats the knob read-outs as text. Each function scales its input and guards with fitsInInt
 * before any cast to int, which catches NaN, infinity and magnitudes of a billion or more. It then
 * truncates through truncateForDisplay, which snaps values within 1e-6 of a whole number onto it.
 */
#include "ValueTexts.h"

#include <cmath>

namespace ValueTexts
{
namespace
{
    /** Truncation towards zero that first forgives the last bits of binary rounding, so that
        a position stored as 0.28999999 still reads as 29 and not 28. */
    int truncateForDisplay (double x)
    {
        const auto nearest = std::round (x);

        if (std::abs (x - nearest) < 1.0e-6)
            return (int) nearest;

        // Truncation is towards zero, so -2.5 reads -2.
        return (int) x;
    }

    bool fitsInInt (double x)
    {
        return std::isfinite (x) && std::abs (x) < 1.0e9;
    }
}

juce::String percentText (double proportion)
{
    const auto percent = proportion * 100.0;
    // Non-finite or huge proportions read "0%".
    return juce::String (fitsInInt (percent) ? truncateForDisplay (percent) : 0) + "%";
}

juce::String widthText (double value, double rangeStart, double rangeEnd)
{
    if (value <= 0.0)
        return "Mono";

    const auto span = rangeEnd - rangeStart;

    // Written as a negation so that a NaN span is caught too.
    if (! (span > 0.0))
        return "0 %";

    // The range start reads -100 and the end +100; for range 0..2 and value 1.5, 1.5 * 200 / 2 -
    // 100 = 50, so "50 %".
    const auto percent = (value - rangeStart) * 200.0 / span - 100.0;
    return juce::String (fitsInInt (percent) ? truncateForDisplay (percent) : 0) + " %";
}

juce::String delayText (double milliseconds)
{
    if (milliseconds > 0.0 && milliseconds < 10.0)
    {
        // For example 2.5 ms gives 400, so "400 hz".
        const auto hertz = 1000.0 / milliseconds;

        if (fitsInInt (hertz))
            return juce::String (truncateForDisplay (hertz)) + " hz";
    }

    return juce::String (milliseconds) + " ms";
}

juce::String delayNoteName (double milliseconds)
{
    // Zero, negative and NaN delays have no repetition rate to name.
    if (! (milliseconds > 0.0 && milliseconds <= 30.0))
        return {};

    const auto hertzExact = 1000.0 / milliseconds;

    if (! fitsInInt (hertzExact))
        return {};

    const auto hertz = truncateForDisplay (hertzExact);
    // Adding 0.5 before the int cast rounds to the nearest note. For 2.27 ms: 440.5 Hz, truncated
    // to 440, gives 69.5, so note 69, "A4".
    const auto note = 12.0 * std::log2 ((double) hertz / 440.0) + 69.0 + 0.5;

    if (! fitsInInt (note))
        return {};

    return noteName ((int) note);
}

juce::String noteName (int midiNote)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    if (midiNote < 0 || midiNote > 127)
        return {};

    // Octave is note / 12 - 1: 60 gives "C4", 0 gives "C-1".
    return juce::String (names[midiNote % 12]) + juce::String (midiNote / 12 - 1);
}
}
