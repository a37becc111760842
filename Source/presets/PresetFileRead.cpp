// The one way a preset file is read, whoever asks: the editor's load and stepping, and the
// offline renderer. A file is a user's to hand us, so nothing about it is trusted.

#include "PresetStore.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    PresetParser::Result refuse (const juce::String& reason, bool unreadable)
    {
        PresetParser::Result result;
        result.refusal = reason;
        result.unreadable = unreadable;
        return result;
    }

    PresetParser::Result unreadable (const juce::String& reason)
    {
        return refuse (reason, true);
    }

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
        explicit Descriptor (int d) : fd (d) {}
        ~Descriptor() { if (fd >= 0) ::close (fd); }
        int get() const { return fd; }

    private:
        int fd;
        JUCE_DECLARE_NON_COPYABLE (Descriptor)
    };
}

namespace PresetStore
{
    PresetParser::Result readPresetFile (const juce::File& file, const juce::Identifier& rootType)
    {
        if (file == juce::File())
            return unreadable ("no file given");

        const auto path = file.getFullPathName().toStdString();
        struct stat named {};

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

        struct stat opened {};

        if (::fstat (fd.get(), &opened) != 0)
            return unreadable (std::strerror (errno));

        if (const auto kind = describeKind (opened); kind.isNotEmpty())
            return unreadable (kind);

        // One byte more than the cap tells a file at the cap from a larger one.
        juce::HeapBlock<char> data ((size_t) maxFileBytes + 1);
        size_t size = 0;

        while (size <= (size_t) maxFileBytes)
        {
            const auto got = ::read (fd.get(), data + size, (size_t) maxFileBytes + 1 - size);

            if (got < 0 && errno == EINTR)
                continue;

            if (got < 0)
                return unreadable (std::strerror (errno));

            if (got == 0)
                break;

            size += (size_t) got;
        }

        if (size == 0)
            return refuse ("it is empty", false);

        if (size > (size_t) maxFileBytes)
            return refuse ("it is larger than " + juce::String (maxFileBytes / 1024) + " KiB", false);

        return PresetParser::parse (juce::String::createStringFromData (data, (int) size), rootType);
    }
}
