#include "TraceRasteriser.h"

#include <cmath>
#include <limits>

namespace
{
    constexpr float sampleSpacing = 0.5f;
    constexpr float far = std::numeric_limits<float>::max();

    // Share of a unit pixel on the inner side of a line at signed distance u from its centre,
    // the line's normal making components a >= b >= 0: the pixel projected onto the normal is
    // a trapezoid, and this is its integral.
    float pixelShareBelow (float u, float a, float b) noexcept
    {
        const auto s = u + 0.5f * (a + b);

        if (s <= 0.0f)
            return 0.0f;

        if (s >= a + b)
            return 1.0f;

        if (b < 1.0e-4f)
            return juce::jlimit (0.0f, 1.0f, s / a);

        if (s < b)
            return s * s / (2.0f * a * b);

        if (s < a)
            return (s - 0.5f * b) / a;

        const auto t = a + b - s;
        return 1.0f - t * t / (2.0f * a * b);
    }

    // Share of a pixel inside a band of the given width, its centre at distance d from the
    // band's middle, along the normal (nx, ny).
    float bandCoverage (float d, float width, float nx, float ny) noexcept
    {
        auto a = std::abs (nx), b = std::abs (ny);

        if (a < b)
            std::swap (a, b);

        const auto half = 0.5f * width;
        return pixelShareBelow (half - d, a, b) - pixelShareBelow (-half - d, a, b);
    }
}

void TraceRasteriser::offer (int x, int y, const Site& site)
{
    if (! area.contains (x, y))
        return;

    const auto px = (float) x + 0.5f, py = (float) y + 0.5f;

    // A segment that ends square claims nothing beyond its end: whatever covers pixels there
    // (a round join further back, another part of the figure) must be found instead.
    if ((site.buttStart && site.pastStart (px, py) > 0.5f) || (site.buttFinish && site.pastFinish (px, py) > 0.5f))
        return;

    const auto index = (size_t) ((y - area.getY()) * area.getWidth() + (x - area.getX()));
    const auto cx = px - site.x, cy = py - site.y;
    const auto d2 = cx * cx + cy * cy;

    if (d2 < distances[index])
    {
        distances[index] = d2;
        sites[index] = site;
    }
}

void TraceRasteriser::seed (juce::Point<float> a, juce::Point<float> b, bool startIsEnd, bool finishIsEnd)
{
    const auto delta = b - a;
    const auto length = delta.getDistanceFromOrigin();

    if (! (length > 0.0f))
        return;

    const auto dx = delta.x / length, dy = delta.y / length;
    const auto steps = (int) std::ceil (length / sampleSpacing);

    for (int k = 0; k <= steps; ++k)
    {
        const auto f = (float) k / (float) steps;
        const Site site { a.x + delta.x * f, a.y + delta.y * f, dx, dy, a.x, a.y, b.x, b.y, startIsEnd, finishIsEnd, true };

        const auto px = (int) std::floor (site.x), py = (int) std::floor (site.y);

        // The pixel holding the sample and its neighbours, so the spread starts on both sides.
        for (int oy = -1; oy <= 1; ++oy)
            for (int ox = -1; ox <= 1; ++ox)
                offer (px + ox, py + oy, site);
    }
}

void TraceRasteriser::propagate()
{
    const auto w = area.getWidth(), h = area.getHeight();

    const auto relax = [this, w] (int x, int y, int fromX, int fromY)
    {
        const auto& from = sites[(size_t) (fromY * w + fromX)];

        if (from.valid)
            offer (area.getX() + x, area.getY() + y, from);
    };

    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            if (x > 0)                 relax (x, y, x - 1, y);
            if (y > 0)
            {
                relax (x, y, x, y - 1);
                if (x > 0)             relax (x, y, x - 1, y - 1);
                if (x + 1 < w)         relax (x, y, x + 1, y - 1);
            }
        }

        for (int x = w - 2; x >= 0; --x)
            relax (x, y, x + 1, y);
    }

    for (int y = h - 1; y >= 0; --y)
    {
        for (int x = w - 1; x >= 0; --x)
        {
            if (x + 1 < w)             relax (x, y, x + 1, y);
            if (y + 1 < h)
            {
                relax (x, y, x, y + 1);
                if (x + 1 < w)         relax (x, y, x + 1, y + 1);
                if (x > 0)             relax (x, y, x - 1, y + 1);
            }
        }

        for (int x = 1; x < w; ++x)
            relax (x, y, x - 1, y);
    }
}

