/*
 * Writes a string as its UTF-8 bytes, without a terminator, through the byte overload.
 */
#include "ReplaceFile.h"

bool replaceFile (const juce::File& file, const juce::String& text)
{
    return replaceFile (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}
