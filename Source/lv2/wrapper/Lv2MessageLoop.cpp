#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "lv2/wrapper/Lv2MessageLoop.h"

namespace juce
{
    // The framework's Linux message loop dispatches one message, or waits for one, through this.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

PluginMessageThread::PluginMessageThread()
    : juce::Thread ("Calvetra messages")
{
    start();
}

PluginMessageThread::~PluginMessageThread()
{
    stop();
}

void PluginMessageThread::start()
{
    started.reset();
    startThread (Priority::normal);
    // The caller goes on to create components and timers, which need the thread in place.
    started.wait (10000);
}

void PluginMessageThread::stop()
{
    signalThreadShouldExit();
    // The thread sleeps until a message arrives: one that does nothing wakes it to leave.
    juce::MessageManager::callAsync ([] {});
    stopThread (-1);
}

void PluginMessageThread::run()
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    juce::XWindowSystem::getInstance();
    started.signal();

    // Waits in poll() between messages, so an idle plug-in costs no processor time.
    while (! threadShouldExit())
        juce::dispatchNextMessageOnSystemQueue (false);
}

HostDrivenMessageLoop::HostDrivenMessageLoop()
{
    pluginThread->stop();
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
}

HostDrivenMessageLoop::~HostDrivenMessageLoop()
{
    pluginThread->start();
}

void HostDrivenMessageLoop::dispatchPending()
{
    // Hosts may call from a thread of their choosing, as long as it is always the UI's.
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}
