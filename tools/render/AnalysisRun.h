#pragma once

#include "RenderOptions.h"

// --analyze: reports on IN (or the demo clip), or on IN and, after rendering it, on OUT, and
// draws the picture when --plot asks for it. The report goes to stdout; the result is an
// error line, or "" on success; `inputWarning` gets what IN's header got wrong and was read around
// (one line, or ""). Needs the JUCE message manager, as a render does.
juce::String runAnalysis (const RenderOptions& options, juce::String& inputWarning);
