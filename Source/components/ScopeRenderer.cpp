/*
 * Renders a scope figure from stereo pairs, each mapped to a point by the geometry. In line mode
 * the points are gathered into pieces, broken at non-finite samples and long jumps, and stroked as
 * a path in up to three layers. In dot mode, each CircleSet holds coverage masks from the
 * framework's rasteriser, one per sub-pixel offset, and turns them into coloured sprites once per
 * colour. The sprites are blended pair by pair into a device-pixel canvas through a BitmapData,
 * which is open only while render draws. The canvas remembers the area it drew, so the next frame
 * clears only that area and composites only that area.
 */
#include "ScopeRenderer.h"

#include <cmath>
#include <limits>

namespace
{
    // Two neighbouring points join only if both their x and y steps are at most this fraction of
    // the gain; with a gain of 100, a step of 81 pixels starts a new piece.
    constexpr float jumpFraction = 0.8f;

    // Keeps dot coordinates inside what integer pixel positions can hold.
    constexpr float coordinateLimit = 1073741824.0f;

    // Sub-pixel offsets per axis: the dot is opaque, so its edge needs a fine grid (a 2-pixel
    // dot, thickness 1 on a scaled display, shows a 1/16 grid); the halo layers are a few
    // percent opaque, where a quarter pixel cannot be seen.
    constexpr int dotSteps = 32;
    constexpr int haloSteps = 4;

    float sinOf (double argument) noexcept
    {
        return std::sin ((float) argument);
    }

    bool isFinite (juce::Point<float> p) noexcept
    {
        return std::isfinite (p.x) && std::isfinite (p.y);
    }

    // Colour::getPixelARGB premultiplies the channels by alpha, which is the form the sprites and
    // blend expect.
    juce::PixelARGB premultiplied (juce::Colour c) noexcept
    {
        return c.getPixelARGB();
    }

    // The source a solid fill blends for one cell, so the blit is one plain blend per pixel.
    juce::PixelARGB sourceFor (ScopeRenderer::Mask::Cell cell, juce::PixelARGB colour) noexcept
    {
        if (cell.full)
            return colour;

        if (cell.line)
        {
            auto p = colour;
            p.multiplyAlpha ((int) cell.level);
            return p;
        }

        const auto even = ((juce::uint32) cell.level * colour.getEvenBytes() >> 8) & 0x00ff00ffu;
        const auto odd = ((juce::uint32) cell.level * colour.getOddBytes() >> 8) & 0x00ff00ffu;
        return { (juce::uint8) (odd >> 16), (juce::uint8) (even >> 16), (juce::uint8) odd, (juce::uint8) even };
    }
}

//==============================================================================
ScopeRenderer::ScopeRenderer() = default;
ScopeRenderer::~ScopeRenderer() = default;

ScopeRenderer::Mask ScopeRenderer::makeCircleMask (float diameter, float subX, float subY)
{
    Mask mask;

    // A zero, negative or NaN diameter yields an empty mask, with no cells.
    if (! (diameter > 0.0f))
        return mask;

    // Built away from the origin: the scan conversion divides coordinates toward zero, which
    // is only floor for positive ones, as they always are in an image.
    const auto shift = (float) (int) std::ceil (diameter) + 2.0f;
    juce::Path circle;
    circle.addEllipse (shift + subX - diameter * 0.5f, shift + subY - diameter * 0.5f, diameter, diameter);

    // The one-pixel margin keeps every pixel the edge table can touch inside the cell grid.
    const auto area = circle.getBounds().getSmallestIntegerContainer().expanded (1);
    mask.originX = area.getX();
    mask.originY = area.getY();
    mask.width = area.getWidth();
    mask.height = area.getHeight();
    // Cells start at level 0, and the sprites treat level 0 as nothing drawn.
    mask.cells.resize ((size_t) (mask.width * mask.height));

    // The framework's own scan conversion, so the levels are the ones a fill would use.
    struct Recorder
    {
        Mask& m;
        int row = 0;

        // Cells are stored row by row, so column x of the current row sits at row * width + (x -
        // originX).
        Mask::Cell& at (int x) { return m.cells[(size_t) (row * m.width + x - m.originX)]; }

        void setEdgeTableYPos (int y) noexcept                  { row = y - m.originY; }
        void handleEdgeTablePixel (int x, int level) noexcept   { at (x) = { (juce::uint8) level, false, false }; }
        void handleEdgeTablePixelFull (int x) noexcept          { at (x) = { 255, true, false }; }

        void handleEdgeTableLine (int x, int width, int level) noexcept
        {
            for (int i = 0; i < width; ++i)
                at (x + i) = { (juce::uint8) level, false, true };
        }

        void handleEdgeTableLineFull (int x, int width) noexcept
        {
            for (int i = 0; i < width; ++i)
                at (x + i) = { 255, true, true };
        }
    };

    Recorder recorder { mask };
    juce::EdgeTable table (area, circle, {});
    table.iterate (recorder);

    // Removing the shift puts the origin back relative to the pixel that holds the circle's
    // centre.
    mask.originX -= (int) shift;
    mask.originY -= (int) shift;
    return mask;
}

