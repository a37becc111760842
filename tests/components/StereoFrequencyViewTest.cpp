/*
 * Exercises StereoFrequencyView against a stub processor that holds only the crossover, band-width
 * and band-mode parameters, and once against the plug-in's own processor. Fixture builds the view
 * from those parameters, gives every colour id its own colour and sizes the view 800 px square;
 * the tests then paint it into images and search for pixels of one colour, or drive it with
 * made-up mouse events. HostEar listens on every parameter, so a drag can be checked to reach the
 * host as exactly one begin/end gesture. Spectrum tests make the view visible, push stereo test
 * signals into a SpectrumFeed and call refresh before drawing.
 */
#include <gtest/gtest.h>

#include "components/StereoFrequencyView.h"
#include "engine/PluginProcessor.h"
#include "helpers/StereoSignals.h"

#include <cmath>

namespace
{
    using View = StereoFrequencyView;

    // A processor that only holds the band section's parameters, as the plug-in will.
    struct BandProcessor : public juce::AudioProcessor
    {
        // No undo manager is used; "Bands" is the state tree's type.
        BandProcessor()
            : state (*this, nullptr, "Bands", layout())
        {}

        // Each crossover runs from 20 Hz to 20 kHz in 1 Hz steps, skewed so that 632 Hz, about
        // √(20 · 20000), sits at the middle of the normalised range.
        static juce::AudioProcessorValueTreeState::ParameterLayout layout()
        {
            juce::AudioProcessorValueTreeState::ParameterLayout result;
            const float defaults[] = { 120.0f, 1500.0f, 7000.0f };

            for (int i = 0; i < 3; ++i)
            {
                juce::NormalisableRange<float> range (20.0f, 20000.0f, 1.0f);
                range.setSkewForCentre (632.0f);
                result.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "xover" + juce::String (i + 1), 1 },
                                                                         "Crossover " + juce::String (i + 1), range, defaults[i]));
            }

            // Four band widths from 0 to 2 with a default of 1, then a three-way band mode that
            // defaults to 1.
            for (int i = 0; i < 4; ++i)
                result.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "bandw" + juce::String (i + 1), 1 },
                                                                         "Band width " + juce::String (i + 1),
                                                                         juce::NormalisableRange<float> (0.0f, 2.0f, 0.01f), 1.0f));

            result.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { "bandmode", 1 }, "Band mode", 0, 2, 1));
            return result;
        }

        // The remaining overrides only fill AudioProcessor's pure virtual functions: no audio, no
        // programs, no saved state.
        const juce::String getName() const override { return "Bands"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}

        juce::AudioProcessorValueTreeState state;
    };

    // Counts what a host would hear of each parameter.
    struct HostEar : public juce::AudioProcessorParameter::Listener
    {
        explicit HostEar (juce::AudioProcessor& p)
            : processor (p)
        {
            // Registers on every parameter and the destructor removes it again, so an ear must be
            // destroyed before its processor, which declaring it after the fixture ensures.
            for (auto* parameter : processor.getParameters())
                parameter->addListener (this);
        }

        ~HostEar() override
        {
            for (auto* parameter : processor.getParameters())
                parameter->removeListener (this);
        }

        // Keyed by parameter index; std::map's operator[] gives 0 for an index never touched,
        // which the gesture checks read as no gesture.
        void parameterValueChanged (int index, float) override { ++changes[index]; }
        // The flag picks the map: a starting gesture counts in begins, an ending one in ends.
        void parameterGestureChanged (int index, bool starting) override { ++(starting ? begins : ends)[index]; }

        juce::AudioProcessor& processor;
        std::map<int, int> changes, begins, ends;
    };

    // These five colours differ by 255 on at least one channel, so looksLike's tolerance of 60
    // levels never mistakes one for another.
    const juce::Colour background (0xff000000), crossoverColour (0xffff00ff), correlationColour (0xff00ff00),
        warningColour (0xffff0000), handleColour (0xff00ffff);

    struct Fixture
    {
        // processor is declared before view, so its state already exists when this initializer
        // searches it; a null feed leaves the view without a spectrum source.
        explicit Fixture (SpectrumFeed* feed = nullptr)
            : view (View::Parameters::find (processor.state), feed)
        {
            view.setColour (View::backgroundColourId, background);
            view.setColour (View::gridColourId, juce::Colour (0xff303030));
            view.setColour (View::textColourId, juce::Colour (0xff808080));
            view.setColour (View::levelColourId, juce::Colour (0xff0000ff));
            view.setColour (View::correlationColourId, correlationColour);
            view.setColour (View::balanceColourId, juce::Colour (0xffffff00));
            view.setColour (View::crossoverColourId, crossoverColour);
            view.setColour (View::widthHandleColourId, handleColour);
            view.setColour (View::warningColourId, warningColour);
            view.setBounds (0, 0, 800, 800);
        }

        // Reads the value in the parameter's own units (Hz or width), not 0..1.
        float value (const char* id) { return processor.state.getRawParameterValue (id)->load(); }

        // Converts the plain value to 0..1 and sets it with host notification, but without a
        // begin/end gesture.
        void set (const char* id, float v)
        {
            auto* parameter = processor.state.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (v));
        }

        // The image and the transform share the scale, so the view still paints its logical 800 px
        // into 800 × scale device pixels.
        juce::Image draw (float scale = 1.0f)
        {
            juce::Image image (juce::Image::ARGB, juce::roundToInt (800 * scale), juce::roundToInt (800 * scale), true);
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            view.paintEntireComponent (g, true);
            return image;
        }

        // A fixed time and a single click with the left button held; the event counts as dragged
        // whenever it is away from its press point.
        juce::MouseEvent event (juce::Point<float> at, juce::Point<float> downAt)
        {
            const auto time = juce::Time (1000);
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
                                     juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                     &view, &view, time, downAt, time, 1, at != downAt);
        }

        // Down, a move to the halfway point, a move to the end, then up: one gesture with two drag
        // events.
        void drag (juce::Point<float> from, juce::Point<float> to)
        {
            view.mouseDown (event (from, from));
            view.mouseDrag (event ((from + to) * 0.5f, from));
            view.mouseDrag (event (to, from));
            view.mouseUp (event (to, from));
        }

        BandProcessor processor;
        View view;
    };

    bool looksLike (juce::Colour pixel, juce::Colour wanted)
    {
        // Compares colour only; alpha is ignored.
        return std::abs (pixel.getRed() - wanted.getRed()) < 60 && std::abs (pixel.getGreen() - wanted.getGreen()) < 60
               && std::abs (pixel.getBlue() - wanted.getBlue()) < 60;
    }

    // Centres of the runs of a colour along one row.
    std::vector<float> runsAlongRow (const juce::Image& image, int y, juce::Colour colour)
    {
        std::vector<float> centres;
        int start = -1;

        // Runs one past the last column so that a run touching the right edge still ends; a centre
        // is the middle of the start and one past the end, e.g. pixels 10 to 12 give 11.5.
        for (int x = 0; x <= image.getWidth(); ++x)
        {
            const auto inside = x < image.getWidth() && looksLike (image.getPixelAt (x, y), colour);

            if (inside && start < 0)
                start = x;

            if (! inside && start >= 0)
            {
                centres.push_back ((float) (start + x) * 0.5f);
                start = -1;
            }
        }

        return centres;
    }

    int pixelsLike (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, float* meanY = nullptr)
    {
        int count = 0;
        double ySum = 0.0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (looksLike (image.getPixelAt (x, y), colour))
                {
                    ++count;
                    ySum += y;
                }

        // -1 means no match, so a failed search cannot pass as row 0.
        if (meanY != nullptr)
            *meanY = count > 0 ? (float) (ySum / count) : -1.0f;

        return count;
    }

    void play (SpectrumFeed& feed, const juce::AudioBuffer<float>& buffer)
    {
        // Channel 0 goes in as left and channel 1 as right, all samples in one push.
        feed.push (buffer.getReadPointer (0), buffer.getReadPointer (1), buffer.getNumSamples());
    }
}

