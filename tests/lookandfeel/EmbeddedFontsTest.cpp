#include <gtest/gtest.h>

#include "lookandfeel/EmbeddedFonts.h"

namespace
{
struct FaceCase
{
    const char* name;
    juce::Typeface::Ptr EmbeddedFonts::Faces::*face;
    const char* mustDraw;     // null: all of printable ASCII ...
    const char* mayLack;      // ... except these signs, which no control draws in this face
};

juce::String printableAscii()
{
    juce::String s;

    for (juce::juce_wchar c = 0x21; c < 0x7f; ++c)
        s << juce::String::charToString (c);

    return s;
}

// A face without a glyph for a character draws an empty box in its place, which no test of
// positions or colours would notice.
TEST (EmbeddedFonts, EveryFaceHasTheCharactersItIsUsedFor)
{
    const auto letters = juce::String ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const FaceCase cases[] = {
        { "segment", &EmbeddedFonts::Faces::segment, "0123456789%", "" },
        { "din", &EmbeddedFonts::Faces::din, nullptr, "$&*@" },
        { "pixel", &EmbeddedFonts::Faces::pixel, nullptr, "" },
        { "small pixel", &EmbeddedFonts::Faces::smallPixel, nullptr, "" },
    };
    const EmbeddedFonts::SharedFaces faces;

    for (const auto& c : cases)
    {
        const auto face = (*faces).*c.face;
        ASSERT_NE (face, nullptr) << c.name;

        const auto required = c.mustDraw != nullptr ? juce::String (c.mustDraw) + letters
                                                    : printableAscii().removeCharacters (c.mayLack);

        for (auto ch : required)
        {
            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            face->getGlyphPositions (juce::String::charToString (ch), glyphs, offsets);

            ASSERT_EQ (glyphs.size(), 1) << c.name;
            EXPECT_GT (glyphs[0], 0) << c.name << " has no glyph for '" << juce::String::charToString (ch) << "'";

            juce::Path outline;
            face->getOutlineForGlyph (glyphs[0], outline);
            EXPECT_FALSE (outline.isEmpty()) << c.name << " draws nothing for '" << juce::String::charToString (ch) << "'";
        }
    }
}
}