//==============================================================================
void ScopeRenderer::CircleSet::prepare (float newDiameter, int newSteps)
{
    // Unchanged size and steps keep both the masks and the coloured sprites, so a steady style
    // costs nothing per frame.
    if (newDiameter == diameter && newSteps == steps)
        return;

    diameter = newDiameter;
    steps = newSteps;
    masks.clear();

    // Masks are ordered by row of offset, then by column, at index sy * steps + sx; spriteFor
    // relies on this order. With 4 steps there are 16 masks, at offsets 0, 0.25, 0.5 and 0.75 on
    // each axis.
    for (int sy = 0; sy < steps; ++sy)
        for (int sx = 0; sx < steps; ++sx)
            masks.push_back (makeCircleMask (diameter, (float) sx / (float) steps, (float) sy / (float) steps));

    // Clearing the sprites forces the next colour call to rebuild them from the new masks.
    colouredWith = 0;
    sprites.clear();
}

void ScopeRenderer::CircleSet::colour (juce::PixelARGB source)
{
    // The empty check makes the first call after prepare build the sprites even when the colour
    // matches the remembered one.
    if (! sprites.empty() && colouredWith == source.getNativeARGB())
        return;

    colouredWith = source.getNativeARGB();
    sprites.resize (masks.size());

    for (size_t i = 0; i < masks.size(); ++i)
    {
        const auto& mask = masks[i];
        auto& sprite = sprites[i];
        sprite.originX = mask.originX;
        sprite.originY = mask.originY;
        sprite.width = mask.width;
        sprite.height = mask.height;
        sprite.pixels.resize (mask.cells.size());

        for (size_t c = 0; c < mask.cells.size(); ++c)
            sprite.pixels[c] = mask.cells[c].level == 0 ? juce::PixelARGB (0, 0, 0, 0) : sourceFor (mask.cells[c], source);
    }
}

const ScopeRenderer::Sprite& ScopeRenderer::CircleSet::spriteFor (float x, float y, int& pixelX, int& pixelY) const
{
    const auto fx = std::floor (x), fy = std::floor (y);
    auto sx = (int) std::lround ((x - fx) * (float) steps);
    auto sy = (int) std::lround ((y - fy) * (float) steps);
    pixelX = (int) fx;
    pixelY = (int) fy;

    if (sx == steps) { sx = 0; ++pixelX; }
    if (sy == steps) { sy = 0; ++pixelY; }

    return sprites[(size_t) (sy * steps + sx)];
}

//==============================================================================
juce::Rectangle<int> ScopeRenderer::figureBounds (juce::Point<int> size, const Pair* pairs, int count,
                                                  const Style& style, const Geometry& geometry)
{
    auto minX = std::numeric_limits<float>::max(), minY = minX;
    auto maxX = std::numeric_limits<float>::lowest(), maxY = maxX;

    for (int i = 0; i < count; ++i)
    {
        const auto x = geometry.centreX + geometry.gain * pairs[i].left;
        const auto y = geometry.centreY - geometry.gain * pairs[i].right;

        // Non-finite points are left out, as render leaves them out.
        if (! (std::isfinite (x) && std::isfinite (y)))
            continue;

        minX = juce::jmin (minX, x);  maxX = juce::jmax (maxX, x);
        minY = juce::jmin (minY, y);  maxY = juce::jmax (maxY, y);
    }

    const juce::Rectangle<int> component { 0, 0, size.x, size.y };

    // If no point was finite, the minimum still exceeds the maximum, so the result is empty.
    if (minX > maxX)
        return {};

    // The widest thing drawn around a point: the trace's outer halo (up to 2 x 5.3 x thickness
    // wide, or a plain stroke's mitred corner) or the dots' outer halo (2 x 3.1 x thickness).
    const auto reach = (style.lineMode ? 5.3f * 2.0f : 3.1f) * style.thickness + 4.0f;
    // Clamping keeps the float to int conversion in range for very large or very small
    // coordinates.
    const auto clampToInt = [] (float v) { return (int) juce::jlimit (-1.0e9f, 1.0e9f, v); };
    const auto left = clampToInt (std::floor (minX - reach)), top = clampToInt (std::floor (minY - reach));
    // In line mode with thickness 2 the reach is 10.6 * 2 + 4 = 25.2, so a lone point at (100,
    // 100) gives the rectangle from (74, 74) to (126, 126), cut to the component.
    const auto right = clampToInt (std::ceil (maxX + reach)), bottom = clampToInt (std::ceil (maxY + reach));

    return component.getIntersection (juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom));
}