TEST (StereoFrequencyView, CrossoverLinesStandAtTheirFrequenciesOnALogAxis)
{
    const std::array<float, 3> settings[] = { { 120.0f, 1500.0f, 7000.0f }, { 40.0f, 400.0f, 15000.0f } };

    for (const auto& hz : settings)
    {
        Fixture f;

        for (int i = 0; i < 3; ++i)
            f.set (("xover" + juce::String (i + 1)).toRawUTF8(), hz[(size_t) i]);

        const auto image = f.draw();
        const auto plot = f.view.getPlotArea();
        const auto balance = f.view.getLaneArea (View::Lane::balance);
        // A row 30% down the balance lane, where the test expects the three crossover lines as the
        // only runs of their colour.
        const auto runs = runsAlongRow (image, juce::roundToInt (balance.getY() + balance.getHeight() * 0.3f), crossoverColour);
        ASSERT_EQ (runs.size(), 3u);

        for (size_t i = 0; i < 3; ++i)
        {
            // Three decades: 20 Hz at the left edge, 20 kHz at the right.
            const auto expected = plot.getX() + plot.getWidth() * (float) (std::log10 (hz[i] / 20.0) / 3.0);
            // E.g. 2 kHz is log10(100) / 3 = 2/3 of the way across; 120 Hz is log10(6) / 3, about
            // 0.26.
            EXPECT_NEAR (runs[i], expected, 1.0f) << hz[i];
        }
    }
}

