/*
 * Decides whether a parameter tree's band-section nodes can be dropped. It scans every child, and
 * as soon as a band node's value differs from its parameter's default, it returns and leaves the
 * tree unchanged.
 */
#include "engine/state/BandSectionState.h"
#include "engine/parameters/ParameterIDs.h"
#include "engine/state/StateBlockValidator.h"

namespace BandSectionState
{
    bool isBandParameter (const juce::String& id)
    {
        for (auto* bandID : ParamID::bandSection)
            if (id == bandID)
                return true;

        return false;
    }

    void leaveOutWhenUnused (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& apvts)
    {
        const juce::Identifier idProperty (StateTreeNames::idProperty);
        const juce::Identifier valueProperty (StateTreeNames::valueProperty);

        // Nodes are collected during the scan and removed after it, so the tree is not changed
        // while it is being iterated. A non-default node found late in the scan still means
        // nothing is removed.
        std::vector<juce::ValueTree> bandNodes;

        for (const auto& child : tree)
        {
            const auto id = child[idProperty].toString();

            if (! isBandParameter (id))
                continue;

            auto* parameter = apvts.getParameter (id);

            if (parameter == nullptr)
                continue;

            const auto defaultValue = parameter->convertFrom0to1 (parameter->getDefaultValue());

            if ((float) (double) child[valueProperty] != defaultValue)
                return;

            bandNodes.push_back (child);
        }

        for (auto& node : bandNodes)
            tree.removeChild (node, nullptr);
    }
}
