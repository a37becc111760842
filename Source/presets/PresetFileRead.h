#pragma once

#include <juce_core/juce_core.h>

/** The bytes of a file a user named, read the one safe way of each platform
    (PresetFileRead<Platform>.cpp, picked by the build): only a regular file is read (links
    followed), never a folder, device, pipe or socket, and that is checked again on what was
    opened, in case the name was swapped in between; the bytes come as they are on disk. */
namespace PresetFileRead
{
    struct Bytes
    {
        juce::HeapBlock<char> data;
        size_t size = 0;

        /** Why nothing could be read; empty when the read went through. */
        juce::String unreadable;
    };

    /** Reads at most `limit` bytes from the start of the file. */
    Bytes readAtMost (const juce::File& file, size_t limit);
}
