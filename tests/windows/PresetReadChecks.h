#pragma once

#include "CheckReport.h"

/** The product's preset reader (PresetStore::readPresetFile, each platform's file of it) on
    files that a platform's own reading could turn into something else: CR LF line ends, NUL
    and Ctrl-Z bytes, sizes at the cap counted in bytes, a name beyond ASCII, and what is not
    a regular file. Every row states what the reader on Linux does with it; the same table
    runs natively and under Wine, so the Windows reader is held to the Linux one's answers.
*/
namespace PresetReadChecks
{
    /** Makes the rows' files in `scratch` (a folder of this run's own) and reads them. */
    void run (const juce::File& scratch, CheckReport&);
}
