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

                if (depth == 0)
                    return maxDepth;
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

    std::optional<double> readFiniteNumber (const juce::String& text)
    {
        const auto trimmed = text.trim();

        if (trimmed.isEmpty())
            return {};

        auto p = trimmed.getCharPointer();
        const auto value = juce::CharacterFunctions::readDoubleValue (p);

        // The parameters take floats, so a double that overflows a float is no better than NaN.
        if (! p.isEmpty() || ! std::isfinite (value) || ! std::isfinite ((float) value))
            return {};

        return value;
    }

    const juce::Identifier parameterType (StateTreeNames::parameterType);
    const juce::Identifier idProperty (StateTreeNames::idProperty);
    const juce::Identifier valueProperty (StateTreeNames::valueProperty);
}

namespace PresetParser
{
    int measureNesting (const juce::String& text)
    {
        return PlainXmlScan (text.getCharPointer()).run();
    }

    bool isParameterTree (const juce::ValueTree& tree, const juce::Identifier& rootType)
    {
        if (! tree.isValid() || ! tree.hasType (rootType))
            return false;

        for (const auto& child : tree)
        {
            if (! child.hasType (parameterType) || child.getNumChildren() != 0
                 || ! child.hasProperty (idProperty) || ! child.hasProperty (valueProperty)
                 || ! readFiniteNumber (child[valueProperty].toString()).has_value())
                return false;
        }

        return true;
    }

    juce::ValueTree parse (const juce::String& text, const juce::Identifier& rootType)
    {
        const auto depth = measureNesting (text);

        if (depth < 1 || depth > maxNestingDepth)
            return {};

        auto xml = juce::XmlDocument (text).getDocumentElement (false);

        if (xml == nullptr)
            return {};

        const auto tree = juce::ValueTree::fromXml (*xml);

        if (! isParameterTree (tree, rootType))
            return {};

        // XML gives every value as text. The framework leaves a value it did not have to change
        // in the tree as it found it, and a saved state holding text values is refused when a
        // host restores it, so the values are turned into numbers here.
        juce::ValueTree state (rootType);

        for (const auto& child : tree)
            state.appendChild (juce::ValueTree (parameterType,
                                                { { idProperty, child[idProperty].toString() },
                                                  { valueProperty, *readFiniteNumber (child[valueProperty].toString()) } }),
                               nullptr);

        return state;
    }
}
