// Replacing a file with the POSIX calls.
#include "ReplaceFile.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

bool replaceFile (const juce::File& file, const void* data, size_t size)
{
    auto path = (file.getFullPathName() + ".XXXXXX").toStdString();
    const auto fd = ::mkstemp (path.data());

    if (fd < 0)
        return false;

    // mkstemp makes the file private; hosts of every user read the bundles.
    auto ok = ::fchmod (fd, 0644) == 0;
    ok = (::close (fd) == 0) && ok;
    const juce::File temporary (path);

    if (ok)
    {
        juce::FileOutputStream out (temporary);
        ok = out.openedOk() && out.write (data, size);
        out.flush();
        ok = ok && out.getStatus().wasOk();
    }

    // rename replaces the old file in one step, where moving it would delete it first.
    ok = ok && std::rename (path.c_str(), file.getFullPathName().toRawUTF8()) == 0;

    if (! ok)
        temporary.deleteFile();

    return ok;
}
