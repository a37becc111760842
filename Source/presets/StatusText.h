#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "components/StereoFrequencyView.h"
#include "editor/StatusHint.h"
#include "engine/feed/StereoReadout.h"

#include <optional>

/** The texts of the status line and the captions it refreshes, as pure functions of a
    control's state, so that they can be checked without an editor or a mouse.

    Each control's hint (its kind and fixed words) is its entry in the editor's control table.
    The editor's refreshStatusLine, on its refresh timer, refreshes the captions with the
    functions below, then, for each control its pointer is over (isMouseOverOrDragging (false)),
    asks hintFor for the text; it keeps the texts and repaints the status line's strip only
    when they changed. drawStatusLine draws the kept texts into layoutFor (W, H).textArea with
    Justification::centredBottom (ellipsis when too long), in the version font for a version
    hint and the status font otherwise.

    While midsideButton is on, the low-pass, band-pass and notch frequency knobs read like
    the all-pass and high-pass ones: "Mid Filter " or "Side Filter " + frequency + " hz",
    since the filter they set runs on mid or side in that mode whatever its type.
*/
namespace StatusText
{
    /** What a hint needs of its control: a knob's value and range, a toggle's state, and the
        help text (the frequency of a frequency knob, the type name of a type knob).
    */
    struct ControlState
    {
        double value = 0.0, minimum = 0.0, maximum = 1.0;
        bool on = false;
        juce::String helpText;
    };

    /** The state of a knob (juce::Slider) or toggle (juce::Button); a default state for
        anything else.
    */
    ControlState stateOf (const juce::Component& control);

    /** What a hint needs of the editor around the control. */
    struct EditorView
    {
        bool midSide = false;       // midsideButton
        bool hidden = false;        // hideButton
        juce::String presetName;
    };

    /** The text of a control's hint while the pointer is over it; nothing when the control
        shows no hint in this state (no hint at all, pan within 0.001 of centre, or a hint
        hidden with the interface while it is hidden).
    */
    std::optional<juce::String> hintFor (const StatusHint& hint, const ControlState& state, const EditorView& view);

    /** True for the one hint drawn in the version font and colour. */
    bool usesVersionFont (const StatusHint& hint);

    /** How a hint is drawn: the version hint in the version font, the rest in the status font. */
    StatusHint::Look lookOf (const StatusHint& hint);

    // The stereo readout, shown while no control has a hint ----------------------------------

    struct Line
    {
        juce::String text;
        StatusHint::Look look = StatusHint::Look::status;
    };

    /** "Correlation +0.82   Balance 0.4 dB L   Width -6.1 dB"; while the last 400 ms correlate
        below -0.3, "Phase: correlation -0.54" in the warning look; nothing in silence. The
        numbers are rounded as shown, so an unchanged text means nothing to repaint. */
    std::optional<Line> stereoReadoutLine (const StereoReadout::Figures& figures);

    // The stereo-by-frequency view, while the pointer is over it ---------------------------

    /** Over a crossover: "Crossover 2 1.5 kHz"; over a band's width handle: "Band 1 Width 0%";
        elsewhere the figures at the pointer's frequency and of the band it lies in:
        "250 Hz  Corr +0.82  Bal 0.4 dB L  |  Band 2  Width 100%  Corr +0.75" ("no signal" for
        figures below the gate). */
    juce::String frequencyViewText (const StereoFrequencyView::HoverInfo& info);

    /** The view's balance (-1 left only .. +1 right only) as the readout's dB: positive toward
        the left, infinite for one side alone. */
    float balanceDbOfRatio (float balance);

    /** Two decimals with a sign: "+0.82", "-0.54", "0.00". */
    juce::String correlationText (float correlation);

    /** "0.4 dB L", "2.0 dB R", "0.0 dB" once rounded to the centre, "L only" or "R only". */
    juce::String balanceText (float balanceDb);

    /** "-6.1 dB", "2.5 dB"; "mono" without side, "side only" without mid. */
    juce::String imageWidthText (float widthDb);

    // Number formats ---------------------------------------------------------------------

    /** The value truncated toward zero, as a decimal integer. */
    juce::String integerText (double value);

    /** truncate (((float) v - (float) min) * 100 / ((float) max - (float) min)), in single
        precision; 0 for an empty range.
    */
    int percentOfRange (double value, double minimum, double maximum);

    /** percentOfRange followed by "%". */
    juce::String percentText (double value, double minimum, double maximum);

    /** Up to six significant digits without trailing zeros: 12.5 gives "12.5", 250 "250". */
    juce::String delayTimeText (double milliseconds);

    /** "Pan = Center", "Pan = 50% Right", "Pan = 25% Left", or nothing within 0.001 of 0. */
    std::optional<juce::String> panText (double value);

    /** "Stereo Width MONO" at or below 0, else the percentage away from unchanged width. */
    juce::String widthText (double value, double minimum, double maximum);

    /** "v1.0 -BUILT- " + the given date, or the date this program was compiled. */
    juce::String versionText (const juce::String& buildDate);
    juce::String versionText();

    // Captions refreshed on every paint ----------------------------------------------------

    /** colSlider's value suffix: six decimals, as std::to_string writes a double. */
    juce::String colourSuffix (double value);

    /** The value suffix of the all-pass and high-pass frequency knobs. */
    inline constexpr const char* frequencySuffix = "hz";

    /** lineEllipseButton's text: "L" when on, "E" when off. */
    juce::String lineEllipseButtonText (bool on);

    /** The titles of delaysamSlider and delaysamrSlider. */
    juce::String delayKnobTitle (bool midSide, bool rightKnob);

    // Type names --------------------------------------------------------------------------

    /** "SOFT" ... "SHAPER" for 0..5 (value truncated), nothing outside. */
    std::optional<juce::String> saturationTypeName (double value);

    /** "ALL PASS" ... "NOTCH" for 0..4 (value truncated), nothing outside. */
    std::optional<juce::String> filterTypeName (double value);

    /** "OFF", "ZERO LATENCY", "LINEAR PHASE" for the band section's modes 0..2, nothing outside. */
    std::optional<juce::String> bandModeName (double value);

    // Geometry ----------------------------------------------------------------------------

    struct Layout
    {
        juce::Rectangle<int> textArea;
        int statusFontHeight = 0;
        int versionFontHeight = 0;
    };

    /** For an editor of width W and height H: the area (0, 0, W, min (H, truncate (W * 0.82)))
        and the font heights min (W / 2, H / 2) / 13 and / 22, all in integer arithmetic.
    */
    Layout layoutFor (int width, int height);
}
