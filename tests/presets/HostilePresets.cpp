/*
 * Builds the shared table of hostile preset rows declared in the header. Each row pairs a
 * description and the expected outcome with a function that creates a file, link, pipe or folder
 * inside a given folder. Small helpers compose the texts from one valid preset (a header plus a
 * single width parameter), repeated fragments, padding comments and odd child elements. makeRows
 * assembles the table, and hostilePresets keeps it in a function-local static so every caller
 * shares one vector. Each make function still writes its file afresh each time it is called.
 */
#include "HostilePresets.h"

#include <sys/stat.h>
#include <unistd.h>

namespace test
{
    namespace
    {
        // The declaration is followed by CR LF line ends, as in the preset files these rows
        // imitate.
        const juce::String header ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n");
        const juce::String widthParam ("<PARAM id=\"width\" value=\"0.5\"/>");
        // The base every accepted row grows from; its width of 0.5 is the value acceptedWidth
        // names.
        const juce::String validPreset = header + "<Param>\r\n  " + widthParam + "\r\n</Param>\r\n";

        // Concatenates piece the given number of times through a stream; zero times gives an empty
        // string.
        juce::String repeated (const char* piece, int times)
        {
            juce::MemoryOutputStream out;

            for (int i = 0; i < times; ++i)
                out << piece;

            return out.toString();
        }

        // A valid preset grown to exactly `bytes` by a comment.
        juce::String paddedPreset (int bytes)
        {
            const juce::String open ("<!--"), close ("-->");
            // The fill is the target size minus the base and the 7 characters of the comment
            // markers, which are ASCII, so character and byte counts agree. For 256 KiB the result
            // is exactly 262144 bytes. Callers pass sizes far above the base.
            const auto fill = bytes - (int) validPreset.getNumBytesAsUTF8() - open.length() - close.length();
            // The comment sits after the root element, which XML allows, so the size is the only
            // thing wrong with the file.
            return validPreset + open + juce::String::repeatedString ("x", fill) + close;
        }

        juce::String withChildren (const juce::String& children)
        {
            // Places the extra children after the width parameter inside the root, on one line.
            return header + "<Param>" + widthParam + children + "</Param>";
        }

        // The lambda keeps the name as a pointer, so the name must outlive the row; every caller
        // passes a string literal.
        std::function<juce::File (const juce::File&)> text (const juce::String& content,
                                                             const char* name = "preset.varnokST")
        {
            return [content, name] (const juce::File& folder)
            {
                // Decodes the name as UTF-8, so the row with accented letters and a check mark
                // gets that exact file name.
                const auto file = folder.getChildFile (juce::CharPointer_UTF8 (name));
                // Writes the text as UTF-8 without a byte-order mark; the null line-ending
                // argument leaves the content's own line ends untouched.
                file.replaceWithText (content, false, false, nullptr);
                return file;
            };
        }

        // Writes raw bytes, for content the text route would not reproduce exactly, such as a
        // leading byte-order mark.
        std::function<juce::File (const juce::File&)> bytes (const juce::MemoryBlock& content)
        {
            return [content] (const juce::File& folder)
            {
                const auto file = folder.getChildFile ("preset.varnokST");
                file.replaceWithData (content.getData(), content.getSize());
                return file;
            };
        }

        // Makes a symbolic link with the preset extension pointing at a device; true replaces any
        // existing link of that name.
        std::function<juce::File (const juce::File&)> linkTo (const char* device)
        {
            return [device] (const juce::File& folder)
            {
                const auto link = folder.getChildFile ("device.varnokST");
                juce::File (device).createSymbolicLink (link, true);
                return link;
            };
        }

