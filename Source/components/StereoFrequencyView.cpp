/*
 * Shows per-frequency level, correlation and balance curves in stacked lanes, with draggable
 * crossover lines and band-width handles tied to processor parameters. refresh pulls audio from
 * the feed into the analyser; takeFigures copies the display and per-band figures into shown;
 * repaintIfChanged adds the current parameter values and repaints only when the result would draw
 * differently from what was last painted. The feed is open only while the component is visible.
 * paint draws a cached grid image, then the curves, the band handles and the readouts. Each mouse
 * drag of a crossover or width is wrapped in a change gesture on its parameter.
 */
#include "components/StereoFrequencyView.h"

#include "engine/parameters/ParameterIDs.h"

#include <cmath>

namespace
{
    // The position in each array is the crossover or band index that the getters and drags use.
    const char* const crossoverIds[] = { ParamID::xover1, ParamID::xover2, ParamID::xover3 };
    const char* const widthIds[] = { ParamID::bandw1, ParamID::bandw2, ParamID::bandw3, ParamID::bandw4 };

    constexpr float levelTopDb = 0.0f;
    constexpr float levelBottomDb = -90.0f;
    constexpr float grabDistance = 6.0f;

    // Neighbouring crossovers stay at least a sixth of an octave apart.
    const double crossoverSpacing = std::pow (2.0, 1.0 / 6.0);

    struct LaneShare
    {
        StereoFrequencyView::Lane lane;
        float share;
        const char* title;
    };

    // The lanes are stacked top to bottom in this order, and their shares add up to 1.
    const LaneShare lanes[] = {
        { StereoFrequencyView::Lane::level, 0.34f, "level" },
        { StereoFrequencyView::Lane::correlation, 0.26f, "correlation" },
        { StereoFrequencyView::Lane::balance, 0.16f, "balance" },
        { StereoFrequencyView::Lane::width, 0.24f, "band width" },
    };

    constexpr float laneGap = 6.0f;

    const std::pair<int, juce::uint32> defaultColours[] = {
        { StereoFrequencyView::backgroundColourId, 0xff101418 },
        { StereoFrequencyView::gridColourId, 0xff2c333c },
        { StereoFrequencyView::textColourId, 0xffb8c0c8 },
        { StereoFrequencyView::levelColourId, 0xff5aa0ff },
        { StereoFrequencyView::correlationColourId, 0xff4ade80 },
        { StereoFrequencyView::balanceColourId, 0xfffbbf24 },
        { StereoFrequencyView::crossoverColourId, 0xffe5e7eb },
        { StereoFrequencyView::widthHandleColourId, 0xfff472b6 },
        { StereoFrequencyView::warningColourId, 0xffff5a36 },
    };

    // Gives the parameter's current value in its own units, or the fallback when the parameter was
    // not found.
    float parameterValue (const juce::RangedAudioParameter* parameter, float fallback)
    {
        return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : fallback;
    }

    bool near (float a, float b, float tolerance) { return std::abs (a - b) <= tolerance; }

    // Two gated figures count as equal whatever their numbers, since neither is drawn as a figure.
    bool sameFigures (const StereoSpectrumAnalyser::Figures& a, const StereoSpectrumAnalyser::Figures& b)
    {
        if (a.signal != b.signal)
            return false;

        // Below what a pixel or a readout's last digit shows.
        return ! a.signal
               || (near (a.levelDb, b.levelDb, 0.05f) && near (a.correlation, b.correlation, 0.002f)
                   && near (a.width, b.width, 0.002f) && near (a.balance, b.balance, 0.002f));
    }

    // 0.25 becomes "+0.25". A value between -0.005 and 0.005 that would round to "-0.00" becomes
    // "0.00", so zero never shows a sign.
    juce::String signedText (float value)
    {
        const auto text = juce::String (value, 2);
        return value >= 0.005f ? "+" + text : (text == "-0.00" ? juce::String ("0.00") : text);
    }

    // -0.3 reads "L 0.30", 0.3 reads "R 0.30", and anything under 0.005 either way reads "C".
    juce::String balanceText (float balance)
    {
        if (std::abs (balance) < 0.005f)
            return "C";

        return (balance < 0.0f ? "L " : "R ") + juce::String (std::abs (balance), 2);
    }
}

