// Replacing a file with the Win32 calls, where a rename onto an existing file fails.
#include "ReplaceFile.h"

#include <windows.h>

namespace
{
    // Claims a name beside the file that nobody else holds: CREATE_NEW fails rather than open a
    // file another build made a moment earlier.
    HANDLE createTemporary (const juce::String& base, juce::String& path)
    {
        juce::Random random;

        for (int attempt = 0; attempt < 100; ++attempt)
        {
            path = base + "." + juce::String::toHexString (random.nextInt64()).paddedLeft ('0', 16);
            const auto handle = ::CreateFileW (path.toWideCharPointer(), GENERIC_WRITE, 0, nullptr,
                                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);

            if (handle != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS)
                return handle;
        }

        return INVALID_HANDLE_VALUE;
    }
}

bool replaceFile (const juce::File& file, const void* data, size_t size)
{
    const auto target = file.getFullPathName();
    juce::String path;
    const auto handle = createTemporary (target, path);

    if (handle == INVALID_HANDLE_VALUE)
        return false;

    // The file takes the folder's permissions, as every other file there: hosts of every user
    // read the shared preset folders.
    auto ok = true;

    for (size_t written = 0; ok && written < size;)
    {
        const auto chunk = (DWORD) juce::jmin (size - written, (size_t) 1 << 20);
        DWORD done = 0;
        ok = ::WriteFile (handle, static_cast<const char*> (data) + written, chunk, &done, nullptr) && done > 0;
        written += done;
    }

    ok = ::FlushFileBuffers (handle) && ok;
    ok = ::CloseHandle (handle) && ok;

    // One step replaces the old file, so a host never reads half a file or finds none.
    ok = ok && ::MoveFileExW (path.toWideCharPointer(), target.toWideCharPointer(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);

    if (! ok)
        ::DeleteFileW (path.toWideCharPointer());

    return ok;
}
