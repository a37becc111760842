/*
 * Builds the status line's texts from plain values. hintFor picks a format by the hint's kind and
 * combines the control's state from stateOf with the editor's view, while the formatters below
 * turn numbers into the exact strings shown. Knob values reach int through truncateToInt, so NaN,
 * infinities and huge values give 0 or a clamped integer instead of an undefined cast.
 * stereoReadoutLine and frequencyViewText format the stereo analysis figures, and layoutFor
 * derives the text area and font heights from the editor's size.
 */
#include "StatusText.h"

#include <limits>

#include <cmath>
#include <string>

namespace
{
    // A value outside int's range (or not a number) would make the cast undefined.
    int truncateToInt (double value)
    {
        // NaN and both infinities read as 0; finite values are clamped to int's range, then the
        // cast truncates toward zero: 2.9 gives 2, -2.9 gives -2, 1e12 gives int's maximum.
        if (! std::isfinite (value))
            return 0;

        return (int) juce::jlimit ((double) std::numeric_limits<int>::min(),
                                   (double) std::numeric_limits<int>::max(), value);
    }

    juce::String sideWord (StatusHint::Side side, bool midSide)
    {
        switch (side)
        {
            // In mid-side mode the two labels name mid and side instead; Side::none gives an empty
            // prefix, so kinds that prepend it show no side word.
            case StatusHint::Side::left: return midSide ? "Mid " : "Left ";
            case StatusHint::Side::right: return midSide ? "Side " : "Right ";
            case StatusHint::Side::none: break;
        }

        return {};
    }
}

namespace StatusText
{
    std::optional<juce::String> hintFor (const StatusHint& hint, const ControlState& s, const EditorView& view)
    {
        // Checked before the kind, so a hint hidden with the interface yields nothing whatever its
        // kind.
        if (view.hidden && hint.hiddenWithInterface)
            return {};

        const auto side = sideWord (hint.side, view.midSide);

        switch (hint.kind)
        {
            case StatusHint::Kind::none: return {};
            case StatusHint::Kind::fixed: return juce::String (hint.text);
            case StatusHint::Kind::onOff: return juce::String (s.on ? hint.text : hint.second);
            case StatusHint::Kind::percent: return side + hint.text + percentText (s.value, s.minimum, s.maximum);
            case StatusHint::Kind::helpText: return side + hint.text + s.helpText + hint.second;
            case StatusHint::Kind::count: return hint.text + integerText (s.value) + s.helpText + hint.second;
            case StatusHint::Kind::delayTime: return side + hint.text + delayTimeText (s.value) + hint.second;
            case StatusHint::Kind::width: return widthText (s.value, s.minimum, s.maximum);
            case StatusHint::Kind::preset: return hint.text + view.presetName;
            case StatusHint::Kind::version: return versionText();

            // panText yields nothing near centre (except exactly 0), and then the whole hint is
            // dropped rather than showing the help text alone.
            case StatusHint::Kind::pan:
                if (auto text = panText (s.value))
                    return *text + s.helpText;

                return {};
        }

        return {};
    }

    bool usesVersionFont (const StatusHint& hint)
    {
        return hint.kind == StatusHint::Kind::version;
    }

    StatusHint::Look lookOf (const StatusHint& hint)
    {
        return usesVersionFont (hint) ? StatusHint::Look::version : StatusHint::Look::status;
    }

    std::optional<Line> stereoReadoutLine (const StereoReadout::Figures& figures)
    {
        if (! figures.sound)
            return {};

        // The warning replaces the normal line and shows the windowed correlation rather than the
        // overall one.
        if (figures.warns())
            return Line { "Phase: correlation " + correlationText (figures.windowCorrelation), StatusHint::Look::warning };

        return Line { "Correlation " + correlationText (figures.correlation)
                          + "   Balance " + balanceText (figures.balanceDb)
                          + "   Width " + imageWidthText (figures.widthDb),
                      StatusHint::Look::status };
    }

    float balanceDbOfRatio (float balance)
    {
        const auto b = juce::jlimit (-1.0f, 1.0f, std::isfinite (balance) ? balance : 0.0f);

        // The ends are handled before the logarithm, which would otherwise divide by zero or take
        // the log of zero: -1 (left only) gives +infinity, +1 gives -infinity. Between them, b =
        // 0.5 gives 10 * log10 (0.5 / 1.5), about -4.8 dB, toward the right.
        if (b <= -1.0f)
            return std::numeric_limits<float>::infinity();

        if (b >= 1.0f)
            return -std::numeric_limits<float>::infinity();

        return 10.0f * std::log10 ((1.0f - b) / (1.0f + b));
    }

