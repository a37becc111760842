/*
 * Writes the Turtle text of an LV2 bundle: a manifest naming the plug-in, its UI, the state
 * property and each host preset; the plug-in description with its ports; and the UI description.
 * Every file starts with the same prefix block. The plug-in, UI and port-group URIs all come from
 * info.pluginUri plus a suffix, so the files refer to each other consistently. Port indices come
 * from Lv2PortLayout: four audio ports, one per control, then latency and enabled ports whose
 * indices depend on how many controls there are.
 */
#include "BundleTurtle.h"

#include "lv2/Lv2PortLayout.h"
#include "lv2/TurtleText.h"

namespace
{
    using TurtleText::number;
    using TurtleText::quoted;

    // Every file starts with the full set, so each one parses on its own whichever prefixes it
    // uses.
    const char* const prefixes =
        "@prefix atom:  <http://lv2plug.in/ns/ext/atom#> .\n"
        "@prefix bufs:  <http://lv2plug.in/ns/ext/buf-size#> .\n"
        "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
        "@prefix foaf:  <http://xmlns.com/foaf/0.1/> .\n"
        "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
        "@prefix opts:  <http://lv2plug.in/ns/ext/options#> .\n"
        "@prefix pg:    <http://lv2plug.in/ns/ext/port-groups#> .\n"
        "@prefix pprop: <http://lv2plug.in/ns/ext/port-props#> .\n"
        "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
        "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
        "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
        "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
        "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
        "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
        "@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .\n"
        "\n";

    // The two inputs and the two outputs are each one stereo pair; hosts that build a stereo pad
    // or bus from a plug-in (GStreamer, for one) only see the pair through these groups, and
    // take four ungrouped ports for four mono ones.
    juce::String groupUri (const BundleInfo& info, bool input)
    {
        // Both the audio ports and the group declarations use this, so their URIs always match.
        return info.pluginUri + (input ? ":StereoIn" : ":StereoOut");
    }

    // Writes the body of one blank-node port, and the caller supplies the brackets. Left is
    // channel 1 and right is 2, giving symbols such as audio_in_1 and audio_out_2. The last line
    // has no separator, so the caller's "]" can follow it.
    juce::String audioPort (const BundleInfo& info, std::uint32_t index, bool input, bool left)
    {
        const auto n = juce::String (left ? 1 : 2);
        juce::String ttl;
        ttl << "\t\ta lv2:" << (input ? "InputPort" : "OutputPort") << " , lv2:AudioPort ;\n"
            << "\t\tlv2:index " << (int) index << " ;\n"
            << "\t\tlv2:symbol \"audio_" << (input ? "in_" : "out_") << n << "\" ;\n"
            << "\t\tlv2:name \"" << (left ? "Left " : "Right ") << (input ? "In" : "Out") << "\" ;\n"
            << "\t\tpg:group <" << groupUri (info, input) << "> ;\n"
            << "\t\tlv2:designation pg:" << (left ? "left" : "right") << "\n";
        return ttl;
    }

    // Declares the group that both ports of one direction name through pg:group.
    juce::String stereoGroup (const BundleInfo& info, bool input)
    {
        juce::String ttl;
        ttl << "<" << groupUri (info, input) << ">\n"
            << "\ta pg:StereoGroup , pg:" << (input ? "InputGroup" : "OutputGroup") << " ;\n"
            << "\tlv2:symbol \"" << (input ? "stereo_in" : "stereo_out") << "\" ;\n"
            << "\trdfs:label \"Stereo " << (input ? "In" : "Out") << "\" .\n\n";
        return ttl;
    }

