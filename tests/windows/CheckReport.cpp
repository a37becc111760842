/*
 * Counts each check's outcome as it prints that check's line, and gives the totals back through
 * summary; note prints without counting.
 */
#include "CheckReport.h"

#include <iostream>

namespace
{
    // Flushed per line: a crash under Wine must not swallow what was already found.
    void printLine (const juce::String& line)
    {
        std::cout << line.toStdString() << std::endl;
    }
}

void CheckReport::pass (const juce::String& what)
{
    ++passed;
    printLine ("PASS " + what);
}

void CheckReport::fail (const juce::String& what, const juce::String& why)
{
    ++failed;
    printLine ("FAIL " + what + ": " + why);
}

bool CheckReport::expect (bool ok, const juce::String& what, const juce::String& whyNot)
{
    if (ok)
        pass (what);
    else
        fail (what, whyNot);

    // Returns ok unchanged, so a caller can branch on the check in the same expression.
    return ok;
}

void CheckReport::note (const juce::String& text)
{
    printLine ("     " + text);
}

juce::String CheckReport::summary() const
{
    return juce::String (passed) + " passed, " + juce::String (failed) + " failed";
}
