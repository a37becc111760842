#include "lv2/wrapper/Lv2Ui.h"

#include "lv2/Lv2PortLayout.h"
#include "lv2/wrapper/Lv2Plugin.h"

#include <cmath>
#include <limits>

namespace
{
    constexpr uint32_t floatProtocol = 0;

    bool differs (float a, float b, const juce::RangedAudioParameter& parameter)
    {
        // A value that crossed a conversion to and from 0..1 may differ in its last bits.
        const auto& range = parameter.getNormalisableRange();
        return ! (std::abs (a - b) <= 1.0e-6f * (range.end - range.start));
    }
}

Lv2Ui::Lv2Ui (Lv2Plugin& p, const HostLinks& hostLinks)
    : plugin (p),
      links (hostLinks)
{
    const auto& parameters = plugin.getParameters();
    // Unknown until the host reports them: the first idle call writes every value.
    hostValues.assign (parameters.size(), std::numeric_limits<float>::quiet_NaN());
    seenValues.assign (parameters.size(), std::numeric_limits<float>::quiet_NaN());

    editor.reset (plugin.getProcessor().createEditorIfNeeded());

    if (editor == nullptr)
        return;

    for (auto* parameter : parameters)
        parameter->addListener (this);

    setOpaque (true);
    addAndMakeVisible (*editor);
    setSize (editor->getWidth(), editor->getHeight());

    setVisible (false);
    addToDesktop (0, links.parentWindow);
    editor->addComponentListener (this);
    setVisible (true);

    if (links.scaleFactor.has_value())
        setScaleFactor (*links.scaleFactor);
    else
        requestHostResize();
}

Lv2Ui::~Lv2Ui()
{
    for (auto* parameter : plugin.getParameters())
        parameter->removeListener (this);

    if (editor != nullptr)
    {
        editor->removeComponentListener (this);
        plugin.getProcessor().editorBeingDeleted (editor.get());
        editor.reset();
    }

    // The window goes while this thread is still the message thread: once the message loop
    // member is gone, the plug-in's own thread dispatches again and must find no window.
    removeFromDesktop();
}

void Lv2Ui::portEvent (uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer)
{
    const auto index = Lv2PortLayout::parameterIndexOfPort (port, (int) hostValues.size());

    if (index < 0 || format != floatProtocol || bufferSize != sizeof (float) || buffer == nullptr)
        return;

    hostValues[(size_t) index] = *static_cast<const float*> (buffer);
}

int Lv2Ui::idle()
{
    messageLoop->dispatchPending();
    writeChangedParameters();
    return 0;
}

void Lv2Ui::writeChangedParameters()
{
    const auto& parameters = plugin.getParameters();

    for (size_t i = 0; i < parameters.size(); ++i)
    {
        const auto value = Lv2PortLayout::portValueOf (*parameters[i]);

        // Only a value the plug-in moved itself is written: one the host has just set and the
        // audio thread not yet handed over must not be undone with the old value.
        if (differs (value, seenValues[i], *parameters[i]))
            passOn (i, value);
    }
}

void Lv2Ui::passOn (size_t parameterIndex, float value)
{
    seenValues[parameterIndex] = value;

    if (differs (value, hostValues[parameterIndex], *plugin.getParameters()[parameterIndex]))
        writePort (parameterIndex, value);
}

void Lv2Ui::writePort (size_t parameterIndex, float value)
{
    hostValues[parameterIndex] = value;

    if (links.write != nullptr)
        links.write (links.controller, Lv2PortLayout::parameterPort ((int) parameterIndex), sizeof (float),
                     floatProtocol, &value);
}

void Lv2Ui::parameterValueChanged (int parameterIndex, float)
{
    // Knobs answer at once; changes from other threads wait for the host's next idle call.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    const auto i = (size_t) parameterIndex;

    if (i >= hostValues.size())
        return;

    passOn (i, Lv2PortLayout::portValueOf (*plugin.getParameters()[i]));
}

void Lv2Ui::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    if (links.touch == nullptr || parameterIndex < 0 || (size_t) parameterIndex >= hostValues.size())
        return;

    links.touch->touch (links.touch->handle, Lv2PortLayout::parameterPort (parameterIndex), gestureIsStarting);
}

int Lv2Ui::hostResized (int width, int height)
{
    const juce::ScopedValueSetter<bool> fromHost (hostRequestedResize, true);
    setSize (width, height);
    return 0;
}

void Lv2Ui::setScaleFactor (float scale)
{
    if (editor == nullptr || ! (scale > 0.0f))
        return;

    editor->setScaleFactor (scale);
    requestHostResize();
}

void Lv2Ui::resized()
{
    if (editor == nullptr)
        return;

    // The host's shape is taken as it is, up to the editor's largest size: the editor draws
    // itself whole in the largest square that fits, and the host is asked for that square.
    const juce::ScopedValueSetter<bool> fromHost (hostRequestedResize, true);
    const auto area = editor->getLocalArea (this, getLocalBounds());
    const auto* limits = editor->getConstrainer();
    editor->setSize (limits != nullptr ? juce::jmin (area.getWidth(), limits->getMaximumWidth()) : area.getWidth(),
                     limits != nullptr ? juce::jmin (area.getHeight(), limits->getMaximumHeight()) : area.getHeight());
    askHostForSquare();
}

void Lv2Ui::askHostForSquare()
{
    const auto shape = getLocalBounds();

    // Once for each shape the host gives: a host that keeps its own is not asked again.
    if (shape.getWidth() == shape.getHeight() || shape.isEmpty() || shape == lastShapeAskedAbout)
        return;

    lastShapeAskedAbout = shape;

    if (links.resize != nullptr && links.resize->ui_resize != nullptr)
    {
        const auto side = juce::jmin (shape.getWidth(), shape.getHeight());
        links.resize->ui_resize (links.resize->handle, side, side);
    }
}

void Lv2Ui::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void Lv2Ui::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (wasResized && ! hostRequestedResize)
        requestHostResize();
}

void Lv2Ui::requestHostResize()
{
    if (editor == nullptr)
        return;

    const auto bounds = getLocalArea (editor.get(), editor->getLocalBounds());

    if (links.resize != nullptr && links.resize->ui_resize != nullptr)
        links.resize->ui_resize (links.resize->handle, bounds.getWidth(), bounds.getHeight());

    setSize (bounds.getWidth(), bounds.getHeight());
}
