#include <gtest/gtest.h>

#include <atomic>

#include "CountingAllocator.h"
#include "engine/parameters/ParameterIDs.h"
#include "engine/PluginProcessor.h"
#include "helpers/StateBlocks.h"

namespace
{
    constexpr long long megabyte = 1024 * 1024;

    // "A few megabytes": a damaged block may cost this much transient heap, no more.
    constexpr long long heapBound = 4 * megabyte;

    /** The highest heap use while the action runs, above the level it started from. */
    template <typename Action>
    long long peakGrowthDuring (Action&& action)
    {
        const auto before = HeapCount::liveBytes();
        HeapCount::resetPeak();
        action();
        return HeapCount::peakBytes() - before;
    }

    long long peakGrowthLoading (Varnoktemp24AudioProcessor& p, const juce::MemoryBlock& block)
    {
        return peakGrowthDuring ([&] { p.setStateInformation (block.getData(), (int) block.getSize()); });
    }

    /** As large as the check lets a block be: the most parameter nodes, each padded with
        text, and a binary blob on the root. */
    juce::MemoryBlock largestLoadableBlock()
    {
        const auto padding = juce::String::repeatedString ("p", 150);
        BlockWriter w;
        w.text ("Param").count (1).text ("blob").value (juce::MemoryBlock (48 * 1024, true));
        w.count (StateBlockLimits::maxChildren);

        for (int i = 0; i < StateBlockLimits::maxChildren; ++i)
            w.text ("PARAM").count (3).text ("id").value (ParamID::width).text ("value").value (1.5)
             .text ("pad").value (padding).count (0);

        return w.result();
    }
}

TEST (StateMemory, TheCounterSeesNewAndMalloc)
{
    std::atomic<long long> sum { 0 };  // keeps the compiler from dropping the allocations

    const auto viaNew = peakGrowthDuring ([&]
    {
        std::vector<char> bytes ((size_t) (8 * megabyte), 1);
        sum += bytes[(size_t) sum.load()];
    });

    const auto viaMalloc = peakGrowthDuring ([&]
    {
        juce::HeapBlock<char> bytes ((size_t) (8 * megabyte), true);
        sum += bytes[(size_t) sum.load()];
    });

    EXPECT_GE (viaNew, 8 * megabyte);
    EXPECT_GE (viaMalloc, 8 * megabyte);
    EXPECT_EQ (sum.load(), 1);
}

TEST (StateMemory, TheFrameworkReaderAloneTrustsALyingCount)
{
    // Why the check exists: ten million claimed children and no bytes behind them.
    const auto block = BlockWriter().text ("Param").count (0).count (10000000).result();
    const auto growth = peakGrowthDuring ([&] { juce::ValueTree::readFromData (block.getData(), block.getSize()); });
    EXPECT_GT (growth, heapBound);
}

TEST (StateMemory, HostileBlocksStayWithinAFewMegabytes)
{
    Varnoktemp24AudioProcessor p;

    for (const auto& hostile : makeHostileBlocks())
    {
        SCOPED_TRACE (hostile.name);
        EXPECT_LT (peakGrowthLoading (p, hostile.bytes), heapBound);
    }

    juce::Random random (4242);

    for (int round = 0; round < 200; ++round)
    {
        juce::MemoryBlock block ((size_t) (1 + random.nextInt (200000)));
        random.fillBitsRandomly (block.getData(), block.getSize());
        block.copyFrom ("Param", 0, 6);
        EXPECT_LT (peakGrowthLoading (p, block), heapBound) << "round " << round;
    }
}

TEST (StateMemory, TheLargestLoadableBlockStaysWithinAFewMegabytes)
{
    const auto block = largestLoadableBlock();
    ASSERT_EQ (checkStateBlock (block.getData(), block.getSize()), StateBlockVerdict::loadable);

    Varnoktemp24AudioProcessor p;
    EXPECT_LT (peakGrowthLoading (p, block), heapBound);
    EXPECT_FLOAT_EQ (p.apvts.getRawParameterValue (ParamID::width)->load(), 1.5f);
}
