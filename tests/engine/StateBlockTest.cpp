/*
 * Feeds plug-in state blocks to checkStateBlock and to the processor's setStateInformation:
 * hostile, truncated, random, damaged and hand-built ones. The rule throughout is that a block the
 * validator does not call loadable changes no parameter. A block it accepts loads the known
 * parameters into their ranges and leaves a state that saves and loads again. Each test first
 * moves parameters off their defaults with scatterParameters, so an unwanted load shows up as a
 * changed value in parameterValues or savedState.
 */
#include <gtest/gtest.h>

#include "engine/parameters/ParameterIDs.h"
#include "engine/PluginProcessor.h"
#include "engine/state/StateBlockValidator.h"
#include "helpers/StateBlocks.h"

namespace
{
    // Reads the value in the parameter's own range from the tree's atomic, not the normalised 0..1
    // value.
    float rawValue (Varnoktemp24AudioProcessor& p, const char* id)
    {
        return p.apvts.getRawParameterValue (id)->load();
    }

    // Checks both views of every parameter: the normalised getValue must be finite within 0..1,
    // and the raw value finite within its range's start and end. A parameter that is not ranged
    // fails the ASSERT and ends this helper.
    void expectEveryParameterInRange (Varnoktemp24AudioProcessor& p)
    {
        for (auto* param : p.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
            ASSERT_NE (ranged, nullptr);
            const auto& range = ranged->getNormalisableRange();
            const auto raw = rawValue (p, ranged->getParameterID().toRawUTF8());
            SCOPED_TRACE (ranged->getParameterID().toStdString());
            EXPECT_TRUE (std::isfinite (param->getValue()));
            EXPECT_GE (param->getValue(), 0.0f);
            EXPECT_LE (param->getValue(), 1.0f);
            EXPECT_TRUE (std::isfinite (raw));
            EXPECT_GE (raw, range.start);
            EXPECT_LE (raw, range.end);
        }
    }

    /** Gives the block to a processor whose parameters are all off their defaults and
        checks that not one of them moved. */
    void expectRefused (const juce::MemoryBlock& block)
    {
        Varnoktemp24AudioProcessor p;
        scatterParameters (p, 7);
        const auto before = parameterValues (p);
        // The saved bytes are compared as well as the values, so a change that shows only in the
        // saved state is caught too.
        const auto stateBefore = savedState (p);

        p.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_EQ (parameterValues (p), before);
        EXPECT_EQ (savedState (p), stateBefore);
    }
}

TEST (StateBlock, CraftedHostileBlocksAreRefusedForTheRightReason)
{
    for (const auto& hostile : makeHostileBlocks())
    {
        SCOPED_TRACE (hostile.name);
        const auto verdict = checkStateBlock (hostile.bytes.getData(), hostile.bytes.getSize());

        // When a hostile block names an expected verdict, the verdict must match it; otherwise any
        // verdict other than loadable passes. Comparing describeVerdict strings makes a failure
        // print readable verdict names.
        if (hostile.expected.has_value())
            EXPECT_STREQ (describeVerdict (verdict), describeVerdict (*hostile.expected));
        else
            EXPECT_NE (verdict, StateBlockVerdict::loadable);

        expectRefused (hostile.bytes);
    }
}

TEST (StateBlock, EveryTruncationOfARealBlockIsRefused)
{
    Varnoktemp24AudioProcessor source;
    scatterParameters (source, 3);
    const auto block = savedState (source);
    // The full block must be loadable first, so refusing each of its prefixes means something.
    ASSERT_EQ (checkStateBlock (block.getData(), block.getSize()), StateBlockVerdict::loadable);

    Varnoktemp24AudioProcessor p;
    scatterParameters (p, 11);
    const auto before = parameterValues (p);

    // Every prefix, from 0 bytes to one short of the whole block, must be refused and leave the
    // values as they were; length 0 is the empty case.
    for (size_t length = 0; length < block.getSize(); ++length)
    {
        SCOPED_TRACE (length);
        EXPECT_NE (checkStateBlock (block.getData(), length), StateBlockVerdict::loadable);
        p.setStateInformation (block.getData(), (int) length);
        ASSERT_EQ (parameterValues (p), before);
    }
}