    juce::String frequencyViewText (const StereoFrequencyView::HoverInfo& info)
    {
        const auto band = "Band " + juce::String (info.band + 1);

        // A crossover under the pointer outranks everything else; indices are zero-based and shown
        // one-based.
        if (info.crossover >= 0)
            return "Crossover " + juce::String (info.crossover + 1) + " " + StereoFrequencyView::frequencyText (info.crossoverHz);

        const auto widthPercent = juce::String (juce::roundToInt (info.bandWidth * 100.0f)) + "%";

        if (info.overWidthHandle)
            return band + " Width " + widthPercent;

        const auto figures = [] (const StereoFrequencyView::Figures& f)
        {
            if (! f.signal)
                return juce::String ("no signal");

            return "Corr " + correlationText (f.correlation);
        };

        auto text = StereoFrequencyView::frequencyText (info.frequencyHz) + "  " + figures (info.atFrequency);

        // Balance appears only when the figures at the pointer pass the gate, next to their
        // correlation.
        if (info.atFrequency.signal)
            text << "  Bal " << balanceText (balanceDbOfRatio (info.atFrequency.balance));

        return text + "  |  " + band + "  Width " + widthPercent + "  " + figures (info.bandFigures);
    }

    juce::String correlationText (float correlation)
    {
        // Rounded to hundredths before the sign is chosen, so -0.004 becomes 0 and prints "0.00"
        // without a sign, while 0.823 becomes 82 and prints "+0.82".
        const auto hundredths = (int) std::lround (juce::jlimit (-1.0f, 1.0f, std::isfinite (correlation) ? correlation : 0.0f) * 100.0f);
        const auto sign = hundredths > 0 ? "+" : (hundredths < 0 ? "-" : "");
        return sign + juce::String (std::abs (hundredths) / 100.0, 2);
    }

    juce::String balanceText (float balanceDb)
    {
        // Positive dB means louder on the left, so +infinity (from a balance of -1) reads "L
        // only".
        if (std::isinf (balanceDb))
            return balanceDb > 0.0f ? "L only" : "R only";

        // Rounded to tenths before the side is chosen: 0.04 dB becomes 0 and prints "0.0 dB" with
        // no side, while 2.04 becomes 20 and prints "2.0 dB L".
        const auto tenths = std::isfinite (balanceDb) ? (int) std::lround (balanceDb * 10.0f) : 0;
        const auto level = juce::String (std::abs (tenths) / 10.0, 1) + " dB";

        if (tenths == 0)
            return level;

        return level + (tenths > 0 ? " L" : " R");
    }

    juce::String imageWidthText (float widthDb)
    {
        // Negative infinity means no side signal and reads "mono"; positive infinity means no mid.
        if (std::isinf (widthDb))
            return widthDb < 0.0f ? "mono" : "side only";

        const auto tenths = std::isfinite (widthDb) ? (int) std::lround (widthDb * 10.0f) : 0;
        return (tenths < 0 ? "-" : "") + juce::String (std::abs (tenths) / 10.0, 1) + " dB";
    }

    ControlState stateOf (const juce::Component& control)
    {
        ControlState state;
        state.helpText = control.getHelpText();

        // Sliders and buttons are told apart by their dynamic type; any other component keeps the
        // defaults (value 0, range 0..1, off).
        if (auto* slider = dynamic_cast<const juce::Slider*> (&control))
        {
            state.value = slider->getValue();
            state.minimum = slider->getMinimum();
            state.maximum = slider->getMaximum();
        }
        else if (auto* button = dynamic_cast<const juce::Button*> (&control))
        {
            state.on = button->getToggleState();
        }

        return state;
    }

    juce::String integerText (double value)
    {
        // Truncates rather than rounds: 3.9 gives "3", -3.9 gives "-3".
        return std::to_string (truncateToInt (value));
    }

    int percentOfRange (double value, double minimum, double maximum)
    {
        // An empty range returns 0 instead of dividing by zero. For example, 0.25 on 0..1 gives
        // 25, and a value past the maximum gives more than 100, since nothing clamps it.
        const auto span = (float) maximum - (float) minimum;

        if (span == 0.0f)
            return 0;

        return truncateToInt (((float) value - (float) minimum) * 100.0f / span);
    }