    // Each optional property is added with a leading " ;", so the block always ends on a property
    // with no separator, then a newline. Toggles and choices are marked integer. A choice lists
    // its scale points as blank nodes joined by commas, e.g. [ rdfs:label "A" ; rdf:value 0 ] , [
    // ... ].
    juce::String controlPort (const Lv2PortLayout::ControlPort& port)
    {
        using Kind = Lv2PortLayout::ControlKind;

        juce::String ttl;
        ttl << "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
            << "\t\tlv2:index " << (int) port.index << " ;\n"
            << "\t\tlv2:symbol " << quoted (port.symbol) << " ;\n"
            << "\t\tlv2:name " << quoted (port.name) << " ;\n"
            << "\t\tlv2:default " << number (port.defaultValue) << " ;\n"
            << "\t\tlv2:minimum " << number (port.minimum) << " ;\n"
            << "\t\tlv2:maximum " << number (port.maximum);

        if (port.kind == Kind::toggle)
            ttl << " ;\n\t\tlv2:portProperty lv2:integer , lv2:toggled";

        if (port.kind == Kind::choice)
        {
            ttl << " ;\n\t\tlv2:portProperty lv2:integer , lv2:enumeration ;\n\t\tlv2:scalePoint";

            for (size_t i = 0; i < port.scalePoints.size(); ++i)
                ttl << (i == 0 ? " [ " : " , [ ") << "rdfs:label " << quoted (port.scalePoints[i].label)
                    << " ; rdf:value " << number (port.scalePoints[i].value) << " ]";
        }

        // The unit is written after "units:", so it must be a term from that namespace.
        if (port.unit.isNotEmpty())
            ttl << " ;\n\t\tunits:unit units:" << port.unit;

        // The frequency knobs sweep their range on a logarithmic scale; hosts' sliders should too.
        if (port.unit == "hz")
            ttl << " ;\n\t\tlv2:portProperty pprop:logarithmic";

        return ttl + "\n";
    }
}

namespace BundleTurtle
{
    juce::String uiUri (const BundleInfo& info)
    {
        return info.pluginUri + ":UI";
    }

    // The preset's slug is wrapped as preset-<slug>.ttl; manifest passes this same name to each
    // preset's entry.
    juce::String presetFileName (const HostPreset& preset)
    {
        return "preset-" + HostPresets::slugOf (preset.name) + ".ttl";
    }

    // The plug-in and UI entries both name the same binary and point hosts at dsp.ttl and ui.ttl;
    // presets follow in the given order.
    juce::String manifest (const BundleInfo& info, const std::vector<HostPreset>& presets)
    {
        juce::String ttl (prefixes);
        ttl << "<" << info.pluginUri << ">\n"
            << "\ta lv2:Plugin ;\n"
            << "\tlv2:binary <" << info.binaryName << "> ;\n"
            << "\trdfs:seeAlso <dsp.ttl> .\n\n"
            << "<" << uiUri (info) << ">\n"
            << "\ta ui:X11UI ;\n"
            << "\tlv2:binary <" << info.binaryName << "> ;\n"
            << "\trdfs:seeAlso <ui.ttl> .\n\n"
            << "<" << info.pluginUri << ":StateString>\n"
            << "\ta rdf:Property ;\n"
            << "\trdfs:label \"State\" ;\n"
            << "\trdfs:comment \"The plug-in's whole saved state, base64-encoded, as a preset restores it.\" .\n\n";

        for (const auto& preset : presets)
            ttl << HostPresets::lv2ManifestEntry (info.pluginUri, preset, presetFileName (preset));

        return ttl;
    }

