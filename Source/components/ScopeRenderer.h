#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/feed/ScopeRing.h"

#include <memory>
#include <vector>

/** Draws the scope's figure: a trace or one dot per pair, with or without the pulsing halo,
    looking the same as filling and stroking framework paths but at a fraction of the cost.

    Dots are drawn into an image of the component's size in device pixels (the context's
    scale applied, so a high-density display gets sharp dots) that is composited once: the
    framework's own rasteriser turns a circle into coverage levels once per size and sub-pixel
    offset; those masks, coloured once per frame, are blended pair by pair with the same
    integer arithmetic the framework's solid fill uses. The trace is stroked as a path.

    It knows nothing of where the pairs come from: it takes them as an array and a count.
    Message thread only.
*/
class ScopeRenderer
{
public:
    /** One stereo pair; the scope ring's own type, so its snapshot is drawn as it is. */
    using Pair = ScopeRing::Pair;

    struct Style
    {
        bool lineMode = true;
        bool plainTrace = true;
        float thickness = 1.0f;
        juce::Colour colour;
        float level = 0.0f;     // activity 0..1
    };

    /** Where pair (l, r) lands: (centreX + gain * l, centreY - gain * r). */
    struct Geometry
    {
        float centreX = 0.0f, centreY = 0.0f, gain = 0.0f;
    };

    ScopeRenderer();
    ~ScopeRenderer();

    /** Draws count pairs in storage order into g, whose origin is the component's top left;
        size is the component's size. timeMs drives the halo's pulse. */
    void render (juce::Graphics& g, juce::Point<int> size, const Pair* pairs, int count,
                 const Style& style, const Geometry& geometry, double timeMs);

    /** The pixels the figure of these pairs touches when drawn in this style, halo included
        (with a margin), inside a component of the given size. */
    static juce::Rectangle<int> figureBounds (juce::Point<int> size, const Pair* pairs, int count,
                                              const Style& style, const Geometry& geometry);

    /** Coverage of one circle at one sub-pixel offset, as the framework's rasteriser gives it:
        runs of pixels that are blended singly (level applied to the colour per pixel) or as a
        line (the colour's alpha multiplied first); the two round differently. */
    struct Mask
    {
        struct Cell
        {
            juce::uint8 level = 0;
            bool full = false;
            bool line = false;
        };

        int originX = 0, originY = 0, width = 0, height = 0;   // relative to the circle's pixel
        std::vector<Cell> cells;
    };

    /** The mask of a circle of diameter d whose centre lies at (subX, subY) inside pixel (0, 0). */
    static Mask makeCircleMask (float diameter, float subX, float subY);

private:
    struct Sprite
    {
        int originX = 0, originY = 0, width = 0, height = 0;
        std::vector<juce::PixelARGB> pixels;   // premultiplied source per pixel, zero where nothing is drawn
    };

    struct CircleSet
    {
        int steps = 1;               // sub-pixel offsets per axis
        float diameter = -1.0f;
        std::vector<Mask> masks;     // steps * steps
        juce::uint32 colouredWith = 0;
        std::vector<Sprite> sprites;

        void prepare (float newDiameter, int newSteps);
        void colour (juce::PixelARGB source);
        const Sprite& spriteFor (float x, float y, int& pixelX, int& pixelY) const;
    };

    // Geometry and style in canvas (device) pixels.
    void renderDots (const Pair* pairs, int count, const Style& style, const Geometry& geometry, double timeMs);
    void collectTrace (const Pair* pairs, int count, const Geometry& geometry);
    void strokeTrace (juce::Graphics& g, const Style& style, double timeMs);
    void blit (const Sprite& sprite, int x, int y);
    void clearCanvas();

    juce::Image canvas;             // device pixels
    juce::Rectangle<int> drawnArea; // what the canvas holds since it was last cleared, device pixels
    std::unique_ptr<juce::Image::BitmapData> pixels;
    CircleSet outerHalo, innerHalo, dot;
    std::vector<juce::Point<float>> tracePoints;
    std::vector<bool> traceBreaks;   // true where a point starts a new piece of the trace

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScopeRenderer)
};
