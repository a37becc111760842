#include "PluginEditor.h"

#include "engine/parameters/ParameterIDs.h"
#include "lookandfeel/EmbeddedFonts.h"

#include <CalvetraBinary.h>

using Editor = Varnoktemp24AudioProcessorEditor;

namespace
{
    enum class Look { v2, v3, v4, v5 };

    juce::LookAndFeel& lookFor (Editor& e, Look look)
    {
        switch (look)
        {
            case Look::v2: return e.lnfV2;
            case Look::v3: return e.lnfV3;
            case Look::v4: return e.lnfV4;
            case Look::v5: return e.lnfV5;
        }

        return e.lnfV5;
    }

    enum class KnobAction { none, ringLength, scopeScale, thickness, saturationName, filterType };

    struct KnobRow
    {
        varnokSlider Editor::* knob;
        Look look;
        const char* title;
        const char* helpText;
        int displayKind;          // 0: left as built (only the icon knobs get one)
        bool shown;
        KnobAction action;
    };

    // In construction order; the attachment order is a different one, below.
    const KnobRow knobTable[] {
        { &Editor::buffSlider,          Look::v5, "PTS",         nullptr,    0, true,  KnobAction::ringLength },
        { &Editor::colSlider,           Look::v5, "COL",         nullptr,    0, true,  KnobAction::none },
        { &Editor::scaleSlider,         Look::v5, "SCL",         nullptr,    0, true,  KnobAction::scopeScale },
        { &Editor::thickSlider,         Look::v5, "THK",         nullptr,    0, true,  KnobAction::thickness },
        { &Editor::leftphaseSlider,     Look::v4, "All Pass",    nullptr,    9, true,  KnobAction::none },
        { &Editor::rightphaseSlider,    Look::v4, "All Pass",    nullptr,    9, true,  KnobAction::none },
        { &Editor::leftphaselpSlider,   Look::v4, "Low Pass",    nullptr,    3, false, KnobAction::none },
        { &Editor::rightphaselpSlider,  Look::v4, "Low Pass",    nullptr,    3, false, KnobAction::none },
        { &Editor::leftphasehpSlider,   Look::v4, "High Pass",   nullptr,    4, false, KnobAction::none },
        { &Editor::rightphasehpSlider,  Look::v4, "High Pass",   nullptr,    4, false, KnobAction::none },
        { &Editor::leftphasebpSlider,   Look::v4, "Band Pass",   nullptr,    7, false, KnobAction::none },
        { &Editor::rightphasebpSlider,  Look::v4, "Band Pass",   nullptr,    7, false, KnobAction::none },
        { &Editor::leftphasenotSlider,  Look::v4, "Notch",       nullptr,    8, false, KnobAction::none },
        { &Editor::rightphasenotSlider, Look::v4, "Notch",       nullptr,    8, false, KnobAction::none },
        { &Editor::widthSlider,         Look::v4, "Width",       nullptr,    5, true,  KnobAction::none },
        { &Editor::delaysamSlider,      Look::v4, "Left Delay",  nullptr,    6, true,  KnobAction::none },
        { &Editor::delaysamrSlider,     Look::v4, "Right Delay", nullptr,    6, true,  KnobAction::none },
        { &Editor::delaymixSlider,      Look::v3, "D Mix",       nullptr,    0, true,  KnobAction::none },
        { &Editor::satSlider,           Look::v5, "Side Sat",    nullptr,    0, true,  KnobAction::none },
        { &Editor::satmSlider,          Look::v5, "Mid Sat",     nullptr,    0, true,  KnobAction::none },
        { &Editor::midselSlider,        Look::v2, "Mid",         "SOFT",     0, true,  KnobAction::saturationName },
        { &Editor::sidselSlider,        Look::v2, "Side",        "SOFT",     0, true,  KnobAction::saturationName },
        { &Editor::panSlider,           Look::v5, "Pan",         nullptr,    0, true,  KnobAction::none },
        { &Editor::feedbackSlider,      Look::v5, "Feedback",    nullptr,    0, true,  KnobAction::none },
        { &Editor::lfqSlider,           Look::v5, "Left Q",      nullptr,    0, true,  KnobAction::none },
        { &Editor::rfqSlider,           Look::v5, "Right Q",     nullptr,    0, true,  KnobAction::none },
        { &Editor::inputSlider,         Look::v5, "Input",       nullptr,    0, true,  KnobAction::none },
        { &Editor::outputSlider,        Look::v5, "Output",      nullptr,    0, true,  KnobAction::none },
        { &Editor::midvolSlider,        Look::v5, "Mid",         nullptr,    0, true,  KnobAction::none },
        { &Editor::sidevolSlider,       Look::v5, "Side",        nullptr,    0, true,  KnobAction::none },
        { &Editor::filterselSlider,     Look::v2, "Filter",      "ALL PASS", 0, true,  KnobAction::filterType },
    };