juce::Rectangle<int> TraceRasteriser::render (juce::Image::BitmapData& dest, const std::vector<juce::Point<float>>& points,
                                              const std::vector<bool>& startsSubPath, const Stroke* strokes, int numStrokes)
{
    const auto count = (int) points.size();
    auto widest = 0.0f;

    for (int k = 0; k < numStrokes; ++k)
        widest = juce::jmax (widest, strokes[k].width);

    // Only points that are joined to a neighbour draw anything.
    auto minX = far, minY = far, maxX = -far, maxY = -far;

    for (int i = 0; i < count; ++i)
    {
        const auto joined = (i > 0 && ! startsSubPath[(size_t) i]) || (i + 1 < count && ! startsSubPath[(size_t) i + 1]);

        if (! joined)
            continue;

        minX = juce::jmin (minX, points[(size_t) i].x);  maxX = juce::jmax (maxX, points[(size_t) i].x);
        minY = juce::jmin (minY, points[(size_t) i].y);  maxY = juce::jmax (maxY, points[(size_t) i].y);
    }

    if (minX > maxX || ! (widest > 0.0f))
        return {};

    const auto reach = 0.5f * widest + 2.0f;
    const auto limit = [] (float v) { return (int) juce::jlimit (-1.0e8f, 1.0e8f, v); };
    area = juce::Rectangle<int>::leftTopRightBottom (limit (std::floor (minX - reach)), limit (std::floor (minY - reach)),
                                                     limit (std::ceil (maxX + reach)), limit (std::ceil (maxY + reach)))
               .getIntersection ({ 0, 0, dest.width, dest.height });

    if (area.isEmpty())
        return {};

    const auto size = (size_t) area.getWidth() * (size_t) area.getHeight();
    sites.assign (size, Site {});
    distances.assign (size, far);

    for (int i = 1; i < count; ++i)
    {
        if (startsSubPath[(size_t) i])
            continue;

        const auto startIsEnd = startsSubPath[(size_t) i - 1];
        const auto finishIsEnd = i + 1 >= count || startsSubPath[(size_t) i + 1];
        seed (points[(size_t) i - 1], points[(size_t) i], startIsEnd, finishIsEnd);
    }

    propagate();

    const auto reachSquared = reach * reach;

    for (int y = 0; y < area.getHeight(); ++y)
    {
        auto* row = reinterpret_cast<juce::PixelARGB*> (dest.getPixelPointer (area.getX(), area.getY() + y));

        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto index = (size_t) (y * area.getWidth() + x);

            if (distances[index] > reachSquared)
                continue;

            const auto& site = sites[index];
            const auto vx = (float) (area.getX() + x) + 0.5f - site.x;
            const auto vy = (float) (area.getY() + y) + 0.5f - site.y;
            const auto along = vx * site.dx + vy * site.dy;
            const auto across = std::abs (vx * site.dy - vy * site.dx);
            const auto px = (float) (area.getX() + x) + 0.5f, py = (float) (area.getY() + y) + 0.5f;

            // Beside its sample the line is straight: distance and normal are the segment's.
            // Past the last sample of a segment the line turns (a round join, measured from
            // the vertex) or, at a butt end, stops square within half a pixel.
            const auto distance = std::sqrt (distances[index]);
            const auto beside = std::abs (along) <= 0.5f * sampleSpacing + 0.01f || distance < 0.3f
                                 || (site.buttStart && site.pastStart (px, py) > -0.5f)
                                 || (site.buttFinish && site.pastFinish (px, py) > -0.5f);
            const auto nx = beside ? -site.dy : vx / distance;
            const auto ny = beside ? site.dx : vy / distance;
            const auto d = beside ? across : distance;
            const auto endShare = (site.buttStart ? juce::jlimit (0.0f, 1.0f, 0.5f - site.pastStart (px, py)) : 1.0f)
                                * (site.buttFinish ? juce::jlimit (0.0f, 1.0f, 0.5f - site.pastFinish (px, py)) : 1.0f);

            for (int k = 0; k < numStrokes; ++k)
            {
                const auto coverage = bandCoverage (d, strokes[k].width, nx, ny) * endShare;
                const auto level = juce::roundToInt (coverage * 255.0f);

                if (level >= 255)
                    row[x].blend (strokes[k].colour);
                else if (level > 0)
                    row[x].blend (strokes[k].colour, (juce::uint32) level);
            }
        }
    }

    return area;
}