//==============================================================================
StereoFrequencyView::Parameters StereoFrequencyView::Parameters::find (juce::AudioProcessorValueTreeState& state)
{
    // An ID the state does not hold leaves a null pointer, and the getters then fall back to the
    // default values.
    Parameters found;

    for (int i = 0; i < numCrossovers; ++i)
        found.crossovers[(size_t) i] = state.getParameter (crossoverIds[i]);

    for (int i = 0; i < numBands; ++i)
        found.widths[(size_t) i] = state.getParameter (widthIds[i]);

    found.mode = state.getParameter (ParamID::bandmode);
    return found;
}

bool StereoFrequencyView::Shown::drawsLike (const Shown& other) const noexcept
{
    // The display sizes are compared first, so the loop below stays within both vectors.
    if (display.size() != other.display.size() || warning != other.warning || crossovers != other.crossovers
        || widths != other.widths || processingOn != other.processingOn)
        return false;

    for (size_t i = 0; i < display.size(); ++i)
        if (! sameFigures (display[i], other.display[i]))
            return false;

    for (size_t i = 0; i < bands.size(); ++i)
        if (! sameFigures (bands[i], other.bands[i]))
            return false;

    return true;
}

//==============================================================================
StereoFrequencyView::StereoFrequencyView (Parameters params, SpectrumFeed* source)
    : parameters (params),
      feed (source)
{
    for (const auto& [id, colour] : defaultColours)
        setColour (id, juce::Colour (colour));

    // The display figures are sized once to the analyser's display bands, which drawCurves and
    // getHoverInfo index in step.
    shown.display.resize (Analyser::displayBands().size());
    setOpaque (true);
    setFeedOpen (isVisible());
}

StereoFrequencyView::~StereoFrequencyView()
{
    // A drag in progress at destruction still ends its gesture, so no change gesture is left open.
    if (dragged != nullptr)
        dragged->endChangeGesture();

    setFeedOpen (false);
}

void StereoFrequencyView::setFeedOpen (bool shouldBeOpen)
{
    // Does nothing without a feed, and repeated requests for the same state are ignored.
    if (feed == nullptr || shouldBeOpen == feedOpen)
        return;

    feedOpen = shouldBeOpen;

    if (feedOpen)
    {
        // Whatever was shown before belongs to another stretch of audio.
        analyser.reset();
        feed->open();
    }
    else
    {
        feed->close();
    }
}

void StereoFrequencyView::visibilityChanged()
{
    setFeedOpen (isVisible());
}

//==============================================================================
bool StereoFrequencyView::refresh()
{
    if (feed != nullptr && feedOpen)
    {
        const auto rate = feed->getSampleRate();

        // The analyser is prepared again only when the feed reports a new, valid sample rate.
        if (rate > 0.0 && rate != analyser.getSampleRate())
            analyser.prepare (rate);

        // With processing on, the mono warning covers up to the first crossover; with processing
        // off, it uses the analyser's own limit.
        analyser.setMonoWarningLimit (isProcessingOn() ? getCrossoverHz (0) : Analyser::monoWarningHz);

        if (analyser.pull (*feed) > 0)
            takeFigures (analyser);
    }

    // Runs even when no new audio arrived, so a parameter changed elsewhere still repaints.
    return repaintIfChanged();
}

bool StereoFrequencyView::showFigures (const Analyser& source)
{
    takeFigures (source);
    return repaintIfChanged();
}

void StereoFrequencyView::takeFigures (const Analyser& source)
{
    // Also used by showFigures, so figures from an analyser other than this view's own can be
    // shown.
    source.displayFigures (shown.display);

    for (int b = 0; b < numBands; ++b)
        shown.bands[(size_t) b] = source.figuresFor (getBandRange (b));

    shown.warning = source.monoWarning();
}

bool StereoFrequencyView::repaintIfChanged()
{
    // Parameter values are sampled on each call, since the crossovers, widths and mode can change
    // without any new audio.
    for (int i = 0; i < numCrossovers; ++i)
        shown.crossovers[(size_t) i] = getCrossoverHz (i);

    for (int b = 0; b < numBands; ++b)
        shown.widths[(size_t) b] = getBandWidth (b);

    shown.processingOn = isProcessingOn();

    // The very first call always repaints, and so does any change a pixel or a readout would show.
    if (paintedOnce && shown.drawsLike (painted))
        return false;

    painted = shown;
    paintedOnce = true;
    repaint();
    return true;
}

