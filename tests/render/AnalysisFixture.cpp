/*
 * Builds stereo test signals and drives the render tool's analysis. A Part is a
 * sample-index-to-value generator. midSide() evaluates a mid and a side Part for each sample and
 * writes L and R from them. analyseWithTool() runs the tool with --analyze --json and keeps both
 * the parsed per-file reports and the raw text. signalFigure() reads one figure out of such a
 * report.
 */
#include "AnalysisFixture.h"

#include <cmath>

namespace AnalysisFixture
{
    Part silence()
    {
        return [] (int) { return 0.0f; };
    }

    Part sine (double frequency, float peak)
    {
        // The phase comes from the sample index at the fixture's rate, so a Part can be evaluated
        // at any index in any order.
        return [=] (int i) { return peak * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate); };
    }

    Part noise (juce::int64 seed, float peak)
    {
        // The generator is shared, so copies of the returned function draw from one sequence. The
        // values therefore depend on how many calls came before.
        auto random = std::make_shared<juce::Random> (seed);
        return [=] (int) { return peak * (2.0f * random->nextFloat() - 1.0f); };
    }

    juce::AudioBuffer<float> midSide (const Part& mid, const Part& side, double seconds)
    {
        // For example, 0.5 seconds gives 24000 samples.
        const auto length = (int) std::lround (rate * seconds);
        juce::AudioBuffer<float> buffer (2, length);

        for (int i = 0; i < length; ++i)
        {
            // mid is called before side for each sample, so two noise Parts sharing a seed still
            // draw in a fixed order.
            const auto m = mid (i), s = side (i);
            buffer.setSample (0, i, m + s);
            buffer.setSample (1, i, m - s);
        }

        return buffer;
    }

    Report analyseWithTool (const juce::StringArray& args)
    {
        juce::StringArray all { "--analyze", "--json" };
        all.addArray (args);
        const auto run = runRenderTool (all, false);

        Report report;
        report.exitCode = run.exitCode;
        report.text = run.output;
        // If the output is not JSON, in and out stay void, and the text remains available for
        // failure messages.
        const auto parsed = juce::JSON::parse (run.output);
        report.in = parsed["in"];
        report.out = parsed["out"];
        return report;
    }

    double signalFigure (const juce::var& file, const char* signal, const char* key)
    {
        // A missing key also reads as void, so it turns into -infinity as well.
        const auto value = file["signals"][signal][key];

        // null stands for silence in the level figures.
        return value.isVoid() ? -INFINITY : (double) value;
    }
}