    enum class ToggleAction { none, lineMode, glow };

    struct ToggleRow
    {
        juce::ToggleButton Editor::* button;
        Look look;
        const char* text;
        const char* helpText;
        int initialState;         // -1: never set
        ToggleAction action;
    };

    // The seven toggles built together; the page switch, preset steps and hide come later.
    const ToggleRow toggleTable[] {
        { &Editor::lineEllipseButton, Look::v4, "E",        "L",     0, ToggleAction::lineMode },
        { &Editor::glowButton,        Look::v4, "Glow",     nullptr, 1, ToggleAction::glow },
        { &Editor::dspButton,         Look::v2, "I",        "O",     1, ToggleAction::none },
        { &Editor::passButton,        Look::v4, "PassThru", nullptr, -1, ToggleAction::none },
        { &Editor::linkfButton,       Look::v5, "Link",     nullptr, -1, ToggleAction::none },
        { &Editor::linkdButton,       Look::v5, "Link",     nullptr, -1, ToggleAction::none },
        { &Editor::midsideButton,     Look::v2, "LR",       "MS",    0, ToggleAction::none },
    };

    // Attachment order; the first entry of each pair is the parameter.
    struct SliderBinding { const char* id; varnokSlider Editor::* knob; };
    struct ButtonBinding { const char* id; juce::ToggleButton Editor::* button; };

    const SliderBinding scopeKnobBindings[] {
        { ParamID::buff, &Editor::buffSlider }, { ParamID::col, &Editor::colSlider },
        { ParamID::scale, &Editor::scaleSlider }, { ParamID::thick, &Editor::thickSlider },
    };

    const ButtonBinding glowBinding[] { { ParamID::glow, &Editor::glowButton } };

    const SliderBinding effectKnobBindings[] {
        { ParamID::leftphase, &Editor::leftphaseSlider }, { ParamID::rightphase, &Editor::rightphaseSlider },
        { ParamID::width, &Editor::widthSlider },         { ParamID::delaymix, &Editor::delaymixSlider },
        { ParamID::delaysam, &Editor::delaysamSlider },   { ParamID::delaysamr, &Editor::delaysamrSlider },
        { ParamID::sat, &Editor::satSlider },             { ParamID::satm, &Editor::satmSlider },
        { ParamID::pan, &Editor::panSlider },             { ParamID::feedback, &Editor::feedbackSlider },
        { ParamID::lfq, &Editor::lfqSlider },             { ParamID::rfq, &Editor::rfqSlider },
        { ParamID::input, &Editor::inputSlider },         { ParamID::output, &Editor::outputSlider },
        { ParamID::midvol, &Editor::midvolSlider },       { ParamID::sidevol, &Editor::sidevolSlider },
        { ParamID::filtersel, &Editor::filterselSlider }, { ParamID::midsel, &Editor::midselSlider },
        { ParamID::sidsel, &Editor::sidselSlider },
    };

    const ButtonBinding toggleBindings[] {
        { ParamID::button, &Editor::lineEllipseButton }, { ParamID::dspbutton, &Editor::dspButton },
        { ParamID::hide, &Editor::hideButton },          { ParamID::fxvs, &Editor::fxvsButton },
        { ParamID::pass, &Editor::passButton },          { ParamID::linkf, &Editor::linkfButton },
        { ParamID::linkd, &Editor::linkdButton },        { ParamID::midside, &Editor::midsideButton },
    };

