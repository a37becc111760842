#pragma once

#include "engine/feed/DemoClip.h"
#include "engine/feed/MeterLevel.h"
#include "engine/feed/ScopeRing.h"
#include "engine/feed/SpectrumFeed.h"
#include "engine/feed/StereoReadout.h"

/** What the engine hands to the editor: every output pair (and, while it plays, every pair
    of the demo clip) for the open editor's scope, and the four output levels for the meters.

    The pairs go into a ring that this feed owns and that lives as long as the processor, so
    an editor can come and go at any time without the audio thread ever touching editor
    memory or waiting for the message thread:

        MyEditor::MyEditor (Processor& p) : scope (p.scopeFeed.openScope()) { ... }
        MyEditor::~MyEditor()                   { processor.scopeFeed.closeScope(); ... }

    While no scope is open nothing is pushed and the demo clip only advances.

    The stereo-by-frequency view reads every output pair (not the demo's) through `spectrum`,
    which it opens and closes itself; closed, the feed spends one relaxed load on it per block.
*/
class ScopeFeed
{
public:
    ScopeFeed (juce::AudioFormatManager& formats, DemoClip::Bytes demoClip = DemoClip::embedded());

    /** Audio thread, outside processing: restarts the clip. */
    void prepare (double sampleRate, int samplesPerBlock);
    void release();

    /** Audio thread, once at the end of each block with the final output: demo pairs, then
        output pairs into the ring while a scope is open, then the meter levels and the stereo readout. Any block size
        is handled without allocating or waiting. */
    void process (const juce::AudioBuffer<float>& output) noexcept;

    /** Message thread: a scope starts showing the ring, which restarts empty; pairs flow into
        it until the matching closeScope. Each open needs one close. */
    ScopeRing& openScope() noexcept;
    void closeScope() noexcept;

    /** The ring the scope reads; its writer is process. */
    ScopeRing& getRing() noexcept { return ring; }

    /** Message thread: the logo's action. Plays the clip again if it has ended. */
    void restartDemo() { demo.restart(); }
    bool isDemoPlaying() const noexcept { return demo.isPlaying(); }

    /** Output levels in dB for the meters; read them with getCurrentValue from any thread. */
    MeterLevel levelLeft, levelRight, levelMid, levelSide;

    /** Correlation, balance and width of the output for the status line; read from any thread. */
    StereoReadout stereoReadout;

    /** Every output pair, in order, while a frequency view holds it open. */
    SpectrumFeed spectrum;

private:
    void feedDemo (bool scopeOpen, int numSamples) noexcept;
    void updateMeters (const juce::AudioBuffer<float>& output) noexcept;
    void updateReadout (const juce::AudioBuffer<float>& output) noexcept;
    void feedSpectrum (const juce::AudioBuffer<float>& output) noexcept;

    DemoClip demo;
    ScopeRing ring;
    std::atomic<int> openScopes { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScopeFeed)
};
