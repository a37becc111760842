/*
 * Turns the plug-in's presets into what hosts read. presetOf captures a processor's saved state
 * and each ranged parameter's port value into a HostPreset, taken either from a fresh processor or
 * from one that loaded a preset file. A HostPreset then becomes LV2 Turtle (its own file or a
 * manifest entry, both built on one shared heading) or a binary .vstpreset whose class ID names
 * the plug-in's VST3 component. Every function here builds its result in memory and none writes a
 * file.
 */
#include "HostPresets.h"

#include "engine/PluginProcessor.h"
#include "lv2/Lv2PortLayout.h"
#include "lv2/TurtleText.h"

namespace
{
    using TurtleText::number;
    using TurtleText::quoted;

    juce::String stateProperty (const juce::String& pluginUri)
    {
        // The property the plug-in's LV2 wrapper reads the whole state from.
        return "<" + pluginUri + ":StateString>";
    }

    // What the manifest entry and the preset's own file both say of it.
    juce::String presetHeading (const juce::String& pluginUri, const HostPreset& preset, const juce::String& fileName)
    {
        juce::String ttl;
        // The heading has no terminator: lv2PresetTurtle continues it with " ;" and
        // lv2ManifestEntry closes it with " .". Both outputs therefore describe the preset under
        // the same URI, label and seeAlso file.
        ttl << "<" << HostPresets::lv2PresetUri (pluginUri, preset.name) << ">\n"
            << "\ta pset:Preset ;\n"
            << "\tlv2:appliesTo <" << pluginUri << "> ;\n"
            << "\trdfs:label " << quoted (preset.name) << " ;\n"
            << "\trdfs:seeAlso <" << fileName << ">";
        return ttl;
    }

    HostPreset presetOf (Varnoktemp24AudioProcessor& processor, const juce::String& name)
    {
        HostPreset preset;
        preset.name = name;
        processor.getStateInformation (preset.state);

        // Only ranged parameters get a port value. The pairs follow the order of getParameters,
        // and lv2PresetTurtle keeps that order when it lists the ports.
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                preset.portValues.emplace_back (ranged->getParameterID(), Lv2PortLayout::portValueOf (*ranged));

        return preset;
    }

    void writeChunkId (juce::MemoryOutputStream& out, const char* id)
    {
        // Writes exactly four bytes with no terminator, as every chunk ID in the file is stored.
        out.write (id, 4);
    }
}

namespace HostPresets
{
    std::optional<HostPreset> fromPresetFile (const juce::File& file)
    {
        // A fresh processor for each file, so no value from an earlier preset can carry over into
        // this one.
        Varnoktemp24AudioProcessor processor;
        processor.loadPresetFile (file);

        // The processor takes the file as its preset only when it accepted every value in it.
        if (processor.presetFile != file)
            return std::nullopt;

        return presetOf (processor, file.getFileNameWithoutExtension());
    }

    HostPreset defaultPreset (const juce::String& name)
    {
        Varnoktemp24AudioProcessor processor;
        return presetOf (processor, name);
    }

    // Lower-cases the name, keeps a-z and 0-9, and turns each run of other characters into one
    // dash. The dash is written only when a kept character follows and the slug is not empty. E.g.
    // " Warm Hall: 2! " gives "warm-hall-2", and a name with nothing kept, such as "***", gives
    // "preset".
    juce::String slugOf (const juce::String& name)
    {
        juce::String slug;
        bool pendingDash = false;

        for (auto c : name.toLowerCase())
        {
            if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            {
                if (pendingDash && slug.isNotEmpty())
                    slug << '-';

                slug << juce::String::charToString (c);
                pendingDash = false;
            }
            else
            {
                pendingDash = true;
            }
        }

        return slug.isEmpty() ? juce::String ("preset") : slug;
    }

    juce::String lv2PresetUri (const juce::String& pluginUri, const juce::String& name)
    {
        return pluginUri + ":preset:" + slugOf (name);
    }

