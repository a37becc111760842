/*
 * Feeds malformed, unusual and boundary inputs to preset loading and to the parser's helpers. The
 * first test loads each unusable text into a fresh processor whose width was moved and whose
 * presetFile was set, then requires both to stay unchanged. The second requires plain XML variants
 * to load, set the width and record the file. The last two check PresetParser::measureNesting and
 * PresetParser::parseDecimal directly against tables of text and expected results.
 */
#include "helpers/UniqueTempFolder.h"
#include "helpers/AudioHelpers.h"
#include "engine/PluginProcessor.h"
#include "presets/PresetParser.h"
#include "presets/PresetStore.h"

#include <gtest/gtest.h>

namespace
{
    const juce::String header ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n");

    // Writes depth opening tags and then depth closing tags; nested (2) gives
    // "<Param><Param></Param></Param>".
    juce::String nested (int depth, const char* name = "Param")
    {
        juce::String text;

        for (int i = 0; i < depth; ++i)
            text << "<" << name << ">";

        for (int i = 0; i < depth; ++i)
            text << "</" << name << ">";

        return text;
    }
}

// Every way a preset can be unusable: the parameters and the preset file stay as they were.
TEST (PresetBadInput, RefusedFilesChangeNothing)
{
    struct Case { const char* what; juce::String text; };
    // The entity e refers to itself inside its own value, so expanding it never ends.
    const juce::String deepBomb = "<!DOCTYPE Param [<!ENTITY e \"<Param>&e;</Param>\">]><Param>&e;</Param>";

    const Case cases[] {
        { "not XML", "width = 2\nthis is not a preset" },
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
        { "value with surrounding spaces", header + "<Param><PARAM id=\"width\" value=\" 0.75 \"/></Param>" },
        { "hexadecimal value", header + "<Param><PARAM id=\"width\" value=\"0x1\"/></Param>" },
        { "empty id", header + "<Param><PARAM id=\"\" value=\"1\"/></Param>" },
        { "text content", header + "<Param>hello<PARAM id=\"width\" value=\"2\"/></Param>" },
        { "CDATA content", header + "<Param><![CDATA[x]]><PARAM id=\"width\" value=\"2\"/></Param>" },
        { "entity recursion through a DTD", deepBomb },
        { "unknown entity", header + "<Param><PARAM id=\"width\" value=\"&two;\"/></Param>" },
    };

    test::UniqueTempFolder folder;
    // This file is never written; only its path is set as presetFile, so the later check shows a
    // refused load left the path alone.
    const auto previousFile = folder / "Previous.varnokST";

    for (const auto& c : cases)
    {
        // A fresh processor per case, so a partial load in one case cannot affect the next.
        Varnoktemp24AudioProcessor processor;
        processor.getParameters()[9]->setValueNotifyingHost (0.2f); // width away from its default
        processor.presetFile = previousFile;
        // Snapshot of every parameter, taken after the width change, for comparison after the
        // load.
        const auto before = test::parameterValues (processor);

        // Each case gets its own file, named after its description.
        const auto file = folder / (juce::String (c.what) + ".varnokST");
        // The null line-ending argument writes the text unchanged, so the CR LF in the header
        // reaches the reader as written.
        file.replaceWithText (c.text, false, false, nullptr);

        processor.loadPresetFile (file);

        EXPECT_EQ (test::parameterValues (processor), before) << c.what;
        EXPECT_EQ (processor.presetFile, previousFile) << c.what;
    }
}

