/*
 * Turns the processor's ranged parameters into control-port descriptions. Each one carries its
 * port index from the shared layout, and its range and default in the parameter's own units. Delay
 * parameters get the unit "ms" and frequency parameters "hz". Integer parameters become toggles or
 * choices, and choices get one labelled scale point per whole value. portValueOf gives the current
 * value in the same units as the range.
 */
#include "lv2/Lv2PortLayout.h"

#include "engine/parameters/ParameterIDs.h"
#include "presets/StatusText.h"

namespace
{
    using namespace Lv2PortLayout;

    // This is a plain linear comparison against each listed identifier. An empty list gives false.
    bool isOneOf (const juce::String& id, std::initializer_list<const char*> ids)
    {
        for (auto* candidate : ids)
            if (id == candidate)
                return true;

        return false;
    }

    juce::String unitOf (const juce::String& id)
    {
        if (isOneOf (id, { ParamID::delaysam, ParamID::delaysamr }))
            return "ms";

        if (isOneOf (id, { ParamID::leftphase, ParamID::rightphase, ParamID::leftphaselp, ParamID::rightphaselp,
                           ParamID::leftphasehp, ParamID::rightphasehp, ParamID::leftphasebp, ParamID::rightphasebp,
                           ParamID::leftphasenot, ParamID::rightphasenot,
                           ParamID::xover1, ParamID::xover2, ParamID::xover3 }))
            return "hz";

        // An empty unit means the port is described without one.
        return {};
    }

    // The names the window gives each value of a choice, so a host's menu reads like the window.
    juce::String choiceLabel (const juce::String& id, int value)
    {
        // When StatusText has no name for a value, the number itself becomes the label.
        if (isOneOf (id, { ParamID::midsel, ParamID::sidsel }))
            return StatusText::saturationTypeName (value).value_or (juce::String (value));

        if (id == ParamID::filtersel)
            return StatusText::filterTypeName (value).value_or (juce::String (value));

        if (id == ParamID::bandmode)
            return StatusText::bandModeName (value).value_or (juce::String (value));

        return juce::String (value);
    }
}

namespace Lv2PortLayout
{
    float portValueOf (const juce::RangedAudioParameter& parameter)
    {
        // The parameter holds a 0..1 value, and the range maps it back to the units the port's
        // minimum and maximum use.
        return parameter.convertFrom0to1 (parameter.getValue());
    }

    std::vector<ControlPort> controlPortsOf (juce::AudioProcessor& processor)
    {
        std::vector<ControlPort> ports;
        const auto& parameters = processor.getParameters();

        for (int i = 0; i < parameters.size(); ++i)
        {
            // A parameter that is not ranged gets no port. Its position i is still what
            // parameterPort receives.
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);

            if (parameter == nullptr)
                continue;

            const auto& range = parameter->getNormalisableRange();

            ControlPort port;
            // Positions below 42 sit straight after the audio ports: 3 gives 7. From 42 on, two
            // more are added to step over the latency and enabled ports: 42 gives 48.
            port.index = parameterPort (i);
            port.symbol = parameter->getParameterID();
            port.name = parameter->getName (1024);
            port.minimum = range.start;
            port.maximum = range.end;
            // The default is stored normalised, so it is converted the same way as the current
            // value.
            port.defaultValue = parameter->convertFrom0to1 (parameter->getDefaultValue());
            port.unit = unitOf (port.symbol);

            if (dynamic_cast<juce::AudioParameterInt*> (parameter) != nullptr)
            {
                const auto lo = (int) range.start, hi = (int) range.end;
                // Only an integer range of exactly 0..1 is a toggle. Any other range, say 0..3,
                // becomes a choice with four scale points, 0 to 3.
                port.kind = (lo == 0 && hi == 1) ? ControlKind::toggle : ControlKind::choice;

                if (port.kind == ControlKind::choice)
                    for (int v = lo; v <= hi; ++v)
                        port.scalePoints.push_back ({ (float) v, choiceLabel (port.symbol, v) });
            }

            ports.push_back (std::move (port));
        }

        return ports;
    }
}
