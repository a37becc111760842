// Reading a user's preset file with the Win32 calls: a binary read by nature (no text mode
// turning CR LF into LF or stopping at Ctrl-Z), refusing what the POSIX reader refuses.

#include "PresetFileRead.h"

#include <windows.h>

namespace
{
    PresetFileRead::Bytes unreadable (const juce::String& reason)
    {
        PresetFileRead::Bytes bytes;
        bytes.unreadable = reason;
        return bytes;
    }

    const juce::String notRegular ("it is not a regular file (a device, pipe or socket)");

    juce::String describeError (DWORD error)
    {
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return "no such file";

        WCHAR* text = nullptr;
        const auto length = ::FormatMessageW (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                              nullptr, error, 0, (LPWSTR) &text, 0, nullptr);
        juce::String message (length > 0 ? juce::String (text, (size_t) length).trim() : juce::String());
        ::LocalFree (text);

        return message.isNotEmpty() ? message : "error " + juce::String ((juce::int64) error);
    }

    // In any folder, these names (whatever their extension) open a device, not a file: a serial
    // port could block the read or take what is sent to it.
    bool namesDevice (const juce::String& path)
    {
        if (path.startsWith ("\\\\.\\") || path.startsWithIgnoreCase ("\\\\?\\GLOBALROOT"))
            return true;

        auto stem = path.fromLastOccurrenceOf ("\\", false, false)
                        .fromLastOccurrenceOf ("/", false, false)
                        .upToFirstOccurrenceOf (".", false, false)
                        .upToFirstOccurrenceOf (":", false, false)
                        .trimEnd()
                        .toUpperCase();

        if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" || stem == "CONOUT$")
            return true;

        if (stem.length() == 4 && (stem.startsWith ("COM") || stem.startsWith ("LPT")))
            return juce::String ("0123456789").containsChar (stem[3])
                   || juce::String (juce::CharPointer_UTF8 ("\xc2\xb9\xc2\xb2\xc2\xb3")).containsChar (stem[3]);

        return false;
    }

    juce::String describeKind (DWORD attributes)
    {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return "it is a folder";

        if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0)
            return notRegular;

        return {};
    }

    class Handle
    {
    public:
        explicit Handle (HANDLE h)
            : handle (h)
        {}
        ~Handle()
        {
            if (isOpen()) ::CloseHandle (handle);
        }
        bool isOpen() const { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }
        HANDLE get() const { return handle; }

    private:
        HANDLE handle;
        JUCE_DECLARE_NON_COPYABLE (Handle)
    };
}

namespace PresetFileRead
{
    Bytes readAtMost (const juce::File& file, size_t limit)
    {
        const auto path = file.getFullPathName();

        // Devices and pipes would never end (or never start) a read, so the kind of file is
        // known before anything opens it; links are followed to what they name.
        if (namesDevice (path))
            return unreadable (notRegular);

        WIN32_FILE_ATTRIBUTE_DATA named {};

        if (! ::GetFileAttributesExW (path.toWideCharPointer(), GetFileExInfoStandard, &named))
            return unreadable (describeError (::GetLastError()));

        if (const auto kind = describeKind (named.dwFileAttributes); kind.isNotEmpty())
            return unreadable (kind);

        // Others may go on reading, writing or renaming the file while it is read, as on Linux.
        const Handle handle (::CreateFileW (path.toWideCharPointer(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));

        if (! handle.isOpen())
            return unreadable (describeError (::GetLastError()));

        // The name may have been swapped since: what was opened is checked again.
        if (::GetFileType (handle.get()) != FILE_TYPE_DISK)
            return unreadable (notRegular);

        BY_HANDLE_FILE_INFORMATION opened {};

        if (! ::GetFileInformationByHandle (handle.get(), &opened))
            return unreadable (describeError (::GetLastError()));

        if (const auto kind = describeKind (opened.dwFileAttributes); kind.isNotEmpty())
            return unreadable (kind);

        Bytes bytes;
        bytes.data.malloc (juce::jmax ((size_t) 1, limit));

        while (bytes.size < limit)
        {
            const auto wanted = (DWORD) juce::jmin (limit - bytes.size, (size_t) 1 << 20);
            DWORD got = 0;

            if (! ::ReadFile (handle.get(), bytes.data + bytes.size, wanted, &got, nullptr))
                return unreadable (describeError (::GetLastError()));

            if (got == 0)
                break;

            bytes.size += (size_t) got;
        }

        return bytes;
    }
}
