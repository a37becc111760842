#include "StatusText.h"

#include <cmath>
#include <string>

namespace
{
    using StatusText::Control;

    // A value outside int's range (or not a number) would make the cast undefined.
    int truncateToInt (double value)
    {
        if (! std::isfinite (value))
            return 0;

        return (int) juce::jlimit ((double) std::numeric_limits<int>::min(),
                                   (double) std::numeric_limits<int>::max(), value);
    }

    juce::String percentHint (const char* prefix, const StatusText::ControlState& s)
    {
        return prefix + StatusText::percentText (s.value, s.minimum, s.maximum);
    }

    juce::String onOffHint (const StatusText::ControlState& s, const char* whenOn, const char* whenOff)
    {
        return s.on ? whenOn : whenOff;
    }

    juce::String sideHint (bool midSide, bool rightSide, const char* name)
    {
        const char* side = rightSide ? (midSide ? "Side " : "Right ")
                                     : (midSide ? "Mid " : "Left ");
        return juce::String (side) + name;
    }

    juce::String frequencyHint (const StatusText::ControlState& s, const StatusText::EditorView& view, bool rightSide)
    {
        return sideHint (view.midSide, rightSide, "Filter ") + s.helpText + " hz";
    }
}

namespace StatusText
{
    std::optional<juce::String> hintFor (Control control, const ControlState& s, const EditorView& view)
    {
        if (view.hidden && isHiddenWithInterface (control))
            return {};

        const auto ms = view.midSide;

        switch (control)
        {
            case Control::feedback:    return percentHint ("Feedback ", s);
            case Control::input:       return percentHint ("Input Volume ", s);
            case Control::output:      return percentHint ("Output Volume ", s);
            case Control::midvol:      return percentHint ("Mid Volume ", s);
            case Control::sidevol:     return percentHint ("Side Volume ", s);
            case Control::delaymix:    return percentHint ("Delay Mix ", s);
            case Control::buff:        return "Buffer Size " + integerText (s.value) + s.helpText + " pts";
            case Control::scale:       return "Scope Size" + s.helpText;
            case Control::col:         return "Scope Colour (RMB Colour Scheme)" + s.helpText;
            case Control::thick:       return "Scope Thickness (RMB Rainbow Scope)" + s.helpText;
            case Control::hide:        return juce::String ("Hide UI");
            case Control::reset:       return juce::String ("Reset State");
            case Control::save:        return juce::String ("Save Preset");
            case Control::load:        return juce::String ("Load Preset");
            case Control::dsp:         return onOffHint (s, "DSP OFF", "DSP ON");
            case Control::midside:     return onOffHint (s, "Mid/Side", "Left/Right");
            case Control::lineEllipse: return onOffHint (s, "Scope Line Mode", "Scope Ellipse Mode");
            case Control::glow:        return onOffHint (s, "Glow Off", "Glow On");
            case Control::pass:        return onOffHint (s, "Signal Pass Through OFF", "Signal Pass Through ON");
            case Control::fxvs:        return juce::String ("Toggle Scope Controls");
            case Control::nextPreset:  return "> Preset: " + view.presetName;
            case Control::prevPreset:  return "< Preset: " + view.presetName;
            case Control::logo:        return versionText();

            case Control::pan:
                if (auto text = panText (s.value))
                    return *text + s.helpText;

                return {};

            case Control::width:       return widthText (s.value, s.minimum, s.maximum);

            case Control::leftphase:
            case Control::leftphaselp:
            case Control::leftphasehp:
            case Control::leftphasebp:
            case Control::leftphasenot:  return frequencyHint (s, view, false);

            case Control::rightphase:
            case Control::rightphaselp:
            case Control::rightphasehp:
            case Control::rightphasebp:
            case Control::rightphasenot: return frequencyHint (s, view, true);

            case Control::delaysam:    return sideHint (ms, false, "Delay Time ") + delayTimeText (s.value) + " ms";
            case Control::delaysamr:   return sideHint (ms, true, "Delay Time ") + delayTimeText (s.value) + " ms";
            case Control::lfq:         return sideHint (ms, false, "Filter Q ") + percentText (s.value, s.minimum, s.maximum);
            case Control::rfq:         return sideHint (ms, true, "Filter Q ") + percentText (s.value, s.minimum, s.maximum);

            case Control::satm:        return percentHint ("Mid Saturation / Distortion ", s);
            case Control::sat:         return percentHint ("Side Saturation / Distortion ", s);
            case Control::filtersel:   return "Filter Type = " + s.helpText;
            case Control::midsel:      return "Mid Distortion Type = " + s.helpText;
            case Control::sidsel:      return "Side Distortion Type = " + s.helpText;
            case Control::linkf:       return onOffHint (s, "Link Filters = ON", "Link Filters = OFF");
            case Control::linkd:       return onOffHint (s, "Link Delay = ON", "Link Delay = OFF");
        }

        return {};
    }

    bool usesVersionFont (Control control)
    {
        return control == Control::logo;
    }

    bool isHiddenWithInterface (Control control)
    {
        // Everything drawn after the version hint; drawOrder lists the controls in that order.
        const auto logoAt = std::find (drawOrder.begin(), drawOrder.end(), Control::logo);
        return std::find (logoAt + 1, drawOrder.end(), control) != drawOrder.end();
    }

    ControlState stateOf (const juce::Component& control)
    {
        ControlState state;
        state.helpText = control.getHelpText();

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
        return std::to_string (truncateToInt (value));
    }

    int percentOfRange (double value, double minimum, double maximum)
    {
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
        const auto percent = span == 0.0 ? 0 : truncateToInt ((value - minimum) * 200.0 / span - 100.0);
        return "Stereo Width " + juce::String (percent) + "%";
    }

    juce::String versionText (const juce::String& buildDate)
    {
        return "v" + juce::String ("1.0") + " -BUILT- " + buildDate;
    }

    juce::String versionText()
    {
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
        return sideHint (midSide, rightKnob, "Delay");
    }

    std::optional<juce::String> saturationTypeName (double value)
    {
        static constexpr const char* names[] { "SOFT", "FOLDBACK", "RECTIFY", "POLY", "CRUSH", "SHAPER" };
        const auto t = truncateToInt (value);

        if (t < 0 || t >= (int) std::size (names))
            return {};

        return juce::String (names[t]);
    }

    std::optional<juce::String> filterTypeName (double value)
    {
        static constexpr const char* names[] { "ALL PASS", "LOW PASS", "HIGH PASS", "BAND PASS", "NOTCH" };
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

        layout.textArea = { 0, 0, width, areaHeight };
        layout.statusFontHeight = shorterHalf / 13;
        layout.versionFontHeight = shorterHalf / 22;
        return layout;
    }
}
