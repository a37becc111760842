#include "EditorFixture.h"

#include "editor/ReadoutSetting.h"
#include "helpers/AudioHelpers.h"
#include "helpers/PictureComparison.h"
#include "helpers/PointerHost.h"
#include "presets/StatusText.h"

#include <cmath>

// The status line's stereo readout: the output's correlation, balance and width while no
// control shows a hint, a phase warning in a colour that stands out, nothing in silence, and a
// click on the strip that turns it off and on and is remembered.
class StereoReadoutLineTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        test::prepare (*processor, 48000.0, 480);
        // Processing off: the output is the input, so the expected figures are the signal's.
        setParameter (ParamID::dspbutton, 1.0f);
    }

    void TearDown() override
    {
        host.reset();
        EditorTest::TearDown();
    }

    Varnoktemp24AudioProcessorEditor& openHosted (int side = 400)
    {
        auto& e = openEditor();
        e.setSize (side, side);
        host = std::make_unique<PointerHost> (e);
        return e;
    }

    // Mid and side on different pitches, whole periods per 100 ms step, going on from what
    // was played before.
    void play (float mid, float side, double seconds = 1.0)
    {
        const auto frames = (int) std::lround (48000.0 * seconds);
        auto buffer = test::makeMidSide (frames, 48000.0, mid, side, played);
        test::processInBlocks (*processor, buffer, 480);
        played += frames;
    }

    // One timer tick after the readout's interval has passed.
    bool tickLater()
    {
        juce::Thread::sleep ((int) Varnoktemp24AudioProcessorEditor::readoutIntervalMs + 10);
        return editor->refreshFromProcessor().statusLine;
    }

    juce::String shownText() const
    {
        return editor->statusHints.size() == 1 ? editor->statusHints[0].text : juce::String ("<" + juce::String (editor->statusHints.size()) + " texts>");
    }

    juce::Point<int> freeSpotInStrip()
    {
        const auto strip = editor->statusLineArea();
        const auto spot = strip.getCentre();
        EXPECT_EQ (editor->getComponentAt (spot), editor.get()) << "no control may sit where the test clicks";
        return spot;
    }

    std::unique_ptr<PointerHost> host;
    juce::int64 played = 0;
};

TEST_F (StereoReadoutLineTest, FiguresShowWhileNoControlIsHoveredAndHintsAreAsBefore)
{
    auto& e = openHosted();
    play (0.4f, 0.2f);

    EXPECT_TRUE (tickLater());
    EXPECT_EQ (shownText(), "Correlation +0.60   Balance 0.0 dB   Width -6.0 dB");
    EXPECT_EQ (e.statusHints[0].look, StatusHint::Look::status);

    host->movePointerTo (e.widthSlider);
    EXPECT_TRUE (tickLater());
    EXPECT_EQ (shownText(), "Stereo Width 0%") << "a hovered control shows its own hint, alone";

    host->movePointerTo (e.scaleSlider);
    tickLater();
    EXPECT_EQ (shownText(), "Scope Size");

    host->movePointerAway();
    EXPECT_TRUE (tickLater());
    EXPECT_EQ (shownText(), "Correlation +0.60   Balance 0.0 dB   Width -6.0 dB");
}

TEST_F (StereoReadoutLineTest, InvertedPolarityWarnsAndSilenceLeavesTheLineEmpty)
{
    auto& e = openHosted();
    play (0.2f, 0.4f);
    tickLater();
    EXPECT_EQ (shownText(), "Phase: correlation -0.60");
    EXPECT_EQ (e.statusHints[0].look, StatusHint::Look::warning);

    play (0.0f, 0.0f, 0.5);
    EXPECT_TRUE (tickLater()) << "the warning must be wiped";
    EXPECT_TRUE (e.statusHints.empty());

    // Silence costs nothing: no text, no repaint of the line, tick after tick.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE (tickLater());
        EXPECT_FALSE (e.refreshFromProcessor().statusLine);
        EXPECT_TRUE (e.statusHints.empty());
    }
}

TEST_F (StereoReadoutLineTest, ReadAtMostTenTimesASecondAndRepaintedOnlyWhenTheRoundedTextChanges)
{
    auto& e = openHosted();
    play (0.4f, 0.2f);
    const auto first = e.stereoReadoutLine (1000);
    ASSERT_TRUE (first.has_value());

    // A new image is not read before 100 ms have passed since the last read.
    play (0.2f, 0.2f, 2.5);
    EXPECT_EQ (e.stereoReadoutLine (1099)->text, first->text);
    EXPECT_EQ (e.stereoReadoutLine (1100)->text, "Correlation 0.00   Balance 0.0 dB   Width 0.0 dB");

    EXPECT_TRUE (tickLater());
    EXPECT_EQ (shownText(), "Correlation 0.00   Balance 0.0 dB   Width 0.0 dB");

    // The same image a little louder: figures that round alike are not painted again.
    play (0.21f, 0.21f, 0.5);
    EXPECT_FALSE (tickLater());
    EXPECT_EQ (shownText(), "Correlation 0.00   Balance 0.0 dB   Width 0.0 dB");
}

