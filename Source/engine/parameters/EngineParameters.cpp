/*
 * Binds the chain's parameters by ID once, keeping their raw atomic values and parameter objects,
 * then copies the values into a ParameterValues each block and writes linked right-side values
 * back. The constructor walks two tables of ID and member pointer, fills the frequency grid from
 * frequencyIDs and keeps the right-side parameters that linking writes. read walks the same
 * sources with relaxed loads, and linkFilters and linkDelays copy left to right both in the values
 * and, through follow, in the parameters. The state must outlive this object, which keeps only
 * pointers into it.
 */
#include "engine/parameters/EngineParameters.h"
#include "engine/parameters/ParameterIDs.h"

namespace
{
    const std::atomic<float>* rawValue (juce::AudioProcessorValueTreeState& state, const char* id)
    {
        // Every ID used here must exist in the state; the assert catches a missing one in debug
        // builds.
        auto* raw = state.getRawParameterValue (id);
        jassert (raw != nullptr);
        return raw;
    }

    juce::RangedAudioParameter* parameter (juce::AudioProcessorValueTreeState& state, const char* id)
    {
        auto* p = state.getParameter (id);
        jassert (p != nullptr);
        return p;
    }

    /** Writes a value back only when the parameter does not already hold it, so a linked pair
        that already agrees costs the host nothing and a left-hand control is never re-set
        to a value the user may just have moved away from.
    */
    void follow (juce::RangedAudioParameter* p, float value) noexcept
    {
        // Compares in the 0..1 form that getValue returns, with exact float equality, so any
        // difference at all leads to a write.
        const auto normalised = p->convertTo0to1 (value);

        if (p->getValue() != normalised)
            p->setValueNotifyingHost (normalised);
    }
}

// Rows follow the filter type order; column 0 is left and column 1 is right, matching
// ParameterValues::Side.
const std::array<std::array<const char*, 2>, numFilterTypes> EngineParameters::frequencyIDs {{
    { ParamID::leftphase,    ParamID::rightphase },
    { ParamID::leftphaselp,  ParamID::rightphaselp },
    { ParamID::leftphasehp,  ParamID::rightphasehp },
    { ParamID::leftphasebp,  ParamID::rightphasebp },
    { ParamID::leftphasenot, ParamID::rightphasenot },
}};

EngineParameters::EngineParameters (juce::AudioProcessorValueTreeState& state)
{
    using V = ParameterValues;

    // Each row pairs an ID with the member it fills, so a new float parameter needs one row here
    // and one member in ParameterValues.
    const std::pair<const char*, float V::*> floatTable[] {
        { ParamID::lfq, &V::lfq },           { ParamID::rfq, &V::rfq },
        { ParamID::width, &V::width },       { ParamID::delaysam, &V::delaysam },
        { ParamID::delaysamr, &V::delaysamr }, { ParamID::delaymix, &V::delaymix },
        { ParamID::pan, &V::pan },           { ParamID::input, &V::input },
        { ParamID::output, &V::output },     { ParamID::midvol, &V::midvol },
        { ParamID::sidevol, &V::sidevol },   { ParamID::feedback, &V::feedback },
        { ParamID::sat, &V::sat },           { ParamID::satm, &V::satm },
        { ParamID::xover1, &V::xover1 },     { ParamID::xover2, &V::xover2 },
        { ParamID::xover3, &V::xover3 },     { ParamID::bandw1, &V::bandw1 },
        { ParamID::bandw2, &V::bandw2 },     { ParamID::bandw3, &V::bandw3 },
        { ParamID::bandw4, &V::bandw4 },
    };

    const std::pair<const char*, int V::*> intTable[] {
        { ParamID::filtersel, &V::filtersel }, { ParamID::midsel, &V::midsel },
        { ParamID::sidsel, &V::sidsel },       { ParamID::dspbutton, &V::dspbutton },
        { ParamID::midside, &V::midside },     { ParamID::pass, &V::pass },
        { ParamID::linkf, &V::linkf },         { ParamID::linkd, &V::linkd },
        { ParamID::bandmode, &V::bandmode },
    };

    for (const auto& [id, field] : floatTable)
        floats.push_back ({ rawValue (state, id), field });

    for (const auto& [id, field] : intTable)
        ints.push_back ({ rawValue (state, id), field });

    for (size_t type = 0; type < frequencyIDs.size(); ++type)
    {
        for (size_t side = 0; side < 2; ++side)
            frequencies[type][side] = rawValue (state, frequencyIDs[type][side]);

        // Only the right-side frequency parameters are kept as objects, because linking writes
        // only the right side.
        rightFrequencyParameters[type] = parameter (state, frequencyIDs[type][V::right]);
    }

    rightQ = parameter (state, ParamID::rfq);
    rightDelay = parameter (state, ParamID::delaysamr);
}

void EngineParameters::read (ParameterValues& values) const noexcept
{
    // The loads are relaxed, so during a concurrent edit the values may come from slightly
    // different moments.
    for (const auto& source : floats)
        values.*(source.field) = source.raw->load (std::memory_order_relaxed);

    // The cast truncates towards zero: a raw value of 1.9 reads as 1.
    for (const auto& source : ints)
        values.*(source.field) = (int) source.raw->load (std::memory_order_relaxed);

    for (size_t type = 0; type < frequencies.size(); ++type)
        for (size_t side = 0; side < 2; ++side)
            values.frequency[type][side] = frequencies[type][side]->load (std::memory_order_relaxed);
}

void EngineParameters::linkFilters (ParameterValues& values) noexcept
{
    using V = ParameterValues;

    for (size_t type = 0; type < values.frequency.size(); ++type)
    {
        // The copy changes at once, so this block already uses the left values; follow brings the
        // right parameter into line for the host and for later blocks.
        values.frequency[type][V::right] = values.frequency[type][V::left];
        follow (rightFrequencyParameters[type], values.frequency[type][V::left]);
    }

    values.rfq = values.lfq;
    follow (rightQ, values.lfq);
}

void EngineParameters::linkDelays (ParameterValues& values) noexcept
{
    // As with the filters, the copy follows at once and follow updates the parameter.
    values.delaysamr = values.delaysam;
    follow (rightDelay, values.delaysam);
}
