#pragma once

#include "components/VectorScope.h"
#include "engine/PluginProcessor.h"

/** The smallest editor that owns a scope the way the real one does: showing the processor's
    ring from construction, closing it in its destructor. */
class ScopeTestEditor : public juce::AudioProcessorEditor
{
public:
    explicit ScopeTestEditor (Varnoktemp24AudioProcessor& p)
        : juce::AudioProcessorEditor (p),
          audioProcessor (p),
          scope (p.scopeFeed.openScope())
    {
        addAndMakeVisible (scope);
        setSize (400, 400);
    }

    ~ScopeTestEditor() override
    {
        audioProcessor.scopeFeed.closeScope();
    }

    void resized() override
    {
        scope.setBounds (getLocalBounds());
        scope.editorWidth = getWidth();
    }

    Varnoktemp24AudioProcessor& audioProcessor;
    vscope scope;
};
