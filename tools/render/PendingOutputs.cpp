#include "PendingOutputs.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // What a signal handler may read: fixed slots of plain bytes, each published by an atomic
    // flag, so the handler neither allocates nor waits.
    struct Slot
    {
        std::atomic<bool> used { false };
        char path[4096] {};
    };

    constexpr int maxPending = 16;
    Slot slots[maxPending];

    static_assert (std::atomic<bool>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

    int claimSlot (const juce::File& file)
    {
        const auto path = file.getFullPathName().toStdString();

        if (path.size() >= sizeof (Slot::path))
            return -1;

        for (int i = 0; i < maxPending; ++i)
        {
            if (! slots[i].used.load())
            {
                std::memcpy (slots[i].path, path.c_str(), path.size() + 1);
                slots[i].used.store (true);
                return i;
            }
        }

        return -1;
    }

    void releaseSlot (int slot)
    {
        if (slot >= 0)
            slots[slot].used.store (false);
    }

    void removeTemporariesAndExit (int signalNumber)
    {
        for (auto& slot : slots)
            if (slot.used.load())
                ::unlink (slot.path);

        ::_exit (128 + signalNumber);
    }
}

PendingOutputs::~PendingOutputs()
{
    for (auto& entry : entries)
    {
        entry.temporary.deleteFile();
        releaseSlot (entry.slot);
    }
}

juce::File PendingOutputs::add (const juce::File& target, juce::String* whyNot)
{
    const auto fail = [whyNot] (const juce::String& reason) {
        if (whyNot != nullptr)
            *whyNot = reason;

        return juce::File();
    };

    // The signals wait while the file is created and registered: a name registered before
    // its create succeeds could be someone else's file, one registered after could be left
    // behind by an interrupt arriving in between.
    sigset_t interrupts, previous;
    sigemptyset (&interrupts);
    sigaddset (&interrupts, SIGINT);
    sigaddset (&interrupts, SIGTERM);
    pthread_sigmask (SIG_BLOCK, &interrupts, &previous);

    juce::File temporary;
    int slot = -1;
    juce::String reason;

    for (int attempt = 0; attempt < 100 && temporary == juce::File() && reason.isEmpty(); ++attempt)
    {
        const auto candidate = target.getSiblingFile (target.getFileNameWithoutExtension() + "_temp"
                                                      + juce::String::toHexString (juce::Random::getSystemRandom().nextInt())
                                                      + target.getFileExtension());

        if (candidate.getFullPathName().getNumBytesAsUTF8() >= sizeof (Slot::path))
        {
            reason = "the path is too long";
            break;
        }

        // O_EXCL: fails rather than opening a file that already exists.
        const auto fd = ::open (candidate.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

        if (fd < 0)
        {
            if (errno != EEXIST)
                reason = errno == ENAMETOOLONG ? juce::String ("the path is too long")
                                               : "the folder is not writable (" + juce::String (std::strerror (errno)) + ")";

            continue;
        }

        ::close (fd);
        slot = claimSlot (candidate);

        if (slot < 0)
        {
            candidate.deleteFile();
            reason = "too many outputs at once";
            break;
        }

        temporary = candidate;
    }

    pthread_sigmask (SIG_SETMASK, &previous, nullptr);

    if (temporary == juce::File())
        return fail (reason.isNotEmpty() ? reason : juce::String ("no free temporary name"));

    entries.push_back ({ target, temporary, slot });
    return temporary;
}

juce::String PendingOutputs::commit()
{
    for (auto& entry : entries)
    {
        // rename() replaces the destination in one step: it is the old file or the new one.
        if (std::rename (entry.temporary.getFullPathName().toRawUTF8(), entry.target.getFullPathName().toRawUTF8()) != 0)
            return entry.target.getFullPathName() + ": the finished file could not be moved into place ("
                   + juce::String (std::strerror (errno)) + ")";

        releaseSlot (entry.slot);
        entry.slot = -1;
        entry.temporary = juce::File();
    }

    return {};
}

void removePendingOutputsOnSignals()
{
    struct sigaction action {};
    action.sa_handler = removeTemporariesAndExit;
    sigemptyset (&action.sa_mask);

    // Whichever arrives first runs to the end without the other interrupting it.
    sigaddset (&action.sa_mask, SIGINT);
    sigaddset (&action.sa_mask, SIGTERM);

    sigaction (SIGINT, &action, nullptr);
    sigaction (SIGTERM, &action, nullptr);
}

bool isSameExistingFile (const juce::File& a, const juce::File& b)
{
    struct stat infoA {}, infoB {};

    if (::stat (a.getFullPathName().toRawUTF8(), &infoA) != 0 || ::stat (b.getFullPathName().toRawUTF8(), &infoB) != 0)
        return false;

    return infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
}
