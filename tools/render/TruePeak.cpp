#include "TruePeak.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace
{
    constexpr int numTaps = TruePeak::factor * TruePeak::tapsPerPhase;

    // Kaiser-windowed sinc with its cut-off at the original Nyquist frequency, split into one
    // set of taps per output phase; each phase is scaled to unity gain at DC. The filter has
    // an odd length centred on a tap, so phase 0 returns the original samples unchanged.
    struct Phases
    {
        // Stored tap by tap, the phases side by side: the four outputs then build up as four
        // independent sums the compiler can keep in one vector register.
        alignas (16) float taps[TruePeak::tapsPerPhase][TruePeak::factor] {};

        Phases()
        {
            constexpr double beta = 8.0;
            constexpr int length = numTaps - 1;
            constexpr double centre = (length - 1) / 2.0;
            const double pi = 3.14159265358979323846;
            const double norm = std::cyl_bessel_i (0.0, beta);

            for (int phase = 0; phase < TruePeak::factor; ++phase)
            {
                double sum = 0.0;

                for (int j = 0; j < TruePeak::tapsPerPhase; ++j)
                {
                    // Tap j of a phase meets the input sample j steps back.
                    const int k = j * TruePeak::factor + (TruePeak::factor - 1 - phase);
                    double h = 0.0;

                    if (k < length)
                    {
                        const double x = (k - centre) / TruePeak::factor;
                        const double sinc = x == 0.0 ? 1.0 : std::sin (pi * x) / (pi * x);
                        const double r = (k - centre) / centre;
                        h = sinc * std::cyl_bessel_i (0.0, beta * std::sqrt (1.0 - r * r)) / norm;
                    }

                    taps[j][phase] = (float) h;
                    sum += h;
                }

                for (auto& tap : taps)
                    tap[phase] = (float) (tap[phase] / sum);
            }
        }
    };

    const Phases& phases()
    {
        static const Phases table;
        return table;
    }
}

void TruePeak::add (float sample)
{
    // The newest sample sits at history[position]; older ones follow it.
    position = (position == 0 ? tapsPerPhase : position) - 1;
    history[(size_t) position] = sample;
    history[(size_t) (position + tapsPerPhase)] = sample;

    const auto* newest = history.data() + position;
    const auto& table = phases();

    // The four phases as the lanes of one vector (the compiler left alone sums each phase
    // across the taps instead, one lane at a time).
    using Lanes = juce::dsp::SIMDRegister<float>;
    static_assert (factor % Lanes::size() == 0, "the phases fill whole vectors");
    float loudest = 0.0f;

    for (size_t first = 0; first < (size_t) factor; first += Lanes::size())
    {
        auto sum = Lanes::expand (0.0f);

        for (int j = 0; j < tapsPerPhase; ++j)
            sum += Lanes::fromRawArray (table.taps[j] + first) * newest[j];

        float lanes alignas (Lanes::SIMDRegisterSize) [Lanes::size()];
        sum.copyToRawArray (lanes);

        for (size_t i = 0; i < Lanes::size(); ++i)
            loudest = juce::jmax (loudest, std::abs (lanes[i]));
    }

    highest = juce::jmax (highest, (double) loudest);
}