    juce::String lv2PresetTurtle (const juce::String& pluginUri, const HostPreset& preset, const juce::String& fileName)
    {
        juce::String ttl;
        ttl << "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
               "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
               "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
               "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
               "\n"
            << presetHeading (pluginUri, preset, fileName) << " ;\n";

        // A preset with no ranged parameters gets no lv2:port statement, and the state alone
        // carries it.
        if (! preset.portValues.empty())
        {
            ttl << "\tlv2:port";

            // Each port is a blank node holding a symbol and a value. The nodes after the first
            // are joined by commas into one lv2:port list.
            for (size_t i = 0; i < preset.portValues.size(); ++i)
                ttl << (i == 0 ? " [\n" : " , [\n")
                    << "\t\tlv2:symbol " << quoted (preset.portValues[i].first) << " ;\n"
                    << "\t\tpset:value " << number (preset.portValues[i].second) << "\n\t]";

            ttl << " ;\n";
        }

        ttl << "\tstate:state [\n"
            << "\t\t" << stateProperty (pluginUri) << " " << quoted (preset.state.toBase64Encoding()) << "\n"
            << "\t] .\n";
        return ttl;
    }

    juce::String lv2ManifestEntry (const juce::String& pluginUri, const HostPreset& preset, const juce::String& fileName)
    {
        return presetHeading (pluginUri, preset, fileName) + " .\n\n";
    }

    // Sixteen, eight and eight upper-case hex digits, each part zero-padded to its width, make the
    // 32 characters the header copies.
    juce::String vst3ComponentClassId()
    {
        // DECLARE_CLASS_IID (JuceVST3Component, 0xABCDEF01, 0x9182FAEB, manufacturer, plug-in) in
        // the wrapper, written byte by byte as the preset file format writes class IDs.
        return juce::String::toHexString ((juce::int64) 0xABCDEF019182FAEBLL).toUpperCase().paddedLeft ('0', 16)
               + juce::String::toHexString ((int) JucePlugin_ManufacturerCode).toUpperCase().paddedLeft ('0', 8)
               + juce::String::toHexString ((int) JucePlugin_PluginCode).toUpperCase().paddedLeft ('0', 8);
    }

    juce::MemoryBlock vst3PresetFile (const HostPreset& preset)
    {
        juce::XmlElement info ("MetaInfo");

        for (const auto& [id, value] : { std::pair<const char*, juce::String> { "MediaType", "VstPreset" },
                                         { "PlugInName", JucePlugin_Name },
                                         { "PlugInCategory", "Fx|Spatial" },
                                         { "Name", preset.name } })
        {
            auto* attr = info.createNewChildElement ("Attr");
            attr->setAttribute ("id", id);
            attr->setAttribute ("value", value);
            attr->setAttribute ("type", "string");
            attr->setAttribute ("flags", "writeProtected");
        }

        // The meta information is stored as XML text with its own declaration line. Its UTF-8 byte
        // count, not its character count, sizes the Info chunk.
        const auto infoText = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                              + info.toString (juce::XmlElement::TextFormat().withoutHeader());

        // Header: "VST3", format version 1, the class ID in ASCII, the chunk list's offset.
        constexpr juce::int64 headerSize = 4 + 4 + 32 + 8;
        // Layout: the header at 0, the component state at headerSize, the meta information right
        // after it, and the chunk list last. E.g. a 1000-byte state and 300 bytes of text put Comp
        // at 48, Info at 1048 and the list at 1348, which is the offset the header records.
        const auto compSize = (juce::int64) preset.state.getSize();
        const auto infoSize = (juce::int64) infoText.getNumBytesAsUTF8();

        juce::MemoryOutputStream out;
        writeChunkId (out, "VST3");
        // Integers go out little-endian, as JUCE's output streams write them.
        out.writeInt (1);
        out.write (vst3ComponentClassId().toRawUTF8(), 32);
        out.writeInt64 (headerSize + compSize + infoSize);

        out.write (preset.state.getData(), preset.state.getSize());
        out.write (infoText.toRawUTF8(), (size_t) infoSize);

        // The chunk list holds its ID, the entry count 2, then each chunk's ID, offset and size,
        // matching the data written above.
        writeChunkId (out, "List");
        out.writeInt (2);
        writeChunkId (out, "Comp");
        out.writeInt64 (headerSize);
        out.writeInt64 (compSize);
        writeChunkId (out, "Info");
        out.writeInt64 (headerSize + compSize);
        out.writeInt64 (infoSize);

        return out.getMemoryBlock();
    }
}
