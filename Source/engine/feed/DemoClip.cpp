#include "engine/feed/DemoClip.h"

#include <CalvetraBinary.h>

DemoClip::Bytes DemoClip::embedded() noexcept
{
    // Looked up by name so that a build without the clip still compiles and runs.
    int size = 0;

    if (auto* data = CalvetraBinary::getNamedResource ("demo_wav", size))
        return { data, (size_t) juce::jmax (0, size) };

    return {};
}

DemoClip::DemoClip (juce::AudioFormatManager& formats, Bytes clip)
    : formatManager (formats),
      clipBytes (clip)
{
}

DemoClip::~DemoClip()
{
    // Not stop(): with no audio callback running it would wait a second for one that never
    // comes. Detaching the source leaves the transport idle just the same.
    const juce::SpinLock::ScopedLockType lock (transportLock);
    transportSource.setSource (nullptr);
}

void DemoClip::load()
{
    if (clipBytes.data == nullptr || clipBytes.size == 0)
        return;

    auto stream = std::make_unique<juce::MemoryInputStream> (clipBytes.data, clipBytes.size, false);
    std::unique_ptr<juce::AudioFormatReader> reader (formatManager.createReaderFor (std::move (stream)));

    if (reader == nullptr || ! (reader->sampleRate > 0.0) || reader->numChannels < 1)
        return;

    const auto clipRate = reader->sampleRate;
    auto source = std::make_unique<juce::AudioFormatReaderSource> (reader.release(), true);

    // The old source goes only after the transport has let go of it.
    transportSource.setSource (source.get(), 0, nullptr, clipRate);
    readerSource = std::move (source);
    transportSource.start();
}

void DemoClip::prepare (double sampleRate, int samplesPerBlock)
{
    const auto blockSize = juce::jmax (1, samplesPerBlock);
    const juce::SpinLock::ScopedLockType lock (transportLock);

    scratch.setSize (2, blockSize);
    scratch.clear();
    load();
    transportSource.prepareToPlay (blockSize, sampleRate);
}

void DemoClip::release()
{
    const juce::SpinLock::ScopedLockType lock (transportLock);
    transportSource.releaseResources();
}

int DemoClip::read (int numSamples) noexcept
{
    const juce::SpinLock::ScopedTryLockType lock (transportLock);

    if (! lock.isLocked())
        return 0;

    const auto count = juce::jmin (numSamples, scratch.getNumSamples());

    if (count <= 0)
        return 0;

    transportSource.getNextAudioBlock (juce::AudioSourceChannelInfo (&scratch, 0, count));
    return count;
}

void DemoClip::restart()
{
    const juce::SpinLock::ScopedLockType lock (transportLock);

    if (! transportSource.isPlaying())
    {
        transportSource.stop();
        transportSource.setPosition (0.0);
        transportSource.start();
    }
}
