#include "WindowManagerNames.h"

// Last: its macros (None, Bool, Status) clash with names in the framework's headers.
#include <X11/Xlib.h>

WindowManagerNames::WindowManagerNames()
{
    // A test X server shared by tests running side by side can refuse a connection for a moment
    // (its queue of new connections full); only a server that never answers means there is none.
    const auto hasServer = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();

    for (int attempt = 0; attempt < (hasServer ? 50 : 1) && display == nullptr; ++attempt)
    {
        if (attempt > 0)
            juce::Thread::sleep (100);

        display = XOpenDisplay (nullptr);
    }

    if (display != nullptr)
        for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                            "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            XInternAtom (static_cast<Display*> (display), name, False);
}

WindowManagerNames::~WindowManagerNames()
{
    if (display != nullptr)
        XCloseDisplay (static_cast<Display*> (display));
}
