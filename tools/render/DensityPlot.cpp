/*
 * Draws the analysis picture as a stack of equal rows, one per PlotRow. drawAnalysisPlot builds a
 * Style from the palette, fills the background and gives each row its top edge. drawRow writes the
 * title and draws the histogram as a density square at densityPictureArea. For a stereo series
 * with at least one window it adds two strips of per-bucket ranges, with a time axis under the
 * lower one. All geometry comes from the constants below, so densityPictureArea and drawRow always
 * agree on where each square lies.
 */
#include "DensityPlot.h"

#include "lookandfeel/EmbeddedFonts.h"

#include <cmath>

namespace
{
    constexpr int margin = 20;
    constexpr int titleHeight = 30;
    constexpr int stripGap = 46;
    // With a 400-pixel square, the strips start at x = 20 + 400 + 70 = 490, each strip is (400 -
    // 46) / 2 = 177 high, a row is 30 + 400 + 36 = 466 high and the whole picture is 490 + 760 +
    // 20 = 1270 wide.
    constexpr int stripLeft = margin + densityPictureSize + 70;
    constexpr int stripWidth = 760;
    constexpr int stripHeight = (densityPictureSize - stripGap) / 2;
    constexpr int rowHeight = titleHeight + densityPictureSize + 36;
    constexpr int pictureWidth = stripLeft + stripWidth + margin;
    // The balance strip runs from -12 to +12 dB; values beyond that are clamped by the strip and
    // drawn on its edge.
    constexpr float balanceRangeDb = 12.0f;

    // Colours and fonts shared by every drawing helper: faint is the ink at 30% alpha for frames
    // and grid lines, and warning marks the part of a strip past its alarm value.
    struct Style
    {
        juce::Colour background, ink, faint, trace, warning;
        juce::Font font, small;
    };

