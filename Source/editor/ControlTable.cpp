/*
 * Defines the editor's control table as one static array of Control rows. Each row is built by a
 * small factory that sets exactly one member pointer plus the fields that kind uses, then refined
 * by Control's chained with* calls, each returning a changed copy. Control::in resolves a row
 * against a live editor, and controls() exposes the array as a range, so callers walk the rows in
 * array order. Row order is construction and stacking order, so moving a row changes what is built
 * first and what lies on top.
 */
#include "ControlTable.h"

#include "PluginEditor.h"
#include "engine/parameters/ParameterIDs.h"

namespace ControlTable
{
    namespace
    {
        using E = Varnoktemp24AudioProcessorEditor;
        using L = EditorLayout;
        using H = StatusHint;
        using Icon = IconPictures::Kind;
        using KnobColours = ColourSchemes::KnobColours;
        using ToggleColours = ColourSchemes::ToggleColours;

        // Short names for the groups; hideable is the group the hide toggle hides.
        constexpr auto scopePage = Group::scopePage;
        constexpr auto effectsPage = Group::effectsPage;
        constexpr auto hideable = Group::hiddenWithInterface;
        constexpr auto always = Group::always;

        // Starts from a default Control and fills the fields every knob row needs; knob is the
        // only member pointer set, which keeps the one-pointer rule. Icon, help text, action,
        // caption and filter type stay at their defaults unless a chained call sets them.
        Control knob (varnokSlider E::*member, const char* parameter, Look look, const char* title,
                      KnobColours colours, Slot slot, Group group, StatusHint hint)
        {
            Control c;
            c.knob = member;
            c.parameter = parameter;
            c.look = look;
            c.text = title;
            c.knobColours = colours;
            c.slot = slot;
            c.group = group;
            c.hint = hint;
            // Returned by value; the array stores a copy and each chained call copies again, so no
            // two rows share state.
            return c;
        }

        // Same shape as knob() for toggles. A null parameter, as the preset-step rows pass, leaves
        // the toggle unbound. startsOn and keptByReset stay false unless startingOn() or
        // notReset() is chained.
        Control toggle (juce::ToggleButton E::*member, const char* parameter, Look look, const char* text,
                        ToggleColours colours, Slot slot, Group group, StatusHint hint)
        {
            Control c;
            c.toggle = member;
            c.parameter = parameter;
            c.look = look;
            c.text = text;
            c.toggleColours = colours;
            c.slot = slot;
            c.group = group;
            c.hint = hint;
            return c;
        }

        // Image buttons take no parameter, look or text: the image member is what tintImageButton
        // draws, and the action is set here rather than chained.
        Control imageButton (juce::ImageButton E::*member, juce::Image E::*image, Slot slot, Group group,
                             StatusHint hint, Action action)
        {
            Control c;
            c.imageButton = member;
            c.image = image;
            c.slot = slot;
            c.group = group;
            c.hint = hint;
            c.action = action;
            return c;
        }

        // Meters carry only a member and a slot; hint, look and parameter stay at their defaults.
        Control meter (meters E::*member, Slot slot)
        {
            Control c;
            c.meter = member;
            c.slot = slot;
            // Fixed here, so every meter is hidden by the hide toggle and belongs to neither page.
            c.group = hideable;
            return c;
        }

        // The ten frequency knobs: a filter-type pair shares the place of the all-pass pair.
        Control filterKnob (varnokSlider E::*member, const char* parameter, const char* title, Icon icon,
                            int filterType, StatusHint::Side side, Caption caption)
        {
            // Every left frequency knob, whatever its type, is placed in the one leftFilter
            // rectangle, and every right one in rightFilter, so within a side only filterType
            // tells the five apart.
            const auto slot = side == StatusHint::Side::left ? &L::leftFilter : &L::rightFilter;
            // All ten hints share the same text and unit and differ only by side; the hint is
            // marked to hide along with the interface, as the group is.
            const auto hint = H::helpText ("Filter ", " hz", side).hiddenWithTheInterface();

            // Look, colours and group are fixed for all ten; icon, filter type and caption come
            // from the call. Types 0 to 4 run all-pass, low-pass, high-pass, band-pass and notch,
            // as the rows below pass them. Each chained call sets a different field, so their
            // order does not matter.
            return knob (member, parameter, Look::v4, title, KnobColours::standard, slot, hideable, hint)
                .withIcon (icon)
                .forFilterType (filterType)
                .withCaption (caption);
        }

