/*
 * Checks Lv2PortLayout's mapping between the processor's parameters and LV2 control ports, in both
 * directions. The first test pairs port i with parameter i and compares symbol, name, range and
 * default. It then checks the index arithmetic around the four leading ports and the latency and
 * enabled ports. The second test looks ports up by symbol and checks their kind, menu entries and
 * units.
 */
#include <gtest/gtest.h>

#include "engine/PluginProcessor.h"
#include "lv2/Lv2PortLayout.h"

#include <map>

// The LV2 control ports as the bundle's writer and the wrapper see them: one per parameter, in
// the parameter table's order, with the parameter's own range and default, and what a host needs
// to draw each one (switches, named menus, units). The band section's parameters come after the
// latency and bypass ports, so that none of the ports older sessions name has moved.
TEST (Lv2PortLayout, OnePortPerParameterWithItsRangeAndDefault)
{
    Varnoktemp24AudioProcessor processor;
    const auto ports = Lv2PortLayout::controlPortsOf (processor);
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (ports.size(), (size_t) parameters.size());
    // 42 original parameters plus 8 band-section parameters.
    ASSERT_EQ (ports.size(), 50u);
    const int n = (int) ports.size();

    for (size_t i = 0; i < ports.size(); ++i)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[(int) i]);
        ASSERT_NE (parameter, nullptr);
        const auto& port = ports[i];
        const auto& range = parameter->getNormalisableRange();

        // The first 42 parameters take ports 4..45. The band parameters skip ports 46 and 47 and
        // take 48..55; for example, parameter 42 (bandmode) maps to 4 + 42 + 2 = 48.
        EXPECT_EQ (port.index, i < 42 ? 4 + i : 6 + i) << port.symbol;
        EXPECT_EQ (port.symbol, parameter->getParameterID());
        EXPECT_EQ (port.name, parameter->getName (100));
        EXPECT_EQ (port.minimum, range.start) << port.symbol;
        EXPECT_EQ (port.maximum, range.end) << port.symbol;
        // The port default is in plain units, so the parameter's normalised default is converted
        // before comparing.
        EXPECT_FLOAT_EQ (port.defaultValue, parameter->convertFrom0to1 (parameter->getDefaultValue())) << port.symbol;
        // parameterIndexOfPort must invert the index rule above for every control port.
        EXPECT_EQ (Lv2PortLayout::parameterIndexOfPort (port.index, n), (int) i);
    }

    EXPECT_EQ (Lv2PortLayout::latencyPort (n), 46u);
    EXPECT_EQ (Lv2PortLayout::enabledPort (n), 47u);
    // 4 leading ports + 50 parameter ports + the latency and enabled ports = 56.
    EXPECT_EQ (Lv2PortLayout::numPorts (n), 56u);
    EXPECT_EQ (ports.front().index, 4u);
    EXPECT_EQ (ports[42].index, 48u);
    EXPECT_EQ (ports.back().index, 55u);

    // Ports 0 and 3 lie before the first control, 46 and 47 are latency and enabled, and 56 is one
    // past the last port. Each must map to -1.
    for (const std::uint32_t notAParameter : { 0u, 3u, 46u, 47u, 56u })
        EXPECT_EQ (Lv2PortLayout::parameterIndexOfPort (notAParameter, n), -1) << notAParameter;
}

TEST (Lv2PortLayout, SwitchesMenusAndUnitsAsAHostShowsThem)
{
    using Kind = Lv2PortLayout::ControlKind;

    Varnoktemp24AudioProcessor processor;
    std::map<juce::String, Lv2PortLayout::ControlPort> bySymbol;

    // Keyed by symbol so later checks don't depend on port order. A symbol missing here would read
    // back as a default-constructed port and fail the kind check.
    for (const auto& port : Lv2PortLayout::controlPortsOf (processor))
        bySymbol[port.symbol] = port;

    for (auto* id : { "button", "glow", "dspbutton", "midside", "hide", "fxvs", "pass", "linkf", "linkd" })
        EXPECT_EQ (bySymbol[id].kind, Kind::toggle) << id;

    struct Menu
    {
        const char* id;
        size_t entries;
        const char* first;
        const char* last;
    };

    for (const auto& menu : { Menu { "filtersel", 5, "ALL PASS", "NOTCH" }, Menu { "midsel", 6, "SOFT", "SHAPER" },
                              Menu { "sidsel", 6, "SOFT", "SHAPER" }, Menu { "scheme", 8, "1", "8" },
                              Menu { "bandmode", 3, "OFF", "LINEAR PHASE" } })
    {
        const auto& port = bySymbol[menu.id];
        EXPECT_EQ (port.kind, Kind::choice) << menu.id;
        ASSERT_EQ (port.scalePoints.size(), menu.entries) << menu.id;
        EXPECT_EQ (port.scalePoints.front().label, menu.first);
        EXPECT_EQ (port.scalePoints.back().label, menu.last);
        // A menu's first and last scale points must sit at the port's minimum and maximum, so the
        // entries span the whole range.
        EXPECT_EQ (port.scalePoints.front().value, port.minimum);
        EXPECT_EQ (port.scalePoints.back().value, port.maximum);
    }

    EXPECT_EQ (bySymbol["width"].kind, Kind::continuous);
    EXPECT_EQ (bySymbol["delaysam"].unit, "ms");
    EXPECT_EQ (bySymbol["leftphaselp"].unit, "hz");
    EXPECT_EQ (bySymbol["rightphasenot"].unit, "hz");
    EXPECT_EQ (bySymbol["xover1"].unit, "hz");
    EXPECT_EQ (bySymbol["xover3"].unit, "hz");
    EXPECT_EQ (bySymbol["bandw2"].kind, Kind::continuous);
    // A parameter with no unit leaves the unit string empty.
    EXPECT_TRUE (bySymbol["width"].unit.isEmpty());
}
