#pragma once

#include "CheckReport.h"

/** The VST3's cost per frame through the framework's host: blocks of seeded noise at the
    checks' rate and block size, with the defaults and with every stage of the chain busy (the
    benchmarks' own settings). A figure, printed for the script to set beside the same
    program's figure for the Linux VST3 on the same machine; never a pass or a fail.
*/
namespace HostedBench
{
    void run (const juce::File& vst3, CheckReport&);
}
