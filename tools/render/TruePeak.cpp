#include "TruePeak.h"

#include <cmath>

namespace
{
    constexpr int numTaps = TruePeak::factor * TruePeak::tapsPerPhase;

    // Kaiser-windowed sinc with its cut-off at the original Nyquist frequency, split into one
    // set of taps per output phase; each phase is scaled to unity gain at DC. The filter has
    // an odd length centred on a tap, so phase 0 returns the original samples unchanged.
    struct Phases
    {
        float taps[TruePeak::factor][TruePeak::tapsPerPhase] {};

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

                    taps[phase][j] = (float) h;
                    sum += h;
                }

                for (auto& t : taps[phase])
                    t = (float) (t / sum);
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

    for (int phase = 0; phase < factor; ++phase)
    {
        float y = 0.0f;

        for (int j = 0; j < tapsPerPhase; ++j)
            y += table.taps[phase][j] * newest[j];

        highest = std::fmax (highest, (double) std::abs (y));
    }
}