    const SliderBinding filterKnobBindings[] {
        { ParamID::leftphaselp, &Editor::leftphaselpSlider },   { ParamID::rightphaselp, &Editor::rightphaselpSlider },
        { ParamID::leftphasehp, &Editor::leftphasehpSlider },   { ParamID::rightphasehp, &Editor::rightphasehpSlider },
        { ParamID::leftphasebp, &Editor::leftphasebpSlider },   { ParamID::rightphasebp, &Editor::rightphasebpSlider },
        { ParamID::leftphasenot, &Editor::leftphasenotSlider }, { ParamID::rightphasenot, &Editor::rightphasenotSlider },
    };

    juce::Image loadEmbeddedImage (const char* data, int size)
    {
        return juce::ImageCache::getFromMemory (data, size);
    }
}

//==============================================================================
Varnoktemp24AudioProcessorEditor::Varnoktemp24AudioProcessorEditor (Varnoktemp24AudioProcessor& p)
    : juce::AudioProcessorEditor (&p),
      statusTypeface (EmbeddedFonts::makeDinTypeface()),
      versionTypeface (EmbeddedFonts::makeSmallPixelTypeface()),
      scope (p.scopeFeed.openScope()),
      titleImage (loadEmbeddedImage (CalvetraBinary::title_png, CalvetraBinary::title_pngSize)),
      logoImage (loadEmbeddedImage (CalvetraBinary::logo_png, CalvetraBinary::logo_pngSize)),
      resetImage (loadEmbeddedImage (CalvetraBinary::reset_png, CalvetraBinary::reset_pngSize)),
      loadImage (loadEmbeddedImage (CalvetraBinary::load_png, CalvetraBinary::load_pngSize)),
      saveImage (loadEmbeddedImage (CalvetraBinary::save_png, CalvetraBinary::save_pngSize)),
      audioProcessor (p)
{
    startTimer (33);
    applyColourScheme();

    // First child, so the scope lies behind every control.
    addAndMakeVisible (scope);

    setUpKnobs();
    setUpToggles();
    setUpImageButtons();

    fxvsButton.setButtonText ("VS");
    fxvsButton.setHelpText ("FX");
    fxvsButton.setClickingTogglesState (true);
    fxvsButton.setLookAndFeel (&lnfV2);
    fxvsButton.setToggleState (true, juce::sendNotification);
    fxvsButton.onClick = [this] { showPage (fxvsButton.getToggleState()); };
    showPage (fxvsButton.getToggleState());
    addAndMakeVisible (fxvsButton);

    nextPresetButton.setButtonText (">");
    nextPresetButton.setClickingTogglesState (false);   // a ToggleButton toggles unless told not to
    nextPresetButton.setLookAndFeel (&lnfV4);
    nextPresetButton.onClick = [this] { stepPreset (1); repaint(); applyColourScheme(); };
    addAndMakeVisible (nextPresetButton);

    prevPresetButton.setButtonText ("<");
    prevPresetButton.setClickingTogglesState (false);
    prevPresetButton.setLookAndFeel (&lnfV4);
    prevPresetButton.onClick = [this] { stepPreset (-1); repaint(); applyColourScheme(); };
    addAndMakeVisible (prevPresetButton);

    for (auto* meter : { &leftMeter, &rightMeter, &midMeter, &sideMeter })
        addAndMakeVisible (*meter);

    hideButton.setButtonText ("UI");
    hideButton.setHelpText ("VS");
    hideButton.setClickingTogglesState (true);
    hideButton.setLookAndFeel (&lnfV2);
    hideButton.setToggleState (false, juce::sendNotification);
    hideButton.onClick = [this] { setInterfaceHidden (hideButton.getToggleState()); };
    addAndMakeVisible (hideButton);
    bufferControlPictures();

    createAttachments();
    renotifyScheme();
    setUpWindow();

    resized();
    applyColourScheme();
    scope.editorWidth = getWidth();

    for (auto* meter : { &leftMeter, &rightMeter, &midMeter, &sideMeter })
        meter->levelDb = meters::floorDb;
}

Varnoktemp24AudioProcessorEditor::~Varnoktemp24AudioProcessorEditor()
{
    stopTimer();
    audioProcessor.scopeFeed.closeScope();
}

