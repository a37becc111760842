#pragma once

#include "components/VectorScope.h"
#include "engine/PluginProcessor.h"

/** The smallest editor that owns a scope the way the real one does: attached to the
    processor's feed once built, detached first thing in its destructor. */
class ScopeTestEditor : public juce::AudioProcessorEditor
{
public:
    explicit ScopeTestEditor (Varnoktemp24AudioProcessor& p)
        : juce::AudioProcessorEditor (p),
          audioProcessor (p)
    {
        addAndMakeVisible (scope);
        setSize (400, 400);
        audioProcessor.scopeFeed.attachScope (scope);
    }

    ~ScopeTestEditor() override
    {
        audioProcessor.scopeFeed.detachScope (scope);
    }

    void resized() override
    {
        scope.setBounds (getLocalBounds());
        scope.editorWidth = getWidth();
    }

    Varnoktemp24AudioProcessor& audioProcessor;
    vscope scope;
};
