// The stand-alone app's entry point on Windows: a windowed program starts at WinMain, and the
// framework's app reads its command line from Windows itself.
#include "StandaloneCommandLine.h"

#include <juce_events/juce_events.h>

#include <windows.h>
#include <shellapi.h>

juce::JUCEApplicationBase* juce_CreateApplication();

namespace StandaloneCommandLine
{
    const char* const platformNotes =
        R"(The Options button in the window's title bar chooses the audio device (Windows Audio or
DirectSound), the sample rate and the buffer size; the audio input is muted at first, against
feedback. The app keeps those choices and the effect's settings in
%APPDATA%\Calvetra\Calvetra.settings, and the window size in
%APPDATA%\Varnok\Calvetra\Calvetra.settings. Preset files (.varnokST) live in
"VST3 Presets\Ostrelind\Calvetra" in the Documents folder.
)";
}

namespace
{
    juce::StringArray commandLineArguments()
    {
        juce::StringArray arguments;
        int count = 0;

        if (auto** argv = ::CommandLineToArgvW (::GetCommandLineW(), &count); argv != nullptr)
        {
            for (int i = 1; i < count; ++i)
                arguments.add (juce::String (argv[i]));

            ::LocalFree (argv);
        }

        return arguments;
    }

    bool isUsable (HANDLE handle)
    {
        return handle != nullptr && handle != INVALID_HANDLE_VALUE;
    }

    // A windowed program gets no console of its own: the answer goes where its output was sent,
    // else to the console it was started from, else into a message box.
    void show (const juce::String& text)
    {
        auto out = ::GetStdHandle (STD_OUTPUT_HANDLE);

        if (! isUsable (out) && ::AttachConsole (ATTACH_PARENT_PROCESS))
            out = ::CreateFileW (L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);

        if (isUsable (out))
        {
            const auto bytes = text.toStdString();
            DWORD written = 0;

            if (::WriteFile (out, bytes.data(), (DWORD) bytes.size(), &written, nullptr) && written == bytes.size())
                return;
        }

        ::MessageBoxW (nullptr, text.toWideCharPointer(), L"Calvetra", MB_OK | MB_ICONINFORMATION);
    }
}

extern "C" int WINAPI WinMain (HINSTANCE, HINSTANCE, LPSTR, int)
{
    if (const auto text = StandaloneCommandLine::answer (commandLineArguments()); text.isNotEmpty())
    {
        show (text);
        return 0;
    }

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main();
}