TEST (StateBlock, RandomBytesAreRefused)
{
    juce::Random random (20240611);
    Varnoktemp24AudioProcessor p;
    scatterParameters (p, 5);
    const auto before = parameterValues (p);

    for (int round = 0; round < 2000; ++round)
    {
        // 1 to 4096 bytes per round, with a fixed seed so a failing round repeats.
        juce::MemoryBlock block ((size_t) (1 + random.nextInt (4096)));
        random.fillBitsRandomly (block.getData(), block.getSize());

        // Half of them start like a real state, so the walk gets past the root type.
        if (round % 2 == 1)
            block.copyFrom ("Param", 0, 6);

        p.setStateInformation (block.getData(), (int) block.getSize());
        ASSERT_EQ (parameterValues (p), before) << "round " << round;
    }
}

TEST (StateBlock, DamagedRealBlocksLoadInRangeOrChangeNothing)
{
    Varnoktemp24AudioProcessor source;
    scatterParameters (source, 9);
    const auto original = savedState (source);
    juce::Random random (77);

    for (int round = 0; round < 2000; ++round)
    {
        auto block = original;
        auto* bytes = static_cast<juce::uint8*> (block.getData());

        // flips counts down from 1 + nextInt (4), so there are 1 to 4 writes. A write may hit the
        // same byte twice or leave a byte at its old value.
        for (int flips = 1 + random.nextInt (4); --flips >= 0;)
            bytes[random.nextInt ((int) block.getSize())] = (juce::uint8) random.nextInt (256);

        Varnoktemp24AudioProcessor p;
        scatterParameters (p, 13);
        const auto before = parameterValues (p);
        // The verdict comes from the same bytes before loading. Only a refused block must leave
        // the values unchanged; an accepted damaged block may load other values, but every
        // parameter must still end in range.
        const auto loaded = checkStateBlock (block.getData(), block.getSize()) == StateBlockVerdict::loadable;

        p.setStateInformation (block.getData(), (int) block.getSize());

        SCOPED_TRACE (round);
        if (! loaded)
        {
            ASSERT_EQ (parameterValues (p), before);
        }

        expectEveryParameterInRange (p);

        // Whatever was loaded, what the plug-in now saves must load again.
        const auto resaved = savedState (p);
        ASSERT_EQ (checkStateBlock (resaved.getData(), resaved.getSize()), StateBlockVerdict::loadable);
    }
}

TEST (StateBlock, BlocksThePluginWroteAlwaysLoad)
{
    for (int seed = 0; seed < 20; ++seed)
    {
        SCOPED_TRACE (seed);
        Varnoktemp24AudioProcessor source;

        // Seed 0 keeps every default. Each block must load to the same values and save back to
        // identical bytes.
        if (seed > 0)
            scatterParameters (source, seed);

        const auto block = savedState (source);
        EXPECT_EQ (checkStateBlock (block.getData(), block.getSize()), StateBlockVerdict::loadable);

        Varnoktemp24AudioProcessor restored;
        restored.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (parameterValues (restored), parameterValues (source));
        EXPECT_EQ (savedState (restored), block);
    }
}

