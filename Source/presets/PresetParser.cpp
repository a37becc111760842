#include "PresetParser.h"
#include "engine/state/StateBlockValidator.h"

#include <cmath>
#include <optional>

namespace
{
    using Text = juce::String::CharPointerType;

    bool startsWith (Text p, const char* literal)
    {
        return juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII (literal),
                                                      (int) std::strlen (literal)) == 0;
    }

    // Names are restricted to ASCII so that where one ends here is exactly where the
    // framework's reader ends it too.
    bool isNameChar (juce::juce_wchar c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                 || c == '_' || c == '-' || c == ':' || c == '.';
    }

    bool isSpace (juce::juce_wchar c)
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }

    bool isValidCodePoint (juce::int64 c)
    {
        return c > 0 && c <= 0x10ffff && ! (c >= 0xd800 && c <= 0xdfff);
    }

    /** One forward pass over the text; every method returns false on anything outside the
        accepted subset. Nothing here recurses, however deep the input is nested.
    */
    class PlainXmlScan
    {
    public:
        explicit PlainXmlScan (Text start) : p (start) {}

        /** Where the scan stopped: after the document element, or where the text left the subset. */
        Text position() const { return p; }

        int run()
        {
            if (! skipMisc() || *p != '<' || ! isNameChar (p[1]))
                return -1;

            while (true)
            {
                if (! readStartTag())
                    return -1;

                if (depth > PresetParser::maxNestingDepth)
                    return depth;

                if (! readContentUpToNextStartTag())
                    return -1;

                // Only comments and whitespace may follow the document element.
                if (depth == 0)
                    return skipMisc() && p.isEmpty() ? maxDepth : -1;
            }
        }

    private:
        Text p;
        int depth = 0, maxDepth = 0;
        juce::StringArray openNames;

        void skipSpaces()
        {
            while (isSpace (*p))
                ++p;
        }

        bool skipPast (const char* terminator)
        {
            const auto index = p.indexOf (juce::CharPointer_ASCII (terminator));

            if (index < 0)
                return false;

            p += index + (int) std::strlen (terminator);
            return true;
        }

        // Whitespace, comments and processing instructions (the XML declaration is one).
        bool skipMisc()
        {
            while (true)
            {
                skipSpaces();

                if (startsWith (p, "<!--"))
                {
                    p += 4;

                    if (! skipPast ("-->"))
                        return false;
                }
                else if (startsWith (p, "<?"))
                {
                    p += 2;

                    if (! skipPast ("?>"))
                        return false;
                }
                else
                {
                    return true;
                }
            }
        }

        juce::String readName()
        {
            const auto start = p;

            while (isNameChar (*p))
                ++p;

            return juce::String (start, p);
        }

        bool readReference()
        {
            ++p; // '&'

            for (auto* named : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            {
                if (startsWith (p, named))
                {
                    p += (int) std::strlen (named);
                    return true;
                }
            }

            if (*p != '#')
                return false;

            ++p;
            const bool hex = (*p == 'x' || *p == 'X');

            if (hex)
                ++p;

            juce::int64 code = 0;
            int digits = 0;

            for (; *p != ';'; ++p)
            {
                const auto value = juce::CharacterFunctions::getHexDigitValue (*p);

                if (value < 0 || (! hex && value > 9) || ++digits > 7)
                    return false;

                code = code * (hex ? 16 : 10) + value;
            }

            ++p;
            return digits > 0 && isValidCodePoint (code);
        }

        bool readQuotedValue()
        {
            const auto quote = *p;

            if (quote != '"' && quote != '\'')
                return false;

            ++p;

            while (*p != quote)
            {
                const auto c = *p;

                if (c == 0 || c == '<')
                    return false;

                if (c == '&')
                {
                    if (! readReference())
                        return false;
                }
                else
                {
                    ++p;
                }
            }

            ++p;
            return true;
        }

        // From the '<' of a start tag to just after its '>' or '/>'.
        bool readStartTag()
        {
            ++p;
            const auto name = readName();

            if (name.isEmpty())
                return false;

            openNames.add (name);
            maxDepth = juce::jmax (maxDepth, ++depth);

            while (true)
            {
                skipSpaces();

                if (startsWith (p, "/>"))
                {
                    p += 2;
                    openNames.remove (openNames.size() - 1);
                    --depth;
                    return true;
                }

                if (*p == '>')
                {
                    ++p;
                    return true;
                }

                if (readName().isEmpty())
                    return false;

                skipSpaces();

                if (*p != '=')
                    return false;

                ++p;
                skipSpaces();

                if (! readQuotedValue())
                    return false;
            }
        }

        // Skips whitespace, comments and end tags until the next start tag or the end of
        // the document element. Text and CDATA have no place in a parameter tree.
        bool readContentUpToNextStartTag()
        {
            while (depth > 0)
            {
                if (! skipMisc())
                    return false;

                if (startsWith (p, "</"))
                {
                    p += 2;

                    if (readName() != openNames[openNames.size() - 1])
                        return false;

                    skipSpaces();

                    if (*p != '>')
                        return false;

                    ++p;
                    openNames.remove (openNames.size() - 1);
                    --depth;
                    continue;
                }

                return *p == '<' && isNameChar (p[1]);
            }

            return true;
        }
    };

    juce::String quoted (const juce::String& text)
    {
        // Enough to recognise the value; a hostile file may hold a very long one.
        const auto shown = text.length() > 40 ? text.substring (0, 40) + "..." : text;
        return "'" + shown.replaceCharacters ("\r\n\t", "   ") + "'";
    }

    const juce::Identifier parameterType (StateTreeNames::parameterType);
    const juce::Identifier idProperty (StateTreeNames::idProperty);
    const juce::Identifier valueProperty (StateTreeNames::valueProperty);

    /** Where a child of the root stands in the file, for messages: "PARAM 3 (id 'width')". */
    juce::String describeChild (const juce::ValueTree& child, int index)
    {
        auto text = child.getType().toString() + " " + juce::String (index + 1);

        if (child.hasProperty (idProperty))
            text << " (id " << quoted (child[idProperty].toString()) << ")";

        return text;
    }

    /** Empty when the tree is a parameter tree of the given root type, otherwise why not. */
    juce::String checkParameterTree (const juce::ValueTree& tree, const juce::Identifier& rootType)
    {
        if (! tree.hasType (rootType))
            return "the root element is " + quoted (tree.getType().toString()) + ", expected " + quoted (rootType.toString());

        for (int i = 0; i < tree.getNumChildren(); ++i)
        {
            const auto child = tree.getChild (i);
            const auto where = describeChild (child, i);

            if (! child.hasType (parameterType))
                return "element " + juce::String (i + 1) + " is " + quoted (child.getType().toString())
                       + "; a preset holds only " + parameterType.toString() + " elements";

            if (child.getNumChildren() != 0)
                return where + " holds another element; " + parameterType.toString() + " elements hold none";

            if (child[idProperty].toString().isEmpty())
                return where + " has no id";

            if (! child.hasProperty (valueProperty))
                return where + " has no value";

            if (! PresetParser::parseDecimal (child[valueProperty].toString()).has_value())
                return where + ": the value " + quoted (child[valueProperty].toString())
                       + " is not a number (decimal digits only, within a float's range)";
        }

        return {};
    }

    PresetParser::Result refuse (const juce::String& reason)
    {
        PresetParser::Result result;
        result.refusal = reason;
        return result;
    }

    int lineOf (Text start, Text position)
    {
        int line = 1;

        for (auto p = start; p < position && ! p.isEmpty(); ++p)
            if (*p == '\n')
                ++line;

        return line;
    }
}