//==============================================================================
double StereoFrequencyView::getCrossoverHz (int index) const noexcept
{
    // Out-of-range indices are clamped, so any index reads a valid crossover.
    const auto i = (size_t) juce::jlimit (0, numCrossovers - 1, index);
    return parameterValue (parameters.crossovers[i], (float) defaultCrossoversHz[i]);
}

float StereoFrequencyView::getBandWidth (int band) const noexcept
{
    return parameterValue (parameters.widths[(size_t) juce::jlimit (0, numBands - 1, band)], defaultBandWidth);
}

bool StereoFrequencyView::isProcessingOn() const noexcept
{
    // No mode parameter counts as processing on. Otherwise the value is rounded, and only 0 means
    // off.
    return parameters.mode == nullptr || juce::roundToInt (parameterValue (parameters.mode, 1.0f)) != 0;
}

StereoFrequencyView::Range StereoFrequencyView::getBandRange (int band) const noexcept
{
    // Band 0 starts at the analyser's lowest frequency, and the last band ends at its highest;
    // each band between runs from one crossover to the next.
    const auto low = band <= 0 ? Analyser::lowestHz : getCrossoverHz (band - 1);
    const auto high = band >= numBands - 1 ? Analyser::highestHz : getCrossoverHz (band);
    return { low, high };
}

int StereoFrequencyView::bandAt (double hz) const noexcept
{
    int band = 0;

    // With crossovers at 200, 2000 and 8000 Hz, 500 Hz falls in band 1 and exactly 2000 Hz falls
    // in band 2. The walk assumes the crossovers rise in order.
    while (band < numCrossovers && hz >= getCrossoverHz (band))
        ++band;

    return band;
}

int StereoFrequencyView::crossoverNear (float x) const noexcept
{
    int nearest = -1;
    auto best = grabDistance;

    for (int i = 0; i < numCrossovers; ++i)
    {
        const auto distance = std::abs (x - xForFrequency (getCrossoverHz (i)));

        // The comparison includes equality, so when two crossovers are equally close, the later
        // one wins; anything more than 6 pixels away gives -1.
        if (distance <= best)
        {
            best = distance;
            nearest = i;
        }
    }

    return nearest;
}

//==============================================================================
juce::Rectangle<float> StereoFrequencyView::getLaneArea (Lane lane) const noexcept
{
    // In a plot 400 high, the three 6-pixel gaps leave 382, so the level lane is 129.88 high and
    // the correlation lane starts 135.88 below the top.
    const auto usable = plot.getHeight() - laneGap * (float) (std::size (lanes) - 1);
    auto top = plot.getY();

    for (const auto& l : lanes)
    {
        const auto height = usable * l.share;

        if (l.lane == lane)
            return { plot.getX(), top, plot.getWidth(), height };

        top += height + laneGap;
    }

    return {};
}

float StereoFrequencyView::xForFrequency (double hz) const noexcept
{
    // Positions are logarithmic, from lowestHz at the left edge to highestHz at the right.
    // Frequencies below 1 Hz are treated as 1 Hz, so the log never sees zero or a negative value.
    const auto position = std::log (juce::jmax (1.0, hz) / Analyser::lowestHz) / std::log (Analyser::highestHz / Analyser::lowestHz);
    return plot.getX() + (float) position * plot.getWidth();
}

double StereoFrequencyView::frequencyForX (float x) const noexcept
{
    // A plot of zero width maps every x to the lowest frequency instead of dividing by zero.
    const auto position = plot.getWidth() > 0.0f ? (double) ((x - plot.getX()) / plot.getWidth()) : 0.0;
    return Analyser::lowestHz * std::pow (Analyser::highestHz / Analyser::lowestHz, position);
}

float StereoFrequencyView::yForWidth (float width) const noexcept
{
    const auto lane = getLaneArea (Lane::width);
    // A width of 0 sits at the lane's bottom and maxBandWidth at its top; values outside that
    // range are clamped to the edge.
    return lane.getBottom() - juce::jlimit (0.0f, maxBandWidth, width) / maxBandWidth * lane.getHeight();
}

