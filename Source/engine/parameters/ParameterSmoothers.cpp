/*
 * Groups the chain's ten scalar smoothers with the per-type, per-side frequency smoothers. reset
 * sets every ramp for a sample rate, setTargets aims them, and advanceBlock and advanceFrequencies
 * each take one step and return the results. forEach lets reset and jumpToTargets treat all of
 * them alike.
 */
#include "engine/parameters/ParameterSmoothers.h"

void ParameterSmoothers::reset (double sampleRate) noexcept
{
    forEach ([sampleRate] (juce::SmoothedValue<float>& s) { s.reset (sampleRate, rampSeconds); });
}

void ParameterSmoothers::setTargets (const ParameterValues& values, double hostSampleRate) noexcept
{
    // Converts milliseconds to samples: 10 ms at 48000 Hz gives 10 / 1000 x 48000 = 480 samples.
    // The rate used is the one passed in here, not the one given to reset.
    delayLeft.setTargetValue ((float) (values.delaysam / 1000.0f * hostSampleRate));
    delayRight.setTargetValue ((float) (values.delaysamr / 1000.0f * hostSampleRate));
    width.setTargetValue (values.width);
    delayMix.setTargetValue (values.delaymix);
    inputGain.setTargetValue (values.input);
    outputGain.setTargetValue (values.output);
    feedback.setTargetValue (values.feedback);
    pan.setTargetValue (values.pan);
    midGain.setTargetValue (values.midvol);
    sideGain.setTargetValue (values.sidevol);

    // Every type and both sides get a target, whichever filter type is selected, so a type
    // switched in later already has its smoother aimed.
    for (size_t type = 0; type < frequency.size(); ++type)
        for (size_t side = 0; side < 2; ++side)
            frequency[type][side].setTargetValue (values.frequency[type][side]);
}

void ParameterSmoothers::jumpToTargets() noexcept
{
    // Each smoother's current value becomes its target, so the next advance returns the target
    // with no ramp.
    forEach ([] (juce::SmoothedValue<float>& s) { s.setCurrentAndTargetValue (s.getTargetValue()); });
}

BlockValues ParameterSmoothers::advanceBlock() noexcept
{
    BlockValues v;
    v.delayLeft = delayLeft.getNextValue();
    v.delayRight = delayRight.getNextValue();
    v.width = width.getNextValue();
    v.delayMix = delayMix.getNextValue();
    v.inputGain = inputGain.getNextValue();
    v.outputGain = outputGain.getNextValue();
    v.feedback = feedback.getNextValue();
    v.pan = pan.getNextValue();
    v.midGain = midGain.getNextValue();
    v.sideGain = sideGain.getNextValue();
    return v;
}

std::array<std::array<float, 2>, numFilterTypes> ParameterSmoothers::advanceFrequencies() noexcept
{
    std::array<std::array<float, 2>, numFilterTypes> result {};

    for (size_t type = 0; type < frequency.size(); ++type)
        for (size_t side = 0; side < 2; ++side)
            result[type][side] = frequency[type][side].getNextValue();

    return result;
}