    juce::String percentText (double value, double minimum, double maximum)
    {
        return juce::String (percentOfRange (value, minimum, maximum)) + "%";
    }

    juce::String delayTimeText (double milliseconds)
    {
        return juce::String (milliseconds, 0);
    }

    std::optional<juce::String> panText (double value)
    {
        // Only exact zero reads as Center; other values within 0.001 of it return nothing. 0.5
        // gives "Pan = 50% Right", -0.25 gives "Pan = 25% Left".
        if (value == 0.0)
            return juce::String ("Pan = Center");

        if (value > 0.001)
            return "Pan = " + juce::String (truncateToInt ((float) value * 100.0f)) + "% Right";

        if (value < -0.001)
            return "Pan = " + juce::String (truncateToInt ((float) value * -100.0f)) + "% Left";

        return {};
    }

    juce::String widthText (double value, double minimum, double maximum)
    {
        if (value <= 0.0)
            return "Stereo Width MONO";

        const auto span = maximum - minimum;
        // Maps the range onto -100..+100 around its middle: on 0..2, a value of 1 gives 0%, 2
        // gives 100% and 0.5 gives -50%.
        const auto percent = span == 0.0 ? 0 : truncateToInt ((value - minimum) * 200.0 / span - 100.0);
        return "Stereo Width " + juce::String (percent) + "%";
    }

    juce::String versionText (const juce::String& buildDate)
    {
        // The project version, set once in CMakeLists.txt.
        return "v" + juce::String (CALVETRA_VERSION) + " -BUILT- " + buildDate;
    }

    juce::String versionText()
    {
        // __DATE__ is the date this source file was compiled, in the standard "Mmm dd yyyy" form.
        return versionText (__DATE__);
    }

    juce::String colourSuffix (double value)
    {
        return std::to_string (value);
    }

    juce::String lineEllipseButtonText (bool on)
    {
        return on ? "L" : "E";
    }

    juce::String delayKnobTitle (bool midSide, bool rightKnob)
    {
        return sideWord (rightKnob ? StatusHint::Side::right : StatusHint::Side::left, midSide) + "Delay";
    }

    std::optional<juce::String> saturationTypeName (double value)
    {
        static constexpr const char* names[] { "SOFT", "FOLDBACK", "RECTIFY", "POLY", "CRUSH", "SHAPER" };
        // Truncation toward zero maps -0.5 to 0 ("SOFT") and 2.7 to 2 ("RECTIFY"); anything that
        // truncates below 0 or to 6 and above returns nothing.
        const auto t = truncateToInt (value);

        if (t < 0 || t >= (int) std::size (names))
            return {};

        return juce::String (names[t]);
    }

    std::optional<juce::String> filterTypeName (double value)
    {
        static constexpr const char* names[] { "ALL PASS", "LOW PASS", "HIGH PASS", "BAND PASS", "NOTCH" };
        // Same truncation and bounds as the saturation names: 4.9 gives "NOTCH", while 5 gives
        // nothing.
        const auto t = truncateToInt (value);

        if (t < 0 || t >= (int) std::size (names))
            return {};

        return juce::String (names[t]);
    }

    std::optional<juce::String> bandModeName (double value)
    {
        static constexpr const char* names[] { "OFF", "ZERO LATENCY", "LINEAR PHASE" };
        const auto t = truncateToInt (value);

        if (t < 0 || t >= (int) std::size (names))
            return {};

        return juce::String (names[t]);
    }

    Layout layoutFor (int width, int height)
    {
        Layout layout;
        // 0.82 has no exact double: 600 * 0.82 gives 491.99999999999994, so the exact product
        // is truncated in integer arithmetic instead (600 gives 492).
        const auto areaHeight = juce::jmin (height, (int) ((juce::int64) width * 82 / 100));
        const auto shorterHalf = juce::jmin (width / 2, height / 2);

        // For example, at 600 by 800 the area is 600 by min (800, 492) = 492; the shorter half is
        // 300, so the status font is 300 / 13 = 23 and the version font is 300 / 22 = 13.
        layout.textArea = { 0, 0, width, areaHeight };
        layout.statusFontHeight = shorterHalf / 13;
        layout.versionFontHeight = shorterHalf / 22;
        return layout;
    }
}