void ScopeRenderer::render (juce::Graphics& g, juce::Point<int> size, const Pair* pairs, int count,
                            const Style& style, const Geometry& geometry, double timeMs)
{
    if (size.x <= 0 || size.y <= 0)
        return;

    // Line mode strokes in the context's own logical coordinates and does not use the canvas.
    if (style.lineMode)
    {
        collectTrace (pairs, count, geometry);
        strokeTrace (g, style, timeMs);
        return;
    }

    // Dots are drawn in device pixels: on a high-density display the context is scaled, and a
    // canvas of the component's logical size would be magnified, blurring every dot.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // A component of 300 by 200 at scale 1.5 needs a canvas of 450 by 300.
    const auto device = (juce::Rectangle<float> ((float) size.x, (float) size.y) * scale).getSmallestIntegerContainer();

    if (canvas.getWidth() != device.getWidth() || canvas.getHeight() != device.getHeight())
    {
        // The new image is created cleared, so nothing is left to wipe and the drawn area starts
        // empty.
        canvas = juce::Image (juce::Image::ARGB, device.getWidth(), device.getHeight(), true, juce::SoftwareImageType());
        drawnArea = {};
    }

    {
        auto deviceStyle = style;
        deviceStyle.thickness *= scale;
        const Geometry deviceGeometry { geometry.centreX * scale, geometry.centreY * scale, geometry.gain * scale };

        // blit and clearCanvas write through this BitmapData, so both must run between its
        // creation and the reset below. The reset releases the bitmap before the image is drawn.
        pixels = std::make_unique<juce::Image::BitmapData> (canvas, juce::Image::BitmapData::readWrite);
        clearCanvas();
        renderDots (pairs, count, deviceStyle, deviceGeometry, timeMs);
        pixels.reset();
    }

    if (drawnArea.isEmpty())
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    // Only the area the dots touched is composited; it is converted back to logical units and
    // rounded outward.
    g.reduceClipRegion ((drawnArea.toFloat() / scale).getSmallestIntegerContainer());
    g.setOpacity (1.0f);

    // With the context's own scale this maps canvas pixels one to one onto device pixels.
    g.drawImageTransformed (canvas, juce::AffineTransform::scale (1.0f / scale));
}

void ScopeRenderer::clearCanvas()
{
    // Clears only what the previous frame drew, so the cost follows the figure's size, not the
    // canvas's.
    for (int y = drawnArea.getY(); y < drawnArea.getBottom(); ++y)
        std::fill_n (reinterpret_cast<juce::uint32*> (pixels->getPixelPointer (drawnArea.getX(), y)),
                     drawnArea.getWidth(), 0u);

    drawnArea = {};
}

void ScopeRenderer::blit (const Sprite& sprite, int x, int y)
{
    // Sprite origins are relative to the pixel that holds the centre, so adding the pixel gives
    // the sprite's top left corner on the canvas.
    const auto left = x + sprite.originX, top = y + sprite.originY;
    const auto area = juce::Rectangle<int> (left, top, sprite.width, sprite.height)
                          .getIntersection ({ 0, 0, canvas.getWidth(), canvas.getHeight() });

    if (area.isEmpty())
        return;

    // The drawn area grows to cover every blit of this frame; clearCanvas wipes it next time.
    drawnArea = drawnArea.isEmpty() ? area : drawnArea.getUnion (area);

    for (int row = area.getY(); row < area.getBottom(); ++row)
    {
        auto* dest = reinterpret_cast<juce::PixelARGB*> (pixels->getPixelPointer (area.getX(), row));
        // The source row starts at the sprite row matching this canvas row, skipped right by any
        // columns clipped away on the left.
        const auto* source = sprite.pixels.data() + (row - top) * sprite.width + (area.getX() - left);

        for (int i = 0; i < area.getWidth(); ++i)
        {
            // All-zero sprite pixels would leave the destination as it is, so they are skipped.
            if (source[i].getNativeARGB() != 0)
                dest[i].blend (source[i]);
        }
    }
}