TEST (StereoFrequencyView, WidthHandlesStandAtTheirBandsWidth)
{
    Fixture f;
    const float widths[] = { 0.0f, 0.5f, 1.5f, 2.0f };

    for (int b = 0; b < 4; ++b)
        f.set (("bandw" + juce::String (b + 1)).toRawUTF8(), widths[b]);

    const auto image = f.draw();
    const auto lane = f.view.getLaneArea (View::Lane::width);

    for (int b = 0; b < 4; ++b)
    {
        SCOPED_TRACE (b);
        const auto range = f.view.getBandRange (b);
        // A column 8 px right of the band's low edge.
        const auto x = juce::roundToInt (f.view.xForFrequency (range.lowHz) + 8.0f);
        // Width 0 sits on the lane's bottom and 2 on its top; 0.5 is a quarter of the height up.
        const auto expectedY = lane.getBottom() - widths[b] / 2.0f * lane.getHeight();
        float meanY = 0.0f;
        // The strip reaches 3 px beyond the lane at both ends, so handles at widths 0 and 2 are
        // still found.
        ASSERT_GT (pixelsLike (image, { x, (int) lane.getY() - 3, 1, (int) lane.getHeight() + 6 }, handleColour, &meanY), 0);
        EXPECT_NEAR (meanY, expectedY, 1.5f);
    }
}

TEST (StereoFrequencyView, CorrelationCurveRunsHighForMonoAndLowForAntiPhase)
{
    struct Case
    {
        const char* name;
        bool antiPhase;
    };

    for (const auto& c : { Case { "mono", false }, Case { "anti-phase", true } })
    {
        SCOPED_TRACE (c.name);
        SpectrumFeed feed;
        feed.setSampleRate (48000.0);
        Fixture f (&feed);
        // Only a visible view opens the feed, as the refresh test shows.
        f.view.setVisible (true);

        auto noise = test::makeStereoNoise (48000.0, 1.0, true, 41);

        // Flipping channel 1 makes the same noise anti-phase.
        if (c.antiPhase)
            noise.applyGain (1, 0, noise.getNumSamples(), -1.0f);

        play (feed, noise);
        EXPECT_TRUE (f.view.refresh());

        const auto lane = f.view.getLaneArea (View::Lane::correlation).toNearestInt();
        float meanY = 0.0f;
        EXPECT_GT (pixelsLike (f.draw(), lane, correlationColour, &meanY), 500);

        // A correlation of +1 is drawn at the lane's top and -1 at its bottom.
        const auto expected = c.antiPhase ? (float) lane.getBottom() : (float) lane.getY();
        EXPECT_NEAR (meanY, expected, 4.0f);
    }
}

