/*
 * A Google Benchmark console reporter that also collects each benchmark's CPU time per repetition
 * and its median aggregate. At the end it prints cost per frame for the rows it was given.
 * Depending on goals, it prints either ours against each external plug-in with goal verdicts, or
 * ours against another build at the same setting. ReportRuns fills maps keyed by benchmark name
 * during the run, and Finalize reads them afterwards. Rows whose benchmark never ran have no
 * result and are left out.
 */
#include "ComparisonReport.h"

#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace
{
    // Our cost as a multiple of theirs that each setting should stay within.
    struct Goal
    {
        const char* setting;
        double atMost;
    };

    const Goal externalGoals[] { { "defaults", 0.25 }, { "every stage", 0.75 }, { "every stage, saturation 4x", 1.0 }, { "every stage, saturation 8x", 2.0 }, { "bands, zero latency", 0.5 }, { "bands, linear phase", 1.5 } };

    // The adjusted CPU time is per iteration, in the run's unit. Dividing by the unit's multiplier
    // gives seconds, and 1e9 turns that into nanoseconds: 3.2 in milliseconds (multiplier 1e3)
    // gives 3.2e6 ns.
    double cpuNs (const benchmark::BenchmarkReporter::Run& run)
    {
        return run.GetAdjustedCPUTime() * 1.0e9 / benchmark::GetTimeUnitMultiplier (run.time_unit);
    }

    // Takes a copy, so sorting leaves the caller's values alone. With an even count it averages
    // the middle two: {4, 1, 3, 2} gives 2.5. Callers pass a non-empty vector.
    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        const auto n = values.size();
        return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    }

    // Two builds of the same processor should cost the same, within the machine's drift.
    constexpr double formatsAtMost = 1.05;

    juce::String fixed (double value, int decimals, int width)
    {
        return juce::String (value, decimals).paddedLeft (' ', width);
    }
}

// Colour is used only when stdout is a terminal, so redirected output carries no escape codes.
ComparisonReport::ComparisonReport (std::vector<Row> rowsToShow, int block, double rate, Goals goalsToRead)
    : ConsoleReporter (isatty (STDOUT_FILENO) != 0 ? OO_ColorTabular : OO_Tabular),
      rows (std::move (rowsToShow)),
      blockSize (block),
      sampleRate (rate),
      goals (goalsToRead)
{
}

void ComparisonReport::ReportRuns (const std::vector<Run>& runs)
{
    // The library's own table is printed first, and this reporter only adds to it.
    ConsoleReporter::ReportRuns (runs);

    for (const auto& run : runs)
    {
        // Failed runs add no figure, so a benchmark that only failed ends up with no result.
        if (run.error_occurred)
            continue;

        const auto name = run.run_name.str();

        // Each repetition's iteration run is kept per name, and the library's median aggregate is
        // kept separately. The repetition count shown is the largest any run reported.
        if (run.run_type == Run::RT_Iteration)
            repetitionNs[name].push_back (cpuNs (run));
        else if (run.aggregate_name == "median")
            medianNs[name] = cpuNs (run);

        repetitions = std::max (repetitions, (int) run.repetitions);
    }
}

// Prefers the library's median and falls back to the median of the collected repetitions. Dividing
// by blockSize gives ns per frame, so 25600 ns per block gives 50. -1 means no result, and callers
// test for more than zero.
double ComparisonReport::nsPerFrame (const Row& row) const
{
    if (const auto it = medianNs.find (row.benchmarkName); it != medianNs.end())
        return it->second / blockSize;

    if (const auto it = repetitionNs.find (row.benchmarkName); it != repetitionNs.end() && ! it->second.empty())
        return median (it->second) / blockSize;

    return -1.0;
}

void ComparisonReport::Finalize()
{
    ConsoleReporter::Finalize();

    auto& out = GetOutputStream();
    out << "\nHosted through JUCE's plug-in classes, 512-frame stereo blocks at "
        << juce::String (sampleRate / 1000.0, 1) << " kHz: CPU time, median of "
        << repetitions << (repetitions == 1 ? " run" : " repetitions") << "\n\n";

    if (goals == Goals::betweenFormats)
        printBetweenFormats (out);
    else
        printAgainstExternals (out);
}

