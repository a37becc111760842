#include "EditorFixture.h"
#include "helpers/AudioHelpers.h"

#include <array>

TEST_F (EditorTest, ScopeRepaintsOnlyWhenNewPairsArrived)
{
    auto& e = openEditor();
    e.refreshFromProcessor();

    EXPECT_FALSE (e.refreshFromProcessor().scope) << "no pairs, no repaint";

    e.scope.pushPoint (0.5f, -0.25f);
    EXPECT_TRUE (e.refreshFromProcessor().scope);
    EXPECT_FALSE (e.scope.repaintPending.load());
    EXPECT_FALSE (e.refreshFromProcessor().scope) << "the same pairs are not drawn twice";

    // Silence after sound keeps the fade going, then stops asking.
    for (int i = 0; i < 2000; ++i)
        e.scope.pushPoint (0.0f, 0.0f);

    EXPECT_TRUE (e.refreshFromProcessor().scope);

    for (int i = 0; i < 10; ++i)
        e.scope.pushPoint (0.0f, 0.0f);

    EXPECT_FALSE (e.refreshFromProcessor().scope);
}

TEST_F (EditorTest, MetersRepaintOnlyForChangesAboveAThousandthOfADecibel)
{
    auto& feed = processor->scopeFeed;
    feed.levelLeft.prepare (48000.0);
    feed.levelRight.prepare (48000.0);
    feed.levelMid.prepare (48000.0);
    feed.levelSide.prepare (48000.0);

    for (auto* level : { &feed.levelLeft, &feed.levelRight, &feed.levelMid, &feed.levelSide })
        level->update (3.0f, 64); // levels start at the floor and rise at once

    auto& e = openEditor();
    ASSERT_FLOAT_EQ (e.leftMeter.levelDb, -60.0f);

    auto first = e.refreshFromProcessor();
    EXPECT_EQ (first.meters, (std::array<bool, 4> { true, true, true, true }));
    EXPECT_FLOAT_EQ (e.leftMeter.levelDb, 3.0f);

    EXPECT_EQ (e.refreshFromProcessor().meters, (std::array<bool, 4> {})) << "nothing moved";

    // A rise is taken at once by the level, so the shown value moves by exactly this much.
    struct Step { MeterLevel* level; float rise; std::array<bool, 4> expected; };
    const Step steps[] {
        { &feed.levelLeft,  0.0005f, { false, false, false, false } },
        { &feed.levelRight, 0.01f,   { false, true,  false, false } },
        { &feed.levelSide,  0.5f,    { false, false, false, true } },
        { &feed.levelMid,   0.001f,  { false, false, false, false } },
    };

    for (const auto& s : steps)
    {
        s.level->update (s.level->getCurrentValue() + s.rise, 64);
        EXPECT_EQ (e.refreshFromProcessor().meters, s.expected) << "rise " << s.rise;
    }
}

TEST_F (EditorTest, MetersOpenEmptyBeforeAnyAudioAndRiseWithLoudAudio)
{
    // No device, or a host that does not process while stopped: the window must read silence.
    auto& e = openEditor();
    e.refreshFromProcessor(); // what each tick of the 33 ms timer does

    const std::array<meters*, 4> shown { &e.leftMeter, &e.rightMeter, &e.midMeter, &e.sideMeter };

    const auto opaqueRows = [] (meters& meter) {
        const auto image = meter.createComponentSnapshot (meter.getLocalBounds());
        int rows = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            rows += image.getPixelAt (image.getWidth() / 2, y).getAlpha() == 255 ? 1 : 0;

        return rows;
    };

    for (auto* meter : shown)
    {
        ASSERT_GT (meter->getHeight(), 10);
        EXPECT_EQ (meter->levelDb, -100.0f);
        EXPECT_EQ (opaqueRows (*meter), 0) << "a bar before any audio";
    }

    // Left loud, right quieter: all four levels (left, right, mid, side) have something to show.
    // A fifth of a second, past the block-rate ramp of the gains from their prepared values.
    test::prepare (*processor, 48000.0, 480);
    auto audio = test::makeSine (2, 9600, 1000.0, 48000.0, 0.9f);
    audio.applyGain (1, 0, audio.getNumSamples(), 0.3f);
    test::processInBlocks (*processor, audio, 480);
    e.refreshFromProcessor();

    for (auto* meter : shown)
    {
        EXPECT_GT (meter->levelDb, -60.0f);
        EXPECT_GT (opaqueRows (*meter), 0) << "no bar after loud audio";
    }
}
