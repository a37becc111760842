#pragma once

#include <juce_events/juce_events.h>

/** Who runs the framework's messages inside an LV2 host.

    The plug-in's timers and asynchronous updates need a message thread, and an LV2 host lends
    none: while no window is open, a thread of ours dispatches them. A window belongs to the
    host's UI thread and is driven by the host's idle calls, so while any window is open that
    thread becomes the message thread and ours rests. Both are shared by every instance in the
    process and counted by their holders (juce::SharedResourcePointer).
*/
class PluginMessageThread : private juce::Thread
{
public:
    PluginMessageThread();
    ~PluginMessageThread() override;

    void start();
    void stop();

private:
    void run() override;

    juce::WaitableEvent started;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginMessageThread)
};

class HostDrivenMessageLoop
{
public:
    HostDrivenMessageLoop();
    ~HostDrivenMessageLoop();

    /** Dispatches what is waiting, on the host's UI thread, and returns. */
    void dispatchPending();

private:
    juce::SharedResourcePointer<PluginMessageThread> pluginThread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostDrivenMessageLoop)
};
