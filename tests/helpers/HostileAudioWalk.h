#pragma once

#include "helpers/HostileAudio.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

namespace test
{
    /** The frames a reader, a render or an analysis found in a row's file: exactly the row's
        frames, or no more than them where the encoder's boundaries decide; never none. */
    inline void expectFramesOfRow (const HostileAudio& row, juce::int64 frames)
    {
        if (row.exactFrames)
            EXPECT_EQ (frames, row.frames);
        else
            EXPECT_LE (frames, row.frames);

        EXPECT_GT (frames, 0);
    }

    /** Calls check (row, bytes) for every row of the table, its file made afresh, with the row
        named in every failure. A failed ASSERT ends that row only. */
    template <typename Check>
    void forEachHostileAudioFile (Check&& check)
    {
        for (const auto& row : hostileAudioFiles())
        {
            SCOPED_TRACE (row.what);
            const auto bytes = row.make();
            check (row, bytes);
        }
    }
}