        std::vector<HostilePreset> makeRows()
        {
            const auto bom = [] (const juce::String& content)
            {
                // Prefixes the UTF-8 byte-order mark to the preset's UTF-8 bytes.
                juce::MemoryBlock block ("\xef\xbb\xbf", 3);
                block.append (content.toRawUTF8(), content.getNumBytesAsUTF8());
                return block;
            };

            // Each entity expands to ten of the previous one: a is 10 characters, b 100, c 1000, d
            // 10000. The four references to d ask for 40000 characters in one attribute.
            const auto entityBomb = juce::String ("<?xml version=\"1.0\"?>\n<!DOCTYPE Param [\n <!ENTITY a \"aaaaaaaaaa\">\n")
                                    + " <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
                                    + " <!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
                                    + " <!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n]>\n"
                                    + "<Param><PARAM id=\"width\" value=\"0.5\" note=\"&d;&d;&d;&d;\"/></Param>";

            // Fields are what, accepted, smallStack and make. The first row leaves 60000 elements
            // open. The second nests 19999 elements inside the root for 20000 levels. The third
            // nests 32 inside the root for 33 levels. The size rows put the limit at exactly 256
            // KiB, with one byte more refused.
            std::vector<HostilePreset> rows {
                { "60 000 nested elements after the root", false, true,
                  text (header + "<Param>" + repeated ("<a>", 60000)) },
                { "20 000 levels, every one closed", false, true,
                  text (header + "<Param>" + repeated ("<a>", 19999) + repeated ("</a>", 19999) + "</Param>") },
                { "33 levels", false, false,
                  text (header + "<Param>" + repeated ("<a>", 32) + repeated ("</a>", 32) + "</Param>") },
                { "a link to /dev/zero", false, true, linkTo ("/dev/zero") },
                { "a link to /dev/urandom", false, true, linkTo ("/dev/urandom") },
                { "a named pipe", false, false, [] (const juce::File& folder)
                  {
                      // A named pipe with owner read and write only. No writer ever opens it, so a
                      // reader that opens it without checking the file type could wait forever.
                      const auto pipe = folder.getChildFile ("pipe.varnokST");
                      ::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600);
                      return pipe;
                  } },
                { "a folder", false, false, [] (const juce::File& folder)
                  {
                      // A directory carrying the preset extension, so only its type marks it as
                      // unusable.
                      const auto sub = folder.getChildFile ("folder.varnokST");
                      sub.createDirectory();
                      return sub;
                  } },
                { "a missing file", false, false, [] (const juce::File& folder) { return folder.getChildFile ("missing.varnokST"); } },
                { "300 KiB, valid but for its size", false, false, text (paddedPreset (300 * 1024)) },
                { "256 KiB and one byte", false, false, text (paddedPreset (256 * 1024 + 1)) },
                { "exactly 256 KiB", true, false, text (paddedPreset (256 * 1024)) },
                { "a FOO child with a parameter's id", false, false, text (withChildren ("<FOO id=\"width\" value=\"5\"/>")) },
                { "a non-PARAM child valued nan", false, false, text (withChildren ("<X id=\"pan\" value=\"nan\"/>")) },
                { "a non-PARAM child valued abc", false, false, text (withChildren ("<X id=\"pan\" value=\"abc\"/>")) },
                { "a non-PARAM child valued -3", false, false, text (withChildren ("<X id=\"pan\" value=\"-3\"/>")) },
                { "an unknown element", false, false, text (withChildren ("<Settings/>")) },
                { "PARAM nested in PARAM", false, false,
                  text (header + "<Param><PARAM id=\"width\" value=\"0.5\"><PARAM id=\"pan\" value=\"1\"/></PARAM></Param>") },
                { "value 0x2", false, false, text (withChildren ("<PARAM id=\"pan\" value=\"0x2\"/>")) },
                { "value nan", false, false, text (withChildren ("<PARAM id=\"pan\" value=\"nan\"/>")) },
                { "value inf", false, false, text (withChildren ("<PARAM id=\"pan\" value=\"inf\"/>")) },
                { "value 1e39 (beyond a float)", false, false, text (withChildren ("<PARAM id=\"pan\" value=\"1e39\"/>")) },
                { "value with spaces", false, false, text (withChildren ("<PARAM id=\"pan\" value=\" 1\"/>")) },
                { "an entity bomb", false, false, text (entityBomb) },
                { "an empty file", false, false, text ({}) },
                { "a truncated file", false, false, text (validPreset.substring (0, validPreset.indexOf ("value") + 9)) },
                { "text after the root", false, false, text (validPreset + "<Param/>") },
                { "a byte-order mark", true, false, bytes (bom (validPreset)) },
                { "a UTF-8 file name", true, false, text (validPreset, "Wïdé Ståge ✓.varnokST") },
                { "a link to a preset", true, false, [] (const juce::File& folder)
                  {
                      // The link's target is a valid preset written first, so reading through the
                      // link must give the accepted width.
                      const auto target = folder.getChildFile ("target.varnokST");
                      target.replaceWithText (validPreset, false, false, nullptr);
                      const auto link = folder.getChildFile ("link.varnokST");
                      target.createSymbolicLink (link, true);
                      // Hands over the link rather than the target, so the reader must follow it.
                      return link;
                  } },
            };

            return rows;
        }
    }

    const std::vector<HostilePreset>& hostilePresets()
    {
        // Built on the first call only; later calls return the same vector.
        static const auto rows = makeRows();
        return rows;
    }
}