// Presets written by hand or by other tools in plain XML are read like our own.
TEST (PresetBadInput, PlainVariationsAreAccepted)
{
    // The root tag name PresetParser::parse is given at the end of this test.
    const juce::Identifier root ("Param");

    struct Case { const char* what; juce::String text; float width; };
    // In the character-reference row, &#119;idth reads "width" and &#x31;.&#50;5 reads "1.25". In
    // the empty-root row nothing is set, so width keeps a fresh processor's value, which this row
    // expects to be 1.0.
    const Case cases[] {
        { "no declaration", "<Param><PARAM id=\"width\" value=\"1.5\"/></Param>", 1.5f },
        { "LF line ends", "<?xml version=\"1.0\"?>\n<Param>\n <PARAM id=\"width\" value=\"0.5\"/>\n</Param>\n", 0.5f },
        { "comments everywhere", "<!-- a --><?xml version=\"1.0\"?><!-- b --><Param><!-- c --><PARAM id=\"width\" value=\"0.25\"/><!-- d --></Param><!-- e -->", 0.25f },
        { "single quotes and spaces", "<Param >\t<PARAM  value = '1.75'  id = 'width' ></PARAM ></Param>", 1.75f },
        { "character references", "<Param><PARAM id=\"&#119;idth\" value=\"&#x31;.&#50;5\" note=\"&lt;&amp;&gt;&quot;&apos;\"/></Param>", 1.25f },
        { "empty root", "<Param/>", 1.0f },
        { "byte order mark", juce::String::charToString (0xfeff) + "<Param><PARAM id=\"width\" value=\"2\"/></Param>", 2.0f },
        { "exponent and plus sign", "<Param><PARAM id=\"width\" value=\"+7.5e-1\"/></Param>", 0.75f },
    };

    test::UniqueTempFolder folder;

    for (const auto& c : cases)
    {
        const auto file = folder / (juce::String (c.what) + ".varnokST");
        file.replaceWithText (c.text, false, false, nullptr);

        Varnoktemp24AudioProcessor processor;
        processor.loadPresetFile (file);

        // A successful load records the loaded file as presetFile.
        EXPECT_EQ (processor.presetFile, file) << c.what;
        EXPECT_FLOAT_EQ (test::parameterValues (processor).at ("width"), c.width) << c.what;
    }

    // The declaration-free text also passes when given straight to the parser.
    EXPECT_TRUE (PresetParser::parse (cases[0].text, root).ok());
}

TEST (PresetBadInput, NestingIsMeasuredWithoutRecursion)
{
    struct Case { const char* what; juce::String text; int depth; };
    // measureNesting returns the depth of the deepest element and -1 for anything it refuses.
    // Siblings do not add up, and markup inside quotes or comments is skipped. The 1000-level
    // document reports maxNestingDepth + 1 rather than 1000.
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

// One grammar for numbers in presets and on the renderer's command line.
TEST (PresetBadInput, NumbersAreDecimalOnly)
{
    struct Case { const char* text; bool ok; double value; };
    // The table shows only plain decimals with an optional sign and exponent are accepted; no
    // spaces, hex, nan, inf or separators. 1e39 is refused because it exceeds a float's range,
    // while 1e0003 is accepted despite the leading zeros in its exponent.
    const Case cases[] {
        { "0", true, 0.0 },         { "-0.5", true, -0.5 },    { "+1", true, 1.0 },
        { ".5", true, 0.5 },        { "5.", true, 5.0 },       { "1e3", true, 1000.0 },
        { "2.5E-2", true, 0.025 },  { "20000", true, 20000.0 },
        { "", false, 0 },           { " 1", false, 0 },        { "1 ", false, 0 },
        { "0x2", false, 0 },        { "nan", false, 0 },       { "-inf", false, 0 },
        { "1e", false, 0 },         { "e5", false, 0 },        { "1.5x", false, 0 },
        { "--1", false, 0 },        { ".", false, 0 },         { "1e39", false, 0 },
        { "1,5", false, 0 },        { "1_000", false, 0 },
        { "1e0003", true, 1000.0 }, { "0.16e9964237213", false, 0 }, { "1e-99999", false, 0 },
    };

    for (const auto& c : cases)
    {
        const auto value = PresetParser::parseDecimal (c.text);
        EXPECT_EQ (value.has_value(), c.ok) << "'" << c.text << "'";

        // Checking has_value again keeps *value from being read on an empty optional when the
        // expectation above has already failed.
        if (c.ok && value.has_value())
        {
            EXPECT_DOUBLE_EQ (*value, c.value) << c.text;
        }
    }
}
