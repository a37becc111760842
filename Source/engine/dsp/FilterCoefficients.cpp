/*
 * Turns the filter-type index into a type and builds second-order coefficients from the
 * framework's recipes, limiting the frequency first so every type sees the same clamped value.
 */
#include "engine/dsp/FilterCoefficients.h"

#include <juce_dsp/juce_dsp.h>

FilterType filterTypeFromIndex (int index) noexcept
{
    return juce::isPositiveAndBelow (index, numFilterTypes) ? static_cast<FilterType> (index)
                                                            : FilterType::allPass;
}

float limitFilterFrequency (double sampleRate, float frequency) noexcept
{
    // At 32 kHz the ceiling is 0.495 * 32000 = 15840 Hz, so a 20 kHz setting is lowered to it.
    return juce::jmin (frequency, (float) (sampleRate * 0.495));
}

std::array<float, 6> makeFilterCoefficients (FilterType type, double sampleRate, float frequency, float q) noexcept
{
    using Recipes = juce::dsp::IIR::ArrayCoefficients<float>;
    const auto f = limitFilterFrequency (sampleRate, frequency);

    switch (type)
    {
        case FilterType::lowPass:   return Recipes::makeLowPass (sampleRate, f, q);
        case FilterType::highPass:  return Recipes::makeHighPass (sampleRate, f, q);
        case FilterType::bandPass:  return Recipes::makeBandPass (sampleRate, f, q);
        case FilterType::notch:     return Recipes::makeNotch (sampleRate, f, q);
        // The all-pass leaves the switch and takes the shared return below it.
        case FilterType::allPass:   break;
    }

    return Recipes::makeAllPass (sampleRate, f, q);
}
