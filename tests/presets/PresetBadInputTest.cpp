#include "TempFolder.h"
#include "helpers/AudioHelpers.h"
#include "engine/PluginProcessor.h"
#include "presets/PresetParser.h"
#include "presets/PresetStore.h"

#include <gtest/gtest.h>

namespace
{
    const juce::String header ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n");

    juce::String nested (int depth, const char* name = "Param")
    {
        juce::String text;

        for (int i = 0; i < depth; ++i)
            text << "<" << name << ">";

        for (int i = 0; i < depth; ++i)
            text << "</" << name << ">";

        return text;
    }

    juce::String repeated (const char* piece, int times)
    {
        juce::MemoryOutputStream out;

        for (int i = 0; i < times; ++i)
            out << piece;

        return out.toString();
    }

}

// Every way a preset can be unusable: the parameters and the preset file stay as they were.
TEST (PresetBadInput, RefusedFilesChangeNothing)
{
    struct Case { const char* what; juce::String text; };
    const juce::String deepBomb = "<!DOCTYPE Param [<!ENTITY e \"<Param>&e;</Param>\">]><Param>&e;</Param>";

    const Case cases[] {
        { "not XML", "width = 2\nthis is not a preset" },
        { "empty", {} },
        { "only whitespace", "  \r\n\t " },
        { "only a declaration", header },
        { "unterminated element", header + "<Param><PARAM id=\"width\" value=\"2\"/>" },
        { "mismatched end tag", header + "<Param><PARAM id=\"width\" value=\"2\"></Other></Param>" },
        { "unquoted attribute", header + "<Param><PARAM id=width value=2/></Param>" },
        { "another root type", header + "<Other><PARAM id=\"width\" value=\"2\"/></Other>" },
        { "children of another type", header + "<Param><SETTING id=\"width\" value=\"2\"/></Param>" },
        { "parameter without a value", header + "<Param><PARAM id=\"width\"/></Param>" },
        { "parameter without an id", header + "<Param><PARAM value=\"2\"/></Param>" },
        { "value that is not a number", header + "<Param><PARAM id=\"width\" value=\"wide\"/></Param>" },
        { "value NaN", header + "<Param><PARAM id=\"width\" value=\"nan\"/></Param>" },
        { "value infinite", header + "<Param><PARAM id=\"width\" value=\"inf\"/></Param>" },
        { "value beyond float", header + "<Param><PARAM id=\"width\" value=\"1e300\"/></Param>" },
        { "nested parameter", header + "<Param><PARAM id=\"width\" value=\"2\"><PARAM id=\"pan\" value=\"1\"/></PARAM></Param>" },
        { "text content", header + "<Param>hello<PARAM id=\"width\" value=\"2\"/></Param>" },
        { "CDATA content", header + "<Param><![CDATA[x]]><PARAM id=\"width\" value=\"2\"/></Param>" },
        { "entity recursion through a DTD", deepBomb },
        { "unknown entity", header + "<Param><PARAM id=\"width\" value=\"&two;\"/></Param>" },
        { "one level too deep", header + nested (PresetParser::maxNestingDepth + 1) },
        // Both just under the size cap, deep enough to overflow the reader's stack unguarded.
        { "deeply nested", header + nested (35000, "a") },
        { "deeply nested without end tags", header + repeated ("<a>", 80000) },
        { "over the size cap", header + "<Param><PARAM id=\"width\" value=\"2\"/></Param>"
                                      + repeated ("<!-- padding -->", (int) PresetStore::maxFileBytes / 16 + 1) },
    };

    test::TempFolder folder;
    const auto previousFile = folder / "Previous.varnokST";

    for (const auto& c : cases)
    {
        Varnoktemp24AudioProcessor processor;
        processor.getParameters()[9]->setValueNotifyingHost (0.2f); // width away from its default
        processor.presetFile = previousFile;
        const auto before = test::parameterValues (processor);

        const auto file = folder / (juce::String (c.what) + ".varnokST");
        file.replaceWithText (c.text, false, false, nullptr);

        processor.loadPresetFile (file);

        EXPECT_EQ (test::parameterValues (processor), before) << c.what;
        EXPECT_EQ (processor.presetFile, previousFile) << c.what;
    }
}