TEST_F (StereoReadoutLineTest, AClickOnTheStripTurnsTheReadoutOffAndOnAndIsRemembered)
{
    auto& e = openHosted();
    play (0.4f, 0.2f);
    tickLater();
    ASSERT_FALSE (e.statusHints.empty());

    host->clickAt (e, freeSpotInStrip());
    EXPECT_FALSE (e.isStereoReadoutShown());
    EXPECT_TRUE (e.statusHints.empty()) << "wiped at once";
    EXPECT_FALSE (settings().getBoolValue (ReadoutSetting::key, true));

    // Off, the status line is what it was before the readout: hints only.
    play (0.2f, 0.4f);
    EXPECT_FALSE (tickLater());
    EXPECT_TRUE (e.statusHints.empty());
    host->movePointerTo (e.widthSlider);
    tickLater();
    EXPECT_EQ (shownText(), "Stereo Width 0%");
    host->movePointerAway();
    tickLater();
    EXPECT_TRUE (e.statusHints.empty());

    // A new editor opens with the choice; a click on a control does not toggle it.
    host.reset();
    auto& reopened = openHosted();
    EXPECT_FALSE (reopened.isStereoReadoutShown());
    host->clickAt (reopened.glowButton, reopened.glowButton.getLocalBounds().getCentre());
    EXPECT_FALSE (reopened.isStereoReadoutShown());

    host->clickAt (reopened, freeSpotInStrip());
    EXPECT_TRUE (reopened.isStereoReadoutShown());
    EXPECT_TRUE (settings().getBoolValue (ReadoutSetting::key, false));
    tickLater();
    EXPECT_EQ (shownText(), "Phase: correlation -0.60");

    // A click elsewhere on the scope leaves it alone.
    const juce::Point<int> onTheScope { reopened.getWidth() / 2, reopened.getHeight() * 45 / 100 };
    ASSERT_EQ (reopened.getComponentAt (onTheScope), &reopened);
    host->clickAt (reopened, onTheScope);
    EXPECT_TRUE (reopened.isStereoReadoutShown());
}

TEST_F (StereoReadoutLineTest, LineIsDrawnInTheStatusFontAndSchemeColoursAtEverySize)
{
    struct Case
    {
        int scheme;
        float mid, side;
        juce::uint32 colour; // the scheme's highlight colour, or the warning colour
    };

    const Case cases[] {
        { 1, 0.4f, 0.2f, 0xff6495ed },
        { 1, 0.2f, 0.4f, 0xffffa500 },
        { 2, 0.4f, 0.2f, 0xff1e90ff },
        { 2, 0.2f, 0.4f, 0xffffa500 },
    };

    for (const auto side : { 400, 800 })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (side) + " px, scheme " + juce::String (c.scheme) + ", mid " + juce::String (c.mid));
            setParameter (ParamID::scheme, (float) c.scheme);
            setParameter (ParamID::hide, 1.0f); // no title overlay behind the line
            host.reset();
            auto& e = openHosted (side);
            e.applyColourScheme();
            play (c.mid, c.side);
            tickLater();
            ASSERT_EQ (e.statusHints.size(), 1u);

            // The editor's own drawing (the controls lie on top of it and are not part of it).
            juce::Image picture (juce::Image::ARGB, side, side, true);
            {
                juce::Graphics g (picture);
                e.paint (g);
            }

            // Drawn independently: the background colour, then the text centred on the bottom
            // of the text area, in the status font at its height for this size.
            const auto layout = StatusText::layoutFor (side, side);
            juce::Image reference (juce::Image::ARGB, side, side, true);
            {
                juce::Graphics g (reference);
                g.fillAll (e.palette.backgroundColour);
                g.setColour (juce::Colour (c.colour));
                g.setFont (juce::Font (e.statusTypeface).withHeight ((float) layout.statusFontHeight));
                g.drawText (e.statusHints[0].text, layout.textArea, juce::Justification::centredBottom, true);
            }

            juce::Image blank (juce::Image::ARGB, side, side, true);
            juce::Graphics (blank).fillAll (e.palette.backgroundColour);

            const auto strip = e.statusLineArea();
            const auto result = PictureComparison::compare (reference.getClippedImage (strip), picture.getClippedImage (strip),
                                                            blank.getClippedImage (strip));
            EXPECT_TRUE (result.passes()) << result.describe();
            EXPECT_GT (result.drawnPixels, side / 4) << "the line must be there";

            // Nothing outside the strip: the line never spills over the scope.
            EXPECT_EQ (picture.getPixelAt (side / 2, strip.getY() - 2), e.palette.backgroundColour);
        }
}
