#pragma once

#include <juce_core/juce_core.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace fuzz
{
    /** Makes the scratch file hold exactly these bytes. The file is rewritten on every run: the
        framework's streams sync each file to the disk when they close it, which made a run wait
        on the disk, and longest when a build was writing beside it. An empty input leaves an
        empty file. */
    inline bool writeScratchFile (const juce::File& file, const void* data, size_t size)
    {
        const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);

        if (descriptor < 0)
            return false;

        auto* next = static_cast<const char*> (data);
        auto left = size;

        while (left > 0)
        {
            const auto written = ::write (descriptor, next, left);

            if (written < 0 && errno == EINTR)
                continue;

            if (written <= 0)
                break;

            next += written;
            left -= (size_t) written;
        }

        return ::close (descriptor) == 0 && left == 0;
    }
}
