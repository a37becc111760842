/*
 * Builds and tears down the editor. The constructor loads the embedded images, builds each control
 * from the shared control table and installs its action, then attaches parameters, sizes the
 * window and restores the stored settings. The steps run in a fixed order: the palette exists
 * before image buttons are tinted, and the actions exist before the attachments push stored
 * values. Each control is added after the scope so it lies on top. The destructor stops the
 * refresh ticks and closes the scope feed opened in the initialiser list.
 */
#include "PluginEditor.h"

#include "ControlTable.h"
#include "ReadoutSetting.h"
#include "engine/parameters/ParameterIDs.h"

#include <CalvetraBinary.h>

using Editor = Varnoktemp24AudioProcessorEditor;
using ControlTable::Action;
using ControlTable::Look;

namespace
{
    // Maps a row's look to one of the editor's four look-and-feel objects. The framework look
    // yields null, which a component takes as the default look.
    juce::LookAndFeel* lookFor (Editor& e, Look look)
    {
        switch (look)
        {
            case Look::v2: return &e.lnfV2;
            case Look::v3: return &e.lnfV3;
            case Look::v4: return &e.lnfV4;
            case Look::v5: return &e.lnfV5;
            case Look::framework: break;
        }

        return nullptr;
    }

    // Every knob becomes a text-less rotary with vertical drag. Its icon and help text are set
    // only when the row supplies them.
    void buildKnob (Editor& e, varnokSlider& knob, const ControlTable::Control& row)
    {
        knob.setLookAndFeel (lookFor (e, row.look));
        knob.setTitle (row.text);
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);

        if (row.icon != IconPictures::Kind::none)
            knob.displayKind = row.icon;

        if (row.helpText != nullptr)
            knob.setHelpText (row.helpText);
    }

    void buildToggle (Editor& e, juce::ToggleButton& button, const ControlTable::Control& row)
    {
        button.setButtonText (row.text);

        if (row.helpText != nullptr)
            button.setHelpText (row.helpText);

        // A toggle without a parameter is a momentary button; a ToggleButton toggles unless told not to.
        button.setClickingTogglesState (row.parameter != nullptr);

        // Set before any callback exists, so none runs here.
        if (row.startsOn)
            button.setToggleState (true, juce::sendNotification);

        button.setLookAndFeel (lookFor (e, row.look));
    }

    // Only the cast that matches the row's control kind is non-null. The table must pair knob
    // actions with slider rows and button actions with button rows.
    void installAction (Editor& e, juce::Component& control, const ControlTable::Control& row)
    {
        auto* knob = dynamic_cast<varnokSlider*> (&control);
        auto* button = dynamic_cast<juce::Button*> (&control);

        switch (row.action)
        {
            case Action::none:
                break;
            case Action::ringLength:
                // The value passes through float and is cut to int, so 12.7 gives a ring length of
                // 12.
                knob->onValueChange = [&e, knob] { e.scope.setRingLength ((int) (float) knob->getValue()); };
                break;
            case Action::scopeScale:
                knob->onValueChange = [&e, knob] { e.scope.scale = (float) knob->getValue(); };
                break;
            case Action::thickness:
                knob->onValueChange = [&e, knob] { e.scope.thickness = (float) knob->getValue(); };
                break;
            case Action::saturationName:
                knob->onValueChange = [&e, knob] { e.showSaturationTypeName (*knob); };
                break;
            case Action::filterType:
                knob->onValueChange = [&e] { e.applyFilterType(); };
                break;
            case Action::lineMode:
                // The scope takes the toggle's current state now, since onStateChange only reports
                // later changes; any startsOn state set in buildToggle thus reaches the scope.
                e.scope.lineMode = button->getToggleState();
                button->onStateChange = [&e, button] { e.scope.lineMode = button->getToggleState(); };
                break;
            case Action::glow:
                button->onStateChange = [&e, button] { e.scope.plainTrace = button->getToggleState(); };
                break;
            case Action::pageSwitch:
                button->onClick = [&e, button] { e.showPage (button->getToggleState()); };
                // Runs once at build so the shown page matches the toggle before any click.
                e.showPage (button->getToggleState());
                break;
            case Action::hideInterface:
                button->onClick = [&e, button] { e.setInterfaceHidden (button->getToggleState()); };
                break;
            case Action::nextPreset:
                button->onClick = [&e] { e.stepPreset (1); e.repaint(); e.applyColourScheme(); };
                break;
            case Action::previousPreset:
                button->onClick = [&e] { e.stepPreset (-1); e.repaint(); e.applyColourScheme(); };
                break;
            case Action::openSite:
                button->onClick = [&e] { e.logoClicked(); };
                break;
            case Action::reset:
                button->onClick = [&e] { e.resetToDefaults(); };
                break;
            case Action::savePreset:
                button->onClick = [&e] { e.savePreset(); };
                break;
            case Action::loadPreset:
                button->onClick = [&e] { e.loadPreset(); };
                break;
        }
    }

    // ImageCache keeps decoded images keyed by their data, so a reopened editor can reuse them.
    juce::Image loadEmbeddedImage (const char* data, int size)
    {
        return juce::ImageCache::getFromMemory (data, size);
    }
}

