/*
 * Restores the parameters from a state block the host hands back. restoreParameterState runs the
 * bounded check over the raw bytes, and only then lets juce::ValueTree::readFromData parse them.
 * It requires the root type to match the current state's type and installs a rebuilt tree with
 * replaceState. makeParameterTree does the rebuilding: it collects id-to-value pairs from the
 * loaded root's PARAM children, then emits one node per known parameter. Nodes follow the current
 * state's order first, then the processor's parameter order.
 */
#include "engine/state/StateRestore.h"
#include "engine/state/StateBlockValidator.h"
#include "engine/state/BandSectionState.h"

#include <map>
#include <set>

namespace
{
    // Built once from the same names the validator checks, so both agree on spelling.
    const juce::Identifier parameterType (StateTreeNames::parameterType);
    const juce::Identifier idProperty (StateTreeNames::idProperty);
    const juce::Identifier valueProperty (StateTreeNames::valueProperty);
}

juce::ValueTree makeParameterTree (const juce::ValueTree& loaded, juce::AudioProcessorValueTreeState& apvts)
{
    // Later nodes overwrite earlier ones, as they would in the framework.
    std::map<juce::String, juce::var> loadedValues;

    // Only direct children of the root are read, and nodes without a value property are skipped,
    // so their parameter falls back to its current value.
    for (const auto& child : loaded)
        if (child.hasType (parameterType) && child.hasProperty (valueProperty))
            loadedValues[child[idProperty].toString()] = child[valueProperty];

    juce::ValueTree tree (apvts.state.getType());
    std::set<juce::String> placed;

    auto place = [&] (const juce::String& id)
    {
        // Ids that name no parameter are dropped. The set stops a parameter that appears both in
        // the current state and in getParameters from getting a second node.
        if (apvts.getParameter (id) == nullptr || ! placed.insert (id).second)
            return;

        const auto found = loadedValues.find (id);
        auto value = found != loadedValues.end() ? found->second
                                                 : juce::var (apvts.getRawParameterValue (id)->load());

        // A block without the band section was saved with it off (or before it existed).
        if (found == loadedValues.end() && BandSectionState::isBandParameter (id))
        {
            auto* parameter = apvts.getParameter (id);
            // The default is normalised, so it is converted to the plain value that raw values and
            // saved nodes hold.
            value = parameter->convertFrom0to1 (parameter->getDefaultValue());
        }

        tree.appendChild (juce::ValueTree (parameterType, { { idProperty, id }, { valueProperty, value } }), nullptr);
    };

    // The current order first, so that loading and saving again gives the same bytes.
    for (const auto& child : apvts.state)
        place (child[idProperty].toString());

    // A second pass adds parameters that have no node in the current state yet.
    for (auto* param : apvts.processor.getParameters())
        place (static_cast<juce::RangedAudioParameter*> (param)->getParameterID());

    return tree;
}

bool restoreParameterState (juce::AudioProcessorValueTreeState& apvts, const void* data, int sizeInBytes,
                            juce::ValueTree* loadedRoot)
{
    // Non-positive sizes are rejected before the cast, where a negative int would become a huge
    // size_t.
    if (sizeInBytes <= 0
         || checkStateBlock (data, (std::size_t) sizeInBytes) != StateBlockVerdict::loadable)
        return false;

    const auto loaded = juce::ValueTree::readFromData (data, (std::size_t) sizeInBytes);

    // A well-formed block whose root type differs from this state's leaves every parameter
    // untouched.
    if (! loaded.hasType (apvts.state.getType()))
        return false;

    apvts.replaceState (makeParameterTree (loaded, apvts));

    // loadedRoot is written only on success; on every false return it keeps its previous contents.
    if (loadedRoot != nullptr)
        *loadedRoot = loaded;

    return true;
}
