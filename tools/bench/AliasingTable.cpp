/*
 * Prints six curve settings at 44.1 and 48 kHz and at tones of 1, 5 and 10 kHz, which makes six
 * rows per curve. Each row holds one aliasing figure in dB per saturation quality, taken from
 * AliasingMeasure::measureDb.
 */
#include "AliasingTable.h"

#include "helpers/AliasingMeasure.h"

#include <juce_core/juce_core.h>

// Not a timing: the share of each curve's output that is aliasing, at every quality. Printed
// after the timings, from the same measurement the tests use.
void printAliasingTable (std::ostream& out)
{
    struct Row
    {
        const char* name;
        SaturationCurve curve;
        float amount;
    };

    const Row rows[] {
        { "tanh 3", SaturationCurve::tanhBlend, 3.0f },
        { "tanh 10", SaturationCurve::tanhBlend, 10.0f },
        { "fold-back 5", SaturationCurve::foldBack, 5.0f },
        { "rectifier 10", SaturationCurve::rectifierBlend, 10.0f },
        { "cubic 10", SaturationCurve::cubic, 10.0f },
        { "sigmoid 10", SaturationCurve::sigmoidBlend, 10.0f },
    };

    // The header pads to the same widths as the rows (14, 10 and 8 characters, then 10 per
    // quality), so the columns line up.
    out << "\nAliasing: non-harmonic energy against the whole output, dB (0.7-amplitude sine on the mid)\n"
        << juce::String ("curve").paddedRight (' ', 14) << juce::String ("rate").paddedRight (' ', 10)
        << juce::String ("tone").paddedRight (' ', 8);

    for (const auto q : allSaturationQualities)
        out << juce::String (saturationQualityName (q)).paddedLeft (' ', 10);

    out << "\n";

    for (const auto& row : rows)
    {
        for (const auto rate : { 44100.0, 48000.0 })
        {
            for (const auto tone : { 1000.0, 5000.0, 10000.0 })
            {
                // The rate is printed with one decimal ("44.1 kHz", "48.0 kHz") and the tone as a
                // whole number of kHz (1, 5, 10).
                out << juce::String (row.name).paddedRight (' ', 14)
                    << (juce::String (rate / 1000.0, 1) + " kHz").paddedRight (' ', 10)
                    << (juce::String ((int) (tone / 1000.0)) + " kHz").paddedRight (' ', 8);

                for (const auto q : allSaturationQualities)
                    out << juce::String (AliasingMeasure::measureDb ({ row.curve, row.amount, tone, rate, q }), 1).paddedLeft (' ', 10);

                out << "\n";
                // Each row is flushed as soon as it is done, so it shows before the next row's
                // measurements begin.
                out.flush();
            }
        }
    }
}