void ScopeRenderer::renderDots (const Pair* pairs, int count, const Style& style,
                                const Geometry& geometry, double timeMs)
{
    const auto halo = style.colour.brighter (0.4f);
    const auto thickness = style.thickness;

    dot.prepare (thickness, dotSteps);
    // The dot's alpha is the activity level, so a quiet signal draws fainter dots.
    dot.colour (premultiplied (style.colour.withAlpha (style.level)));

    if (! style.plainTrace)
    {
        // The pulse moves a few hundredths of a pixel within one frame: read once per frame.
        const auto pulse = 3.0f + 0.1f * sinOf (0.05 * timeMs);
        // With thickness 2, the pulse between 2.9 and 3.1 makes the outer halo between 11.6 and
        // 12.4 pixels across, and the inner one three quarters of that.
        outerHalo.prepare (2.0f * thickness * pulse, haloSteps);
        innerHalo.prepare (1.5f * thickness * pulse, haloSteps);
        // Each halo layer is only a few percent opaque, and the layers build up where pairs
        // overlap.
        outerHalo.colour (premultiplied (halo.withAlpha (style.level * 0.01f)));
        innerHalo.colour (premultiplied (halo.withAlpha (style.level * 0.04f)));
    }

    for (int i = 0; i < count; ++i)
    {
        const juce::Point<float> raw { geometry.centreX + geometry.gain * pairs[i].left,
                                       geometry.centreY - geometry.gain * pairs[i].right };

        if (! isFinite (raw))
            continue;

        // Finite but huge coordinates are clamped so the pixel arithmetic in spriteFor stays in
        // range; such dots land off the canvas and blit drops them.
        const juce::Point<float> p { juce::jlimit (-coordinateLimit, coordinateLimit, raw.x),
                                     juce::jlimit (-coordinateLimit, coordinateLimit, raw.y) };
        const auto draw = [this, p] (const CircleSet& set)
        {
            int x = 0, y = 0;
            const auto& sprite = set.spriteFor (p.x, p.y, x, y);
            blit (sprite, x, y);
        };

        // For each pair the outer halo goes down first, then the inner halo, then the dot, so the
        // dot stays on top of its own glow.
        if (! style.plainTrace)
        {
            draw (outerHalo);
            draw (innerHalo);
        }

        draw (dot);
    }
}

void ScopeRenderer::collectTrace (const Pair* pairs, int count, const Geometry& geometry)
{
    tracePoints.clear();
    traceBreaks.clear();

    const auto s = geometry.gain;
    const auto maxStep = jumpFraction * s;
    // The first finite point, and the first one after a non-finite sample, always starts a new
    // piece.
    auto joined = false;

    for (int i = 0; i < count; ++i)
    {
        const juce::Point<float> p { geometry.centreX + s * pairs[i].left, geometry.centreY - s * pairs[i].right };

        // A non-finite sample has no place on screen; it breaks the trace instead.
        if (! isFinite (p))
        {
            joined = false;
            continue;
        }

        // With a gain of 200, the limit is 160 pixels. A move of 170 pixels on either axis starts
        // a new piece, but the point is still kept as that piece's start.
        const auto joins = joined && std::abs (p.x - tracePoints.back().x) <= maxStep
                                  && std::abs (p.y - tracePoints.back().y) <= maxStep;
        tracePoints.push_back (p);
        traceBreaks.push_back (! joins);
        joined = true;
    }
}

void ScopeRenderer::strokeTrace (juce::Graphics& g, const Style& style, double timeMs)
{
    // The framework's stroker: a raster distance field for the wide halo layers was tried and
    // came out slower than this for figures that fill the window.
    if (tracePoints.size() < 2)
        return;

    juce::Path path;
    path.preallocateSpace ((int) tracePoints.size() * 3);

    for (size_t i = 0; i < tracePoints.size(); ++i)
    {
        // Each break starts a subpath at its point, so a jump leaves a gap instead of a line
        // across the figure.
        if (traceBreaks[i])
            path.startNewSubPath (tracePoints[i]);
        else
            path.lineTo (tracePoints[i]);
    }

    if (style.plainTrace)
    {
        g.setColour (style.colour);
        g.strokePath (path, juce::PathStrokeType (style.thickness));
        return;
    }

    // The pulse swings between 4.7 and 5.3, which widens the outer layer to between 9.4 and 10.6
    // times the thickness.
    const auto pulse = 5.0f + 0.3f * sinOf (0.05 * timeMs);
    const auto curved = juce::PathStrokeType::curved;
    const auto butt = juce::PathStrokeType::butt;

    // Layers go from widest and faintest to the full-strength core, which is drawn last so it
    // stays on top.
    g.setColour (style.colour.withAlpha (style.level * 0.03f));
    g.strokePath (path, juce::PathStrokeType (2.0f * style.thickness * pulse, curved, butt));

    g.setColour (style.colour.brighter (0.4f).withAlpha (style.level * 0.05f));
    g.strokePath (path, juce::PathStrokeType (1.5f * style.thickness * pulse, curved, butt));

    g.setColour (style.colour);
    g.strokePath (path, juce::PathStrokeType (style.thickness, curved, butt));
}
