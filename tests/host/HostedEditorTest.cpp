// The VST3 editor in the framework's own plug-in window, on the X server the tests run under:
// the size it answers when a host proposes a shape, and what it draws when a host forces a shape
// on its window without asking (as a DAW does whose window frame can be dragged to any shape).
#include <gtest/gtest.h>

#include "HostedPlugin.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

// This host is built without modal loops: the framework's own step of the message loop
// (declared as its message manager declares it) delivers the X events and timers that both
// the host's window and the plug-in's, which runs on the host's loop, wait for.
namespace juce
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    void pump (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (juce::Time::getMillisecondCounter() < end)
        {
            while (juce::dispatchNextMessageOnSystemQueue (true))
            {
            }

            juce::Thread::sleep (5);
        }
    }

    // What the X server shows of an area of a window, the plug-in's own window inside it included.
    juce::Image grab (Display* display, ::Window window, juce::Rectangle<int> area)
    {
        XSync (display, False);
        auto* shot = XGetImage (display, window, area.getX(), area.getY(), (unsigned int) area.getWidth(),
                                (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

        if (shot == nullptr)
            return {};

        juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto p = XGetPixel (shot, x, y);
                image.setPixelAt (x, y, juce::Colour ((juce::uint8) (p >> 16), (juce::uint8) (p >> 8), (juce::uint8) p));
            }

        XDestroyImage (shot);
        return image;
    }

    int channelDifference (juce::Colour a, juce::Colour b)
    {
        return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                           std::abs (a.getBlue() - b.getBlue()));
    }

    bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    // Pictures stay for a look when CALVETRA_HOST_SHOTS names a folder.
    void keep (const juce::Image& image, const juce::String& name)
    {
        const char* folder = std::getenv ("CALVETRA_HOST_SHOTS");

        if (folder == nullptr || *folder == 0)
            return;

        const auto file = juce::File (juce::String (folder)).getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    // The corner grip the framework puts at the bottom-right of an editor's window.
    constexpr int gripSize = 18;

    juce::Rectangle<int> gripOf (juce::Rectangle<int> window)
    {
        return { window.getRight() - gripSize, window.getBottom() - gripSize, gripSize, gripSize };
    }
}

TEST (HostedEditor, Vst3AsksForASquareAndStaysWholeInAShapeForcedOnIt)
{
    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr) << "the window test needs an X server";

    // A host's toolkit has made these window-manager names known to the server long before it
    // opens a plug-in's window; a bare X server knows none of them.
    for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                        "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        XInternAtom (display, name, False);

    HostedPluginLoader loader (HostedFormat::vst3);
    auto instance = loader.createInstance (48000.0, 512);
    ASSERT_NE (instance, nullptr) << loader.getError();

    // The size the user left the editor at last time (this program's HOME is its own).
    const auto settings = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                              .getChildFile ("Varnok/Calvetra/Calvetra.settings");
    ASSERT_TRUE (settings.getParentDirectory().createDirectory());
    ASSERT_TRUE (settings.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                           "  <VALUE name=\"gui/width\" val=\"700\"/>\n"
                                           "  <VALUE name=\"gui/height\" val=\"700\"/>\n</PROPERTIES>\n"));

    // The host's window, large enough for every shape below, at the screen's top-left corner.
    juce::Component frame;
    frame.setBounds (0, 0, 900, 900);
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    frame.addAndMakeVisible (*editor);
    frame.addToDesktop (0);
    frame.setVisible (true);
    pump (1000);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 700, 700)) << "opens at the remembered size";

    // The framework's window hands a proposed size to the plug-in's checkSizeConstraint and
    // takes its answer: the largest square that fits, within the editor's own limits. The
    // size it opened at is no minimum: smaller proposals are answered with smaller squares.
    const struct
    {
        int width, height, side;
    } proposals[] {
        { 800, 600, 600 },
        { 600, 800, 600 },
        { 401, 1000, 401 },
        { 1000, 401, 401 },
        { 100, 150, 200 },
        { 500, 500, 500 },
    };

    for (const auto& p : proposals)
    {
        editor->setSize (p.width, p.height);
        pump (100);
        EXPECT_EQ (editor->getWidth(), p.side) << p.width << " x " << p.height;
        EXPECT_EQ (editor->getHeight(), p.side) << p.width << " x " << p.height;
    }

    editor->setSize (600, 600);
    const auto window = (::Window) (juce::pointer_sized_int) frame.getWindowHandle();
    juce::Image square;

    // Drawn once two pictures a second apart agree (the plug-in repaints on the host's loop).
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        pump (1000);
        auto next = grab (display, window, { 0, 0, 600, 600 });
        ASSERT_TRUE (next.isValid());
        const auto settled = square.isValid() && sameImage (square, next);
        square = next;

        if (settled)
            break;
    }
    keep (square, "vst3-square");
    const auto background = square.getPixelAt (1, 1);

    // A host that sizes the plug-in's window without asking: the framework's window holds it
    // in an embedding socket, which is given the shape directly.
    auto* socket = dynamic_cast<juce::XEmbedComponent*> (editor->getChildComponent (0));
    ASSERT_NE (socket, nullptr) << "the framework's VST3 window embeds the plug-in's X window";

    const struct
    {
        int width, height;
        juce::Rectangle<int> square;
    } forced[] {
        { 800, 600, { 100, 0, 600, 600 } },
        { 600, 800, { 0, 100, 600, 600 } },
    };

    for (const auto& f : forced)
    {
        const auto shape = juce::String (f.width) + "x" + juce::String (f.height);
        SCOPED_TRACE (shape.toStdString());
        socket->setBounds (0, 0, f.width, f.height);

        const auto grip = gripOf ({ f.width, f.height });
        const auto squareGrip = gripOf (f.square);
        int othersAround = 0, differingInSquare = 0;

        // The plug-in repaints on the host's message loop: a busy machine may take a while.
        for (int attempt = 0; attempt < 8; ++attempt)
        {
            pump (1000);
            const auto picture = grab (display, window, { 0, 0, f.width, f.height });
            ASSERT_TRUE (picture.isValid());
            keep (picture, "vst3-forced-" + shape);
            othersAround = differingInSquare = 0;

            for (int y = 0; y < f.height; ++y)
                for (int x = 0; x < f.width; ++x)
                {
                    const juce::Point<int> at { x, y };

                    if (grip.contains (at) || squareGrip.contains (at))
                        continue;

                    const auto pixel = picture.getPixelAt (x, y);

                    if (! f.square.contains (at))
                        othersAround += channelDifference (pixel, background) > 2 ? 1 : 0;
                    else
                        differingInSquare += channelDifference (pixel, square.getPixelAt (x - f.square.getX(), y - f.square.getY())) > 24 ? 1 : 0;
                }

            if (othersAround == 0 && differingInSquare < 600 * 600 / 200)
                break;
        }

        // The whole square editor in the square, the background colour around it.
        EXPECT_EQ (othersAround, 0) << "pixels other than the background around the square";
        EXPECT_LT (differingInSquare, 600 * 600 / 200) << "pixels in the square unlike the square editor's";
    }

    editor.reset();
    frame.removeFromDesktop();
    instance.reset();
    XCloseDisplay (display);
}