TEST (StereoFrequencyView, MonoWarningTextShowsOnlyForAntiPhaseBass)
{
    for (const auto antiPhase : { false, true })
    {
        SCOPED_TRACE (antiPhase ? "anti-phase" : "mono");
        SpectrumFeed feed;
        feed.setSampleRate (48000.0);
        Fixture f (&feed);
        f.view.setVisible (true);

        // A 60 Hz sine at equal levels, with the channels in phase or 180° apart.
        play (feed, test::makeStereoSine (48000.0, 2.0, 60.0, 0.5f, 0.5f, antiPhase ? 180.0 : 0.0));
        f.view.refresh();

        EXPECT_EQ (f.view.isMonoWarningShown(), antiPhase);
        // The warning text is looked for in the top 22 rows only.
        const auto pixels = pixelsLike (f.draw(), { 0, 0, 800, 22 }, warningColour);

        if (antiPhase)
            EXPECT_GT (pixels, 50);
        else
            EXPECT_EQ (pixels, 0);
    }
}

TEST (StereoFrequencyView, DraggingACrossoverSetsItInOneGestureAndKeepsTheOrder)
{
    Fixture f;
    HostEar ear (f.processor);
    const auto y = f.view.getLaneArea (View::Lane::correlation).getCentreY();
    const auto index = [&f] (const char* id) { return f.processor.state.getParameter (id)->getParameterIndex(); };

    // Pressed on the 1500 Hz line, which is xover2, and dragged to 3 kHz; the neighbours must not
    // move.
    f.drag ({ f.view.xForFrequency (1500.0), y }, { f.view.xForFrequency (3000.0), y });
    EXPECT_NEAR (f.value ("xover2"), 3000.0f, 3000.0f * 0.01f);
    EXPECT_EQ (ear.begins[index ("xover2")], 1);
    EXPECT_EQ (ear.ends[index ("xover2")], 1);
    EXPECT_GE (ear.changes[index ("xover2")], 1);
    EXPECT_EQ (f.value ("xover1"), 120.0f);
    EXPECT_EQ (f.value ("xover3"), 7000.0f);

    // Past its upper neighbour it stops a sixth of an octave short.
    f.drag ({ f.view.xForFrequency (120.0), y }, { f.view.xForFrequency (10000.0), y });
    // The gap is a sixth of an octave, a factor of 2^(1/6) ≈ 1.122: with xover2 at 3000 Hz, xover1
    // stops near 2673 Hz.
    EXPECT_NEAR (f.value ("xover1"), f.value ("xover2") / std::pow (2.0f, 1.0f / 6.0f), 2.0f);
    EXPECT_EQ (ear.begins[index ("xover1")], 1);
    EXPECT_EQ (ear.ends[index ("xover1")], 1);

    // Far from every line, a press in the level lane moves nothing.
    const auto before = ear.changes;
    f.drag ({ f.view.xForFrequency (50.0), y }, { f.view.xForFrequency (70.0), y });
    // Comparing the whole map catches a change to any parameter, not just to the crossovers.
    EXPECT_EQ (ear.changes, before);
}