juce::String StereoFrequencyView::frequencyText (double hz)
{
    if (hz < 1000.0)
        return juce::String (juce::roundToInt (hz)) + " Hz";

    const auto k = hz / 1000.0;
    // 1500 Hz gives "1.50", which is trimmed to "1.5 kHz". 12000 Hz gives "12.0", which is trimmed
    // to "12 kHz". Below 1000, 250 Hz reads "250 Hz".
    auto text = juce::String (k, k < 10.0 ? 2 : 1);

    while (text.endsWithChar ('0'))
        text = text.dropLastCharacters (1);

    return text.trimCharactersAtEnd (".") + " kHz";
}

//==============================================================================
void StereoFrequencyView::resized()
{
    auto area = getLocalBounds().toFloat();
    // Strips come off in this order: the warning line at the top, the readouts at the bottom, then
    // room for the frequency labels, the level labels on the left and a margin on the right.
    warningArea = area.removeFromTop (22.0f);
    readoutArea = area.removeFromBottom (38.0f).reduced (6.0f, 2.0f);
    area.removeFromBottom (18.0f); // frequency labels
    area.removeFromLeft (44.0f);
    area.removeFromRight (10.0f);
    plot = area;
    // Resetting the grid image here and in the colour, look-and-feel and font handlers forces
    // paint to redraw it.
    gridImage = {};
}

void StereoFrequencyView::colourChanged()
{
    gridImage = {};
    repaint();
}

void StereoFrequencyView::lookAndFeelChanged()
{
    gridImage = {};
    repaint();
}

void StereoFrequencyView::setFont (const juce::Font& newFont)
{
    chosenFont = newFont;
    gridImage = {};
    repaint();
}

juce::Font StereoFrequencyView::currentFont() const
{
    return chosenFont.has_value() ? *chosenFont : getLookAndFeel().getPopupMenuFont().withHeight (13.0f);
}

void StereoFrequencyView::paint (juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // The grid is drawn at device resolution and reused until the scale changes or the image is
    // reset.
    if (! gridImage.isValid() || scale != gridScale)
    {
        gridScale = scale;
        // An RGB image without alpha works here because drawGrid fills it with the background
        // colour first; a size of at least 1 keeps the image valid for an empty component.
        gridImage = juce::Image (juce::Image::RGB, juce::jmax (1, juce::roundToInt ((float) getWidth() * scale)),
                                 juce::jmax (1, juce::roundToInt ((float) getHeight() * scale)), false);
        juce::Graphics grid (gridImage);
        grid.addTransform (juce::AffineTransform::scale (scale));
        drawGrid (grid);
    }

    g.drawImageTransformed (gridImage, juce::AffineTransform::scale (1.0f / scale));

    drawCurves (g);
    drawBands (g);
    drawReadouts (g);
}

