// Draws every knob kind and toggle of the look-and-feel family in all eight colour schemes into
// one picture, so the look can be judged at a glance. Set CALVETRA_GALLERY_OUT to a file name
// (scripts/make-gallery.sh does) to keep the picture; the copy in docs/ comes from there.

#include <gtest/gtest.h>

#include "editor/ColourSchemes.h"
#include "lookandfeel/EmbeddedFonts.h"
#include "lookandfeel/IconPictures.h"
#include "lookandfeel/varnokLNFV2.h"
#include "lookandfeel/varnokLNFV3.h"
#include "lookandfeel/varnokLNFV4.h"
#include "lookandfeel/varnokLNFV5.h"
#include "lookandfeel/varnokSlider.h"
#include "helpers/UniqueTempFolder.h"

#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace
{
using ColourSchemes::KnobColours;
using ColourSchemes::ToggleColours;
using IconPictures::Kind;

constexpr int cell = 56;   // near the 50-pixel knobs of a 400-pixel window, big enough for the pictures
// The header band holds the scheme caption, and the toggle row below the knob grid holds one row
// of toggles.
constexpr int headerHeight = 22;
constexpr int toggleRowHeight = 44;
// Slider proportions, one per grid row, from top to bottom. 0.05 lies just above the 12 % limit
// below which the version-3 knob draws no disc.
const float positions[] = { 0.0f, 0.05f, 0.5f, 1.0f };

// One column of the gallery: which look-and-feel draws it, which colour role it gets, which
// picture it shows, the slider range and the help text.
struct KnobSpec
{
    const char* title;
    // Any value other than 2, 3 or 4 selects the version-5 look-and-feel.
    int lnf;              // 2 to 5
    KnobColours colours;
    Kind displayKind;
    double minimum, maximum;
    const char* helpText;
};

const KnobSpec knobs[] = {
    { "PTS", 5, KnobColours::scopeSettings, Kind::none, 0.0, 4096.0, "" },
    { "COL", 5, KnobColours::colour, Kind::none, 0.0, 1.0, "" },
    { "Input", 5, KnobColours::standard, Kind::none, 0.0, 1.0, "" },
    { "D Mix", 3, KnobColours::standard, Kind::none, 0.0, 1.0, "" },
    { "Mid", 2, KnobColours::selector, Kind::none, 0.0, 5.0, "SOFT" },
    { "Filter", 2, KnobColours::selector, Kind::none, 0.0, 4.0, "ALL PASS" },
    { "All Pass", 4, KnobColours::standard, Kind::allPass, 0.0, 1.0, "" },
    { "Low Pass", 4, KnobColours::standard, Kind::lowPass, 0.0, 1.0, "" },
    { "High Pass", 4, KnobColours::standard, Kind::highPass, 0.0, 1.0, "" },
    { "Band Pass", 4, KnobColours::standard, Kind::bandPass, 0.0, 1.0, "" },
    { "Notch", 4, KnobColours::standard, Kind::notch, 0.0, 1.0, "" },
    { "Width", 4, KnobColours::width, Kind::widthCircles, 0.0, 2.0, "" },
    { "Left Delay", 4, KnobColours::delay, Kind::delayWaves, 0.0, 50.0, "" },
    { "Sine", 4, KnobColours::standard, Kind::sine, 0.0, 1.0, "" },
    { "Clip", 4, KnobColours::standard, Kind::clippedSine, 0.0, 1.0, "" },
};

// One toggle of the bottom row. Each toggle is drawn twice, off and then on, at its own fixed
// size.
struct ToggleSpec
{
    const char* text;
    const char* helpText;
    int lnf;
    ToggleColours colours;
    int width, height;
};

const ToggleSpec toggles[] = {
    { "Link",     "",   5, ToggleColours::link,          50, 30 },
    { "E",        "L",  4, ToggleColours::lineEllipse,   40, 20 },
    { "Glow",     "",   4, ToggleColours::highlightText, 50, 25 },
    { "PassThru", "",   4, ToggleColours::highlightText, 60, 25 },
    { ">",        "",   4, ToggleColours::presetStep,    25, 25 },
    { "I",        "O",  2, ToggleColours::label,         60, 30 },
    { "LR",       "MS", 2, ToggleColours::label,         60, 30 },
};

constexpr int numKnobs = (int) std::size (knobs);
constexpr int numRows = (int) std::size (positions);
// With 15 knobs and 4 positions, a block is 840 pixels wide and 22 + 4 × 56 + 44 = 290 pixels
// high.
constexpr int blockWidth = numKnobs * cell;
constexpr int blockHeight = headerHeight + numRows * cell + toggleRowHeight;
constexpr int blocksAcross = 2;

struct Gallery
{
    varnokLNFV2 lnfV2;
    varnokLNFV3 lnfV3;
    varnokLNFV4 lnfV4;
    varnokLNFV5 lnfV5;
    EmbeddedFonts::SharedFaces faces;
    // faces is declared before labelFace, so it is built first. This initialiser relies on that
    // order.
    juce::Typeface::Ptr labelFace = faces->din;

    juce::LookAndFeel& lnf (int which)
    {
        switch (which)
        {
            case 2:  return lnfV2;
            case 3:  return lnfV3;
            case 4:  return lnfV4;
            default: return lnfV5;
        }
    }

    // Places the blocks two across, in the order of the schemes. The fourth scheme has index 3, so
    // it lands in column 1 and row 1, at (840, 290).
    static juce::Point<int> blockOrigin (int scheme)
    {
        const auto index = scheme - ColourSchemes::firstScheme;
        return { (index % blocksAcross) * blockWidth, (index / blocksAcross) * blockHeight };
    }

    // Row and column count cells within the scheme's block, below its header band.
    static juce::Rectangle<int> knobCell (int scheme, int row, int column)
    {
        const auto origin = blockOrigin (scheme);
        return { origin.x + column * cell, origin.y + headerHeight + row * cell, cell, cell };
    }

    void paintAt (juce::Graphics& g, juce::Component& c, juce::Point<int> where)
    {
        // The saved state brings the origin back after each control, so the next setOrigin starts
        // from the sheet's own origin.
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (where);
        c.paintEntireComponent (g, false);
    }

    void drawKnob (juce::Graphics& g, const KnobSpec& spec, const ColourSchemes::Palette& palette,
                   float pos, juce::Rectangle<int> area)
    {
        varnokSlider knob;
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        knob.setRange (spec.minimum, spec.maximum);
        // The position is turned into a value within the spec's range. This way every knob in a
        // row shows the same proportion, whatever its range.
        knob.setValue (knob.proportionOfLengthToValue (pos), juce::dontSendNotification);
        knob.setTitle (spec.title);
        knob.setHelpText (spec.helpText);
        knob.displayKind = spec.displayKind;
        ColourSchemes::applyKnobColours (knob, spec.colours, palette);
        // The look-and-feel is attached only while the slider paints, and removed again before the
        // local slider is destroyed.
        knob.setLookAndFeel (&lnf (spec.lnf));
        // The size has to be set before painting, because the look-and-feel draws into the
        // component's bounds.
        knob.setSize (area.getWidth(), area.getHeight());
        paintAt (g, knob, area.getPosition());
        knob.setLookAndFeel (nullptr);
    }

    void drawToggle (juce::Graphics& g, const ToggleSpec& spec, const ColourSchemes::Palette& palette,
                     bool on, juce::Point<int> where)
    {
        juce::ToggleButton toggle (spec.text);
        toggle.setHelpText (spec.helpText);
        toggle.setToggleState (on, juce::dontSendNotification);
        ColourSchemes::applyToggleColours (toggle, spec.colours, palette);
        toggle.setLookAndFeel (&lnf (spec.lnf));
        toggle.setSize (spec.width, spec.height);
        paintAt (g, toggle, where);
        toggle.setLookAndFeel (nullptr);
    }

    void drawScheme (juce::Graphics& g, int scheme)
    {
        ColourSchemes::Palette palette;
        // The test below fills its palette with the same colour value, 0.6, so its background
        // colour matches this one exactly.
        ColourSchemes::fillPalette (palette, scheme, 0.6);

        const auto origin = blockOrigin (scheme);
        g.setColour (palette.backgroundColour);
        // The whole block is filled with the scheme background, so the test can count every pixel
        // that differs from it as drawn.
        g.fillRect (origin.x, origin.y, blockWidth, blockHeight);

        g.setColour (palette.titleColour);
        g.setFont (juce::Font (labelFace));
        g.setFont (15.0f);
        g.drawText ("scheme " + juce::String (scheme) + "   positions 0, 0.05, 0.5, 1 top to bottom   toggles off | on",
                    origin.x + 6, origin.y, blockWidth - 12, headerHeight, juce::Justification::centredLeft);

        for (int row = 0; row < numRows; ++row)
            for (int column = 0; column < numKnobs; ++column)
                drawKnob (g, knobs[column], palette, positions[row], knobCell (scheme, row, column));

        // Toggles start 6 pixels in. Each one advances by its width plus 4, and each spec adds
        // another 14. The last toggle therefore ends at x = 832, inside the 840-pixel block.
        auto x = origin.x + 6;
        const auto rowTop = origin.y + headerHeight + numRows * cell;

        for (const auto& spec : toggles)
        {
            for (bool on : { false, true })
            {
                // Each toggle is centred vertically in the 44-pixel row. A 30-pixel toggle sits at
                // (44 − 30) / 2 = 7.
                drawToggle (g, spec, palette, on, { x, rowTop + (toggleRowHeight - spec.height) / 2 });
                x += spec.width + 4;
            }

            x += 14;
        }
    }

    juce::Image render()
    {
        // Rounds up the number of block rows: with eight schemes, (8 − 1 + 2) / 2 = 4 rows, for a
        // sheet of 1680 × 1160 pixels.
        const auto rows = (ColourSchemes::lastScheme - ColourSchemes::firstScheme + blocksAcross) / blocksAcross;
        // The final true clears the image, so every pixel outside the blocks starts out the same.
        juce::Image sheet (juce::Image::RGB, blocksAcross * blockWidth, rows * blockHeight, true);
        juce::Graphics g (sheet);

        for (int scheme = ColourSchemes::firstScheme; scheme <= ColourSchemes::lastScheme; ++scheme)
            drawScheme (g, scheme);

        return sheet;
    }
};

// scripts/make-gallery.sh names the picture to keep; otherwise it goes to a scratch folder
// of this test's own.
juce::File galleryFile (std::optional<test::UniqueTempFolder>& scratch)
{
    // An empty default means that an unset variable and an empty one are handled alike.
    const auto requested = juce::SystemStats::getEnvironmentVariable ("CALVETRA_GALLERY_OUT", {});

    if (requested.isNotEmpty())
        return juce::File::getCurrentWorkingDirectory().getChildFile (requested);

    // The scratch folder is created only when no name is given. The optional belongs to the
    // caller, so the folder outlives this function.
    scratch.emplace ("calvetra-gallery");
    return *scratch / "controls.png";
}

TEST (Gallery, EveryControlInEverySchemeDrawsSomething)
{
    Gallery gallery;
    const auto sheet = gallery.render();

    for (int scheme = ColourSchemes::firstScheme; scheme <= ColourSchemes::lastScheme; ++scheme)
    {
        ColourSchemes::Palette palette;
        ColourSchemes::fillPalette (palette, scheme, 0.6);

        for (int row = 0; row < numRows; ++row)
        {
            for (int column = 0; column < numKnobs; ++column)
            {
                const auto area = Gallery::knobCell (scheme, row, column);
                // Counts the pixels in the cell that differ from the scheme background, using the
                // same palette the gallery drew with.
                int drawn = 0;

                for (int y = area.getY(); y < area.getBottom(); ++y)
                    for (int x = area.getX(); x < area.getRight(); ++x)
                        drawn += sheet.getPixelAt (x, y) != palette.backgroundColour ? 1 : 0;

                // More than 20 such pixels means the control drew something of its own. Positions
                // 0 and 0.05 must pass as well.
                EXPECT_GT (drawn, 20) << knobs[column].title << " scheme " << scheme << " row " << row;
            }
        }
    }

    std::optional<test::UniqueTempFolder> scratch;
    const auto file = galleryFile (scratch);
    // The file is deleted first because JUCE's FileOutputStream appends to a file that already
    // exists.
    file.getParentDirectory().createDirectory();
    file.deleteFile();

    {
        // The stream lives in its own block, so it is closed and flushed before the file is loaded
        // again.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (sheet, out));
    }

    // Loading the file back shows that it decodes as an image with the sheet's size.
    const auto reread = juce::ImageFileFormat::loadFrom (file);
    EXPECT_EQ (reread.getBounds(), sheet.getBounds());
}
}
