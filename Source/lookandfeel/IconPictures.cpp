/*
 * Computes the knob pictures as paths and numbers. buildPaths starts both paths on the centre line
 * near the left edge, then hands filter kinds to buildCurve and wave kinds to buildWaves. Both
 * append one point per whole pixel across the knob. shelfCentre and peakCentre map the 0..1 knob
 * position to an x coordinate, while lineWidth and widthCircleOffsets give the stroke width and
 * circle spread the drawing code uses.
 */
#include "IconPictures.h"

#include <cmath>

namespace IconPictures
{
float shelfCentre (float m, float pos)
{
    // Position 0 puts the centre at 0.15m and position 1 at 0.9m; for m = 100 and pos 0.5 it is
    // 52.5.
    return (0.15f + 0.75f * pos) * m;
}

float peakCentre (float m, float pos)
{
    // Position 0.15 maps to 0.25m; for m = 100, pos 0 gives 15 and pos 1 gives about 81.7.
    return 0.25f * m + (pos - 0.15f) * 0.5f * m / 0.75f;
}

int lineWidth (float m)
{
    // Truncated, so m = 49 gives 0 and m = 120 gives 2.
    return (int) (m / 50.0f);
}

juce::Array<float> widthCircleOffsets (float pos)
{
    juce::Array<float> offsets { 0.0f };

    // Position 0 leaves only the middle circle; pos 0.5 runs k from 0 to 3, pos 1 from 0 to 6,
    // each step 0.05 knob widths further out.
    for (int k = 0; (float) k < 7.0f * pos; ++k)
    {
        offsets.add (0.05f * (float) k);
        offsets.add (-0.05f * (float) k);
    }

    return offsets;
}

namespace
{
    bool isCurveKind (Kind kind)
    {
        return kind == Kind::lowPass || kind == Kind::highPass || kind == Kind::bandPass
               || kind == Kind::notch || kind == Kind::allPass;
    }

    bool isWaveKind (Kind kind)
    {
        return kind == Kind::sine || kind == Kind::clippedSine || kind == Kind::delayWaves;
    }

    float allPassStep (float X, float cy, float m, float xc)
    {
        const auto x1 = xc - 0.1f * m;
        const auto x2 = xc + 0.1f * m;

        if (X < x1)  return cy;
        // The line rises to 0.13m above cy just before the centre, drops to 0.13m below it at the
        // centre, then returns to cy at 0.1m past it.
        if (X < xc)  return cy + 0.13f * m * (X - x1) / (xc - x1);
        if (X < x2)  return cy - 0.13f * m * (x2 - X) / (x2 - xc);
        return cy;
    }

    float gaussian (float X, float xc, float sigma)
    {
        const auto d = X - xc;
        // 1 at the centre, about 0.61 one sigma (m / 20) away.
        return std::exp (-(d * d) / (2.0f * sigma * sigma));
    }

    void buildCurve (Kind kind, float m, float cy, float pos, juce::Path& a)
    {
        const auto xShelf = shelfCentre (m, pos);
        const auto xPeak = peakCentre (m, pos);
        const auto sigma = m / 20.0f;

        // Each start level sits near the value its curve has at the far left, so the first segment
        // does not jump.
        const auto startY = [&]
        {
            switch (kind)
            {
                case Kind::lowPass: return cy - 0.125f * m;
                case Kind::highPass: return cy + m / 8.3f;
                case Kind::bandPass: return cy + 0.15f * m;
                case Kind::notch: return cy - 0.13f * m;
                default:       return cy;
            }
        }();

        a.startNewSubPath (5.0f, startY);

        // One point per pixel from x = 5 to just short of 0.97m.
        for (int i = 5; (float) i < 0.97f * m; ++i)
        {
            const auto X = (float) i;

            switch (kind)
            {
                // The pass curves are shifted right by 0.02m; tanh with slope 20 / m swings over
                // roughly a tenth of the knob around xShelf.
                case Kind::lowPass: a.lineTo (X + 0.02f * m, cy + 0.12f * m * std::tanh (20.0f * (X - xShelf) / m)); break;
                case Kind::highPass: a.lineTo (X + 0.02f * m, cy - 0.12f * m * std::tanh (20.0f * (X - xShelf) / m)); break;
                case Kind::bandPass: a.lineTo (X, cy + 0.15f * m - 0.3f * m * gaussian (X, xPeak, sigma)); break;
                case Kind::notch: a.lineTo (X, cy - 0.13f * m + 0.3f * m * gaussian (X, xPeak, sigma)); break;
                default:       a.lineTo (X, allPassStep (X, cy, m, xPeak)); break;
            }
        }
    }

    void buildWaves (Kind kind, float m, float cy, float pos, juce::Path& a, juce::Path& b)
    {
        // u makes one full cycle across the knob width.
        const auto u = juce::MathConstants<float>::twoPi / m;
        const auto amplitude = 0.1f * m;

        // No new sub-path here, so the waves continue from the lone start point buildPaths set.
        for (int i = (int) (0.01f * m); (float) i < 0.99f * m; ++i)
        {
            const auto X = (float) i;

            if (kind == Kind::sine)
            {
                // Position 0 draws one cycle across the knob, position 1 draws seventeen.
                a.lineTo (X, cy + amplitude * std::sin (X * u * (1.0f + 16.0f * pos)));
            }
            else if (kind == Kind::clippedSine)
            {
                // The drive runs from 1 at pos 0, a gentle curve, to 11 at pos 1, close to a
                // square wave.
                a.lineTo (X, cy + amplitude * std::tanh (std::sin (X * u) * (pos + 0.1f) * 10.0f));
            }
            else
            {
                const auto phase = X * 2.0f * u;
                a.lineTo (X, cy + amplitude * std::sin (phase));
                // Path B is path A's two cycles shifted by up to 2.7 radians at full position.
                b.lineTo (X, cy + amplitude * std::sin (phase + 2.7f * pos));
            }
        }
    }
}

void buildPaths (Kind kind, float m, float cy, float pos, juce::Path& a, juce::Path& b)
{
    // Both paths start at (0.01m, cy), so kinds without a picture keep just this point.
    a.startNewSubPath (0.01f * m, cy);
    b.startNewSubPath (0.01f * m, cy);

    if (isCurveKind (kind))
        buildCurve (kind, m, cy, pos, a);
    else if (isWaveKind (kind))
        buildWaves (kind, m, cy, pos, a, b);
}
}