void ComparisonReport::printAgainstExternals (std::ostream& out) const
{
    // One comparison column per external plug-in that has a result.
    std::vector<const Row*> externals;

    for (const auto& row : rows)
        if (! row.ours && nsPerFrame (row) > 0.0)
            externals.push_back (&row);

    const int labelWidth = 46;
    out << juce::String ("plug-in, setting").paddedRight (' ', labelWidth) << "  ns/frame  realtime";

    for (const auto* external : externals)
        out << "   vs " << external->plugin;

    out << "\n";

    // Rows a --benchmark_filter left out have no result and no line.
    for (const auto& row : rows)
    {
        const auto ns = nsPerFrame (row);

        if (ns <= 0.0)
            continue;

        out << (row.plugin + ", " + row.setting).paddedRight (' ', labelWidth);
        // The nanoseconds of audio one frame lasts, over the nanoseconds spent on it. At 48000 Hz
        // a frame lasts about 20833 ns, so 50 ns/frame prints 417x.
        const auto realtime = 1.0e9 / sampleRate / ns;
        out << fixed (ns, 2, 10) << (juce::String (juce::roundToInt (realtime)) + "x").paddedLeft (' ', 10);

        // This row's cost over each external's, so an external's own column shows 1.00x.
        for (const auto* external : externals)
            out << (juce::String (ns / nsPerFrame (*external), 2) + "x").paddedLeft (' ', 5 + external->plugin.length());

        out << "\n";
    }

    for (const auto* external : externals)
    {
        juce::StringArray verdicts;

        // Verdicts follow the goal order and pair each goal with every one of our rows at that
        // setting that has a result. A goal with no such row adds nothing. A ratio of 0.30 against
        // 0.25 prints MISSED.
        for (const auto& goal : externalGoals)
            for (const auto& row : rows)
                if (row.ours && row.setting == goal.setting && nsPerFrame (row) > 0.0)
                {
                    const auto ratio = nsPerFrame (row) / nsPerFrame (*external);
                    verdicts.add (juce::String (goal.setting) + " at most " + juce::String (goal.atMost, 2) + "x: "
                                  + (ratio <= goal.atMost ? "met" : "MISSED") + " (" + juce::String (ratio, 2) + "x)");
                }

        if (! verdicts.isEmpty())
            out << "\nGoals against " << external->plugin << ": " << verdicts.joinIntoString ("; ") << "\n";
    }
}

void ComparisonReport::printBetweenFormats (std::ostream& out) const
{
    const int columnWidth = 30;
    out << juce::String ("setting").paddedRight (' ', columnWidth) << juce::String ("plug-ins").paddedRight (' ', 36)
        << "ns/frame  ns/frame     ratio  goal: at most 1.05x\n";

    // Pairs every row that is not ours with each of our rows at the same setting, in the order of
    // the other rows. For example, 52.0 against 50.0 ns/frame is 1.04x, which is met under 1.05.
    for (const auto& other : rows)
    {
        for (const auto& ours : rows)
        {
            if (other.ours || ! ours.ours || ours.setting != other.setting)
                continue;

            const auto oursNs = nsPerFrame (ours);
            const auto otherNs = nsPerFrame (other);

            // Rows a --benchmark_filter left out have no result and no line.
            if (oursNs <= 0.0 || otherNs <= 0.0)
                continue;

            const auto ratio = oursNs / otherNs;
            out << juce::String (ours.setting).paddedRight (' ', columnWidth)
                << (ours.plugin + " vs " + other.plugin).paddedRight (' ', 36)
                << fixed (oursNs, 2, 8) << fixed (otherNs, 2, 10) << (juce::String (ratio, 2) + "x").paddedLeft (' ', 10)
                << "  " << (ratio <= formatsAtMost ? "met" : "MISSED") << "\n";
        }
    }
}