//==============================================================================
Varnoktemp24AudioProcessorEditor::Varnoktemp24AudioProcessorEditor (Varnoktemp24AudioProcessor& p)
    : juce::AudioProcessorEditor (&p),
      statusTypeface (faces->din),
      versionTypeface (faces->smallPixel),
      scope (p.scopeFeed.openScope()),
      frequencyView (StereoFrequencyView::Parameters::find (p.apvts), &p.scopeFeed.spectrum),
      titleImage (loadEmbeddedImage (CalvetraBinary::title_png, CalvetraBinary::title_pngSize)),
      logoImage (loadEmbeddedImage (CalvetraBinary::logo_png, CalvetraBinary::logo_pngSize)),
      resetImage (loadEmbeddedImage (CalvetraBinary::reset_png, CalvetraBinary::reset_pngSize)),
      loadImage (loadEmbeddedImage (CalvetraBinary::load_png, CalvetraBinary::load_pngSize)),
      saveImage (loadEmbeddedImage (CalvetraBinary::save_png, CalvetraBinary::save_pngSize)),
      audioProcessor (p)
{
    // Fires on every vertical blank; refreshWhenDue drops the ticks that come sooner than
    // refreshIntervalMs.
    refreshTicks = juce::VBlankAttachment (this, [this] { refreshWhenDue(); });
    // Runs before any control is built, because buildControl tints image buttons with
    // palette.primaryColour. It runs again later, once every control exists.
    applyColourScheme();

    // First children, so the scope and the view that can take its place lie behind every control.
    addAndMakeVisible (scope);
    // The view starts hidden; showScopeView below picks which view shows. The mouse listener lets
    // the editor's own mouseDown and mouseUp see clicks over the view.
    addChildComponent (frequencyView);
    frequencyView.addMouseListener (this, false);
    frequencyView.setFont (juce::Font (statusTypeface));

    for (const auto& row : ControlTable::controls())
        buildControl (row);

    // Must follow every addChildComponent, since it walks the current children.
    bufferControlPictures();

    // Comes after installAction so that the attachments' first notification runs each control's
    // action.
    createAttachments();
    renotifyScheme();
    setUpWindow();
    stereoReadoutShown = ReadoutSetting::restore (audioProcessor.properties.getUserSettings());
    showScopeView (ScopeViewSetting::restore (audioProcessor.properties.getUserSettings()));

    // Called explicitly, because setSize only triggers a layout when the size actually changes.
    resized();
    applyColourScheme();

    // Starting at the floor means the first refresh repaints any meter whose level differs from it
    // by more than 0.001.
    for (auto* meter : { &leftMeter, &rightMeter, &midMeter, &sideMeter })
        meter->levelDb = meters::floorDb;
}

Varnoktemp24AudioProcessorEditor::~Varnoktemp24AudioProcessorEditor()
{
    // The ticks are stopped first, so no refresh can run while the listener and the scope feed are
    // being released.
    refreshTicks = juce::VBlankAttachment();
    frequencyView.removeMouseListener (this);
    audioProcessor.scopeFeed.closeScope();
}

//==============================================================================
void Varnoktemp24AudioProcessorEditor::buildControl (const ControlTable::Control& row)
{
    auto& control = row.in (*this);

    // A row describes one control kind; image buttons get their picture tinted with the current
    // primary colour.
    if (row.knob != nullptr)
        buildKnob (*this, this->*row.knob, row);
    else if (row.toggle != nullptr)
        buildToggle (*this, this->*row.toggle, row);
    else if (row.imageButton != nullptr)
        ColourSchemes::tintImageButton (this->*row.imageButton, this->*row.image, palette.primaryColour);

    // Installed after building, so the startsOn state set in buildToggle fired no action.
    installAction (*this, control, row);

    // Of the frequency knobs only the all-pass pair starts visible.
    if (row.filterType > 0)
        addChildComponent (control);
    else
        addAndMakeVisible (control);
}

void Varnoktemp24AudioProcessorEditor::createAttachments()
{
    // Each attachment sets its control from the parameter at once, with notification, so a
    // stored page, filter type or hidden state runs its action here. The component ID names
    // the control's parameter for the reset action.
    for (const auto& row : ControlTable::controls())
    {
        // Rows without a parameter, such as momentary and image buttons, get neither a component
        // ID nor an attachment.
        if (row.parameter == nullptr)
            continue;

        row.in (*this).setComponentID (row.parameter);

        if (row.knob != nullptr)
            sliderAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
                audioProcessor.apvts, row.parameter, this->*row.knob));
        else if (row.toggle != nullptr)
            buttonAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
                audioProcessor.apvts, row.parameter, this->*row.toggle));
    }
}

// Pushes the scheme's current value back through setValueNotifyingHost, so its listeners hear it
// even though it did not change.
void Varnoktemp24AudioProcessorEditor::renotifyScheme()
{
    // The host and the parameter's listeners hear the scheme once per opened editor.
    if (auto* scheme = dynamic_cast<juce::AudioParameterInt*> (audioProcessor.apvts.getParameter (ParamID::scheme)))
        scheme->setValueNotifyingHost (scheme->convertTo0to1 ((float) scheme->get()));
}
