/*
 * Carries out the comparison rule the header states. compare converts all three images to ARGB and
 * walks every pixel, skipping those where both reference and picture still equal the blank. For
 * each remaining pixel it adds the channel differences to whole-picture sums and to that pixel's
 * 32 x 32 tile. It also counts pixels above the difference threshold and those that are an edge in
 * neither image. Tile means and whole-picture means are formed only after the walk. gradientEnergy
 * is an independent sharpness measure built on the same pixel reader.
 */
#include "PictureComparison.h"

#include <array>
#include <vector>

namespace PictureComparison
{
    namespace
    {
        struct Channels
        {
            // Index 0 is alpha, then red, green and blue, so loops over 1..3 skip alpha.
            int c[4];
        };

        Channels channelsOf (const juce::Image::BitmapData& data, int x, int y)
        {
            // The direct PixelARGB read is valid only because callers pass BitmapData of images
            // already converted to ARGB; values are premultiplied 0..255.
            const auto p = *reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));
            return { { p.getAlpha(), p.getRed(), p.getGreen(), p.getBlue() } };
        }

        int largestDifference (Channels a, Channels b)
        {
            int largest = 0;

            for (int i = 0; i < 4; ++i)
                largest = juce::jmax (largest, std::abs (a.c[i] - b.c[i]));

            return largest;
        }

        // Neighbours outside the image are ignored, so a corner pixel is tested against only its
        // three in-bounds neighbours.
        bool isEdge (const juce::Image::BitmapData& data, int x, int y)
        {
            const auto centre = channelsOf (data, x, y);

            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if ((dx != 0 || dy != 0) && juce::isPositiveAndBelow (x + dx, data.width)
                         && juce::isPositiveAndBelow (y + dy, data.height)
                         && largestDifference (centre, channelsOf (data, x + dx, y + dy)) > edgeThreshold)
                        return true;

            return false;
        }
    }

    juce::String Result::describe() const
    {
        return "mean difference A " + juce::String (meanFraction[0] * 100.0, 3) + " %, R "
             + juce::String (meanFraction[1] * 100.0, 3) + " %, G " + juce::String (meanFraction[2] * 100.0, 3)
             + " %, B " + juce::String (meanFraction[3] * 100.0, 3) + " % over " + juce::String (drawnPixels)
             + " drawn pixels, worst tile " + juce::String (worstTileMeanFraction * 100.0, 3) + " % at "
             + worstTile.toString() + "; " + juce::String (differingPixels) + " differ by more than "
             + juce::String (differenceThreshold) + " levels, " + juce::String (differingOffEdges) + " of them off edges"
             + (differingOffEdges > 0 ? " (first at " + firstOffEdge.toString() + ")" : juce::String());
    }

    Result compare (const juce::Image& reference, const juce::Image& picture, const juce::Image& blank)
    {
        // All three images are indexed with the reference's width and height, so their bounds must
        // match.
        jassert (reference.getBounds() == picture.getBounds() && reference.getBounds() == blank.getBounds());

        // Work on ARGB copies so every image reads the same way whatever its format.
        const auto asArgb = [] (const juce::Image& image) { return image.convertedToFormat (juce::Image::ARGB); };
        const auto r = asArgb (reference), p = asArgb (picture), b = asArgb (blank);
        const juce::Image::BitmapData rd (r, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData pd (p, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData bd (b, juce::Image::BitmapData::readOnly);

        Result result;
        double sums[4] {};

        // Ceiling division: a width of 70 gives 3 tiles across, the last covering only 6 columns.
        const auto tilesAcross = (rd.width + tileSize - 1) / tileSize;
        const auto tilesDown = (rd.height + tileSize - 1) / tileSize;
        std::vector<std::array<double, 4>> tileSums ((size_t) (tilesAcross * tilesDown));
        std::vector<int> tileDrawn (tileSums.size());

        for (int y = 0; y < rd.height; ++y)
        {
            for (int x = 0; x < rd.width; ++x)
            {
                const auto rc = channelsOf (rd, x, y), pc = channelsOf (pd, x, y), bc = channelsOf (bd, x, y);

                // A pixel untouched in both images counts neither in drawnPixels nor in any mean.
                if (largestDifference (rc, bc) == 0 && largestDifference (pc, bc) == 0)
                    continue;

                ++result.drawnPixels;
                // Row-major tile index: with 3 tiles across, pixel (40, 70) lands in tile 2 * 3 +
                // 1 = 7.
                const auto tile = (size_t) ((y / tileSize) * tilesAcross + x / tileSize);
                ++tileDrawn[tile];

                for (int i = 0; i < 4; ++i)
                {
                    sums[i] += std::abs (rc.c[i] - pc.c[i]);
                    tileSums[tile][(size_t) i] += std::abs (rc.c[i] - pc.c[i]);
                }

                if (largestDifference (rc, pc) > differenceThreshold)
                {
                    ++result.differingPixels;

                    if (! isEdge (rd, x, y) && ! isEdge (pd, x, y))
                    {
                        // The post-increment records a position only for the first off-edge pixel
                        // found in scan order.
                        if (result.differingOffEdges++ == 0)
                            result.firstOffEdge = { x, y };
                    }
                }
            }
        }

        for (size_t t = 0; t < tileSums.size(); ++t)
        {
            // Tiles with few drawn pixels are skipped, so a handful of stray pixels cannot
            // dominate a tile mean.
            if (tileDrawn[t] < minimumDrawnPerTile)
                continue;

            for (auto sum : tileSums[t])
            {
                // Each channel is judged separately; a sum of 2550 over 100 drawn pixels gives
                // 2550 / 255 / 100 = 0.1, that is 10 %. worstTile is that tile's top-left corner
                // in pixels.
                const auto mean = sum / 255.0 / tileDrawn[t];

                if (mean > result.worstTileMeanFraction)
                {
                    result.worstTileMeanFraction = mean;
                    result.worstTile = { (int) (t % (size_t) tilesAcross) * tileSize, (int) (t / (size_t) tilesAcross) * tileSize };
                }
            }
        }

        for (int i = 0; i < 4; ++i)
        {
            // With no drawn pixels every mean stays 0, and the result passes.
            result.meanFraction[i] = result.drawnPixels > 0 ? sums[i] / 255.0 / result.drawnPixels : 0.0;
            result.worstMeanFraction = juce::jmax (result.worstMeanFraction, result.meanFraction[i]);
        }

        return result;
    }

    double gradientEnergy (const juce::Image& image, juce::Rectangle<int> area)
    {
        const auto argb = image.convertedToFormat (juce::Image::ARGB);
        const juce::Image::BitmapData data (argb, juce::Image::BitmapData::readOnly);
        // Clipping to width - 1 and height - 1 keeps the right and below neighbours inside the
        // image; the last column and row are never sampled as "here".
        area = area.getIntersection ({ 0, 0, data.width - 1, data.height - 1 });

        if (area.isEmpty())
            return 0.0;

        double sum = 0.0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto here = channelsOf (data, x, y);
                const auto right = channelsOf (data, x + 1, y), below = channelsOf (data, x, y + 1);

                // Starting at 1 leaves alpha out of the energy.
                for (int i = 1; i < 4; ++i)
                {
                    const auto dx = right.c[i] - here.c[i], dy = below.c[i] - here.c[i];
                    sum += (double) (dx * dx + dy * dy);
                }
            }

        // Dividing by the clipped area's pixel count, which the empty check keeps nonzero, gives a
        // per-pixel mean.
        return sum / (double) (area.getWidth() * area.getHeight());
    }
}
