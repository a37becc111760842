#include "IconPictures.h"

#include <cmath>

namespace IconPictures
{
float shelfCentre (float m, float pos)
{
    return (0.15f + 0.75f * pos) * m;
}

float peakCentre (float m, float pos)
{
    return 0.25f * m + (pos - 0.15f) * 0.5f * m / 0.75f;
}

int lineWidth (float m)
{
    return (int) (m / 50.0f);
}

juce::Array<float> widthCircleOffsets (float pos)
{
    juce::Array<float> offsets { 0.0f };

    for (int k = 0; (float) k < 7.0f * pos; ++k)
    {
        offsets.add (0.05f * (float) k);
        offsets.add (-0.05f * (float) k);
    }

    return offsets;
}

namespace
{
    bool isCurveKind (int kind)
    {
        return kind == lowPass || kind == highPass || kind == bandPass || kind == notch || kind == allPass;
    }

    bool isWaveKind (int kind)
    {
        return kind == sine || kind == clippedSine || kind == delayWaves;
    }

    float allPassStep (float X, float cy, float m, float xc)
    {
        const auto x1 = xc - 0.1f * m;
        const auto x2 = xc + 0.1f * m;

        if (X < x1)  return cy;
        if (X < xc)  return cy + 0.13f * m * (X - x1) / (xc - x1);
        if (X < x2)  return cy - 0.13f * m * (x2 - X) / (x2 - xc);
        return cy;
    }

    float gaussian (float X, float xc, float sigma)
    {
        const auto d = X - xc;
        return std::exp (-(d * d) / (2.0f * sigma * sigma));
    }

    void buildCurve (int kind, float m, float cy, float pos, juce::Path& a)
    {
        const auto xShelf = shelfCentre (m, pos);
        const auto xPeak = peakCentre (m, pos);
        const auto sigma = m / 20.0f;

        const auto startY = [&]
        {
            switch (kind)
            {
                case lowPass:  return cy - 0.125f * m;
                case highPass: return cy + m / 8.3f;
                case bandPass: return cy + 0.15f * m;
                case notch:    return cy - 0.13f * m;
                default:       return cy;
            }
        }();

        a.startNewSubPath (5.0f, startY);

        for (int i = 5; (float) i < 0.97f * m; ++i)
        {
            const auto X = (float) i;

            switch (kind)
            {
                case lowPass:  a.lineTo (X + 0.02f * m, cy + 0.12f * m * std::tanh (20.0f * (X - xShelf) / m)); break;
                case highPass: a.lineTo (X + 0.02f * m, cy - 0.12f * m * std::tanh (20.0f * (X - xShelf) / m)); break;
                case bandPass: a.lineTo (X, cy + 0.15f * m - 0.3f * m * gaussian (X, xPeak, sigma)); break;
                case notch:    a.lineTo (X, cy - 0.13f * m + 0.3f * m * gaussian (X, xPeak, sigma)); break;
                default:       a.lineTo (X, allPassStep (X, cy, m, xPeak)); break;
            }
        }
    }

    void buildWaves (int kind, float m, float cy, float pos, juce::Path& a, juce::Path& b)
    {
        const auto u = juce::MathConstants<float>::twoPi / m;
        const auto amplitude = 0.1f * m;

        for (int i = (int) (0.01f * m); (float) i < 0.99f * m; ++i)
        {
            const auto X = (float) i;

            if (kind == sine)
            {
                a.lineTo (X, cy + amplitude * std::sin (X * u * (1.0f + 16.0f * pos)));
            }
            else if (kind == clippedSine)
            {
                a.lineTo (X, cy + amplitude * std::tanh (std::sin (X * u) * (pos + 0.1f) * 10.0f));
            }
            else
            {
                const auto phase = X * 2.0f * u;
                a.lineTo (X, cy + amplitude * std::sin (phase));
                b.lineTo (X, cy + amplitude * std::sin (phase + 2.7f * pos));
            }
        }
    }
}

void buildPaths (int kind, float m, float cy, float pos, juce::Path& a, juce::Path& b)
{
    a.startNewSubPath (0.01f * m, cy);
    b.startNewSubPath (0.01f * m, cy);

    if (isCurveKind (kind))
        buildCurve (kind, m, cy, pos, a);
    else if (isWaveKind (kind))
        buildWaves (kind, m, cy, pos, a, b);
}
}
