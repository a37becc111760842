/*
 * Renders each file's stereo-by-frequency figures by painting one off-screen StereoFrequencyView
 * into one image, a row per file. The view is sized, coloured and given its font once; then, for
 * each stereo row, it gets the row's analyser and is painted with the graphics origin moved to
 * that row. Rows without an analyser, or in mono, get a centred line instead.
 * applyFrequencyViewColours derives every view colour from the palette's background and trace
 * colours.
 */
#include "FrequencyPlot.h"

#include "lookandfeel/EmbeddedFonts.h"

void applyFrequencyViewColours (StereoFrequencyView& view, const ColourSchemes::Palette& palette)
{
    const auto background = palette.backgroundColour;
    // The ink is the background's contrasting colour, so grid and text follow light and dark
    // schemes alike.
    const auto ink = background.contrasting (0.85f);

    // Fixed hues for the curves, nudged towards the ink so they read on light and dark schemes.
    const std::pair<int, juce::Colour> colours[] = {
        { StereoFrequencyView::backgroundColourId, background },
        { StereoFrequencyView::gridColourId, background.interpolatedWith (ink, 0.25f) },
        { StereoFrequencyView::textColourId, ink },
        { StereoFrequencyView::levelColourId, palette.traceColour },
        { StereoFrequencyView::correlationColourId, juce::Colour (0xff4ade80).interpolatedWith (ink, 0.1f) },
        { StereoFrequencyView::balanceColourId, juce::Colour (0xfffbbf24).interpolatedWith (ink, 0.1f) },
        { StereoFrequencyView::crossoverColourId, ink },
        { StereoFrequencyView::widthHandleColourId, juce::Colour (0xfff472b6).interpolatedWith (ink, 0.1f) },
        { StereoFrequencyView::warningColourId, juce::Colour (0xffff5a36).interpolatedWith (ink, 0.1f) },
    };

    for (const auto& [id, colour] : colours)
        view.setColour (id, colour);
}

juce::Image drawFrequencyPicture (const std::vector<FrequencyRow>& rows, const ColourSchemes::Palette& palette,
                                  StereoFrequencyView::Parameters parameters)
{
    // Each row is 30 + 560 = 590 pixels high; an empty list still gives one row of background.
    constexpr int rowHeight = frequencyTitleHeight + frequencyViewHeight;
    juce::Image image (juce::Image::RGB, frequencyViewWidth, juce::jmax (1, (int) rows.size()) * rowHeight, true);
    juce::Graphics g (image);

    const EmbeddedFonts::SharedFaces faces;
    const juce::Font face (faces->din);
    const auto ink = palette.backgroundColour.contrasting (0.85f);
    g.fillAll (palette.backgroundColour);

    // One view serves every row; showFigures replaces its figures before each paint.
    StereoFrequencyView view (parameters);
    applyFrequencyViewColours (view, palette);
    view.setFont (face.withHeight (14.0f));
    // The view is never shown, but it needs bounds to paint at the right size.
    view.setBounds (0, 0, frequencyViewWidth, frequencyViewHeight);

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto top = (int) i * rowHeight;
        const auto& row = rows[i];

        g.setColour (ink);
        g.setFont (face.withHeight (18.0f));
        g.drawText (row.title, juce::Rectangle<int> (20, top + 4, frequencyViewWidth - 40, 22), juce::Justification::centredLeft);

        if (row.analyser == nullptr || ! row.stereo)
        {
            g.setFont (face.withHeight (15.0f));
            g.drawText ("mono: no stereo image by frequency",
                        juce::Rectangle<int> (0, top + frequencyTitleHeight, frequencyViewWidth, frequencyViewHeight),
                        juce::Justification::centred);
            continue;
        }

        view.showFigures (*row.analyser);
        // The saved state restores the origin after each row, so the next setOrigin counts from
        // the image's top rather than from the previous row.
        juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin (0, top + frequencyTitleHeight);
        view.paintEntireComponent (g, false);
    }

    return image;
}
