/*
 * Checks a state block in the framework's binary tree format and returns a verdict that names the
 * first problem found. checkStateBlock refuses empty and oversized blocks, then a Walker moves one
 * cursor through the bytes. readNode reads a type name, counted properties and counted children;
 * readValue reads a length-prefixed value whose first byte is a type marker; readArrayItems walks
 * an array's items within the array's own bounds. readString and readCount refuse anything that
 * would run past the current end, and every count is checked against the limits and the bytes left
 * before a loop starts. Only a root whose children are childless parameter nodes, each with a text
 * id and a numeric value, can come out loadable.
 */
#include "engine/state/StateBlockValidator.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
    // Type markers of the framework's binary var format.
    enum Marker : std::uint8_t
    {
        intMarker       = 1,
        boolTrueMarker  = 2,
        boolFalseMarker = 3,
        doubleMarker    = 4,
        stringMarker    = 5,
        int64Marker     = 6,
        arrayMarker     = 7,
        binaryMarker    = 8,
        undefinedMarker = 9
    };

    // Records what readValue learned about a value. A zero-length value is none, which no property
    // check accepts; binary, undefined and array values are other.
    enum class ValueKind { none, integer, boolean, floating, text, other };

    struct Value
    {
        ValueKind kind = ValueKind::none;
        // Set only for floating values; integer payloads are accepted without reading their bytes.
        double number = 0.0;
    };

    // The smallest encodings, used to refuse a count before looping over it: a node is a
    // one-letter type, its terminator and two zero counts; a property a one-letter name,
    // its terminator and an empty value; an array item an empty value.
    constexpr std::size_t minNodeBytes = 4;
    constexpr std::size_t minPropertyBytes = 3;
    constexpr std::size_t minArrayItemBytes = 1;

    using namespace StateTreeNames;

    // Walks the text one character at a time. A lead byte below 0x80 is a single byte; otherwise
    // the lead's top bits give one to three continuation bytes, each of which must start with the
    // bits 10. For example, C3 A9 gives code (0x03 << 6) | 0x29 = 0xE9.
    bool isValidUtf8 (const std::uint8_t* text, std::size_t length) noexcept
    {
        std::size_t i = 0;

        while (i < length)
        {
            const auto lead = text[i];

            if (lead < 0x80)
            {
                ++i;
                continue;
            }

            std::size_t extra = 0;
            std::uint32_t code = 0;

            if ((lead & 0xe0) == 0xc0)      { extra = 1; code = lead & 0x1fu; }
            else if ((lead & 0xf0) == 0xe0) { extra = 2; code = lead & 0x0fu; }
            else if ((lead & 0xf8) == 0xf0) { extra = 3; code = lead & 0x07u; }
            else                            return false;

            // extra >= length - i means fewer than extra bytes follow the lead, so the character
            // would run past the end. The loop condition i < length keeps this subtraction from
            // wrapping.
            if (extra >= length - i)
                return false;

            for (std::size_t k = 1; k <= extra; ++k)
            {
                const auto next = text[i + k];

                if ((next & 0xc0) != 0x80)
                    return false;

                code = (code << 6) | (next & 0x3fu);
            }

            // Leads F5 to F7, and F4 followed by 90 or more, decode above U+10FFFF and are refused
            // here.
            if (code > 0x10ffff)
                return false;

            i += extra + 1;
        }

        return true;
    }

    // The name has no terminator of its own, so the lengths are compared first; that way memcmp
    // never reads past either string.
    bool equals (const std::uint8_t* text, std::size_t length, const char* expected) noexcept
    {
        return std::strlen (expected) == length && std::memcmp (text, expected, length) == 0;
    }

    // Byte 0 is the least significant. The loop starts at byte 7 and shifts each earlier byte in
    // below it, so the result does not depend on the host's byte order.
    double readLittleEndianDouble (const std::uint8_t* bytes) noexcept
    {
        std::uint64_t bits = 0;

        for (int i = 7; i >= 0; --i)
            bits = (bits << 8) | bytes[i];

        double value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    /** Follows the framework's reader step by step, but stops at the first thing it cannot
        vouch for. Recursion is bounded by maxDepth, loops by counts checked against both the
        limits and the bytes left.
    */
    class Walker
    {
    public:
        Walker (const std::uint8_t* start, std::size_t size) noexcept
            : pos (start), end (start + size)
        {
        }

        StateBlockVerdict walk() noexcept
        {
            // A true from readNode means the whole tree passed; on false, verdict holds the reason
            // that fail stored.
            return readNode (0, Role::root) ? StateBlockVerdict::loadable : verdict;
        }

    private:
        enum class Role { root, parameter };

        const std::uint8_t* pos;
        const std::uint8_t* end;
        StateBlockVerdict verdict = StateBlockVerdict::loadable;
        // Running totals across the whole block, so the limits hold for the sum over all nodes and
        // arrays, not just for each one.
        int propertiesInTotal = 0;
        int arrayItemsInTotal = 0;

        // Stores the reason and returns false, so each check can return it directly and every
        // enclosing call passes the false up.
        bool fail (StateBlockVerdict why) noexcept
        {
            verdict = why;
            return false;
        }

        std::size_t remaining() const noexcept { return (std::size_t) (end - pos); }

        // The framework treats the end of the stream as a terminator; a block cut short
        // inside a string is refused here instead.
        bool readString (const std::uint8_t*& text, std::size_t& length) noexcept
        {
            // memchr looks only within the bytes left, so a missing terminator is caught rather
            // than read past. On success, pos moves past the zero byte.
            const auto* terminator = static_cast<const std::uint8_t*> (std::memchr (pos, 0, remaining()));

            if (terminator == nullptr)
                return fail (StateBlockVerdict::overrun);

            text = pos;
            length = (std::size_t) (terminator - pos);
            pos = terminator + 1;
            return true;
        }

        // A size byte (bit 7 = negative, low bits = byte count) then up to four little-endian bytes.
        bool readCount (int& count) noexcept
        {
            if (remaining() < 1)
                return fail (StateBlockVerdict::overrun);

            const auto sizeByte = *pos++;

            // Negative counts are refused outright, as are sizes above four bytes. Example: 02 34
            // 12 reads size 2, then bytes 12 and 34 from high to low, giving 0x1234 = 4660.
            if ((sizeByte & 0x80) != 0 || sizeByte > 4)
                return fail (StateBlockVerdict::malformedCount);

            if (remaining() < sizeByte)
                return fail (StateBlockVerdict::overrun);

            std::uint32_t value = 0;

            for (int i = sizeByte - 1; i >= 0; --i)
                value = (value << 8) | pos[i];

            pos += sizeByte;

            // Four bytes can reach 0xFFFFFFFF, and anything above 0x7FFFFFFF would turn negative
            // as an int.
            if (value > 0x7fffffffu)
                return fail (StateBlockVerdict::malformedCount);

            count = (int) value;
            return true;
        }

        bool readNode (int depth, Role role) noexcept
        {
            // Depth 0 is the root. Values inside a node count one level deeper, and each nested
            // array adds one more.
            if (depth > StateBlockLimits::maxDepth)
                return fail (StateBlockVerdict::tooDeep);

            const std::uint8_t* type = nullptr;
            std::size_t typeLength = 0;

            if (! readString (type, typeLength))
                return false;

            // The root must carry rootType, and every child must carry parameterType.
            if (! equals (type, typeLength, role == Role::root ? rootType : parameterType))
                return fail (StateBlockVerdict::wrongShape);

            int numProperties = 0;

            if (! readCount (numProperties))
                return false;

            // Both the per-node limit and the running total are checked before any property is
            // read.
            if (numProperties > StateBlockLimits::maxPropertiesPerNode)
                return fail (StateBlockVerdict::overLimit);

            propertiesInTotal += numProperties;

            if (propertiesInTotal > StateBlockLimits::maxPropertiesInTotal)
                return fail (StateBlockVerdict::overLimit);

            // Refuses early, before the loop: ten properties need at least 30 bytes, so a huge
            // count cannot start a long loop over a short block.
            if ((std::size_t) numProperties * minPropertyBytes > remaining())
                return fail (StateBlockVerdict::overrun);

            bool hasId = false, hasValue = false;

            for (int i = 0; i < numProperties; ++i)
            {
                const std::uint8_t* name = nullptr;
                std::size_t nameLength = 0;

                if (! readString (name, nameLength))
                    return false;

                // The framework skips reading the value after an empty name, which would
                // leave it reading the value's bytes as the next name.
                if (nameLength == 0 || nameLength > (std::size_t) StateBlockLimits::maxNameBytes
                     || ! isValidUtf8 (name, nameLength))
                    return fail (StateBlockVerdict::badName);

                Value value;

                if (! readValue (depth + 1, value))
                    return false;

                // The root's properties must still be well formed, but any name and value type is
                // accepted there.
                if (role != Role::parameter)
                    continue;

                if (equals (name, nameLength, idProperty))
                {
                    if (value.kind != ValueKind::text)
                        return fail (StateBlockVerdict::wrongValueType);

                    hasId = true;
                }
                else if (equals (name, nameLength, valueProperty))
                {
                    if (! isUsableNumber (value))
                        return fail (StateBlockVerdict::wrongValueType);

                    hasValue = true;
                }
            }

            if (role == Role::parameter && ! (hasId && hasValue))
                return fail (StateBlockVerdict::wrongShape);

            int numChildren = 0;

            if (! readCount (numChildren))
                return false;

            if (numChildren > StateBlockLimits::maxChildren)
                return fail (StateBlockVerdict::overLimit);

            // Parameter nodes must be leaves, so nodes never go more than two levels deep.
            if (role == Role::parameter && numChildren != 0)
                return fail (StateBlockVerdict::wrongShape);

            if ((std::size_t) numChildren * minNodeBytes > remaining())
                return fail (StateBlockVerdict::overrun);

            for (int i = 0; i < numChildren; ++i)
                if (! readNode (depth + 1, Role::parameter))
                    return false;

            return true;
        }

        // A parameter value is converted to float by the framework: it must be a number, and a
        // double must be finite and within float range (NaN would slip past the range clamp).
        static bool isUsableNumber (const Value& value) noexcept
        {
            // Integers are accepted without range checks, since every 32- or 64-bit integer
            // converts to a finite float.
            if (value.kind == ValueKind::integer)
                return true;

            return value.kind == ValueKind::floating
                && std::isfinite (value.number)
                && std::abs (value.number) <= (double) FLT_MAX;
        }

        bool readValue (int depth, Value& value) noexcept
        {
            if (depth > StateBlockLimits::maxDepth)
                return fail (StateBlockVerdict::tooDeep);

            int numBytes = 0;

            if (! readCount (numBytes))
                return false;

            // A zero-length value has no marker byte and ends here with kind none.
            if (numBytes == 0)
                return true;

            if ((std::size_t) numBytes > remaining())
                return fail (StateBlockVerdict::overrun);

            const auto marker = *pos;
            const auto* payload = pos + 1;
            // numBytes includes the marker byte, so the payload is one byte shorter; numBytes is
            // at least 1 at this point.
            const auto payloadSize = (std::size_t) numBytes - 1;

            // The framework reads fixed-size values by their type, whatever length the block
            // gives; a length that disagrees would put the two readers out of step.
            auto expectSize = [&] (std::size_t expected) noexcept
            {
                return payloadSize == expected || fail (StateBlockVerdict::malformedValue);
            };

            switch (marker)
            {
                case intMarker:
                    if (! expectSize (4))
                        return false;
                    value.kind = ValueKind::integer;
                    break;

                case int64Marker:
                    if (! expectSize (8))
                        return false;
                    value.kind = ValueKind::integer;
                    break;

                case doubleMarker:
                    if (! expectSize (8))
                        return false;
                    value.kind = ValueKind::floating;
                    value.number = readLittleEndianDouble (payload);
                    break;

                case boolTrueMarker:
                case boolFalseMarker:
                    if (! expectSize (0))
                        return false;
                    value.kind = ValueKind::boolean;
                    break;

                case stringMarker:
                {
                    // The last payload byte must be zero so that strlen below cannot run past the
                    // payload.
                    if (payloadSize == 0 || payload[payloadSize - 1] != 0)
                        return fail (StateBlockVerdict::malformedValue);

                    // strlen stops at the first zero byte, so only the text up to it is checked
                    // for UTF-8.
                    const auto textLength = std::strlen (reinterpret_cast<const char*> (payload));

                    if (! isValidUtf8 (payload, textLength))
                        return fail (StateBlockVerdict::malformedValue);

                    value.kind = ValueKind::text;
                    break;
                }

                case binaryMarker:
                case undefinedMarker:
                    value.kind = ValueKind::other;
                    break;

                case arrayMarker:
                    value.kind = ValueKind::other;
                    // The cursor moves to the payload start, and readArrayItems must consume
                    // exactly up to the payload's end.
                    pos = payload;
                    return readArrayItems (depth, payload + payloadSize);

                default:
                    return fail (StateBlockVerdict::unknownValueType);
            }

            pos = payload + payloadSize;
            return true;
        }

        // The framework reads array items straight from the stream, ignoring the stored
        // length, so the items must fill exactly that length for both readers to agree.
        bool readArrayItems (int depth, const std::uint8_t* arrayEnd) noexcept
        {
            // end is narrowed to the array's bounds so every read inside stays within them. It is
            // restored before returning on every path, which is why failures set ok instead of
            // returning early.
            const auto* outerEnd = end;
            end = arrayEnd;

            int numItems = 0;
            bool ok = readCount (numItems);

            // Written as a subtraction so that adding this count to the running total cannot
            // overflow an int.
            if (ok && numItems > StateBlockLimits::maxArrayItemsInTotal - arrayItemsInTotal)
                ok = fail (StateBlockVerdict::overLimit);

            if (ok && (std::size_t) numItems * minArrayItemBytes > remaining())
                ok = fail (StateBlockVerdict::overrun);

            if (ok)
                arrayItemsInTotal += numItems;

            // Each item is a value one level deeper, so arrays nested inside arrays are bounded by
            // maxDepth.
            for (int i = 0; ok && i < numItems; ++i)
            {
                Value item;
                ok = readValue (depth + 1, item);
            }

            if (ok && pos != arrayEnd)
                ok = fail (StateBlockVerdict::malformedValue);

            end = outerEnd;
            return ok;
        }
    };
}

