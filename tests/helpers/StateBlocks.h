#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <vector>

#include "engine/state/StateBlockValidator.h"

/** Writes the binary value-tree format piece by piece, so tests can craft blocks that the
    framework's own writer never would (lying counts, odd markers, cut-off strings).
*/
class BlockWriter
{
public:
    BlockWriter& text (const char* s);                  // a NUL-terminated name
    BlockWriter& count (int n);                         // a compressed count as the framework writes it
    BlockWriter& bytes (std::initializer_list<int> raw);
    BlockWriter& value (const juce::var& v);            // a property value as the framework writes it
    BlockWriter& block (const juce::MemoryBlock& raw);

    /** A "PARAM" node with exactly these two properties and no children. */
    BlockWriter& parameter (const char* id, const juce::var& v);

    juce::MemoryBlock result() const;

private:
    juce::MemoryOutputStream out;
};

struct HostileBlock
{
    std::string name;
    juce::MemoryBlock bytes;
    std::optional<StateBlockVerdict> expected;  // none where more than one reason applies
};

/** Crafted blocks that must all be refused: lying counts, huge lengths, deep nesting,
    wrong names and wrong value types. */
std::vector<HostileBlock> makeHostileBlocks();

/** The framework's own encoding of a tree. */
juce::MemoryBlock encodeTree (const juce::ValueTree& tree);

juce::MemoryBlock savedState (juce::AudioProcessor& processor);

/** Normalised values of every parameter, in host order. */
std::vector<float> parameterValues (juce::AudioProcessor& processor);

/** Moves every parameter away from its default, so a reset would show. */
void scatterParameters (juce::AudioProcessor& processor, int seed);
