#include "PresetReadChecks.h"

#include "engine/state/StateBlockValidator.h"
#include "presets/PresetStore.h"

#include <functional>
#include <string>

namespace PresetReadChecks
{
    namespace
    {
        enum class Outcome
        {
            accepted,  // read, with the width the file sets
            refused,   // read, and what it holds is not a preset
            unreadable // refused for what the name leads to, before any text is looked at
        };

        struct Row
        {
            const char* what;
            Outcome outcome;
            std::function<juce::File (const juce::File& folder)> make;
        };

        constexpr float presetWidth = 0.5f;

        const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";
        const std::string widthLine = "  <PARAM id=\"width\" value=\"0.5\"/>\r\n";

        // A preset as the plug-in writes one (declaration, empty line, CR LF line ends), with
        // `insideRoot` before its parameter; std::string, so it can hold a NUL.
        std::string crLfPreset (const std::string& insideRoot = {})
        {
            return header + "<Param>\r\n" + insideRoot + widthLine + "</Param>\r\n";
        }

        std::string withLfLines (std::string text)
        {
            std::string result;

            for (auto c : text)
                if (c != '\r')
                    result += c;

            return result;
        }

        // A CR LF preset grown to exactly `size` bytes by a comment of CR LF lines: a reader
        // that turned CR LF into LF would count fewer bytes than the file holds.
        std::string crLfPresetOfSize (size_t size)
        {
            auto text = crLfPreset();
            const std::string open ("<!--"), close ("-->");
            const auto fill = size - text.size() - open.size() - close.size();
            std::string comment = open;

            for (size_t i = 0; i < fill / 2; ++i)
                comment += "\r\n";

            if (fill % 2 != 0)
                comment += "x";

            return text + comment + close;
        }

        std::function<juce::File (const juce::File&)> file (const std::string& content,
                                                            const char* name = "preset.varnokST")
        {
            return [content, name] (const juce::File& folder) {
                const auto f = folder.getChildFile (juce::CharPointer_UTF8 (name));

                // The framework deletes a file it is asked to fill with nothing; an empty one is made.
                if (content.empty())
                    f.create();
                else
                    f.replaceWithData (content.data(), content.size());

                return f;
            };
        }

        // A character device: /dev/null on Linux, the NUL device on Windows.
        juce::File nullDevice()
        {
#if JUCE_WINDOWS
            return juce::File ("\\\\.\\NUL");
#else
            return juce::File ("/dev/null");
#endif
        }

        std::vector<Row> makeRows()
        {
            const std::string nul (1, '\0');
            const std::string declarationAndRoot = header + "<Param>\r\n";

            return {
                { "CR LF line ends", Outcome::accepted, file (crLfPreset()) },
                { "LF line ends", Outcome::accepted, file (withLfLines (crLfPreset())) },
                // The text ends at a NUL: what comes before it is the whole preset.
                { "a NUL byte after the root", Outcome::accepted, file (crLfPreset() + nul + "\r\n") },
                { "a NUL byte in a comment before the parameter", Outcome::refused,
                  file (crLfPreset ("  <!-- " + nul + " -->\r\n")) },
                { "a NUL byte inside the value", Outcome::refused,
                  file (declarationAndRoot + "  <PARAM id=\"width\" value=\"0.5" + nul + "\"/>\r\n</Param>\r\n") },
                { "a Ctrl-Z byte in a comment", Outcome::accepted, file (crLfPreset ("  <!-- \x1a -->\r\n")) },
                { "CR LF lines, exactly 256 KiB", Outcome::accepted,
                  file (crLfPresetOfSize ((size_t) PresetStore::maxFileBytes)) },
                { "CR LF lines, 256 KiB and one byte", Outcome::refused,
                  file (crLfPresetOfSize ((size_t) PresetStore::maxFileBytes + 1)) },
                { "a byte-order mark and CR LF", Outcome::accepted, file ("\xef\xbb\xbf" + crLfPreset()) },
                { "a UTF-8 file name", Outcome::accepted,
                  file (crLfPreset(), "W\xc3\xaf"
                                      "d\xc3\xa9 St\xc3\xa5ge \xe2\x9c\x93.varnokST") },
                { "an empty file", Outcome::refused, file ({}) },
                { "a missing file", Outcome::unreadable,
                  [] (const juce::File& folder) { return folder.getChildFile ("missing.varnokST"); } },
                { "a folder", Outcome::unreadable, [] (const juce::File& folder) {
                     const auto sub = folder.getChildFile ("folder.varnokST");
                     sub.createDirectory();
                     return sub;
                 } },
                { "a character device (/dev/null; NUL on Windows)", Outcome::unreadable, [] (const juce::File&) { return nullDevice(); } },
            };
        }

        juce::String describe (Outcome o)
        {
            switch (o)
            {
                case Outcome::accepted: return "accepted";
                case Outcome::refused: return "refused for what it holds";
                case Outcome::unreadable: return "refused as unreadable";
            }

            return {};
        }

        float widthIn (const juce::ValueTree& tree)
        {
            const auto node = tree.getChildWithProperty (StateTreeNames::idProperty, "width");
            return node.isValid() ? (float) node[StateTreeNames::valueProperty] : -1.0f;
        }
    }

    void run (const juce::File& scratch, CheckReport& report)
    {
        const juce::Identifier root (StateTreeNames::rootType);
        int index = 0;

        for (const auto& row : makeRows())
        {
            // A folder per row, so no row sees another's files.
            const auto folder = scratch.getChildFile ("row-" + juce::String (++index));
            const auto what = juce::String ("preset reader: ") + row.what;

            if (! folder.createDirectory() || ! folder.isDirectory())
            {
                report.fail (what, "cannot make " + folder.getFullPathName());
                continue;
            }

            const auto read = PresetStore::readPresetFile (row.make (folder), root);
            const auto outcome = read.ok() ? Outcome::accepted : read.unreadable ? Outcome::unreadable
                                                                                 : Outcome::refused;
            const auto why = read.ok() ? juce::String() : " (" + read.refusal + ")";

            if (outcome != row.outcome)
                report.fail (what, describe (outcome) + why + ", where Linux's reader has it " + describe (row.outcome));
            else if (outcome == Outcome::accepted && widthIn (read.tree) != presetWidth)
                report.fail (what, "accepted, with width " + juce::String (widthIn (read.tree)) + " instead of "
                                       + juce::String (presetWidth));
            else
                report.pass (what + ": " + describe (outcome) + why);
        }
    }
}
