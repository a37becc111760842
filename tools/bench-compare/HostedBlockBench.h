#pragma once

#include "BenchSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace HostedBench
{
    inline constexpr double sampleRate = 48000.0;
    inline constexpr int blockSize = 512;

    // One timed case: a prepared hosted instance at one setting.
    struct Case
    {
        juce::String plugin;    // as the table shows it, e.g. "Calvetra (LV2)"
        juce::String setting;   // "defaults", "every stage", "processing off"
        bool ours = false;
        std::unique_ptr<juce::AudioPluginInstance> instance;

        std::string benchmarkName() const;
    };

    // Sets each parameter, found by its ID, to a value in its own units through the host-side
    // parameter, and checks that the plug-in reports the value back. Returns an error line or {}.
    juce::String applySettings (juce::AudioPluginInstance&, const std::vector<BenchSettings::Setting>&);

    // Runs enough blocks for parameter changes to arrive and smoothers to settle.
    void settle (juce::AudioPluginInstance&);

    // Registers the case with Google Benchmark; the case must outlive the run.
    void registerCase (Case&);
}
