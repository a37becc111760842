#pragma once

#include <juce_core/juce_core.h>

/** The checks' output: one line per check, "PASS what" or "FAIL what: why", and figures on
    lines of their own that count as neither. The script that runs the parts adds up the PASS
    and FAIL lines of all of them, so every part reports the same way.
*/
class CheckReport
{
public:
    void pass (const juce::String& what);
    void fail (const juce::String& what, const juce::String& why);

    /** Passes or fails, and returns the outcome so a caller can skip what depends on it. */
    bool expect (bool ok, const juce::String& what, const juce::String& whyNot);

    /** A figure or a note, printed but not counted. */
    void note (const juce::String& text);

    int numPassed() const { return passed; }
    int numFailed() const { return failed; }

    /** "N passed, N failed" for this program's share. */
    juce::String summary() const;

private:
    int passed = 0, failed = 0;
};
