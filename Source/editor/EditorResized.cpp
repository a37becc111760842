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

juce::Rectangle<int> Varnoktemp24AudioProcessorEditor::editorArea() const
{
    return editorSquareWithin (getWidth(), getHeight());
}

void Varnoktemp24AudioProcessorEditor::resized()
{
    // A host may impose any shape; the editor is laid out whole in the square it leaves.
    const auto square = editorArea();
    const auto origin = square.getPosition();
    const auto layout = computeEditorLayout (square.getWidth(), square.getHeight());

    for (const auto& row : ControlTable::controls())
        row.in (*this).setBounds (layout.*row.slot + origin);

    scope.setBounds (layout.scope + origin);
    scope.editorWidth = square.getWidth();
    placeFrequencyView();
    WindowSize::store (audioProcessor.properties.getUserSettings(), square.getWidth(), square.getHeight());
}
