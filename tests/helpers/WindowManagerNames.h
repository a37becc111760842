#pragma once

#include <juce_core/juce_core.h>

// A bare X server knows none of the window manager's names, which a desktop's window manager or a
// host's toolkit has made known to it long before the framework opens a window, and which the
// framework's windows need. While one of these lives the names stay known; isValid() is false
// when there is no X server.
class WindowManagerNames
{
public:
    WindowManagerNames();
    ~WindowManagerNames();

    bool isValid() const { return display != nullptr; }

private:
    void* display = nullptr;

    JUCE_DECLARE_NON_COPYABLE (WindowManagerNames)
};
