#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Turns the text of a preset file into a parameter tree, or refuses it.

    The framework's XML reader recurses once per nesting level and, given a DTD, expands
    entities into further elements, so a hostile file could exhaust the stack. Before the
    reader sees the text, a flat scan accepts only the plain XML that preset files are made
    of (an optional declaration, comments, elements with quoted attributes and whitespace)
    and measures its nesting; anything else, or anything nested deeper than
    maxNestingDepth, is refused. What the reader then builds must be a parameter tree
    (a "Param" root whose children are "PARAM" nodes, each with an id and a finite value).
*/
namespace PresetParser
{
    /** A real preset is two levels deep; the margin leaves room for what a later version might add. */
    inline constexpr int maxNestingDepth = 32;

    /** The nesting depth of the document element (1 for an element without children),
        or -1 when the text is not in the plain subset described above.
    */
    int measureNesting (const juce::String& text);

    /** True for a tree of the given root type whose children are all parameter nodes with
        an id and a value that reads as a finite number.
    */
    bool isParameterTree (const juce::ValueTree& tree, const juce::Identifier& rootType);

    /** The parameter tree held by the text, or an invalid tree when the text is refused. The
        tree holds only the parameter nodes, each with its id as text and its value as a number.
    */
    juce::ValueTree parse (const juce::String& text, const juce::Identifier& rootType);
}
