/*
 * Builds byte blocks in the framework's binary value-tree layout, most of them deliberately
 * broken, plus small helpers that read and disturb a processor's state. BlockWriter appends each
 * piece to one output stream and returns itself, so a tree is spelled out as a chain: type name,
 * property count, each property's name and value, child count, then the children in the same
 * layout. The helpers in the anonymous namespace combine those chains into the shapes that recur,
 * and makeHostileBlocks pairs each crafted block with the validator verdict it should earn. The
 * remaining functions save a processor's state, read its normalised parameter values and scatter
 * them from a seed.
 */
#include "StateBlocks.h"

#include <cmath>
#include <limits>

BlockWriter& BlockWriter::text (const char* s)
{
    // The +1 writes the terminating NUL as well, so "PARAM" takes six bytes.
    out.write (s, std::strlen (s) + 1);
    return *this;
}

BlockWriter& BlockWriter::count (int n)
{
    // The framework's length-prefixed form: one byte telling how many bytes follow, then those
    // bytes, so 0 takes one byte and 300 takes three (see compressedSize).
    out.writeCompressedInt (n);
    return *this;
}

BlockWriter& BlockWriter::bytes (std::initializer_list<int> raw)
{
    // Each int is cut to its low byte when cast, so 0xff and -1 both write the byte 0xff.
    for (auto b : raw)
        out.writeByte ((char) b);

    return *this;
}

BlockWriter& BlockWriter::value (const juce::var& v)
{
    // The value goes out as the framework writes it: its own length prefix, a type marker, then
    // the payload; bytes() is used instead wherever one of these must be wrong.
    v.writeToStream (out);
    return *this;
}

BlockWriter& BlockWriter::block (const juce::MemoryBlock& raw)
{
    // Appends the bytes unchanged, with no length prefix in front.
    out.write (raw.getData(), raw.getSize());
    return *this;
}

BlockWriter& BlockWriter::parameter (const char* id, const juce::var& v)
{
    // The node's child count of zero comes last; the caller must already have counted this node
    // among its parent's children.
    return text ("PARAM").count (2).text ("id").value (id).text ("value").value (v).count (0);
}

juce::MemoryBlock BlockWriter::result() const
{
    return out.getMemoryBlock();
}

namespace
{
    /** A "Param" tree with one parameter node whose "value" is given as raw bytes. */
    juce::MemoryBlock withRawValue (std::initializer_list<int> raw)
    {
        // Same layout as parameter ("width", ...) except that the value's bytes, its length prefix
        // included, come from raw: { 1, 2, 42, 0 } declares a two-byte value made of marker 42 and
        // payload 0.
        return BlockWriter().text ("Param").count (0).count (1)
                            .text ("PARAM").count (2).text ("id").value ("width")
                            .text ("value").bytes (raw).count (0).result();
    }

    juce::MemoryBlock withValue (const juce::var& v)
    {
        return BlockWriter().text ("Param").count (0).count (1).parameter ("width", v).result();
    }

    juce::MemoryBlock withRootProperty (const char* name, std::initializer_list<int> raw)
    {
        // The root carries one property with a raw value and no children, so a bad value is tried
        // outside any parameter node.
        return BlockWriter().text ("Param").count (1).text (name).bytes (raw).count (0).result();
    }

    // Bytes writeCompressedInt takes for a non-negative n: the count byte plus one per significant
    // byte, e.g. 0 gives 1, 255 gives 2, 300 gives 3.
    int compressedSize (int n)
    {
        int bytes = 1;

        for (auto u = (unsigned int) n; u > 0; u >>= 8)
            ++bytes;

        return bytes;
    }

    /** A root property holding an array that holds an array ... depth levels down. */
    juce::MemoryBlock nestedArrays (int depth)
    {
        // Every level's length depends on the levels inside it, so the sizes are worked out
        // from the inside first; writing then goes from the outside in.
        std::vector<int> payloadSize ((size_t) depth);
        // The innermost array has no elements, so its payload after the marker is only the count
        // 0, one byte.
        payloadSize[0] = compressedSize (0);

        for (size_t k = 1; k < payloadSize.size(); ++k)
        {
            // Level k-1 as a whole var: its length prefix (the length covers marker and payload),
            // the marker byte, then its payload; level k's payload is its element count 1 plus
            // that var. Depth 2: payloadSize[0] = 1, innerVar = 2 + 1 + 1 = 4, payloadSize[1] = 2
            // + 4 = 6.
            const auto innerVar = compressedSize (1 + payloadSize[k - 1]) + 1 + payloadSize[k - 1];
            payloadSize[k] = compressedSize (1) + innerVar;
        }

        BlockWriter w;
        // One root property, "junk", whose value is the outermost array.
        w.text ("Param").count (1).text ("junk");

        // Runs k from depth-1 down to 1, each level writing its length, the marker 7 and an
        // element count of one; depth 1 skips the loop, and depth must be at least 1 since
        // payloadSize[0] is read.
        for (auto k = (size_t) depth; --k > 0;)
            w.count (1 + payloadSize[k]).bytes ({ 7 }).count (1);

        // The innermost array with zero elements, then the root's own child count of zero.
        return w.count (1 + payloadSize[0]).bytes ({ 7 }).count (0).count (0).result();
    }