TEST (StereoFrequencyView, DraggingInTheWidthLaneSetsThatBandsWidth)
{
    Fixture f;
    HostEar ear (f.processor);
    const auto lane = f.view.getLaneArea (View::Lane::width);
    const auto x = f.view.xForFrequency (3000.0); // band 3
    const auto index = f.processor.state.getParameter ("bandw3")->getParameterIndex();

    f.drag ({ x, f.view.yForWidth (1.0f) }, { x, f.view.yForWidth (1.5f) });
    EXPECT_NEAR (f.value ("bandw3"), 1.5f, 0.02f);
    EXPECT_EQ (ear.begins[index], 1);
    EXPECT_EQ (ear.ends[index], 1);

    // Above the lane is as wide as it goes; the other bands stay.
    f.drag ({ x, f.view.yForWidth (1.5f) }, { x, lane.getY() - 40.0f });
    // This drag ended 40 px above the lane and clamps to 2; the next ends 40 px below it and
    // clamps to 0.
    EXPECT_EQ (f.value ("bandw3"), 2.0f);
    f.drag ({ x, f.view.yForWidth (2.0f) }, { x, lane.getBottom() + 40.0f });
    EXPECT_EQ (f.value ("bandw3"), 0.0f);

    for (const auto* other : { "bandw1", "bandw2", "bandw4" })
        EXPECT_EQ (f.value (other), 1.0f) << other;

    // Three drags of bandw3 so far, each one a single gesture.
    EXPECT_EQ (ear.begins[index], 3);
    EXPECT_EQ (ear.ends[index], 3);
}

TEST (StereoFrequencyView, WithoutParametersNothingIsDraggedAndDefaultsShow)
{
    // An empty Parameters set: the view falls back to the defaults it shows and ignores presses.
    View view (View::Parameters {});
    view.setBounds (0, 0, 800, 800);
    EXPECT_EQ (view.getCrossoverHz (1), 1500.0);
    EXPECT_EQ (view.getBandWidth (2), 1.0f);

    const auto x = view.xForFrequency (1500.0);
    const auto y = view.getLaneArea (View::Lane::level).getCentreY();
    // A press with no button held, straight on the 1500 Hz line.
    view.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                      &view, &view, juce::Time(), { x, y }, juce::Time(), 1, false));
    EXPECT_EQ (view.getCrossoverHz (1), 1500.0);
}

TEST (StereoFrequencyView, RefreshRepaintsOnlyWhenThePictureWouldChange)
{
    SpectrumFeed feed;
    feed.setSampleRate (48000.0);
    Fixture f (&feed);
    // The feed stays closed until the view is shown, and it closes again when the view is hidden.
    EXPECT_FALSE (feed.isOpen()) << "a hidden view reads nothing";

    f.view.setVisible (true);
    EXPECT_TRUE (feed.isOpen());

    // refresh returns whether the picture changed, that is, whether a repaint is needed.
    EXPECT_TRUE (f.view.refresh()) << "the first picture";
    EXPECT_FALSE (f.view.refresh()) << "nothing new";

    juce::AudioBuffer<float> silence (2, 48000);
    silence.clear();
    play (feed, silence);
    // A full second of silence changes nothing after the empty first picture.
    EXPECT_FALSE (f.view.refresh()) << "silence shows as it did";

    play (feed, test::makeStereoNoise (48000.0, 0.2, false, 43));
    EXPECT_TRUE (f.view.refresh());
    EXPECT_FALSE (f.view.refresh());

    f.set ("bandw2", 0.3f);
    // A parameter change alone, with no new audio, also makes refresh report a change.
    EXPECT_TRUE (f.view.refresh()) << "a host moved a width";
    EXPECT_FALSE (f.view.refresh());

    f.view.setVisible (false);
    EXPECT_FALSE (feed.isOpen());
}