    // Fills `area` pixel by pixel from the histogram, scaling pixel coordinates onto its grid.
    // With a 400-wide area and a 400-cell grid each pixel reads one cell, while a 200-cell grid
    // would give each cell 2 x 2 pixels.
    void drawDensity (juce::Graphics& g, const StereoHistogram& histogram, juce::Rectangle<int> area, const Style& style)
    {
        juce::Image picture (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
        // log1p of the busiest cell is the scale; for an empty histogram it is 0, and every pixel
        // then stays background.
        const auto top = std::log1p ((double) histogram.highest());
        const auto grid = histogram.size();

        {
            // The bitmap access lives in its own block so that it ends before the image is drawn
            // below.
            juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                {
                    const auto count = histogram.count (x * grid / area.getWidth(), y * grid / area.getHeight());

                    // A single pair stays visible; the busiest pixel gets the full colour.
                    const auto amount = count == 0 || top <= 0.0 ? 0.0f
                                                                 : (float) (0.2 + 0.8 * std::log1p ((double) count) / top);
                    // For a cell with 1 pair when the busiest has 999: 0.2 + 0.8 * 0.693 / 6.908
                    // gives about 0.28 of the way from background to trace.
                    pixels.setPixelColour (x, y, style.background.interpolatedWith (style.trace, amount));
                }
        }

        g.drawImageAt (picture, area.getX(), area.getY());

        // The axes: L across, R upwards, M on the rising diagonal (L = R), S on the falling one (L = -R).
        const auto box = area.toFloat();
        // The centre is zero for both channels, so the two half-lines and both diagonals cross
        // there.
        const auto c = box.getCentre();
        g.setColour (style.faint);
        g.drawRect (box, 1.0f);
        g.drawLine (box.getX(), c.y, box.getRight(), c.y, 1.0f);
        g.drawLine (c.x, box.getY(), c.x, box.getBottom(), 1.0f);
        const float dash[] = { 4.0f, 4.0f };
        g.drawDashedLine ({ box.getBottomLeft(), box.getTopRight() }, dash, 2, 1.0f);
        g.drawDashedLine ({ box.getTopLeft(), box.getBottomRight() }, dash, 2, 1.0f);

        g.setColour (style.ink);
        g.setFont (style.font);
        // Centres each letter in a 40 x 18 box at the given point, just inside the frame next to
        // the axis it names.
        const auto mark = [&g] (const juce::String& text, juce::Point<float> at)
        {
            g.drawText (text, juce::Rectangle<float> (40.0f, 18.0f).withCentre (at), juce::Justification::centred);
        };
        mark ("L", { box.getRight() - 10.0f, c.y - 11.0f });
        mark ("R", { c.x + 10.0f, box.getY() + 11.0f });
        mark ("M", { box.getRight() - 14.0f, box.getY() + 30.0f });
        mark ("S", { box.getRight() - 14.0f, box.getBottom() - 30.0f });
        g.setFont (style.small);
        g.drawText ("full scale at the edges; brightness: log of pairs per pixel",
                    area.withY (area.getBottom() + 2).withHeight (16), juce::Justification::centredLeft);
    }

    // Picks a tick spacing of 1, 2 or 5 times a power of ten that is not below span / wantedTicks.
    // A 95 s span with 8 ticks gives raw 11.875 and power 10, and 20 is the first candidate not
    // below it. span must be positive; drawTimeAxis ensures this.
    double niceStep (double span, int wantedTicks)
    {
        const auto raw = span / wantedTicks;
        const auto power = std::pow (10.0, std::floor (std::log10 (raw)));

        for (const auto m : { 1.0, 2.0, 5.0, 10.0 })
            if (raw <= m * power)
                return m * power;

        return 10.0 * power;
    }

    // From a minute on, the label is minutes:seconds with the seconds zero-padded, so 125 s with a
    // 20 s step gives "2:05". With a step under a second one decimal is kept and padded to four
    // characters, so 65.5 s gives "1:05.5". Below a minute it reads like "40 s".
    juce::String secondsLabel (double seconds, double step)
    {
        if (seconds >= 60.0)
        {
            const auto minutes = (int) (seconds / 60.0);
            const auto rest = seconds - minutes * 60.0;
            return juce::String (minutes) + ":" + juce::String (rest, step < 1.0 ? 1 : 0).paddedLeft ('0', step < 1.0 ? 4 : 2);
        }

        return juce::String (seconds, step < 1.0 ? 1 : 0) + " s";
    }

    // One strip: a value range drawn bottom to top, each bucket as a bar from its lowest to its
    // highest window; the part on the wrong side of `alarm` in the warning colour.
    template <typename Range>
    void drawStrip (juce::Graphics& g, juce::Rectangle<int> area, const PlotRow& row, const Style& style,
                    const juce::String& title, float low, float high, std::initializer_list<float> gridValues,
                    const std::function<juce::String (float)>& labelFor, Range range, float alarm)
    {
        const auto box = area.toFloat();
        // Clamps v into [low, high] and then maps low to the bottom edge and high to the top, so
        // out-of-range values sit on an edge.
        const auto yFor = [&] (float v)
        {
            return box.getBottom() - (juce::jlimit (low, high, v) - low) / (high - low) * box.getHeight();
        };

        g.setFont (style.small);

        // Each grid value gets a faint line across the strip and its label right-aligned in the 44
        // pixels to the left of the frame.
        for (const auto v : gridValues)
        {
            g.setColour (style.faint);
            g.drawHorizontalLine ((int) std::round (yFor (v)), box.getX(), box.getRight());
            g.setColour (style.ink);
            g.drawText (labelFor (v), juce::Rectangle<float> (box.getX() - 48.0f, yFor (v) - 8.0f, 44.0f, 16.0f),
                        juce::Justification::centredRight);
        }

        g.setColour (style.faint);
        g.drawRect (box, 1.0f);

        // Bucket i starts at window i * windowsPerBucket, so its x span is that share of all
        // windows times the strip width. With 1000 windows and 10 per bucket, bucket 3 spans 3% to
        // 4% of the width.
        const auto& buckets = row.series->buckets();
        const auto windows = (double) row.series->windowCount();
        const auto bucketWindows = (double) row.series->windowsPerBucket();

        const WindowSeries::Bucket* previous = nullptr;

        for (size_t i = 0; i < buckets.size(); ++i)
        {
            const auto& b = buckets[i];

            // A bucket without active windows leaves a gap, and clearing previous stops the trace
            // from joining across it.
            if (b.activeWindows == 0)
            {
                previous = nullptr;
                continue;
            }

            const auto x0 = box.getX() + (float) ((double) i * bucketWindows / windows) * box.getWidth();
            const auto x1 = box.getX() + (float) ((double) (i + 1) * bucketWindows / windows) * box.getWidth();
            auto [lo, hi] = range (b);

            // Reaching back to the previous window joins the bars into one trace.
            if (previous != nullptr)
            {
                // For a previous bucket of 0.2 to 0.4 the joint is 0.3, so a current bucket of 0.6
                // to 0.8 is drawn from 0.3 to 0.8 and the two bars touch.
                const auto [previousLo, previousHi] = range (*previous);
                const auto joint = (previousLo + previousHi) * 0.5f;
                lo = juce::jmin (lo, joint);
                hi = juce::jmax (hi, joint);
            }

            previous = &b;
            // Each bar is padded by 0.75 pixel at top and bottom and is at least 1 pixel wide, so
            // a bucket holding a single value still shows as a short line. An empty range (to
            // below from) draws nothing.
            const auto bar = [&] (float from, float to, juce::Colour colour)
            {
                if (to < from)
                    return;

                const auto top = yFor (to), bottom = yFor (from);
                g.setColour (colour);
                g.fillRect (juce::Rectangle<float>::leftTopRightBottom (x0, top - 0.75f, juce::jmax (x1, x0 + 1.0f),
                                                                        bottom + 0.75f));
            };

            // The part at or above alarm is drawn in the trace colour and the part at or below it
            // in the warning colour; a bucket straddling alarm gets both, meeting at alarm. For
            // balance the alarm is the lower edge, so only buckets reaching -12 dB or lower show
            // warning, as a thin mark on the bottom edge.
            bar (juce::jmax (lo, alarm), hi, style.trace);
            bar (lo, juce::jmin (hi, alarm), style.warning);
        }

        g.setColour (style.ink);
        g.setFont (style.font);
        // The title sits in the 20 pixels above the strip, which drawRow leaves free below the row
        // title.
        g.drawText (title, area.withHeight (20).translated (4, -22), juce::Justification::centredLeft);
    }

    // Draws ticks and labels under the strip at every multiple of niceStep up to totalSeconds. A
    // zero or negative length draws nothing, because niceStep would take the log of zero.
    void drawTimeAxis (juce::Graphics& g, juce::Rectangle<int> strip, double totalSeconds, const Style& style)
    {
        if (totalSeconds <= 0.0)
            return;

        const auto step = niceStep (totalSeconds, 8);
        g.setFont (style.small);

        // The tolerance keeps the last tick when repeated additions of step land just above
        // totalSeconds; for 40 s the step is 5, giving ticks 0, 5, ... 40.
        for (double t = 0.0; t <= totalSeconds + 1.0e-9; t += step)
        {
            const auto x = (float) strip.getX() + (float) (t / totalSeconds) * (float) strip.getWidth();
            g.setColour (style.faint);
            g.drawVerticalLine ((int) std::round (x), (float) strip.getBottom(), (float) strip.getBottom() + 5.0f);
            g.setColour (style.ink);
            g.drawText (secondsLabel (t, step), juce::Rectangle<float> (x - 40.0f, (float) strip.getBottom() + 5.0f, 80.0f, 16.0f),
                        juce::Justification::centred);
        }
    }

    void drawRow (juce::Graphics& g, const PlotRow& row, int top, const Style& style)
    {
        g.setColour (style.ink);
        g.setFont (style.font.withHeight (18.0f));
        g.drawText (row.title, juce::Rectangle<int> (margin, top + 4, pictureWidth - 2 * margin, 22),
                    juce::Justification::centredLeft);

        const auto density = densityPictureArea (0).translated (0, top);

        if (row.histogram != nullptr)
            drawDensity (g, *row.histogram, density, style);

        // The correlation strip starts 52 pixels below the row top and is 167 high. The balance
        // strip is 213 pixels lower, which leaves room for its own title.
        const juce::Rectangle<int> correlationStrip (stripLeft, top + titleHeight + 22, stripWidth, stripHeight - 10);
        const auto balanceStrip = correlationStrip.translated (0, stripHeight + stripGap - 10);

        // Without usable windows, whether the file is mono or shorter than a window, one centred
        // line replaces both strips and no time axis is drawn. The density square, if present, is
        // still shown.
        if (row.series == nullptr || ! row.stereo || row.series->windowCount() == 0)
        {
            g.setFont (style.font);
            g.drawText (row.stereo ? "shorter than one 400 ms window" : "mono: no correlation or balance",
                        correlationStrip, juce::Justification::centred);
            return;
        }

        // Correlation below 0 is drawn in the warning colour, and labels above zero carry an
        // explicit +.
        drawStrip (g, correlationStrip, row, style, "correlation (400 ms windows)", -1.0f, 1.0f,
                   { -1.0f, -0.5f, 0.0f, 0.5f, 1.0f },
                   [] (float v) { return v > 0.0f ? "+" + juce::String (v, 1) : juce::String (v, 1); },
                   [] (const WindowSeries::Bucket& b) { return std::pair<float, float> { b.minCorrelation, b.maxCorrelation }; },
                   0.0f);

        drawStrip (g, balanceStrip, row, style, "balance L/R (dB, left up)", -balanceRangeDb, balanceRangeDb,
                   { -12.0f, -6.0f, 0.0f, 6.0f, 12.0f },
                   [] (float v) { return (v > 0.0f ? "+" : "") + juce::String ((int) v); },
                   [] (const WindowSeries::Bucket& b) { return std::pair<float, float> { b.minBalance, b.maxBalance }; },
                   -balanceRangeDb);

        // Each window is placed at its start.
        const auto total = (double) row.series->windowCount() * row.hopSeconds;
        // For example, 400 windows with a 0.1 s hop give a 40 s axis.
        drawTimeAxis (g, balanceStrip, total, style);
    }
}

juce::Rectangle<int> densityPictureArea (int row)
{
    // The square of row n lies at y = n * 466 + 30 by the margin, so row 1 starts at y = 496.
    return { margin, row * rowHeight + titleHeight, densityPictureSize, densityPictureSize };
}

juce::Image drawAnalysisPlot (const std::vector<PlotRow>& rows, const ColourSchemes::Palette& palette)
{
    // An empty row list still gives one row's height of background.
    const auto height = juce::jmax (1, (int) rows.size()) * rowHeight;
    juce::Image image (juce::Image::RGB, pictureWidth, height, true);
    juce::Graphics g (image);

    const EmbeddedFonts::SharedFaces faces;
    const juce::Font face (faces->din);
    const auto background = palette.backgroundColour;
    const auto ink = background.contrasting (0.85f);
    // Style fields in order: background, ink, faint (ink at 30%), trace, warning, then the 15- and
    // 14-pixel fonts.
    const Style style { background, ink, ink.withAlpha (0.3f), palette.traceColour,
                        juce::Colour (0xffff5a36).interpolatedWith (ink, 0.1f),
                        face.withHeight (15.0f), face.withHeight (14.0f) };

    g.fillAll (background);

    for (size_t i = 0; i < rows.size(); ++i)
        drawRow (g, rows[i], (int) i * rowHeight, style);

    return image;
}
