// Reading a user's preset file with the POSIX calls.

#include "PresetFileRead.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    juce::String describeKind (const struct stat& info)
    {
        if (S_ISDIR (info.st_mode))
            return "it is a folder";

        if (! S_ISREG (info.st_mode))
            return "it is not a regular file (a device, pipe or socket)";

        return {};
    }

    class Descriptor
    {
    public:
        explicit Descriptor (int d)
            : fd (d)
        {}
        ~Descriptor()
        {
            if (fd >= 0) ::close (fd);
        }
        int get() const { return fd; }

    private:
        int fd;
        JUCE_DECLARE_NON_COPYABLE (Descriptor)
    };

    PresetFileRead::Bytes unreadable (const juce::String& reason)
    {
        PresetFileRead::Bytes bytes;
        bytes.unreadable = reason;
        return bytes;
    }
}

namespace PresetFileRead
{
    Bytes readAtMost (const juce::File& file, size_t limit)
    {
        const auto path = file.getFullPathName().toStdString();
        struct stat named
        {};

        // Devices and pipes would never end (or never start) a read, so the kind of file is
        // known before anything opens it; links are followed to what they name.
        if (::stat (path.c_str(), &named) != 0)
            return unreadable (errno == ENOENT ? juce::String ("no such file") : juce::String (std::strerror (errno)));

        if (const auto kind = describeKind (named); kind.isNotEmpty())
            return unreadable (kind);

        // Non-blocking, in case the name was swapped for a pipe since; the check is repeated
        // on what was opened.
        const Descriptor fd (::open (path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));

        if (fd.get() < 0)
            return unreadable (std::strerror (errno));

        struct stat opened
        {};

        if (::fstat (fd.get(), &opened) != 0)
            return unreadable (std::strerror (errno));

        if (const auto kind = describeKind (opened); kind.isNotEmpty())
            return unreadable (kind);

        Bytes bytes;
        bytes.data.malloc (juce::jmax ((size_t) 1, limit));

        while (bytes.size < limit)
        {
            const auto got = ::read (fd.get(), bytes.data + bytes.size, limit - bytes.size);

            if (got < 0 && errno == EINTR)
                continue;

            if (got < 0)
                return unreadable (std::strerror (errno));

            if (got == 0)
                break;

            bytes.size += (size_t) got;
        }

        return bytes;
    }
}
