#pragma once

#include <cstddef>

/** What a look at a saved-state block found before any of it is turned into objects.

    The framework's binary value-tree reader trusts every count and length it meets and
    recurses without limit, so a damaged block could exhaust memory or the stack. The check
    walks the same format with bounds on everything and allocates nothing itself.
*/
enum class StateBlockVerdict
{
    loadable,         // a "Param" tree of "PARAM" nodes that the framework can read safely
    empty,            // no bytes at all
    tooLarge,         // far bigger than any parameter state could be
    overrun,          // a string, count or length runs past the end of the block
    malformedCount,   // a count that is negative or not encoded as the framework writes counts
    overLimit,        // more nodes, properties or array items than a parameter state holds
    tooDeep,          // nesting deeper than a parameter state could need
    badName,          // a type or property name that is empty, too long or not UTF-8
    unknownValueType, // a property value of a type the format does not define
    malformedValue,   // a value whose stored length does not match its type
    wrongShape,       // well formed, but not a "Param" tree whose children are "PARAM" nodes
    wrongValueType    // a "PARAM" node whose "id" is not text or whose "value" is not a usable number
};

/** The names of the saved parameter tree: a "Param" root with one "PARAM" node per parameter. */
namespace StateTreeNames
{
    inline constexpr const char* rootType = "Param";
    inline constexpr const char* parameterType = "PARAM";
    inline constexpr const char* idProperty = "id";
    inline constexpr const char* valueProperty = "value";
}

namespace StateBlockLimits
{
    inline constexpr std::size_t maxBlockBytes = 256 * 1024;
    inline constexpr int maxDepth = 16;
    inline constexpr int maxChildren = 1024;
    inline constexpr int maxPropertiesPerNode = 64;
    inline constexpr int maxPropertiesInTotal = 4096;
    inline constexpr int maxArrayItemsInTotal = 4096;
    inline constexpr int maxNameBytes = 256;
}

/** Walks a binary value-tree block with bounds checks on every count, length and depth.
    Pure: reads only the given bytes, allocates nothing, keeps no state. Bytes after the
    tree are ignored, as the framework's reader ignores them.
*/
StateBlockVerdict checkStateBlock (const void* data, std::size_t numBytes) noexcept;

/** A short English name for a verdict, for test traces. */
const char* describeVerdict (StateBlockVerdict verdict) noexcept;
