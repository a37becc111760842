#pragma once

#include "editor/ColourSchemes.h"
#include "editor/EditorLayout.h"
#include "editor/StatusHint.h"
#include "lookandfeel/IconPictures.h"

class Varnoktemp24AudioProcessorEditor;
class varnokSlider;
class meters;

/** Every knob, toggle, image button and meter of the editor, written once, in the order the
    editor builds them (which is also the order they stack in, first lowest).

    A row names the editor member and everything the editor does with it: the parameter it is
    bound to, the look-and-feel that draws it, its texts and picture, its colours, its place in
    the layout, the page or group it belongs to, its action and its status-line hint. The
    construction, the attachments, resized(), the colour scheme, the page and hide actions, the
    reset and the status line all walk this one table, so a new control is one row (plus, for a
    new kind of drawing, its look-and-feel code).
*/
namespace ControlTable
{
    using Editor = Varnoktemp24AudioProcessorEditor;
    using Slot = juce::Rectangle<int> EditorLayout::*;

    /** Which of the editor's look-and-feel objects draws the control. */
    enum class Look
    {
        framework,
        v2,
        v3,
        v4,
        v5
    };

    /** Who shows and hides the control after construction. */
    enum class Group
    {
        always,             // never hidden
        scopePage,          // shown while the page switch is off
        effectsPage,        // shown while the page switch is on
        hiddenWithInterface // hidden by the hide toggle
    };

    /** What the control does when it changes or is clicked. */
    enum class Action
    {
        none,
        ringLength,
        scopeScale,
        thickness, // scope knobs
        saturationName,
        filterType, // type knobs
        lineMode,
        glow, // scope toggles
        pageSwitch,
        hideInterface,
        nextPreset,
        previousPreset,
        openSite,
        reset,
        savePreset,
        loadPreset // image buttons
    };

    /** The captions the status line refreshes on every paint. */
    enum class Caption
    {
        none,
        integerSuffix,     // value suffix: the value as an integer
        decimalSuffix,     // value suffix: the value with six decimals
        frequency,         // help text: the frequency as an integer
        frequencyWithUnit, // the same, and the value suffix "hz"
        lineOrEllipse      // button text: "L" while on, "E" while off
    };

    struct Control
    {
        // Exactly one of these is set.
        varnokSlider Editor::*knob = nullptr;
        juce::ToggleButton Editor::*toggle = nullptr;
        juce::ImageButton Editor::*imageButton = nullptr;
        meters Editor::*meter = nullptr;

        const char* parameter = nullptr; // bound parameter ID, or none
        Look look = Look::framework;
        const char* text = nullptr;     // knob title or button text
        const char* helpText = nullptr; // second label, or the first choice's name
        IconPictures::Kind icon = IconPictures::Kind::none;
        ColourSchemes::KnobColours knobColours = ColourSchemes::KnobColours::standard;
        ColourSchemes::ToggleColours toggleColours = ColourSchemes::ToggleColours::label;
        juce::Image Editor::*image = nullptr;
        Slot slot = nullptr;
        Group group = Group::always;
        int filterType = -1;      // the frequency knobs: the filter type they set
        bool startsOn = false;    // toggles: the state set before the parameter's
        bool keptByReset = false; // bound toggles the reset leaves alone
        Action action = Action::none;
        Caption caption = Caption::none;
        StatusHint hint;

        /** The control itself in a given editor. */
        juce::Component& in (Editor& editor) const;

        bool refersTo (varnokSlider Editor::*member) const { return knob == member; }
        bool refersTo (juce::ToggleButton Editor::*member) const { return toggle == member; }
        bool refersTo (juce::ImageButton Editor::*member) const { return imageButton == member; }

        constexpr Control withHelpText (const char* t) const
        {
            auto c = *this;
            c.helpText = t;
            return c;
        }
        constexpr Control withIcon (IconPictures::Kind k) const
        {
            auto c = *this;
            c.icon = k;
            return c;
        }
        constexpr Control withAction (Action a) const
        {
            auto c = *this;
            c.action = a;
            return c;
        }
        constexpr Control withCaption (Caption k) const
        {
            auto c = *this;
            c.caption = k;
            return c;
        }
        constexpr Control forFilterType (int type) const
        {
            auto c = *this;
            c.filterType = type;
            return c;
        }
        constexpr Control startingOn() const
        {
            auto c = *this;
            c.startsOn = true;
            return c;
        }
        constexpr Control notReset() const
        {
            auto c = *this;
            c.keptByReset = true;
            return c;
        }
    };

    /** The rows, in construction order. */
    struct Rows
    {
        const Control* first;
        size_t count;

        const Control* begin() const { return first; }
        const Control* end() const { return first + count; }
    };

    Rows controls();
}
