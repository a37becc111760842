#pragma once

#include <juce_core/juce_core.h>

/** Writes a file of the plug-in's bundles beside its final name under a name made and claimed in
    one step, then renames it over the old one: two builds writing the same bundle never share a
    temporary, and a host never reads half a file. The file is readable by every user. */
bool replaceFile (const juce::File& file, const void* data, size_t size);
bool replaceFile (const juce::File& file, const juce::String& text);