void StereoFrequencyView::drawGrid (juce::Graphics& g) const
{
    g.fillAll (findColour (backgroundColourId));

    const auto font = currentFont();
    const auto grid = findColour (gridColourId);
    const auto text = findColour (textColourId);
    g.setFont (font.withHeight (font.getHeight() * 0.9f));

    const auto leftLabel = [&] (const juce::String& label, float y) {
        g.setColour (text);
        g.drawText (label, juce::Rectangle<float> (0.0f, y - 8.0f, plot.getX() - 5.0f, 16.0f), juce::Justification::centredRight);
    };

    const auto guide = [&] (juce::Rectangle<float> lane, float y, float alpha) {
        g.setColour (grid.withMultipliedAlpha (alpha));
        g.drawHorizontalLine (juce::roundToInt (y), lane.getX(), lane.getRight());
    };

    for (const auto& l : lanes)
    {
        const auto lane = getLaneArea (l.lane);
        g.setColour (grid);
        g.drawRect (lane, 1.0f);

        switch (l.lane)
        {
            case Lane::level:
                for (const auto db : { -20.0f, -40.0f, -60.0f, -80.0f })
                {
                    const auto y = juce::jmap (db, levelBottomDb, levelTopDb, lane.getBottom(), lane.getY());
                    guide (lane, y, 0.7f);
                    leftLabel (juce::String ((int) db), y);
                }
                break;

            case Lane::correlation:
                guide (lane, lane.getCentreY(), 1.0f);
                guide (lane, lane.getY() + lane.getHeight() * 0.25f, 0.5f);
                guide (lane, lane.getY() + lane.getHeight() * 0.75f, 0.5f);
                leftLabel ("+1", lane.getY() + 6.0f);
                leftLabel ("0", lane.getCentreY());
                leftLabel ("-1", lane.getBottom() - 6.0f);
                break;

            case Lane::balance:
                guide (lane, lane.getCentreY(), 1.0f);
                leftLabel ("L", lane.getY() + 6.0f);
                leftLabel ("C", lane.getCentreY());
                leftLabel ("R", lane.getBottom() - 6.0f);
                break;

            case Lane::width:
                guide (lane, yForWidth (1.0f), 1.0f);
                leftLabel ("200%", lane.getY() + 6.0f);
                leftLabel ("100%", yForWidth (1.0f));
                leftLabel ("0", lane.getBottom() - 6.0f);
                break;
        }

        g.setColour (text.withMultipliedAlpha (0.7f));
        g.drawText (l.title, lane.reduced (5.0f, 2.0f).withHeight (16.0f), juce::Justification::centredLeft);
    }

    const double marks[] = { 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0 };

    for (const auto hz : marks)
    {
        const auto x = xForFrequency (hz);

        // The first and last marks get labels but no line, since they sit on the lanes' edges.
        if (hz > marks[0] && hz < marks[std::size (marks) - 1])
        {
            g.setColour (grid.withMultipliedAlpha (0.7f));

            for (const auto& l : lanes)
            {
                const auto lane = getLaneArea (l.lane);
                g.drawVerticalLine (juce::roundToInt (x), lane.getY(), lane.getBottom());
            }
        }

        g.setColour (text);
        // Labels drop any remainder, so 2000 reads "2k" and 500 reads "500".
        const auto label = hz >= 1000.0 ? juce::String ((int) (hz / 1000.0)) + "k" : juce::String ((int) hz);
        g.drawText (label, juce::Rectangle<float> (x - 20.0f, plot.getBottom() + 2.0f, 40.0f, 14.0f), juce::Justification::centred);
    }
}

