#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Strokes a polyline of many short segments with round joins and butt ends, several widths
    at once, straight into an image: what stroking the path and filling it would draw, for a
    cost that follows the figure's area rather than its number of segments.

    Every pixel near the line learns the nearest point of the line (sampled every half pixel
    and spread by a two-pass distance transform); its coverage for a stroke of width w is the
    area of the pixel inside a band of that width around the line, which also makes
    overlapping parts of one stroke cover a pixel once, as a filled outline does.
*/
class TraceRasteriser
{
public:
    TraceRasteriser() = default;

    struct Stroke
    {
        float width;
        juce::PixelARGB colour;   // premultiplied
    };

    /** points: the vertices; startsSubPath[i] says that point i is not joined to point i - 1.
        Strokes are blended in order, each over the ones before, into dest. Returns the area
        touched, clipped to dest. */
    juce::Rectangle<int> render (juce::Image::BitmapData& dest, const std::vector<juce::Point<float>>& points,
                                 const std::vector<bool>& startsSubPath, const Stroke* strokes, int numStrokes);

private:
    struct Site
    {
        float x = 0.0f, y = 0.0f;     // nearest point found on the line
        float dx = 1.0f, dy = 0.0f;   // unit direction of its segment
        float ax = 0.0f, ay = 0.0f;   // the segment's start and finish
        float bx = 0.0f, by = 0.0f;
        bool buttStart = false;       // the line stops square at the start / finish: past it,
        bool buttFinish = false;      // this segment covers nothing
        bool valid = false;

        float pastStart (float px, float py) const noexcept  { return (ax - px) * dx + (ay - py) * dy; }
        float pastFinish (float px, float py) const noexcept { return (px - bx) * dx + (py - by) * dy; }
    };

    void seed (juce::Point<float> a, juce::Point<float> b, bool startIsEnd, bool finishIsEnd);
    void offer (int x, int y, const Site& site);
    void propagate();

    juce::Rectangle<int> area;
    std::vector<Site> sites;
    std::vector<float> distances;   // squared, from each pixel centre to its site

    JUCE_DECLARE_NON_COPYABLE (TraceRasteriser)
};