//==============================================================================
void Varnoktemp24AudioProcessorEditor::setUpKnobs()
{
    for (const auto& row : knobTable)
    {
        auto& knob = this->*row.knob;
        knob.setLookAndFeel (&lookFor (*this, row.look));
        knob.setTitle (row.title);
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);

        if (row.displayKind != 0)
            knob.displayKind = row.displayKind;

        if (row.helpText != nullptr)
            knob.setHelpText (row.helpText);

        switch (row.action)
        {
            case KnobAction::ringLength:
                knob.onValueChange = [this] { scope.setRingLength ((int) (float) buffSlider.getValue()); };
                break;
            case KnobAction::scopeScale:
                knob.onValueChange = [this] { scope.scale = (float) scaleSlider.getValue(); };
                break;
            case KnobAction::thickness:
                knob.onValueChange = [this] { scope.thickness = (float) thickSlider.getValue(); };
                break;
            case KnobAction::saturationName:
                knob.onValueChange = [this, &knob] { showSaturationTypeName (knob); };
                break;
            case KnobAction::filterType:
                knob.onValueChange = [this] { applyFilterType(); };
                break;
            case KnobAction::none:
                break;
        }

        if (row.shown)
            addAndMakeVisible (knob);
        else
            addChildComponent (knob);
    }
}

void Varnoktemp24AudioProcessorEditor::setUpToggles()
{
    for (const auto& row : toggleTable)
    {
        auto& button = this->*row.button;
        button.setButtonText (row.text);

        if (row.helpText != nullptr)
            button.setHelpText (row.helpText);

        button.setClickingTogglesState (true);

        // Set before any callback exists, so none runs here.
        if (row.initialState >= 0)
            button.setToggleState (row.initialState == 1, juce::sendNotification);

        button.setLookAndFeel (&lookFor (*this, row.look));

        switch (row.action)
        {
            case ToggleAction::lineMode:
                scope.lineMode = button.getToggleState();
                button.onStateChange = [this] { scope.lineMode = lineEllipseButton.getToggleState(); };
                break;
            case ToggleAction::glow:
                button.onStateChange = [this] { scope.plainTrace = glowButton.getToggleState(); };
                break;
            case ToggleAction::none:
                break;
        }

        addAndMakeVisible (button);
    }
}

void Varnoktemp24AudioProcessorEditor::setUpImageButtons()
{
    setTintedImages (logoButton, logoImage, palette.primaryColour);
    logoButton.onClick = [this] { logoClicked(); };
    addAndMakeVisible (logoButton);

    setTintedImages (resetButton, resetImage, juce::Colours::white);
    resetButton.onClick = [this] { resetToDefaults(); };
    addAndMakeVisible (resetButton);

    setTintedImages (saveButton, saveImage, juce::Colours::white);
    saveButton.onClick = [this] { savePreset(); };
    addAndMakeVisible (saveButton);

    setTintedImages (loadButton, loadImage, juce::Colours::white);
    loadButton.onClick = [this] { loadPreset(); };
    addAndMakeVisible (loadButton);
}

void Varnoktemp24AudioProcessorEditor::createAttachments()
{
    // Each attachment sets its control from the parameter at once, with notification, so a
    // stored page, filter type or hidden state runs its action here. The component ID names
    // the control's parameter for the reset action.
    auto slider = sliderAttachments.begin();
    auto button = buttonAttachments.begin();

    const auto attachKnobs = [&] (const auto& bindings)
    {
        for (const auto& b : bindings)
        {
            (this->*b.knob).setComponentID (b.id);
            *slider++ = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (audioProcessor.apvts, b.id, this->*b.knob);
        }
    };

    const auto attachButtons = [&] (const auto& bindings)
    {
        for (const auto& b : bindings)
        {
            (this->*b.button).setComponentID (b.id);
            *button++ = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (audioProcessor.apvts, b.id, this->*b.button);
        }
    };

    attachKnobs (scopeKnobBindings);
    attachButtons (glowBinding);
    attachKnobs (effectKnobBindings);
    attachButtons (toggleBindings);
    attachKnobs (filterKnobBindings);

    jassert (slider == sliderAttachments.end() && button == buttonAttachments.end());
}

void Varnoktemp24AudioProcessorEditor::renotifyScheme()
{
    // The host and the parameter's listeners hear the scheme once per opened editor.
    if (auto* scheme = dynamic_cast<juce::AudioParameterInt*> (audioProcessor.apvts.getParameter (ParamID::scheme)))
        scheme->setValueNotifyingHost (scheme->convertTo0to1 ((float) scheme->get()));
}