TEST (StateBlock, SoundBlocksWithExtrasLoadTheKnownParameters)
{
    juce::MemoryBlock binaryJunk (16, true);
    const juce::Array<juce::var> arrayJunk { 1, "two", 3.0, juce::Array<juce::var> { 4 } };

    // Hand-built blocks that are sound but unusual. In the clamping case, width 50.0 lands on 2.0
    // and pan -1e30 on -1.0, which are width's top and pan's bottom.
    const struct
    {
        const char* name;
        juce::MemoryBlock block;
        float width, pan;  // expected raw values; the processor starts at width 0.5, pan 0.25
    } cases[] {
        { "int and int64 values",
          BlockWriter().text ("Param").count (0).count (2)
                       .parameter (ParamID::width, 2).parameter (ParamID::pan, (juce::int64) -1).result(),
          2.0f, -1.0f },
        { "unknown ids among known ones",
          BlockWriter().text ("Param").count (0).count (3)
                       .parameter ("noSuchParameter", 3.0).parameter (ParamID::width, 1.5).parameter ("", 1.0).result(),
          1.5f, 0.25f },
        { "unknown properties of every type",
          BlockWriter().text ("Param").count (3)
                       .text ("version").value (7).text ("blob").value (binaryJunk).text ("list").value (arrayJunk)
                       .count (1)
                       .text ("PARAM").count (5).text ("id").value (ParamID::width).text ("flag").value (true)
                       .text ("value").value (0.75).text ("nothing").value (juce::var())
                       .text ("gone").value (juce::var::undefined()).count (0).result(),
          0.75f, 0.25f },
        { "later duplicate wins",
          BlockWriter().text ("Param").count (0).count (2)
                       .parameter (ParamID::width, 0.1).parameter (ParamID::width, 1.9).result(),
          1.9f, 0.25f },
        { "out-of-range values are clamped",
          BlockWriter().text ("Param").count (0).count (2)
                       .parameter (ParamID::width, 50.0).parameter (ParamID::pan, -1.0e30).result(),
          2.0f, -1.0f },
        { "no parameters at all", BlockWriter().text ("Param").count (0).count (0).result(), 0.5f, 0.25f },
        { "trailing bytes after the tree",
          BlockWriter().text ("Param").count (0).count (1).parameter (ParamID::width, 1.25)
                       .bytes ({ 0xff, 0xff, 0x00, 0x7f }).result(),
          1.25f, 0.25f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (checkStateBlock (c.block.getData(), c.block.getSize()), StateBlockVerdict::loadable);

        Varnoktemp24AudioProcessor p;
        auto* width = p.apvts.getParameter (ParamID::width);
        auto* pan = p.apvts.getParameter (ParamID::pan);
        // setValueNotifyingHost takes a normalised value, hence convertTo0to1. Starting width and
        // pan off their block values lets an untouched parameter be told from a loaded one, and
        // scheme must not move in any case.
        width->setValueNotifyingHost (width->convertTo0to1 (0.5f));
        pan->setValueNotifyingHost (pan->convertTo0to1 (0.25f));
        const auto scheme = rawValue (p, ParamID::scheme);

        p.setStateInformation (c.block.getData(), (int) c.block.getSize());

        EXPECT_NEAR (rawValue (p, ParamID::width), c.width, 0.01f);
        EXPECT_NEAR (rawValue (p, ParamID::pan), c.pan, 0.01f);
        EXPECT_EQ (rawValue (p, ParamID::scheme), scheme);

        // The saved state keeps only the parameters, one node each, with id and value, and
        // brings every parameter back, those the block did not mention included (the band
        // section, untouched, is left out as it always was).
        const auto resaved = savedState (p);
        const auto tree = juce::ValueTree::readFromData (resaved.getData(), resaved.getSize());
        EXPECT_EQ (tree.getNumChildren(), ParamID::numBeforeBandSection);
        // The root keeps no properties, so extras such as the version, blob and list properties in
        // one case are gone after a resave.
        EXPECT_EQ (tree.getNumProperties(), 0);

        for (const auto& child : tree)
            EXPECT_EQ (child.getNumProperties(), 2) << child["id"].toString();

        Varnoktemp24AudioProcessor fresh;
        // A fresh processor loading the resaved block must reach the same values, including those
        // the original block never named.
        fresh.setStateInformation (resaved.getData(), (int) resaved.getSize());
        EXPECT_EQ (parameterValues (fresh), parameterValues (p));
    }
}

TEST (StateBlock, ArraysWithinTheDepthLimitLoad)
{
    // The root sits at depth 0 and its property values at depth 1, so maxDepth levels of
    // arrays fit and one more does not.
    juce::var nested = juce::Array<juce::var>();

    // nested starts as one empty array and gains maxDepth - 1 wrappers, so it has exactly maxDepth
    // array levels; the extra wrap below gives tooDeep.
    for (int level = 1; level < StateBlockLimits::maxDepth; ++level)
        nested = juce::Array<juce::var> { nested };

    juce::ValueTree tree ("Param");
    tree.setProperty ("deep", nested, nullptr);
    tree.appendChild (juce::ValueTree ("PARAM", { { "id", ParamID::width }, { "value", 1.5 } }), nullptr);
    EXPECT_EQ (checkStateBlock (encodeTree (tree).getData(), encodeTree (tree).getSize()), StateBlockVerdict::loadable);

    tree.setProperty ("deep", juce::Array<juce::var> { nested }, nullptr);
    EXPECT_EQ (checkStateBlock (encodeTree (tree).getData(), encodeTree (tree).getSize()), StateBlockVerdict::tooDeep);
}

TEST (StateBlock, NullAndNegativeSizesChangeNothing)
{
    // A block from a default processor gives the invalid calls below a genuine data pointer.
    const auto real = savedState (*std::make_unique<Varnoktemp24AudioProcessor>());
    Varnoktemp24AudioProcessor p;
    scatterParameters (p, 21);
    const auto before = parameterValues (p);

    // A null pointer, a negative size and a zero size must each leave every value unchanged.
    p.setStateInformation (nullptr, 100);
    p.setStateInformation (real.getData(), -1);
    p.setStateInformation (real.getData(), 0);
    EXPECT_EQ (parameterValues (p), before);
    // A null pointer with a nonzero size is reported as empty.
    EXPECT_EQ (checkStateBlock (nullptr, 10), StateBlockVerdict::empty);
}
