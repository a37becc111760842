#pragma once

#include <juce_core/juce_core.h>

/** Literals for the bundle's Turtle files. */
namespace TurtleText
{
    /** A string literal: quotes, backslashes and line ends escaped. */
    juce::String quoted (const juce::String& text);

    /** The shortest decimal that reads back as the same float, always with a point or an
        exponent, so that every host reads a decimal number and never an integer. */
    juce::String number (float value);
}