    juce::String dsp (const BundleInfo& info, juce::AudioProcessor& processor)
    {
        // The control count is what places the latency and enabled ports after the controls.
        const auto controls = Lv2PortLayout::controlPortsOf (processor);
        const auto numParameters = (int) controls.size();
        // "1.4.2" gives minor 4 and micro 2. A missing part reads as 0, because StringArray
        // returns an empty string past its end.
        const auto version = juce::StringArray::fromTokens (info.version, ".", "");

        juce::String ttl (prefixes);
        ttl << stereoGroup (info, true)
            << stereoGroup (info, false)
            << "<" << info.pluginUri << ">\n"
            << "\ta lv2:Plugin , lv2:SpatialPlugin , doap:Project ;\n"
            << "\tdoap:name " << quoted (info.name) << " ;\n"
            << "\tdoap:license <http://usefulinc.com/doap/licenses/gpl> ;\n"
            << "\tlv2:minorVersion " << version[1].getIntValue() << " ;\n"
            << "\tlv2:microVersion " << version[2].getIntValue() << " ;\n"
            << "\tdoap:maintainer [\n"
            << "\t\ta foaf:Person ;\n"
            << "\t\tfoaf:name " << quoted (info.maker);

        // The homepage and mailbox lines start with " ;", so the maintainer block stays well
        // formed when either or both are empty.
        if (info.homepage.isNotEmpty())
            ttl << " ;\n\t\tfoaf:homepage <" << info.homepage << ">";

        if (info.email.isNotEmpty())
            ttl << " ;\n\t\tfoaf:mbox <mailto:" << info.email << ">";

        ttl << "\n\t] ;\n"
            << "\tdoap:release [\n"
            << "\t\ta doap:Version ;\n"
            << "\t\tdoap:revision " << quoted (info.version) << "\n"
            << "\t] ;\n"
            << "\tui:ui <" << uiUri (info) << "> ;\n"
            // Everything is optional, so that minimal hosts and lilv's own tools can run it.
            << "\tlv2:optionalFeature lv2:hardRTCapable , urid:map , opts:options , bufs:boundedBlockLength ;\n"
            << "\topts:supportedOption bufs:maxBlockLength , bufs:nominalBlockLength ;\n"
            << "\tlv2:extensionData state:interface ;\n"
            << "\tpg:mainInput <" << groupUri (info, true) << "> ;\n"
            << "\tpg:mainOutput <" << groupUri (info, false) << "> ;\n"
            << "\tlv2:port [\n"
            << audioPort (info, Lv2PortLayout::audioInLeft, true, true) << "\t] , [\n"
            << audioPort (info, Lv2PortLayout::audioInRight, true, false) << "\t] , [\n"
            << audioPort (info, Lv2PortLayout::audioOutLeft, false, true) << "\t] , [\n"
            << audioPort (info, Lv2PortLayout::audioOutRight, false, false);

        // Each control is another blank node after the fourth audio port, joined by "] , [".
        for (const auto& port : controls)
            ttl << "\t] , [\n"
                << controlPort (port);

        // Both extra ports come last and are optional to connect. Latency is an output in frames
        // from 0 to 8192, and enabled is a toggle input defaulting to 1. The final "] ." closes
        // the port list and the plug-in description.
        ttl << "\t] , [\n"
            << "\t\ta lv2:OutputPort , lv2:ControlPort ;\n"
            << "\t\tlv2:index " << (int) Lv2PortLayout::latencyPort (numParameters) << " ;\n"
            << "\t\tlv2:symbol \"latency\" ;\n"
            << "\t\tlv2:name \"Latency\" ;\n"
            << "\t\tlv2:designation lv2:latency ;\n"
            << "\t\tlv2:minimum 0.0 ;\n"
            << "\t\tlv2:maximum 8192.0 ;\n"
            << "\t\tlv2:portProperty lv2:reportsLatency , lv2:integer , lv2:connectionOptional , pprop:notOnGUI ;\n"
            << "\t\tunits:unit units:frame\n"
            << "\t] , [\n"
            << "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
            << "\t\tlv2:index " << (int) Lv2PortLayout::enabledPort (numParameters) << " ;\n"
            << "\t\tlv2:symbol \"enabled\" ;\n"
            << "\t\tlv2:name \"Enabled\" ;\n"
            << "\t\tlv2:designation lv2:enabled ;\n"
            << "\t\tlv2:default 1.0 ;\n"
            << "\t\tlv2:minimum 0.0 ;\n"
            << "\t\tlv2:maximum 1.0 ;\n"
            << "\t\tlv2:portProperty lv2:integer , lv2:toggled , lv2:connectionOptional , pprop:notOnGUI\n"
            << "\t] .\n";
        return ttl;
    }

    // Declares the X11 UI; scale factor is the one option it lists as supported.
    juce::String ui (const BundleInfo& info)
    {
        juce::String ttl (prefixes);
        ttl << "<" << uiUri (info) << ">\n"
            << "\ta ui:X11UI ;\n"
            // The scope draws what the running instance measures, so it needs the instance itself.
            << "\tlv2:requiredFeature ui:parent , ui:idleInterface , <http://lv2plug.in/ns/ext/instance-access> ;\n"
            << "\tlv2:optionalFeature ui:resize , ui:touch , opts:options , urid:map ;\n"
            << "\tlv2:extensionData ui:idleInterface , ui:resize , opts:interface ;\n"
            << "\topts:supportedOption ui:scaleFactor .\n";
        return ttl;
    }
}