void StereoFrequencyView::drawCurves (juce::Graphics& g) const
{
    const auto& bands = Analyser::displayBands();

    struct Curve
    {
        Lane lane;
        int colourId;
        float (*value) (const Figures&);
        float low, high; // the values at the lane's bottom and top
    };

    // The balance curve maps 1 to the bottom and -1 to the top, which matches the L label at the
    // top of the lane.
    const Curve curves[] = {
        { Lane::level, levelColourId, [] (const Figures& f) { return f.levelDb; }, levelBottomDb, levelTopDb },
        { Lane::correlation, correlationColourId, [] (const Figures& f) { return f.correlation; }, -1.0f, 1.0f },
        { Lane::balance, balanceColourId, [] (const Figures& f) { return f.balance; }, 1.0f, -1.0f },
    };

    for (const auto& curve : curves)
    {
        const auto lane = getLaneArea (curve.lane).reduced (0.0f, 1.0f);
        juce::Path path;
        bool open = false;

        for (size_t i = 0; i < shown.display.size() && i < bands.size(); ++i)
        {
            const auto& f = shown.display[i];

            // A gated band breaks the line: no signal is not a figure.
            if (! f.signal)
            {
                open = false;
                continue;
            }

            // Each value is clamped into the curve's range before mapping, so outliers lie flat
            // along the lane's edge.
            const juce::Point<float> point (xForFrequency (bands[i].centreHz()),
                                            juce::jmap (juce::jlimit (juce::jmin (curve.low, curve.high), juce::jmax (curve.low, curve.high), curve.value (f)),
                                                        curve.low, curve.high, lane.getBottom(), lane.getY()));

            if (open)
                path.lineTo (point);
            else
                path.startNewSubPath (point);

            open = true;
        }

        g.setColour (findColour (curve.colourId));
        g.strokePath (path, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

void StereoFrequencyView::drawBands (juce::Graphics& g) const
{
    // With processing off, the handles and crossovers are drawn at 45 percent opacity.
    const auto dim = isProcessingOn() ? 1.0f : 0.45f;
    const auto font = currentFont();
    const auto widthLane = getLaneArea (Lane::width);

    g.setFont (font.withHeight (font.getHeight() * 0.9f));

    for (int b = 0; b < numBands; ++b)
    {
        const auto range = getBandRange (b);
        const auto x0 = xForFrequency (range.lowHz), x1 = xForFrequency (range.highHz);
        const auto y = yForWidth (getBandWidth (b));
        const auto colour = findColour (widthHandleColourId).withMultipliedAlpha (dim);

        g.setColour (colour);
        g.fillRect (juce::Rectangle<float>::leftTopRightBottom (x0 + 4.0f, y - 1.5f, x1 - 4.0f, y + 1.5f));
        const auto grip = juce::Rectangle<float> (16.0f, 8.0f).withCentre ({ (x0 + x1) * 0.5f, y });
        g.fillRoundedRectangle (grip, 2.0f);

        // A handle in the lower half of the lane gets its label above it, and a handle in the
        // upper half gets it below, so the label stays inside the lane.
        const auto labelY = y > widthLane.getCentreY() ? y - 18.0f : y + 4.0f;
        g.drawText (juce::String (juce::roundToInt (getBandWidth (b) * 100.0f)) + "%",
                    juce::Rectangle<float> (grip.getRight() + 2.0f, labelY, 44.0f, 14.0f), juce::Justification::centredLeft);
    }

    for (int i = 0; i < numCrossovers; ++i)
    {
        const auto x = xForFrequency (getCrossoverHz (i));
        g.setColour (findColour (crossoverColourId).withMultipliedAlpha (dim));
        g.fillRect (juce::Rectangle<float> (x - 0.75f, plot.getY(), 1.5f, plot.getHeight()));
        g.drawText (frequencyText (getCrossoverHz (i)), juce::Rectangle<float> (x + 3.0f, plot.getY() + 18.0f, 70.0f, 14.0f),
                    juce::Justification::centredLeft);
    }
}

void StereoFrequencyView::drawReadouts (juce::Graphics& g) const
{
    const auto font = currentFont();
    g.setFont (font.withHeight (font.getHeight() * 0.9f));
    const auto text = findColour (textColourId);
    const auto columnWidth = readoutArea.getWidth() / (float) numBands;

    for (int b = 0; b < numBands; ++b)
    {
        // The readout strip is split into one equal column per band, with the range on the top
        // half and the figures on the bottom half.
        auto column = readoutArea.withX (readoutArea.getX() + columnWidth * (float) b).withWidth (columnWidth).reduced (3.0f, 0.0f);
        const auto range = getBandRange (b);
        const auto& f = shown.bands[(size_t) b];

        g.setColour (text);
        g.drawText (juce::String (b + 1) + "  " + frequencyText (range.lowHz) + " - " + frequencyText (range.highHz),
                    column.removeFromTop (column.getHeight() * 0.5f), juce::Justification::centredLeft);

        g.setColour (text.withMultipliedAlpha (f.signal ? 1.0f : 0.6f));
        g.drawText (f.signal ? "corr " + signedText (f.correlation) + "  w " + juce::String (f.width, 2) + "  " + balanceText (f.balance)
                             : juce::String ("no signal"),
                    column, juce::Justification::centredLeft);
    }

    if (shown.warning)
    {
        g.setColour (findColour (warningColourId));
        g.setFont (font);
        g.drawText ("Bass out of phase: it cancels in mono", warningArea, juce::Justification::centred);
    }
}

//==============================================================================
std::optional<StereoFrequencyView::HoverInfo> StereoFrequencyView::getHoverInfo() const
{
    if (! hoverPosition.has_value() || ! plot.contains (*hoverPosition))
        return std::nullopt;

    HoverInfo info;
    info.frequencyHz = frequencyForX (hoverPosition->x);

    const auto& bands = Analyser::displayBands();

    // Every display band is checked, and a later match replaces an earlier one. The last band also
    // takes its exact upper frequency.
    for (size_t i = 0; i < bands.size() && i < shown.display.size(); ++i)
        if (info.frequencyHz >= bands[i].lowHz && (info.frequencyHz < bands[i].highHz || i + 1 == bands.size()))
            info.atFrequency = shown.display[i];

    info.band = bandAt (info.frequencyHz);
    info.bandRange = getBandRange (info.band);
    info.bandFigures = shown.bands[(size_t) info.band];
    info.bandWidth = getBandWidth (info.band);
    info.crossover = crossoverNear (hoverPosition->x);
    info.crossoverHz = info.crossover >= 0 ? getCrossoverHz (info.crossover) : 0.0;
    // The width handle counts as hovered only when no crossover is within reach, matching
    // mouseDown, where crossovers take priority.
    info.overWidthHandle = info.crossover < 0 && std::abs (hoverPosition->y - yForWidth (info.bandWidth)) <= grabDistance
                           && getLaneArea (Lane::width).expanded (0.0f, grabDistance).contains (*hoverPosition);
    return info;
}

void StereoFrequencyView::mouseMove (const juce::MouseEvent& e)
{
    hoverPosition = e.position;
    const auto overCrossover = plot.contains (e.position) && crossoverNear (e.position.x) >= 0;
    const auto overWidths = getLaneArea (Lane::width).contains (e.position);
    // Near a crossover, the side-to-side cursor wins over the up-and-down one for the width lane.
    setMouseCursor (overCrossover ? juce::MouseCursor::LeftRightResizeCursor
                                  : (overWidths ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor));
}

void StereoFrequencyView::mouseExit (const juce::MouseEvent&)
{
    hoverPosition.reset();
}

void StereoFrequencyView::mouseDown (const juce::MouseEvent& e)
{
    hoverPosition = e.position;

    // A right-click is the window's (its menu), never the start of a drag.
    if (e.mods.isPopupMenu() || dragged != nullptr || ! plot.contains (e.position))
        return;

    if (const auto c = crossoverNear (e.position.x); c >= 0 && parameters.crossovers[(size_t) c] != nullptr)
    {
        draggedCrossover = c;
        dragged = parameters.crossovers[(size_t) c];
        dragged->beginChangeGesture();
        return;
    }

    // Anywhere in a band's part of the width lane takes its handle to the pointer.
    if (getLaneArea (Lane::width).contains (e.position))
    {
        const auto band = bandAt (frequencyForX (e.position.x));

        if (auto* parameter = parameters.widths[(size_t) band])
        {
            draggedBand = band;
            dragged = parameter;
            dragged->beginChangeGesture();
            // The handle jumps to the pointer at once, rather than waiting for the first move.
            mouseDrag (e);
        }
    }
}

void StereoFrequencyView::mouseDrag (const juce::MouseEvent& e)
{
    hoverPosition = e.position;

    if (dragged == nullptr)
        return;

    if (draggedCrossover >= 0)
    {
        const auto range = dragged->getNormalisableRange();
        // Each crossover stays a sixth of an octave from its neighbours and inside its parameter's
        // range. With neighbours at 200 and 2000 Hz, it can move from about 224.5 to about 1782
        // Hz.
        const auto low = draggedCrossover > 0 ? getCrossoverHz (draggedCrossover - 1) * crossoverSpacing : Analyser::lowestHz;
        const auto high = draggedCrossover < numCrossovers - 1 ? getCrossoverHz (draggedCrossover + 1) / crossoverSpacing
                                                               : Analyser::highestHz;
        const auto hz = juce::jlimit (juce::jmax (low, (double) range.start), juce::jmin (high, (double) range.end),
                                      frequencyForX (e.position.x));
        setParameter (dragged, (float) hz);
    }
    else if (draggedBand >= 0)
    {
        const auto lane = getLaneArea (Lane::width);
        // The pointer is clamped to the lane, so the top gives maxBandWidth and the bottom gives
        // 0.
        const auto width = juce::jmap (juce::jlimit (lane.getY(), lane.getBottom(), e.position.y), lane.getBottom(), lane.getY(), 0.0f, maxBandWidth);
        setParameter (dragged, width);
    }
}

void StereoFrequencyView::mouseUp (const juce::MouseEvent&)
{
    if (dragged != nullptr)
        dragged->endChangeGesture();

    dragged = nullptr;
    // Both indices go back to -1, so a stray drag after release changes nothing.
    draggedCrossover = draggedBand = -1;
}

void StereoFrequencyView::setParameter (juce::RangedAudioParameter* parameter, float value)
{
    const auto normalised = parameter->convertTo0to1 (value);

    // The host is notified only when the normalised value actually changes. The repaint check
    // still runs, so the view follows the drag at once.
    if (normalised != parameter->getValue())
        parameter->setValueNotifyingHost (normalised);

    repaintIfChanged();
}
