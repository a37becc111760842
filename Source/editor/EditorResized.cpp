#include "PluginEditor.h"

#include "ControlTable.h"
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

    for (const auto& row : ControlTable::controls())
        row.in (*this).setBounds (layout.*row.slot);

    scope.setBounds (layout.scope);
    scope.editorWidth = getWidth();
    WindowSize::store (audioProcessor.properties.getUserSettings(), getWidth(), getHeight());
}
