#pragma once

#include <juce_graphics/juce_graphics.h>

/** Compares a picture with a reference drawing of the same scene, pixel by pixel, on the
    premultiplied 8-bit channels (alpha, red, green, blue). The rule, all of which must hold:

    1. Mean: for every channel, the mean absolute difference over the drawn pixels is at most
       1 % of full scale (2.55 levels) over the whole picture, and at most 4 % within every
       32 x 32 tile holding at least 64 drawn pixels, so a fault in one small part (a knob)
       cannot hide in the average of a large picture. Drawn pixels are those where the reference or the picture
       differs from the blank image (what was there before the scene was drawn), so an empty
       surround cannot water the mean down.
    2. Edges only: a pixel whose largest channel difference exceeds 8 levels (about 3 %) must be
       an anti-aliased edge in the reference or in the picture: a pixel that differs from one of
       its eight neighbours in the same image by more than 2 levels in some channel (the faint
       halo layers step by only a few levels at their rims). Flat areas, inside a shape or in
       open background, must agree within 8 levels.
*/
namespace PictureComparison
{
    constexpr double maxMeanFraction = 0.01;
    constexpr double maxTileMeanFraction = 0.04;
    constexpr int tileSize = 32;
    constexpr int minimumDrawnPerTile = 64;
    constexpr int differenceThreshold = 8;
    constexpr int edgeThreshold = 2;

    struct Result
    {
        double meanFraction[4] {};   // A, R, G, B
        double worstMeanFraction = 0.0;
        double worstTileMeanFraction = 0.0;
        juce::Point<int> worstTile;
        int drawnPixels = 0;
        int differingPixels = 0;     // above the threshold
        int differingOffEdges = 0;   // above the threshold and on no edge
        juce::Point<int> firstOffEdge { -1, -1 };

        bool passes() const
        {
            return worstMeanFraction <= maxMeanFraction && worstTileMeanFraction <= maxTileMeanFraction
                && differingOffEdges == 0;
        }
        juce::String describe() const;
    };

    Result compare (const juce::Image& reference, const juce::Image& picture, const juce::Image& blank);

    /** Sharpness of a drawing: the mean over the area of the squared differences between
        neighbouring pixels (right and below), summed over red, green and blue. A blur spreads
        each edge's step over more pixels and lowers it: a picture magnified from half the
        resolution has about half the energy of the same scene drawn at full resolution, while
        shifting a shape by a pixel changes it hardly at all. */
    double gradientEnergy (const juce::Image& image, juce::Rectangle<int> area);
}
