/*
 * Checks the exact strings the value-text helpers produce, one table of input and expected text
 * per helper. A delay in milliseconds gives both a display text and a note name. The odd inputs
 * listed must yield an empty note name and a text in the millisecond form.
 */
#include <gtest/gtest.h>

#include "lookandfeel/ValueTexts.h"

#include <limits>

namespace
{
struct PercentCase { double pos; const char* text; };

TEST (ValueTexts, PercentIsTruncatedWholePercent)
{
    // The percent is truncated, not rounded: 0.999 reads 99% and 0.0049 reads 0%.
    const PercentCase cases[] = {
        { 0.0, "0%" }, { 0.999, "99%" }, { 1.0, "100%" }, { 0.5, "50%" }, { 0.0049, "0%" },
        // Float positions that sit a hair below a whole percent still read as that percent.
        { (double) 0.29f, "29%" }, { (double) 0.57f, "57%" }, { 0.289, "28%" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ValueTexts::percentText (c.pos), c.text) << "pos " << c.pos;
}

struct WidthCase { double value; const char* text; };

TEST (ValueTexts, WidthIsSignedPercentOfTheMiddleOrMono)
{
    // The range 0 to 2 puts the middle at 1, so 1.0 reads 0 %, 0.5 reads -50 % and 2.0 reads 100
    // %. Zero and below read Mono.
    const WidthCase cases[] = {
        { 0.0, "Mono" }, { -0.5, "Mono" }, { 1.0, "0 %" }, { 2.0, "100 %" }, { 0.5, "-50 %" },
        { 1.5, "50 %" }, { 0.9, "-10 %" }, { 1.1, "10 %" }, { 0.001, "-99 %" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ValueTexts::widthText (c.value, 0.0, 2.0), c.text) << "value " << c.value;
}

TEST (ValueTexts, WidthOnAnEmptyRangeDoesNotDivideByZero)
{
    EXPECT_EQ (ValueTexts::widthText (1.0, 1.0, 1.0), "0 %");
}

struct DelayCase { double ms; const char* text; const char* note; };

TEST (ValueTexts, DelayReadsHertzBelowTenMillisecondsWithItsNote)
{
    // Below 10 ms the text is a frequency, so 5 ms reads 200 hz, and 10 ms and above stay in ms.
    // The note name is empty here for 31 ms and up, for zero, and above note 127.
    const DelayCase cases[] = {
        { 2.27, "440 hz", "A4" },
        { 5.0, "200 hz", "G3" },
        { 9.99, "100 hz", "G2" },
        { 10.0, "10 ms", "G2" },
        { 12.5, "12.5 ms", "D#2" },
        { 30.0, "30 ms", "C1" },
        { 31.0, "31 ms", "" },
        { 0.0, "0 ms", "" },
        { 250.0, "250 ms", "" },
        { 0.077, "12987 hz", "" },       // note above 127
        { 0.08, "12500 hz", "G9" },      // 127, the last nameable note
        { 1.0 / 3.0, "3000 hz", "F#7" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (ValueTexts::delayText (c.ms), c.text) << "ms " << c.ms;
        EXPECT_EQ (ValueTexts::delayNoteName (c.ms), c.note) << "ms " << c.ms;
    }
}

TEST (ValueTexts, DelayTextsSurviveValuesOutsideTheRange)
{
    const double odd[] = { -1.0, 1.0e-300, std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() };

    for (auto ms : odd)
    {
        EXPECT_TRUE (ValueTexts::delayNoteName (ms).isEmpty()) << ms;
        EXPECT_TRUE (ValueTexts::delayText (ms).endsWith (" ms")) << ms;
    }
}

TEST (ValueTexts, NoteNamesCoverTheMidiRange)
{
    // Names run from C-1 at 0 to G9 at 127, and anything outside that range is empty.
    const std::pair<int, const char*> cases[] = {
        { 0, "C-1" }, { 11, "B-1" }, { 12, "C0" }, { 60, "C4" }, { 69, "A4" }, { 70, "A#4" }, { 127, "G9" },
        { -1, "" }, { 128, "" },
    };

    for (const auto& [note, name] : cases)
        EXPECT_EQ (ValueTexts::noteName (note), name) << note;
}
}