StateBlockVerdict checkStateBlock (const void* data, std::size_t numBytes) noexcept
{
    if (data == nullptr || numBytes == 0)
        return StateBlockVerdict::empty;

    // Checked before the walk, so the size limit also bounds every count the Walker can meet.
    if (numBytes > StateBlockLimits::maxBlockBytes)
        return StateBlockVerdict::tooLarge;

    return Walker (static_cast<const std::uint8_t*> (data), numBytes).walk();
}

// Returns a fixed text for each verdict; a value outside the enum gets "unknown".
const char* describeVerdict (StateBlockVerdict verdict) noexcept
{
    switch (verdict)
    {
        case StateBlockVerdict::loadable:         return "loadable";
        case StateBlockVerdict::empty:            return "empty";
        case StateBlockVerdict::tooLarge:         return "too large";
        case StateBlockVerdict::overrun:          return "overrun";
        case StateBlockVerdict::malformedCount:   return "malformed count";
        case StateBlockVerdict::overLimit:        return "over limit";
        case StateBlockVerdict::tooDeep:          return "too deep";
        case StateBlockVerdict::badName:          return "bad name";
        case StateBlockVerdict::unknownValueType: return "unknown value type";
        case StateBlockVerdict::malformedValue:   return "malformed value";
        case StateBlockVerdict::wrongShape:       return "wrong shape";
        case StateBlockVerdict::wrongValueType:   return "wrong value type";
    }

    return "unknown";
}