namespace PresetParser
{
    int measureNesting (const juce::String& text)
    {
        return PlainXmlScan (text.getCharPointer()).run();
    }

    std::optional<double> parseDecimal (const juce::String& text)
    {
        auto p = text.getCharPointer();
        const auto start = p;
        const auto digits = [&p]
        {
            int count = 0;

            for (; *p >= '0' && *p <= '9'; ++p)
                ++count;

            return count;
        };

        if (*p == '+' || *p == '-')
            ++p;

        auto mantissaDigits = digits();

        if (*p == '.')
        {
            ++p;
            mantissaDigits += digits();
        }

        if (mantissaDigits == 0)
            return {};

        if (*p == 'e' || *p == 'E')
        {
            ++p;

            if (*p == '+' || *p == '-')
                ++p;

            while (*p == '0' && p[1] >= '0' && p[1] <= '9')
                ++p;

            // The framework's reader gathers the exponent in an int, which more digits than a
            // float's range needs would overflow; no float is that large or that small anyway.
            if (const auto exponentDigits = digits(); exponentDigits == 0 || exponentDigits > 4)
                return {};
        }

        if (! p.isEmpty())
            return {};

        // The framework's reader does not depend on the C locale a host may have set.
        auto reader = start;
        const auto value = juce::CharacterFunctions::readDoubleValue (reader);

        // The parameters take floats, so a double that overflows a float is no better than NaN.
        if (! std::isfinite (value) || ! std::isfinite ((float) value))
            return {};

        return value;
    }

    Result parse (const juce::String& text, const juce::Identifier& rootType)
    {
        PlainXmlScan scan (text.getCharPointer());
        const auto depth = scan.run();

        if (depth < 1)
        {
            if (scan.position().isEmpty())
                return refuse (text.trim().isEmpty() ? "it holds no XML element"
                                                     : "it ends before its XML does (is it cut short?)");

            return refuse ("line " + juce::String (lineOf (text.getCharPointer(), scan.position()))
                           + " is not plain preset XML (only elements with quoted attributes, comments"
                             " and the declaration are allowed; no DTD, entities or text)");
        }

        if (depth > maxNestingDepth)
            return refuse ("it nests deeper than " + juce::String (maxNestingDepth) + " levels");

        juce::XmlDocument document (text);
        const auto xml = document.getDocumentElement (false);

        if (xml == nullptr)
            return refuse ("not an XML document (" + document.getLastParseError() + ")");

        const auto tree = juce::ValueTree::fromXml (*xml);

        if (! tree.isValid())
            return refuse ("not an XML document");

        if (const auto problem = checkParameterTree (tree, rootType); problem.isNotEmpty())
            return refuse (problem);

        // XML gives every value as text. The framework leaves a value it did not have to change
        // in the tree as it found it, and a saved state holding text values is refused when a
        // host restores it, so the values are turned into numbers here.
        Result result;
        result.tree = juce::ValueTree (rootType);

        for (const auto& child : tree)
            result.tree.appendChild (juce::ValueTree (parameterType,
                                                      { { idProperty, child[idProperty].toString() },
                                                        { valueProperty, *parseDecimal (child[valueProperty].toString()) } }),
                                     nullptr);

        return result;
    }
}
