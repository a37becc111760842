/*
 * Turns --preset and --set options into parameter values. A preset file is read and checked
 * element by element, and every --set is checked against its parameter's range and type. The state
 * changes only when all of these pass: first by the completed preset, then by each --set. A
 * refusal comes back as one line of text, and the empty string means success. formatPlainNumber
 * writes the numbers for these messages and for the parameter list.
 */
#include "ParameterSettings.h"

#include "engine/state/StateBlockValidator.h"
#include "presets/PresetStore.h"

#include <cmath>
#include <map>

namespace
{
    juce::String rangeText (const juce::RangedAudioParameter& parameter)
    {
        const auto& range = parameter.getNormalisableRange();
        return formatPlainNumber (range.start) + " to " + formatPlainNumber (range.end);
    }

    void setPlainValue (juce::RangedAudioParameter& parameter, double value)
    {
        // The plain value is mapped through the parameter's own range into 0 to 1 before the host
        // is notified.
        parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) value));
    }

    // A refusal is one line on stderr, so line breaks in names taken from a file are shown as spaces.
    juce::String shownOnOneLine (const juce::String& text)
    {
        return text.replaceCharacters ("\r\n\t", "   ");
    }

    juce::String unknownIdText (const juce::String& id)
    {
        return "unknown parameter ID '" + shownOnOneLine (id) + "' (calvetra-render --list-parameters shows them all)";
    }
}

juce::String formatPlainNumber (double value)
{
    // Whole values below 10^15 print without a decimal point, so 440.0 gives "440".
    if (value == std::floor (value) && std::abs (value) < 1.0e15)
        return juce::String ((juce::int64) value);

    // Parameters hold floats: the fewest digits that give the same float back.
    for (int digits = 6; digits < 9; ++digits)
    {
        // Tries 6, 7 and 8 significant digits and keeps the first that reads back as the same
        // float: 0.1 already matches at 6 digits. Only values needing nine digits fall through to
        // the last line.
        const auto text = juce::String::formatted ("%.*g", digits, value);

        if ((float) text.getDoubleValue() == (float) value)
            return text;
    }

    return juce::String::formatted ("%.9g", value);
}

juce::String checkParameterValue (const juce::RangedAudioParameter& parameter, const juce::String& id,
                                  const juce::String& text, double value)
{
    const auto& range = parameter.getNormalisableRange();
    const auto asFloat = (float) value;

    // The range check is a negated pair of comparisons, so a NaN, which fails both, is refused
    // too. It is made on the float the parameter would store.
    if (! (asFloat >= range.start && asFloat <= range.end))
        return id + "=" + text + " is outside the parameter's range " + rangeText (parameter);

    // An integer parameter refuses fractions, so 2.5 is rejected even when it is inside the range.
    if (dynamic_cast<const juce::AudioParameterInt*> (&parameter) != nullptr && value != std::floor (value))
        return id + "=" + text + ": the parameter takes whole numbers " + rangeText (parameter);

    return {};
}

juce::String readPresetTree (const juce::File& file, const juce::AudioProcessorValueTreeState& state,
                             juce::ValueTree& tree)
{
    const auto read = PresetStore::readPresetFile (file, state.state.getType());
    const auto path = shownOnOneLine (file.getFullPathName());

    if (! read.ok())
        return (read.unreadable ? "cannot read preset '" : "bad preset '") + path + "': " + read.refusal;

    // The plug-in takes what it can from a preset; a render states exactly what it used, so
    // every element must name a parameter once, with a value it can take.
    const auto prefix = "bad preset '" + path + "': ";
    std::map<juce::String, int> firstSeen;

    // Checks run in element order and stop at the first fault; element numbers in messages count
    // from 1.
    for (int i = 0; i < read.tree.getNumChildren(); ++i)
    {
        const auto child = read.tree.getChild (i);
        const auto id = child[StateTreeNames::idProperty].toString();
        const auto value = (double) child[StateTreeNames::valueProperty];
        const auto where = prefix + child.getType().toString() + " " + juce::String (i + 1) + ": ";
        auto* parameter = state.getParameter (id);

        if (parameter == nullptr)
            return where + unknownIdText (id);

        // emplace keeps the first element number for each ID, so a repeat can report where the ID
        // first appeared.
        if (const auto [earlier, isFirst] = firstSeen.emplace (id, i + 1); ! isFirst)
            return where + "parameter '" + shownOnOneLine (id) + "' appears twice (first as element " + juce::String (earlier->second) + ")";

        // A preset has no typed text, so the refusal shows the stored value reformatted.
        if (const auto error = checkParameterValue (*parameter, id, formatPlainNumber (value), value); error.isNotEmpty())
            return where + error;
    }

    // The tree is handed back only after every element has passed.
    tree = read.tree;
    return {};
}

juce::String applyParameterOptions (juce::AudioProcessorValueTreeState& state, const RenderOptions& options)
{
    juce::ValueTree presetTree;

    if (options.presetPath.isNotEmpty())
    {
        // A relative preset path is resolved from the current working directory.
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (options.presetPath);
        const auto error = readPresetTree (file, state, presetTree);

        if (error.isNotEmpty())
            return error;
    }

    // Every --set is checked before anything is applied, so any refusal leaves the state as it
    // was.
    for (const auto& setting : options.settings)
    {
        auto* parameter = state.getParameter (setting.id);

        if (parameter == nullptr)
            return unknownIdText (setting.id);

        const auto error = checkParameterValue (*parameter, setting.id, setting.text, setting.value);

        if (error.isNotEmpty())
            return error;
    }

    // The same completion the plug-in applies: parameters the preset leaves out take their defaults.
    if (presetTree.isValid())
        state.replaceState (PresetStore::completePresetTree (presetTree, state));

    // Settings are applied after the preset, so a --set overrides the preset's value. The lookup
    // needs no null check, because the earlier loop already refused unknown IDs.
    for (const auto& setting : options.settings)
        setPlainValue (*state.getParameter (setting.id), setting.value);

    return {};
}
