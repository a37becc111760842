#pragma once

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <map>

// Google Benchmark's usual table, then the comparison in the units the goals use: CPU time per
// stereo frame (median over the repetitions, since the machine may be busy with other work),
// and each of our cases as a multiple of each external plug-in at its defaults (or of another
// build of ours at the same setting).
class ComparisonReport : public benchmark::ConsoleReporter
{
public:
    struct Row
    {
        std::string benchmarkName;
        juce::String plugin;
        juce::String setting;
        bool ours = false;
    };

    // Which goals the table is read against: our cost as a multiple of each external plug-in's
    // at its defaults, or another build of ours compared setting for setting.
    enum class Goals
    {
        againstExternals,
        betweenFormats
    };

    ComparisonReport (std::vector<Row> rows, int blockSize, double sampleRate, Goals goals);

    void ReportRuns (const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    double nsPerFrame (const Row&) const;
    void printAgainstExternals (std::ostream&) const;
    void printBetweenFormats (std::ostream&) const;

    std::vector<Row> rows;
    int blockSize;
    double sampleRate;
    Goals goals;
    std::map<std::string, std::vector<double>> repetitionNs;   // CPU ns per block, each repetition
    std::map<std::string, double> medianNs;                     // from Google Benchmark's aggregate
    int repetitions = 1;
};
