#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The files one run writes. Each is written to a temporary file in its destination's folder;
// commit() moves them all into place once every one is complete, so a run that fails, or is
// interrupted, leaves every destination as it was. Message thread only.
class PendingOutputs
{
public:
    PendingOutputs() = default;
    ~PendingOutputs();          // removes every temporary file not moved into place

    // A new, empty temporary file beside `target` for the run to write, created under a name
    // no other file had (an exclusive create, so two runs never share one). An invalid File
    // when it cannot be made; `whyNot` then says why in a few words.
    juce::File add (const juce::File& target, juce::String* whyNot = nullptr);

    // Moves every temporary file over its destination; "" or the first destination that failed.
    juce::String commit();

private:
    struct Entry
    {
        juce::File target, temporary;
        int slot = -1;
    };

    std::vector<Entry> entries;

    JUCE_DECLARE_NON_COPYABLE (PendingOutputs)
};

// From here on, SIGINT and SIGTERM remove every pending temporary file and end the program with
// status 130 or 143 (128 + the signal), as a shell reports an interrupted command.
void removePendingOutputsOnSignals();

// True when both names lead to the same existing file, through links and hard links alike.
bool isSameExistingFile (const juce::File& a, const juce::File& b);
