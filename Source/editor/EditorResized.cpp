#include "PluginEditor.h"

#include "EditorLayout.h"
#include "WindowSize.h"

void Varnoktemp24AudioProcessorEditor::setUpWindow()
{
    auto* sizeRules = getConstrainer();
    sizeRules->setFixedAspectRatio (1.0);
    // Dragging or a host stays within the sizes a stored size is held to.
    sizeRules->setSizeLimits (WindowSize::minimumSide, WindowSize::minimumSide,
                                WindowSize::maximumSide, WindowSize::maximumSide);

    setResizable (true, true);

    // Held to the screen: a window larger than it would open with its title bar out of reach.
    const auto size = WindowSize::restore (audioProcessor.properties.getUserSettings(), WindowSize::mainDisplayArea());
    setSize (size.getWidth(), size.getHeight());
    setWantsKeyboardFocus (false);
}

void Varnoktemp24AudioProcessorEditor::resized()
{
    const auto layout = computeEditorLayout (getWidth(), getHeight());

    using Place = std::pair<juce::Component*, juce::Rectangle<int>>;
    const Place placement[] {
        { &leftMeter, layout.leftMeter },                 { &rightMeter, layout.rightMeter },
        { &midMeter, layout.midMeter },                   { &sideMeter, layout.sideMeter },
        { &logoButton, layout.logoButton },
        { &buffSlider, layout.buffSlider },               { &colSlider, layout.colSlider },
        { &scaleSlider, layout.scaleSlider },             { &thickSlider, layout.thickSlider },
        { &leftphaseSlider, layout.leftFilter },          { &rightphaseSlider, layout.rightFilter },
        { &leftphaselpSlider, layout.leftFilter },        { &rightphaselpSlider, layout.rightFilter },
        { &leftphasehpSlider, layout.leftFilter },        { &rightphasehpSlider, layout.rightFilter },
        { &leftphasebpSlider, layout.leftFilter },        { &rightphasebpSlider, layout.rightFilter },
        { &leftphasenotSlider, layout.leftFilter },       { &rightphasenotSlider, layout.rightFilter },
        { &lfqSlider, layout.lfqSlider },                 { &rfqSlider, layout.rfqSlider },
        { &widthSlider, layout.widthSlider },
        { &delaysamSlider, layout.delaysamSlider },       { &delaysamrSlider, layout.delaysamrSlider },
        { &linkfButton, layout.linkfButton },             { &linkdButton, layout.linkdButton },
        { &satmSlider, layout.satmSlider },               { &midselSlider, layout.midselSlider },
        { &midvolSlider, layout.midvolSlider },
        { &satSlider, layout.satSlider },                 { &sidselSlider, layout.sidselSlider },
        { &sidevolSlider, layout.sidevolSlider },
        { &resetButton, layout.resetButton },             { &hideButton, layout.hideButton },
        { &lineEllipseButton, layout.lineEllipseButton }, { &glowButton, layout.glowButton },
        { &dspButton, layout.dspButton },                 { &fxvsButton, layout.fxvsButton },
        { &midsideButton, layout.midsideButton },
        { &inputSlider, layout.inputSlider },             { &outputSlider, layout.outputSlider },
        { &panSlider, layout.panSlider },                 { &feedbackSlider, layout.feedbackSlider },
        { &filterselSlider, layout.filterselSlider },     { &passButton, layout.passButton },
        { &delaymixSlider, layout.delaymixSlider },
        { &saveButton, layout.saveButton },               { &loadButton, layout.loadButton },
        { &nextPresetButton, layout.nextPresetButton },   { &prevPresetButton, layout.prevPresetButton },
        { &scope, layout.scope },
    };

    for (const auto& [component, bounds] : placement)
        component->setBounds (bounds);

    scope.editorWidth = getWidth();
    WindowSize::store (audioProcessor.properties.getUserSettings(), getWidth(), getHeight());
}
