#pragma once

#include "CheckReport.h"

/** What a host sees of the VST3: its parameters, its output against calvetra-render's, its
    saved states and presets and its latency. The reference side runs against the Linux VST3
    and writes what the checks compare with; the checks run against either.
*/
namespace PluginChecks
{
    struct Paths
    {
        juce::File vst3;           // the DLL inside the bundle on Windows, the bundle on Linux
        juce::File reference;      // what `reference` wrote from the Linux VST3
        juce::File parameterList;  // calvetra-render --list-parameters
        juce::File renders;        // in.wav and calvetra-render's output of every case and preset
        juce::File factoryPresets; // the .varnokST sources
        juce::File vstPresets;     // the .vstpreset files the build wrote
    };

    /** Writes the Linux VST3's parameter table, a state block it saved and its latency at 4x
        into paths.reference. Returns false (with FAIL lines) when it cannot.
    */
    bool writeReference (const Paths&, CheckReport&);

    void run (const Paths&, CheckReport&);
}
