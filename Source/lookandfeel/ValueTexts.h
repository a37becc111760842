#pragma once

#include <juce_core/juce_core.h>

/** The value read-outs the knobs draw, as pure functions so they can be checked against tables. */
namespace ValueTexts
{
    /** Whole percent of a 0..1 position, truncated: 0.999 reads "99%". */
    juce::String percentText (double proportion);

    /** Width knob: the distance from the middle of the range as a signed percentage ("-50 %"),
        or "Mono" when the value is zero or below. */
    juce::String widthText (double value, double rangeStart, double rangeEnd);

    /** Delay knob: below 10 ms the repetition rate in hertz ("440 hz"), otherwise the delay in ms. */
    juce::String delayText (double milliseconds);

    /** Name and octave of the note nearest the repetition rate of a delay of up to 30 ms ("A4"),
        empty for longer or non-positive delays and for rates outside the MIDI note range. */
    juce::String delayNoteName (double milliseconds);

    /** Name and octave of a MIDI note number 0..127 ("C-1" .. "G9"); empty outside that range. */
    juce::String noteName (int midiNote);
}