TEST (StereoFrequencyView, HoverInfoNamesTheFrequencyAndTheBandUnderThePointer)
{
    SpectrumFeed feed;
    feed.setSampleRate (48000.0);
    Fixture f (&feed);
    f.view.setVisible (true);
    // A 1 kHz sine on the left channel only, hence a balance near -1 at that frequency and in its
    // band.
    play (feed, test::makeStereoSine (48000.0, 1.0, 1000.0, 0.5f, 0.0f, 0.0));
    f.view.refresh();
    // Set after the refresh, yet the hover info must report it.
    f.set ("bandw2", 0.4f);

    const juce::Point<float> at (f.view.xForFrequency (1000.0), f.view.getLaneArea (View::Lane::level).getCentreY());
    f.view.mouseMove (f.event (at, at));
    const auto info = f.view.getHoverInfo();
    ASSERT_TRUE (info.has_value());
    EXPECT_NEAR (info->frequencyHz, 1000.0, 10.0);
    EXPECT_TRUE (info->atFrequency.signal);
    EXPECT_LT (info->atFrequency.balance, -0.95f);
    // Band 1 is the second band, between xover1 and xover2.
    EXPECT_EQ (info->band, 1);
    EXPECT_EQ (info->bandRange.lowHz, 120.0);
    EXPECT_EQ (info->bandRange.highHz, 1500.0);
    EXPECT_NEAR (info->bandWidth, 0.4f, 0.01f);
    EXPECT_LT (info->bandFigures.balance, -0.95f);
    // -1 means the pointer is near no crossover line.
    EXPECT_EQ (info->crossover, -1);

    const juce::Point<float> onLine (f.view.xForFrequency (7000.0) + 2.0f, at.y);
    f.view.mouseMove (f.event (onLine, onLine));
    // 2 px right of the 7000 Hz line counts as being on xover3, index 2.
    EXPECT_EQ (f.view.getHoverInfo()->crossover, 2);

    f.view.mouseMove (f.event ({ 5.0f, 5.0f }, { 5.0f, 5.0f }));
    // A point 5 px from the top-left corner gets no hover info.
    EXPECT_FALSE (f.view.getHoverInfo().has_value());
}

TEST (StereoFrequencyView, PaintsTheSameGeometryAtTwiceTheScaleAndFollowsColourChanges)
{
    Fixture f;
    const auto small = f.draw (1.0f);
    const auto large = f.draw (2.0f);
    const auto balance = f.view.getLaneArea (View::Lane::balance);
    const auto row = balance.getY() + balance.getHeight() * 0.3f;

    const auto one = runsAlongRow (small, juce::roundToInt (row), crossoverColour);
    // At scale 2 the same row lies twice as far down in the image.
    const auto two = runsAlongRow (large, juce::roundToInt (row * 2.0f), crossoverColour);
    ASSERT_EQ (one.size(), 3u);
    ASSERT_EQ (two.size(), 3u);

    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR (two[i], one[i] * 2.0f, 2.0f);

    // The cached grid is drawn again in the new colour.
    EXPECT_TRUE (looksLike (small.getPixelAt (2, 400), background));
    f.view.setColour (View::backgroundColourId, juce::Colours::white);
    // Pixel (2, 400) reads as background before the change and as white in the very next paint.
    EXPECT_TRUE (looksLike (f.draw().getPixelAt (2, 400), juce::Colours::white));
}

TEST (StereoFrequencyView, FindsEveryBandParameterOfThePlugIn)
{
    // The real plug-in's parameter state, so find must locate every band parameter there.
    Varnoktemp24AudioProcessor processor;
    const auto found = View::Parameters::find (processor.apvts);

    for (auto* parameter : found.crossovers)
        EXPECT_NE (parameter, nullptr);

    for (auto* parameter : found.widths)
        EXPECT_NE (parameter, nullptr);

    ASSERT_NE (found.mode, nullptr);

    // The plug-in's own defaults are the view's.
    View view (found);
    // 120 Hz and 7000 Hz, the same as the stub's defaults, and a width of 1.
    EXPECT_EQ (view.getCrossoverHz (0), 120.0);
    EXPECT_EQ (view.getCrossoverHz (2), 7000.0);
    EXPECT_EQ (view.getBandWidth (3), 1.0f);
}