    juce::MemoryBlock nestedParameters (int depth)
    {
        BlockWriter w;
        // Each level opens a "PARAM" node with no properties and one child, so depth + 1 nodes
        // chain down and the last one closes with no children.
        w.text ("Param").count (0).count (1);

        for (int level = 0; level < depth; ++level)
            w.text ("PARAM").count (0).count (1);

        return w.text ("PARAM").count (0).count (0).result();
    }

    juce::MemoryBlock oversized()
    {
        BlockWriter w;
        w.text ("Param").count (0).count (1).parameter ("width", 1.0);
        // A full limit's worth of zero bytes after a complete tree, so the block exceeds
        // maxBlockBytes however small the tree is.
        juce::MemoryBlock padding (StateBlockLimits::maxBlockBytes, true);
        return w.block (padding).result();
    }

    juce::MemoryBlock manyParameters (int n)
    {
        BlockWriter w;
        // The declared child count matches the n nodes written, so only the count limit is
        // exceeded, never the available bytes.
        w.text ("Param").count (0).count (n);

        for (int i = 0; i < n; ++i)
            w.parameter ("width", 1.0);

        return w.result();
    }
}

std::vector<HostileBlock> makeHostileBlocks()
{
    using V = StateBlockVerdict;
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();
    // One byte past the name limit, since each "n" is a single UTF-8 byte.
    const juce::String longName = juce::String::repeatedString ("n", StateBlockLimits::maxNameBytes + 1);

    // In raw values the first byte is the prefix's own byte count: { 1, 6, 7, 4, 0xff, 0xff, 0xff,
    // 0x7f } declares a six-byte value holding marker 7 and a four-byte count of 0x7fffffff, while
    // { 0x81, 1 } sets the sign bit 0x80 on a one-byte count, giving -1.
    std::vector<HostileBlock> blocks {
        // Counts that lie
        { "huge child count", BlockWriter().text ("Param").count (0).count (0x7fffffff).result(), V::overLimit },
        { "child count beyond the bytes", BlockWriter().text ("Param").count (0).count (1000).result(), V::overrun },
        { "too many parameters", manyParameters (StateBlockLimits::maxChildren + 1), V::overLimit },
        { "huge property count", BlockWriter().text ("Param").count (0x7fffffff).result(), V::overLimit },
        { "property count beyond the bytes", BlockWriter().text ("Param").count (50).result(), V::overrun },
        { "huge property count on a parameter",
          BlockWriter().text ("Param").count (0).count (1).text ("PARAM").count (0x7fffffff).result(), V::overLimit },
        { "huge string length",
          BlockWriter().text ("Param").count (0).count (1).text ("PARAM").count (2).text ("id")
                       .count (0x7fffffff).bytes ({ 5, 'x', 0 }).result(), V::overrun },
        { "huge binary length", withRootProperty ("junk", { 4, 0xf0, 0xff, 0xff, 0x7f, 8, 1, 2 }), V::overrun },
        { "huge array count", withRootProperty ("junk", { 1, 6, 7, 4, 0xff, 0xff, 0xff, 0x7f }), V::overLimit },
        { "array count beyond its length", withRootProperty ("junk", { 1, 3, 7, 1, 100 }), V::overrun },
        { "array shorter than its length", withRootProperty ("junk", { 1, 4, 7, 0, 9, 9 }), V::malformedValue },
        { "negative child count", BlockWriter().text ("Param").count (0).bytes ({ 0x81, 1 }).result(), V::malformedCount },
        { "count of five bytes", BlockWriter().text ("Param").count (0).bytes ({ 5, 1, 0, 0, 0, 0 }).result(), V::malformedCount },
        { "count beyond int range", BlockWriter().text ("Param").bytes ({ 4, 0, 0, 0, 0x80 }).result(), V::malformedCount },
        { "block far too large", oversized(), V::tooLarge },

        // Nesting
        { "parameters nested 100000 deep", nestedParameters (100000), std::nullopt },
        { "parameters nested 1000 deep", nestedParameters (1000), V::wrongShape },
        { "arrays nested 100000 deep", nestedArrays (100000), std::nullopt },
        { "arrays nested 1000 deep", nestedArrays (1000), V::tooDeep },
        { "parameter with a child",
          BlockWriter().text ("Param").count (0).count (1)
                       .text ("PARAM").count (2).text ("id").value ("width").text ("value").value (1.0)
                       .count (1).text ("PARAM").count (0).count (0).result(), V::wrongShape },

        // Names
        { "no bytes after the type", BlockWriter().bytes ({ 'P', 'a', 'r', 'a', 'm' }).result(), V::overrun },
        { "wrong root type", BlockWriter().text ("Other").count (0).count (0).result(), V::wrongShape },
        { "empty tree", BlockWriter().text ("").count (0).count (0).result(), V::wrongShape },
        { "wrong child type",
          BlockWriter().text ("Param").count (0).count (1).text ("Knob").count (0).count (0).result(), V::wrongShape },
        { "empty property name", BlockWriter().text ("Param").count (1).text ("").value (1).count (0).result(), V::badName },
        { "property name not UTF-8", withRootProperty ("ab\xff", { 0 }), V::badName },
        { "over-long property name",
          BlockWriter().text ("Param").count (1).text (longName.toRawUTF8()).value (1).count (0).result(), V::badName },
        { "parameter without id",
          BlockWriter().text ("Param").count (0).count (1)
                       .text ("PARAM").count (1).text ("value").value (1.0).count (0).result(), V::wrongShape },
        { "parameter without value",
          BlockWriter().text ("Param").count (0).count (1)
                       .text ("PARAM").count (1).text ("id").value ("width").count (0).result(), V::wrongShape },

        // Value types
        { "value as text", withValue ("0.5"), V::wrongValueType },
        { "value as bool", withValue (true), V::wrongValueType },
        { "value as binary", withValue (juce::var (juce::MemoryBlock (4, true))), V::wrongValueType },
        { "value as array", withValue (juce::Array<juce::var> { 1, 2 }), V::wrongValueType },
        { "value void", withValue (juce::var()), V::wrongValueType },
        { "value undefined", withValue (juce::var::undefined()), V::wrongValueType },
        { "value NaN", withValue (nan), V::wrongValueType },
        { "value infinite", withValue (-inf), V::wrongValueType },
        { "value beyond float range", withValue (1.0e300), V::wrongValueType },
        { "id as number",
          BlockWriter().text ("Param").count (0).count (1)
                       .text ("PARAM").count (2).text ("id").value (3).text ("value").value (1.0).count (0).result(),
          V::wrongValueType },
        { "unknown value marker", withRawValue ({ 1, 2, 42, 0 }), V::unknownValueType },
        { "int of three bytes", withRawValue ({ 1, 3, 1, 0, 0 }), V::malformedValue },
        { "double of four bytes", withRawValue ({ 1, 5, 4, 0, 0, 0, 0 }), V::malformedValue },
        { "bool with a payload", withRawValue ({ 1, 2, 2, 1 }), V::malformedValue },
        { "value length beyond the bytes", withRawValue ({ 1, 9, 4, 0, 0 }), V::overrun },
        { "text without terminator", withRootProperty ("note", { 1, 3, 5, 'a', 'b' }), V::malformedValue },
        { "text not UTF-8", withRootProperty ("note", { 1, 4, 5, 0xc3, 0x28, 0 }), V::malformedValue },
    };

    return blocks;
}

juce::MemoryBlock encodeTree (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

juce::MemoryBlock savedState (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

std::vector<float> parameterValues (juce::AudioProcessor& processor)
{
    std::vector<float> values;

    // Values follow the processor's own parameter order, so two vectors taken from the same
    // processor compare element by element.
    for (auto* param : processor.getParameters())
        values.push_back (param->getValue());

    return values;
}

void scatterParameters (juce::AudioProcessor& processor, int seed)
{
    // The same seed gives the same values; nextFloat stays below 1, so each value lands from 0.05
    // up to just under 0.95, away from both ends of the normalised range.
    juce::Random random (seed);

    for (auto* param : processor.getParameters())
        param->setValueNotifyingHost (0.05f + 0.9f * random.nextFloat());
}
