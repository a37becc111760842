#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <vector>

/** The LV2 ports: where each one sits and what hosts are told about it.

    The audio ports come first, then one control input per parameter of the first 42 in the order
    the processor creates them, then the latency output and the host's bypass switch, then the
    band section's parameters (added later: after the two, so that no port a saved session or
    an older description names has moved). The plug-in's wrapper and the bundle's description
    both read this, so the index a host connects is the index the wrapper reads.
*/
namespace Lv2PortLayout
{
    inline constexpr std::uint32_t audioInLeft = 0;
    inline constexpr std::uint32_t audioInRight = 1;
    inline constexpr std::uint32_t audioOutLeft = 2;
    inline constexpr std::uint32_t audioOutRight = 3;
    inline constexpr std::uint32_t firstParameter = 4;

    /** The parameters before the latency and bypass ports. */
    inline constexpr int numLeadingParameters = 42;

    inline constexpr std::uint32_t latencyPort (int numParameters)
    {
        return firstParameter + (std::uint32_t) (numParameters < numLeadingParameters ? numParameters : numLeadingParameters);
    }

    inline constexpr std::uint32_t enabledPort (int numParameters) { return latencyPort (numParameters) + 1; }

    inline constexpr std::uint32_t parameterPort (int parameterIndex)
    {
        return parameterIndex < numLeadingParameters ? firstParameter + (std::uint32_t) parameterIndex
                                                     : firstParameter + (std::uint32_t) parameterIndex + 2;
    }

    inline constexpr std::uint32_t numPorts (int numParameters) { return firstParameter + (std::uint32_t) numParameters + 2; }

    /** The parameter a port index names, or -1 for any other port. */
    inline constexpr int parameterIndexOfPort (std::uint32_t port, int numParameters)
    {
        if (port >= firstParameter && port < latencyPort (numParameters))
            return (int) (port - firstParameter);

        if (port > enabledPort (numParameters) && port < numPorts (numParameters))
            return (int) (port - firstParameter - 2);

        return -1;
    }

    enum class ControlKind
    {
        continuous,
        toggle, // an on/off switch: integer 0..1
        choice  // a whole number with a name for each value
    };

    struct ScalePoint
    {
        float value;
        juce::String label;
    };

    /** One parameter as an LV2 control input. */
    struct ControlPort
    {
        std::uint32_t index = 0;
        juce::String symbol, name;
        float minimum = 0.0f, maximum = 1.0f, defaultValue = 0.0f;
        ControlKind kind = ControlKind::continuous;
        juce::String unit; // "ms", "hz" or empty (the LV2 units vocabulary)
        std::vector<ScalePoint> scalePoints;
    };

    /** Every parameter of the processor as a control port, in port order. */
    std::vector<ControlPort> controlPortsOf (juce::AudioProcessor& processor);

    /** A parameter's value in its own units, as its control port carries it. */
    float portValueOf (const juce::RangedAudioParameter& parameter);
}
