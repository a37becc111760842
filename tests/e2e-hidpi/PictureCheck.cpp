#include "helpers/PictureComparison.h"

#include <juce_graphics/juce_graphics.h>

#include <iostream>

// Checks on screenshots for the end-to-end tests, with the same comparison rule the unit tests
// use on pictures painted in-process.
//
//   calvetra-picture-check compare REFERENCE PICTURE BACKGROUND [X,Y,W,H ...]
//       The rule of PictureComparison.h; BACKGROUND (hex RRGGBB) is what the blank window
//       shows; each rectangle is left out of the comparison (filled with the background in
//       both). Exit status 0 when the picture passes.
//   calvetra-picture-check softness PICTURE BACKGROUND X,Y,W,H
//       Of the pixels in the rectangle that text (or any drawing) touches, the share that is
//       neither background nor full ink: the width of the anti-aliased rims relative to the
//       strokes. A magnified bitmap has wider rims than a drawing made at device resolution.
namespace
{
    juce::Image load (const juce::String& path)
    {
        auto image = juce::ImageFileFormat::loadFrom (juce::File::getCurrentWorkingDirectory().getChildFile (path));

        if (! image.isValid())
            std::cerr << "cannot read " << path << "\n";

        return image.convertedToFormat (juce::Image::ARGB);
    }

    juce::Colour colourOf (const juce::String& hex)
    {
        return juce::Colour ((juce::uint32) (0xff000000u | (juce::uint32) hex.trimCharactersAtStart ("#").getHexValue32()));
    }

    juce::Rectangle<int> rectangleOf (const juce::String& text)
    {
        juce::StringArray parts;
        parts.addTokens (text, ",", {});

        if (parts.size() != 4)
            return {};

        return { parts[0].getIntValue(), parts[1].getIntValue(), parts[2].getIntValue(), parts[3].getIntValue() };
    }

    int distance (juce::Colour a, juce::Colour b)
    {
        return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                           std::abs (a.getBlue() - b.getBlue()));
    }

    int compare (const juce::StringArray& args)
    {
        if (args.size() < 3)
            return 2;

        auto reference = load (args[0]), picture = load (args[1]);
        const auto background = colourOf (args[2]);

        if (! reference.isValid() || ! picture.isValid())
            return 2;

        if (reference.getBounds() != picture.getBounds())
        {
            std::cerr << "sizes differ: " << reference.getBounds().toString() << " and " << picture.getBounds().toString() << "\n";
            return 1;
        }

        for (int i = 3; i < args.size(); ++i)
            for (auto* image : { &reference, &picture })
            {
                juce::Graphics g (*image);
                g.setColour (background);
                g.fillRect (rectangleOf (args[i]));
            }

        juce::Image blank (juce::Image::ARGB, reference.getWidth(), reference.getHeight(), false);
        blank.clear (blank.getBounds(), background);

        const auto result = PictureComparison::compare (reference, picture, blank);
        std::cout << result.describe() << "\n";
        return result.passes() ? 0 : 1;
    }

    int softness (const juce::StringArray& args)
    {
        if (args.size() != 3)
            return 2;

        const auto picture = load (args[0]);
        const auto background = colourOf (args[1]);
        const auto area = rectangleOf (args[2]).getIntersection (picture.getBounds());

        if (! picture.isValid() || area.isEmpty())
            return 2;

        int ink = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                ink = juce::jmax (ink, distance (picture.getPixelAt (x, y), background));

        int touched = 0, rims = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto d = distance (picture.getPixelAt (x, y), background);

                if (d * 10 <= ink)
                    continue;

                ++touched;
                rims += d * 10 < ink * 9 ? 1 : 0;
            }

        if (touched == 0)
        {
            std::cerr << "nothing drawn in " << area.toString() << "\n";
            return 1;
        }

        std::cout << juce::String ((double) rims / (double) touched, 4) << " " << touched << "\n";
        return 0;
    }
}

int main (int argc, char** argv)
{
    juce::StringArray args;

    for (int i = 2; i < argc; ++i)
        args.add (argv[i]);

    const juce::String command = argc > 1 ? argv[1] : "";
    const auto status = command == "compare" ? compare (args) : command == "softness" ? softness (args)
                                                                                      : 2;

    if (status == 2)
        std::cerr << "usage: calvetra-picture-check compare REFERENCE PICTURE RRGGBB [X,Y,W,H ...]\n"
                     "       calvetra-picture-check softness PICTURE RRGGBB X,Y,W,H\n";

    return status;
}
