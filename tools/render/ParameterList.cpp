/*
 * Builds the --list-parameters table. Each ranged parameter of the processor gives an ID, name,
 * plain range, plain default and unit. unitOfParameter looks the unit up by ID in a fixed table,
 * then falls back to the parameter's type. The columns are padded to their widest entry plus two
 * spaces.
 */
#include "ParameterList.h"
#include "ParameterSettings.h"

#include "engine/parameters/ParameterIDs.h"

namespace
{
    // The plug-in's parameters carry no unit labels; these are the units the chain reads them in.
    struct UnitRow
    {
        const char* unit;
        std::initializer_list<const char*> ids;
    };

    // An ID listed in more than one row would take the unit of the first.
    const UnitRow unitTable[] {
        { "Hz",     { ParamID::leftphase, ParamID::rightphase, ParamID::leftphaselp, ParamID::rightphaselp,
                      ParamID::leftphasehp, ParamID::rightphasehp, ParamID::leftphasebp, ParamID::rightphasebp,
                      ParamID::leftphasenot, ParamID::rightphasenot,
                      ParamID::xover1, ParamID::xover2, ParamID::xover3 } },
        { "ms",     { ParamID::delaysam, ParamID::delaysamr } },
        { "factor", { ParamID::width, ParamID::input, ParamID::output, ParamID::midvol, ParamID::sidevol,
                      ParamID::bandw1, ParamID::bandw2, ParamID::bandw3, ParamID::bandw4 } },
        { "points", { ParamID::buff } },
    };

    bool isWholeNumberParameter (const juce::RangedAudioParameter& parameter)
    {
        return dynamic_cast<const juce::AudioParameterInt*> (&parameter) != nullptr;
    }
}

juce::String unitOfParameter (const juce::RangedAudioParameter& parameter)
{
    for (const auto& row : unitTable)
        for (const auto* id : row.ids)
            if (parameter.paramID == id)
                return row.unit;

    // An integer parameter whose range spans exactly 1, such as 0 to 1, is shown as a switch;
    // other integer parameters are shown as whole numbers.
    if (isWholeNumberParameter (parameter))
        return parameter.getNormalisableRange().getRange().getLength() == 1.0f ? "switch (0 off, 1 on)" : "whole number";

    return {};
}

juce::String listParameters (const juce::AudioProcessorValueTreeState& state)
{
    juce::StringArray ids { "ID" }, names { "Name" }, ranges { "Range" }, defaults { "Default" }, units { "Unit" };

    // Parameters that are not ranged are skipped; the headings entered above form row 0.
    for (auto* p : state.processor.getParameters())
    {
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p))
        {
            const auto& range = parameter->getNormalisableRange();
            ids.add (parameter->paramID);
            names.add (parameter->getName (64));
            ranges.add (formatPlainNumber (range.start) + " to " + formatPlainNumber (range.end));
            // The default is held normalised, so it is mapped back into the plain range.
            defaults.add (formatPlainNumber (range.convertFrom0to1 (parameter->getDefaultValue())));
            units.add (unitOfParameter (*parameter));
        }
    }

    const auto widthOf = [] (const juce::StringArray& column)
    {
        int width = 0;

        for (const auto& text : column)
            width = juce::jmax (width, text.length());

        return width + 2;
    };

    const int widths[] { widthOf (ids), widthOf (names), widthOf (ranges), widthOf (defaults) };
    juce::String text;

    // The unit column comes last and is not padded; trimEnd drops the trailing spaces a row
    // without a unit would leave.
    for (int row = 0; row < ids.size(); ++row)
        text << (ids[row].paddedRight (' ', widths[0]) + names[row].paddedRight (' ', widths[1])
                 + ranges[row].paddedRight (' ', widths[2]) + defaults[row].paddedRight (' ', widths[3])
                 + units[row]).trimEnd()
             << "\n";

    return text;
}
