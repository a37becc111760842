#include "ParameterSettings.h"

#include <cmath>

namespace
{
    juce::String formatBound (float value)
    {
        if (value == std::floor (value))
            return juce::String ((juce::int64) value);

        return juce::String (value);
    }

    juce::String rangeText (const juce::RangedAudioParameter& parameter)
    {
        const auto& range = parameter.getNormalisableRange();
        return formatBound (range.start) + " to " + formatBound (range.end);
    }

    void setPlainValue (juce::RangedAudioParameter& parameter, double value)
    {
        parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) value));
    }
}

juce::String checkParameterValue (const juce::RangedAudioParameter& parameter, const juce::String& id,
                                  const juce::String& text, double value)
{
    const auto& range = parameter.getNormalisableRange();
    const auto asFloat = (float) value;

    if (! (asFloat >= range.start && asFloat <= range.end))
        return id + "=" + text + " is outside the parameter's range " + rangeText (parameter);

    if (dynamic_cast<const juce::AudioParameterInt*> (&parameter) != nullptr && value != std::floor (value))
        return id + "=" + text + ": the parameter takes whole numbers " + rangeText (parameter);

    return {};
}

juce::String readPresetTree (const juce::File& file, const juce::AudioProcessorValueTreeState& state,
                             juce::ValueTree& tree)
{
    const auto prefix = "bad preset '" + file.getFullPathName() + "': ";

    if (! file.existsAsFile())
        return "cannot read preset '" + file.getFullPathName() + "': no such file";

    juce::XmlDocument document (file);
    const auto xml = document.getDocumentElement();

    if (xml == nullptr)
    {
        const auto reason = document.getLastParseError();
        return prefix + "not an XML document" + (reason.isNotEmpty() ? " (" + reason + ")" : juce::String());
    }

    if (! xml->hasTagName (state.state.getType().toString()))
        return prefix + "the root element is '" + xml->getTagName() + "', expected '"
               + state.state.getType().toString() + "'";

    juce::StringArray seen;

    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = child->getStringAttribute ("id");

        if (id.isEmpty())
            return prefix + "a PARAM element has no id";

        auto* parameter = state.getParameter (id);

        if (parameter == nullptr)
            return prefix + "unknown parameter ID '" + id + "'";

        if (seen.contains (id))
            return prefix + "parameter '" + id + "' appears twice";

        seen.add (id);

        if (! child->hasAttribute ("value"))
            return prefix + "parameter '" + id + "' has no value";

        const auto text = child->getStringAttribute ("value");
        double value = 0.0;

        if (! parseFiniteNumber (text, value))
            return prefix + "parameter '" + id + "' has the value '" + text + "', which is not a number";

        const auto error = checkParameterValue (*parameter, id, text, value);

        if (error.isNotEmpty())
            return prefix + error;
    }

    tree = juce::ValueTree::fromXml (*xml);

    if (! tree.isValid())
        return prefix + "it does not hold a parameter state";

    return {};
}

juce::String applyParameterOptions (juce::AudioProcessorValueTreeState& state, const RenderOptions& options)
{
    juce::ValueTree presetTree;

    if (options.presetPath.isNotEmpty())
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (options.presetPath);
        const auto error = readPresetTree (file, state, presetTree);

        if (error.isNotEmpty())
            return error;
    }

    for (const auto& setting : options.settings)
    {
        auto* parameter = state.getParameter (setting.id);

        if (parameter == nullptr)
            return "unknown parameter ID '" + setting.id + "'";

        const auto error = checkParameterValue (*parameter, setting.id, setting.text, setting.value);

        if (error.isNotEmpty())
            return error;
    }

    if (presetTree.isValid())
        state.replaceState (presetTree);

    for (const auto& setting : options.settings)
        setPlainValue (*state.getParameter (setting.id), setting.value);

    return {};
}
