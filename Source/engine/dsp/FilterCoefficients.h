#pragma once

#include <array>

/** The five filter types, numbered as the "filtersel" parameter numbers them. */
enum class FilterType
{
    allPass = 0,
    lowPass,
    highPass,
    bandPass,
    notch
};

inline constexpr int numFilterTypes = 5;

/** Turns a "filtersel" value into a type; anything out of range falls back to the all-pass. */
FilterType filterTypeFromIndex (int index) noexcept;

/** The highest frequency handed to the recipes: just under half the sample rate.
    At 44.1 kHz and above this is above the parameters' 20 kHz maximum, so only slower
    rates are affected; at or above half the rate the recipes turn unstable.
*/
float limitFilterFrequency (double sampleRate, float frequency) noexcept;

/** Second-order coefficients b0, b1, b2, a0, a1, a2 for the type, from the framework's
    recipes, after limiting the frequency.
*/
std::array<float, 6> makeFilterCoefficients (FilterType type, double sampleRate, float frequency, float q) noexcept;
