#include "helpers/PictureComparison.h"

#include <juce_graphics/juce_graphics.h>

#include <iostream>

// Checks on screenshots for the end-to-end tests, with the same comparison rule and sharpness
// measure the unit tests use on pictures painted in-process.
//
//   calvetra-picture-check compare REFERENCE PICTURE BACKGROUND X,Y,W,H [X,Y,W,H ...]
//       The rule of PictureComparison.h inside each rectangle; BACKGROUND (hex RRGGBB) is
//       what the blank window shows. Exit status 0 when every rectangle passes.
//   calvetra-picture-check sharpness REFERENCE PICTURE X,Y,W,H
//       Prints the picture's gradient energy in the rectangle as a share of the reference's:
//       about 1 for the same scene drawn as sharply, about 0.5 for one magnified from half the
//       resolution.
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

    int compare (const juce::StringArray& args)
    {
        if (args.size() < 4)
            return 2;

        const auto reference = load (args[0]), picture = load (args[1]);
        const auto background = colourOf (args[2]);

        if (! reference.isValid() || ! picture.isValid())
            return 2;

        if (reference.getBounds() != picture.getBounds())
        {
            std::cerr << "sizes differ: " << reference.getBounds().toString() << " and " << picture.getBounds().toString() << "\n";
            return 1;
        }

        auto passes = true;

        for (int i = 3; i < args.size(); ++i)
        {
            const auto area = rectangleOf (args[i]).getIntersection (reference.getBounds());

            if (area.isEmpty())
                return 2;

            juce::Image blank (juce::Image::ARGB, area.getWidth(), area.getHeight(), false);
            blank.clear (blank.getBounds(), background);

            const auto result = PictureComparison::compare (reference.getClippedImage (area), picture.getClippedImage (area), blank);
            std::cout << area.toString() << ": " << result.describe() << "\n";
            passes = passes && result.passes();
        }

        return passes ? 0 : 1;
    }

    int sharpness (const juce::StringArray& args)
    {
        if (args.size() != 3)
            return 2;

        const auto reference = load (args[0]), picture = load (args[1]);
        const auto area = rectangleOf (args[2]);

        if (! reference.isValid() || ! picture.isValid() || area.isEmpty())
            return 2;

        const auto wanted = PictureComparison::gradientEnergy (reference, area);

        if (wanted <= 0.0)
        {
            std::cerr << "nothing drawn in " << area.toString() << "\n";
            return 1;
        }

        std::cout << juce::String (PictureComparison::gradientEnergy (picture, area) / wanted, 3) << "\n";
        return 0;
    }
}

int main (int argc, char** argv)
{
    juce::StringArray args;

    for (int i = 2; i < argc; ++i)
        args.add (argv[i]);

    const juce::String command = argc > 1 ? argv[1] : "";
    const auto status = command == "compare" ? compare (args) : command == "sharpness" ? sharpness (args)
                                                                                       : 2;

    if (status == 2)
        std::cerr << "usage: calvetra-picture-check compare REFERENCE PICTURE RRGGBB X,Y,W,H [X,Y,W,H ...]\n"
                     "       calvetra-picture-check sharpness REFERENCE PICTURE X,Y,W,H\n";

    return status;
}
