#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

/** Turns the text of a preset file into a parameter tree, or refuses it with a reason.

    The framework's XML reader recurses once per nesting level and, given a DTD, expands
    entities into further elements, so a hostile file could exhaust the stack. Before the
    reader sees the text, a flat scan accepts only the plain XML that preset files are made
    of (an optional declaration, comments, elements with quoted attributes and whitespace)
    and measures its nesting; anything else, or anything nested deeper than
    maxNestingDepth, is refused. What the reader then builds must be a parameter tree
    (a "Param" root whose children are "PARAM" nodes, each with an id and a finite
    decimal value).
*/
namespace PresetParser
{
    /** A real preset is two levels deep; the margin leaves room for what a later version might add. */
    inline constexpr int maxNestingDepth = 32;

    struct Result
    {
        /** The parameter tree, with every value as a number; invalid when refused. */
        juce::ValueTree tree;

        /** Why the input was refused, one line naming the element where there is one;
            empty when accepted.
        */
        juce::String refusal;

        /** True when the refusal is about the file itself (missing, a folder, a device,
            unreadable) rather than what it holds.
        */
        bool unreadable = false;

        bool ok() const { return refusal.isEmpty(); }
    };

    /** The nesting depth of the document element (1 for an element without children),
        or -1 when the text is not in the plain subset described above.
    */
    int measureNesting (const juce::String& text);

    /** The one number grammar of presets and the renderer's command line: an optional sign,
        decimal digits with an optional fraction and exponent, nothing around them, and a
        value a float can hold. Hexadecimal, "nan", "inf" and the like are refused.
    */
    std::optional<double> parseDecimal (const juce::String& text);

    /** The parameter tree held by the text. The tree holds only the parameter nodes, each
        with its id as text and its value as a number.
    */
    Result parse (const juce::String& text, const juce::Identifier& rootType);
}