TEST (PresetBadInput, FilesThatCannotBeReadChangeNothing)
{
    test::TempFolder folder;
    const auto aFolder = folder / "Folder.varnokST";
    aFolder.createDirectory();

    std::vector<juce::File> files { folder / "Missing.varnokST", aFolder, juce::File() };

    // A device never ends: the read must not wait for it.
    if (juce::File ("/dev/zero").exists())
        files.push_back (juce::File ("/dev/zero"));

    for (const auto& file : files)
    {
        Varnoktemp24AudioProcessor processor;
        processor.getParameters()[9]->setValueNotifyingHost (0.2f);
        const auto before = test::parameterValues (processor);

        processor.loadPresetFile (file);

        EXPECT_EQ (test::parameterValues (processor), before) << file.getFullPathName();
        EXPECT_EQ (processor.presetFile, juce::File()) << file.getFullPathName();
    }
}

// Presets written by hand or by other tools in plain XML are read like our own.
TEST (PresetBadInput, PlainVariationsAreAccepted)
{
    const juce::Identifier root ("Param");

    struct Case { const char* what; juce::String text; float width; };
    const Case cases[] {
        { "no declaration", "<Param><PARAM id=\"width\" value=\"1.5\"/></Param>", 1.5f },
        { "LF line ends", "<?xml version=\"1.0\"?>\n<Param>\n <PARAM id=\"width\" value=\"0.5\"/>\n</Param>\n", 0.5f },
        { "comments everywhere", "<!-- a --><?xml version=\"1.0\"?><!-- b --><Param><!-- c --><PARAM id=\"width\" value=\"0.25\"/><!-- d --></Param><!-- e -->", 0.25f },
        { "single quotes and spaces", "<Param >\t<PARAM  value = '1.75'  id = 'width' ></PARAM ></Param>", 1.75f },
        { "character references", "<Param><PARAM id=\"&#119;idth\" value=\"&#x31;.&#50;5\" note=\"&lt;&amp;&gt;&quot;&apos;\"/></Param>", 1.25f },
        { "empty root", "<Param/>", 1.0f },
        { "byte order mark", juce::String::charToString (0xfeff) + "<Param><PARAM id=\"width\" value=\"2\"/></Param>", 2.0f },
        { "trailing whitespace in the value", "<Param><PARAM id=\"width\" value=\" 0.75 \"/></Param>", 0.75f },
    };

    test::TempFolder folder;

    for (const auto& c : cases)
    {
        const auto file = folder / (juce::String (c.what) + ".varnokST");
        file.replaceWithText (c.text, false, false, nullptr);

        Varnoktemp24AudioProcessor processor;
        processor.loadPresetFile (file);

        EXPECT_EQ (processor.presetFile, file) << c.what;
        EXPECT_FLOAT_EQ (test::parameterValues (processor).at ("width"), c.width) << c.what;
    }

    EXPECT_TRUE (PresetParser::parse (cases[0].text, root).isValid());
}

TEST (PresetBadInput, NestingIsMeasuredWithoutRecursion)
{
    struct Case { const char* what; juce::String text; int depth; };
    const Case cases[] {
        { "empty root", "<a/>", 1 },
        { "children", "<a><b/><b></b></a>", 2 },
        { "siblings do not add up", "<a><b><c/></b><b><c/></b></a>", 3 },
        { "slash-greater inside a value", "<a x=\"/>\"><b x='/>'><c/></b></a>", 3 },
        { "end tag inside a comment", "<a><!-- </a> --><b/></a>", 2 },
        { "deep", nested (1000), PresetParser::maxNestingDepth + 1 },
        { "text", "<a>text</a>", -1 },
        { "unterminated comment", "<a><!-- </a>", -1 },
        { "tag name missing", "< a/>", -1 },
        { "raw less-than in a value", "<a x=\"<b>\"/>", -1 },
        { "doctype", "<!DOCTYPE a><a/>", -1 },
        { "nothing", "", -1 },
        { "end before start", "</a>", -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PresetParser::measureNesting (c.text), c.depth) << c.what;
}
