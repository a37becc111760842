#pragma once

#include "engine/feed/DemoClip.h"
#include "engine/feed/MeterLevel.h"

class vscope;

/** What the engine hands to the editor: every output pair (and, while it plays, every pair
    of the demo clip) for the open editor's scope, and the four output levels for the meters.

    Reaching the scope safely: the processor's active-editor pointer is cleared by the base
    editor's destructor, which runs after the derived editor's members (its scope among
    them) are gone, so it cannot tell the audio thread when to stop. Instead the editor
    registers its scope here:

        MyEditor::MyEditor (Processor& p) : ...  { ...; p.scopeFeed.attachScope (scope); }
        MyEditor::~MyEditor()                   { processor.scopeFeed.detachScope (scope); ... }

    detachScope must be the first statement of the editor's destructor. It returns only when
    no push into that scope is in progress and none can start. The audio thread takes the
    same spin lock once per block, for the duration of that block's pushes; the message thread
    holds it only to swap one pointer, so neither side waits long.
*/
class ScopeFeed
{
public:
    ScopeFeed (juce::AudioFormatManager& formats, DemoClip::Bytes demoClip = DemoClip::embedded());

    /** Audio thread, outside processing: allocates what process needs and restarts the clip. */
    void prepare (double sampleRate, int samplesPerBlock);
    void release();

    /** Audio thread, once at the end of each block with the final output: demo pairs, then
        output pairs into the attached scope, then the meter levels. Any block size is
        handled without allocating. */
    void process (const juce::AudioBuffer<float>& output) noexcept;

    /** Message thread; see the class comment. Attaching replaces any scope attached before;
        detaching a scope that is no longer attached does nothing. */
    void attachScope (vscope& scope) noexcept;
    void detachScope (vscope& scope) noexcept;

    /** Message thread: the logo's action. Plays the clip again if it has ended. */
    void restartDemo()                   { demo.restart(); }
    bool isDemoPlaying() const noexcept  { return demo.isPlaying(); }

    /** Output levels in dB for the meters; read them with getCurrentValue from any thread. */
    MeterLevel levelLeft, levelRight, levelMid, levelSide;

private:
    void feedDemo (vscope* target, int numSamples) noexcept;
    void updateMeters (const juce::AudioBuffer<float>& output) noexcept;

    DemoClip demo;

    juce::SpinLock scopeLock;
    vscope* attachedScope = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScopeFeed)
};