        // Defined after filterKnob, which takes the side as a parameter, for use in the rows only.
        constexpr auto left = StatusHint::Side::left;
        constexpr auto right = StatusHint::Side::right;

        // Order is significant: it is construction and stacking order, so later rows lie above
        // earlier ones. Each knob and bound toggle names its parameter ID; the two preset-step
        // toggles pass nullptr and stay unbound. The page switch and the hide toggle are the rows
        // marked notReset. Glow, DSP and the page switch are marked startingOn. On the selector
        // knobs the help text is the first choice's name, as SOFT and ALL PASS show. The meters
        // sit after the page switch and before the hide toggle, which comes last.
        const Control rows[] {
            // Knobs ------------------------------------------------------------------------------------------------
            knob (&E::buffSlider, ParamID::buff, Look::v5, "PTS", KnobColours::scopeSettings, &L::buffSlider, scopePage,
                  H::count ("Buffer Size ", " pts"))
                .withAction (Action::ringLength)
                .withCaption (Caption::integerSuffix),
            knob (&E::colSlider, ParamID::col, Look::v5, "COL", KnobColours::colour, &L::colSlider, scopePage,
                  H::helpText ("Scope Colour (RMB Colour Scheme)"))
                .withCaption (Caption::decimalSuffix),
            knob (&E::scaleSlider, ParamID::scale, Look::v5, "SCL", KnobColours::scopeSettings, &L::scaleSlider, scopePage,
                  H::helpText ("Scope Size"))
                .withAction (Action::scopeScale)
                .withCaption (Caption::integerSuffix),
            knob (&E::thickSlider, ParamID::thick, Look::v5, "THK", KnobColours::scopeSettings, &L::thickSlider, scopePage,
                  H::helpText ("Scope Thickness (RMB Rainbow Scope)"))
                .withAction (Action::thickness)
                .withCaption (Caption::integerSuffix),

            filterKnob (&E::leftphaseSlider, ParamID::leftphase, "All Pass", Icon::allPass, 0, left, Caption::frequencyWithUnit),
            filterKnob (&E::rightphaseSlider, ParamID::rightphase, "All Pass", Icon::allPass, 0, right, Caption::frequencyWithUnit),
            filterKnob (&E::leftphaselpSlider, ParamID::leftphaselp, "Low Pass", Icon::lowPass, 1, left, Caption::frequency),
            filterKnob (&E::rightphaselpSlider, ParamID::rightphaselp, "Low Pass", Icon::lowPass, 1, right, Caption::frequency),
            filterKnob (&E::leftphasehpSlider, ParamID::leftphasehp, "High Pass", Icon::highPass, 2, left, Caption::frequencyWithUnit),
            filterKnob (&E::rightphasehpSlider, ParamID::rightphasehp, "High Pass", Icon::highPass, 2, right, Caption::frequencyWithUnit),
            filterKnob (&E::leftphasebpSlider, ParamID::leftphasebp, "Band Pass", Icon::bandPass, 3, left, Caption::frequency),
            filterKnob (&E::rightphasebpSlider, ParamID::rightphasebp, "Band Pass", Icon::bandPass, 3, right, Caption::frequency),
            filterKnob (&E::leftphasenotSlider, ParamID::leftphasenot, "Notch", Icon::notch, 4, left, Caption::frequency),
            filterKnob (&E::rightphasenotSlider, ParamID::rightphasenot, "Notch", Icon::notch, 4, right, Caption::frequency),

            knob (&E::widthSlider, ParamID::width, Look::v4, "Width", KnobColours::width, &L::widthSlider, hideable,
                  H::width().hiddenWithTheInterface())
                .withIcon (Icon::widthCircles),
            knob (&E::delaysamSlider, ParamID::delaysam, Look::v4, "Left Delay", KnobColours::delay, &L::delaysamSlider, hideable,
                  H::delayTime ("Delay Time ", " ms", left).hiddenWithTheInterface())
                .withIcon (Icon::delayWaves),
            knob (&E::delaysamrSlider, ParamID::delaysamr, Look::v4, "Right Delay", KnobColours::delay, &L::delaysamrSlider, hideable,
                  H::delayTime ("Delay Time ", " ms", right).hiddenWithTheInterface())
                .withIcon (Icon::delayWaves),
            knob (&E::delaymixSlider, ParamID::delaymix, Look::v3, "D Mix", KnobColours::standard, &L::delaymixSlider, effectsPage,
                  H::percent ("Delay Mix ")),
            knob (&E::satSlider, ParamID::sat, Look::v5, "Side Sat", KnobColours::standard, &L::satSlider, hideable,
                  H::percent ("Side Saturation / Distortion ").hiddenWithTheInterface()),
            knob (&E::satmSlider, ParamID::satm, Look::v5, "Mid Sat", KnobColours::standard, &L::satmSlider, hideable,
                  H::percent ("Mid Saturation / Distortion ").hiddenWithTheInterface()),
            knob (&E::midselSlider, ParamID::midsel, Look::v2, "Mid", KnobColours::selector, &L::midselSlider, hideable,
                  H::helpText ("Mid Distortion Type = ").hiddenWithTheInterface())
                .withHelpText ("SOFT")
                .withAction (Action::saturationName),
            knob (&E::sidselSlider, ParamID::sidsel, Look::v2, "Side", KnobColours::selector, &L::sidselSlider, hideable,
                  H::helpText ("Side Distortion Type = ").hiddenWithTheInterface())
                .withHelpText ("SOFT")
                .withAction (Action::saturationName),
            knob (&E::panSlider, ParamID::pan, Look::v5, "Pan", KnobColours::standard, &L::panSlider, effectsPage, H::pan()),
            knob (&E::feedbackSlider, ParamID::feedback, Look::v5, "Feedback", KnobColours::standard, &L::feedbackSlider, effectsPage,
                  H::percent ("Feedback ")),
            knob (&E::lfqSlider, ParamID::lfq, Look::v5, "Left Q", KnobColours::standard, &L::lfqSlider, hideable,
                  H::percent ("Filter Q ", left).hiddenWithTheInterface()),
            knob (&E::rfqSlider, ParamID::rfq, Look::v5, "Right Q", KnobColours::standard, &L::rfqSlider, hideable,
                  H::percent ("Filter Q ", right).hiddenWithTheInterface()),
            knob (&E::inputSlider, ParamID::input, Look::v5, "Input", KnobColours::standard, &L::inputSlider, effectsPage,
                  H::percent ("Input Volume ")),
            knob (&E::outputSlider, ParamID::output, Look::v5, "Output", KnobColours::standard, &L::outputSlider, effectsPage,
                  H::percent ("Output Volume ")),
            knob (&E::midvolSlider, ParamID::midvol, Look::v5, "Mid", KnobColours::standard, &L::midvolSlider, hideable,
                  H::percent ("Mid Volume ")),
            knob (&E::sidevolSlider, ParamID::sidevol, Look::v5, "Side", KnobColours::standard, &L::sidevolSlider, hideable,
                  H::percent ("Side Volume ")),
            knob (&E::filterselSlider, ParamID::filtersel, Look::v2, "Filter", KnobColours::selector, &L::filterselSlider, effectsPage,
                  H::helpText ("Filter Type = ").hiddenWithTheInterface())
                .withHelpText ("ALL PASS")
                .withAction (Action::filterType),

            // Toggles ----------------------------------------------------------------------------------------------
            toggle (&E::lineEllipseButton, ParamID::button, Look::v4, "E", ToggleColours::lineEllipse, &L::lineEllipseButton, scopePage,
                    H::onOff ("Scope Line Mode", "Scope Ellipse Mode"))
                .withHelpText ("L")
                .withAction (Action::lineMode)
                .withCaption (Caption::lineOrEllipse),
            toggle (&E::glowButton, ParamID::glow, Look::v4, "Glow", ToggleColours::highlightText, &L::glowButton, scopePage,
                    H::onOff ("Glow Off", "Glow On"))
                .startingOn()
                .withAction (Action::glow),
            toggle (&E::dspButton, ParamID::dspbutton, Look::v2, "I", ToggleColours::label, &L::dspButton, scopePage,
                    H::onOff ("DSP OFF", "DSP ON"))
                .withHelpText ("O")
                .startingOn(),
            toggle (&E::passButton, ParamID::pass, Look::v4, "PassThru", ToggleColours::highlightText, &L::passButton, effectsPage,
                    H::onOff ("Signal Pass Through OFF", "Signal Pass Through ON")),
            toggle (&E::linkfButton, ParamID::linkf, Look::v5, "Link", ToggleColours::link, &L::linkfButton, hideable,
                    H::onOff ("Link Filters = ON", "Link Filters = OFF").hiddenWithTheInterface()),
            toggle (&E::linkdButton, ParamID::linkd, Look::v5, "Link", ToggleColours::link, &L::linkdButton, hideable,
                    H::onOff ("Link Delay = ON", "Link Delay = OFF").hiddenWithTheInterface()),
            toggle (&E::midsideButton, ParamID::midside, Look::v2, "LR", ToggleColours::label, &L::midsideButton, effectsPage,
                    H::onOff ("Mid/Side", "Left/Right"))
                .withHelpText ("MS"),

            // Image buttons ----------------------------------------------------------------------------------------
            imageButton (&E::logoButton, &E::logoImage, &L::logoButton, always, H::version(), Action::openSite),
            imageButton (&E::resetButton, &E::resetImage, &L::resetButton, scopePage, H::fixed ("Reset State"), Action::reset),
            imageButton (&E::saveButton, &E::saveImage, &L::saveButton, always, H::fixed ("Save Preset"), Action::savePreset),
            imageButton (&E::loadButton, &E::loadImage, &L::loadButton, always, H::fixed ("Load Preset"), Action::loadPreset),

            // The page switch comes after every control of both pages: building it applies the page.
            toggle (&E::fxvsButton, ParamID::fxvs, Look::v2, "VS", ToggleColours::label, &L::fxvsButton, always,
                    H::fixed ("Toggle Scope Controls"))
                .withHelpText ("FX")
                .startingOn()
                .notReset()
                .withAction (Action::pageSwitch),
            toggle (&E::nextPresetButton, nullptr, Look::v4, ">", ToggleColours::presetStep, &L::nextPresetButton, always,
                    H::preset ("> Preset: "))
                .withAction (Action::nextPreset),
            toggle (&E::prevPresetButton, nullptr, Look::v4, "<", ToggleColours::presetStep, &L::prevPresetButton, always,
                    H::preset ("< Preset: "))
                .withAction (Action::previousPreset),

            // Meters -----------------------------------------------------------------------------------------------
            meter (&E::leftMeter, &L::leftMeter),
            meter (&E::rightMeter, &L::rightMeter),
            meter (&E::midMeter, &L::midMeter),
            meter (&E::sideMeter, &L::sideMeter),

            toggle (&E::hideButton, ParamID::hide, Look::v2, "UI", ToggleColours::label, &L::hideButton, always,
                    H::fixed ("Hide UI"))
                .withHelpText ("VS")
                .notReset()
                .withAction (Action::hideInterface),
        };
    }

    // Tests the pointers in the order knob, toggle, image button; since a row sets exactly one,
    // the order never changes the answer. A row with none of the first three set is taken as a
    // meter, which the assert checks in debug builds.
    juce::Component& Control::in (Editor& editor) const
    {
        if (knob != nullptr) return editor.*knob;
        if (toggle != nullptr) return editor.*toggle;
        if (imageButton != nullptr) return editor.*imageButton;

        jassert (meter != nullptr);
        return editor.*meter;
    }

    // Wraps the static array as a pointer and an element count so range-for works; the array has
    // static storage, so the pointer stays valid after return. std::size gives the count at
    // compile time, so adding a row needs no change here.
    Rows controls()
    {
        return { rows, std::size (rows) };
    }
}
