/*
 * Maps each left/right pair to a point that lies right of the centre for a positive left and above
 * it for a positive right, scaled by the geometry's gain, and skips pairs whose point is not
 * finite. In line mode the points become one path, broken wherever a point is missing or jumps too
 * far, and stroked either once plainly or over two wider, faint, pulsing halo strokes. In dot mode
 * each pair gets a core dot of the style's thickness, with the level as its alpha, plus two
 * pulsing halo circles beneath it unless plainTrace is set or drawHalo is off. extraDotDiameter
 * widens only the core stroke or dot, never the halos.
 */
#pragma once

#include "components/ScopeRenderer.h"

#include <cmath>

/** The scope's figure drawn the plain way, with framework paths: one stroked path for the
    trace, three filled circles per pair for the dots. This is the drawing the scope's own
    renderer must match; it is kept here, unchanged, as the reference for the comparisons.
    pulseTimeMs stands in for the clock, so both drawings pulse alike.
*/
namespace ReferenceScopePainter
{
    inline void paint (juce::Graphics& g, const ScopeRenderer::Pair* pairs, int count,
                       const ScopeRenderer::Style& style, const ScopeRenderer::Geometry& geometry,
                       double pulseTimeMs, float extraDotDiameter = 0.0f, bool drawHalo = true)
    {
        /* The phase is narrowed to float before the sine, so the pulse has float precision even at
           large times. */
        const auto sinOf = [] (double argument) { return std::sin ((float) argument); };
        const auto isFinite = [] (juce::Point<float> p) { return std::isfinite (p.x) && std::isfinite (p.y); };
        const auto cx = geometry.centreX, cy = geometry.centreY, s = geometry.gain;
        const auto colour = style.colour;
        const auto activity = style.level;

        g.setColour (colour);

        if (style.lineMode)
        {
            /* A trace needs two points; with fewer, nothing at all is drawn. */
            if (count < 2)
                return;

            juce::Path path;
            juce::Point<float> previous;
            auto joined = false;

            for (int i = 0; i < count; ++i)
            {
                const juce::Point<float> p { cx + s * pairs[i].left, cy - s * pairs[i].right };

                if (! isFinite (p))
                {
                    joined = false;
                    continue;
                }

                /* A step longer than 0.8 × gain on either axis starts a new sub-path instead of a
                   line: with a gain of 100, a 90 px jump is left open. */
                if (joined && std::abs (p.x - previous.x) <= 0.8f * s && std::abs (p.y - previous.y) <= 0.8f * s)
                    path.lineTo (p);
                else
                    path.startNewSubPath (p);

                previous = p;
                joined = true;
            }

            if (style.plainTrace)
            {
                g.strokePath (path, juce::PathStrokeType (style.thickness + extraDotDiameter));
                return;
            }

            /* The pulse stays between 4.7 and 5.3; at thickness 1 the two halos are about 10 and
               7.5 px wide. */
            const auto pulse = 5.0f + 0.3f * sinOf (0.05 * pulseTimeMs);
            const auto curved = juce::PathStrokeType::curved;
            const auto butt = juce::PathStrokeType::butt;

            /* The halos go first so that the core stroke lands on top of them. */
            if (drawHalo)
            {
                g.setColour (colour.withAlpha (activity * 0.03f));
                g.strokePath (path, juce::PathStrokeType (2.0f * style.thickness * pulse, curved, butt));
                g.setColour (colour.brighter (0.4f).withAlpha (activity * 0.05f));
                g.strokePath (path, juce::PathStrokeType (1.5f * style.thickness * pulse, curved, butt));
            }

            g.setColour (colour);
            g.strokePath (path, juce::PathStrokeType (style.thickness + extraDotDiameter, curved, butt));
            return;
        }

        const auto halo = colour.brighter (0.4f);
        const auto fillCircle = [&g] (juce::Point<float> c, float d) { g.fillEllipse (c.x - d * 0.5f, c.y - d * 0.5f, d, d); };

        for (int i = 0; i < count; ++i)
        {
            const juce::Point<float> raw { cx + s * pairs[i].left, cy - s * pairs[i].right };

            if (! isFinite (raw))
                continue;

            /* Unlike the trace, dots far off screen are kept, with their coordinates clamped to a
               fixed bound instead of being passed on as huge values. */
            const juce::Point<float> p { juce::jlimit (-1073741824.0f, 1073741824.0f, raw.x),
                                         juce::jlimit (-1073741824.0f, 1073741824.0f, raw.y) };

            if (! style.plainTrace && drawHalo)
            {
                const auto pulse = 3.0f + 0.1f * sinOf (0.05 * pulseTimeMs);
                g.setColour (halo.withAlpha (activity * 0.01f));
                fillCircle (p, 2.0f * style.thickness * pulse);
                g.setColour (halo.withAlpha (activity * 0.04f));
                fillCircle (p, 1.5f * style.thickness * pulse);
            }

            /* Here the core dot takes the level as its alpha, whereas the trace's core uses the
               colour as given. */
            g.setColour (colour.withAlpha (activity));
            fillCircle (p, style.thickness + extraDotDiameter);
        }
    }
}
