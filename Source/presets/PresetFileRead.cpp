// The one way a preset file is read, whoever asks: the editor's load and stepping, and the
// offline renderer. A file is a user's to hand us, so nothing about it is trusted.

#include "PresetFileRead.h"
#include "PresetStore.h"

namespace
{
    PresetParser::Result refuse (const juce::String& reason, bool unreadable)
    {
        PresetParser::Result result;
        result.refusal = reason;
        result.unreadable = unreadable;
        return result;
    }
}

namespace PresetStore
{
    PresetParser::Result readPresetFile (const juce::File& file, const juce::Identifier& rootType)
    {
        if (file == juce::File())
            return refuse ("no file given", true);

        // One byte more than the cap tells a file at the cap from a larger one.
        const auto bytes = PresetFileRead::readAtMost (file, (size_t) maxFileBytes + 1);

        if (bytes.unreadable.isNotEmpty())
            return refuse (bytes.unreadable, true);

        if (bytes.size == 0)
            return refuse ("it is empty", false);

        if (bytes.size > (size_t) maxFileBytes)
            return refuse ("it is larger than " + juce::String (maxFileBytes / 1024) + " KiB", false);

        return PresetParser::parse (juce::String::createStringFromData (bytes.data, (int) bytes.size), rootType);
    }
}
