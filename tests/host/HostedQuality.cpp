/*
 * Sets a quality property inside a hosted plug-in's saved state, working only through the state a
 * host can read and write. The instance's state is read and a rewrite is chosen by format name:
 * for VST3 the base64 text of the wrapper XML's IComponent element, for LV2 the first quoted
 * string after "state:state". Either way the text is decoded, its leading value tree gets the
 * property with any bytes after the tree kept, and the result is re-encoded and spliced back. Each
 * step returns an error line, and only an empty one lets the new state reach setStateInformation.
 */
#include "HostedQuality.h"

#include <cstring>

namespace
{
    // The same name the plug-in keeps the entry under; the host side cannot include it.
    constexpr const char* qualityProperty = "saturationquality";

    // Our block is a binary value tree, possibly followed by the wrapper's own bytes: the tree
    // is rewritten and what follows it kept.
    juce::String withQuality (const juce::MemoryBlock& block, int factor, juce::MemoryBlock& result)
    {
        // readFromData parses only the tree at the start of the block and does not look at any
        // bytes that follow it.
        auto tree = juce::ValueTree::readFromData (block.getData(), block.getSize());

        if (! tree.isValid())
            return "the plug-in's state is not a value tree";

        // Writing the unchanged tree back out gives the exact length of its serialised prefix,
        // which is where the wrapper's own bytes begin.
        juce::MemoryOutputStream original;
        tree.writeToStream (original);

        // The size check comes first so memcmp never reads past the block, and the byte match
        // proves that the split point really ends the tree.
        if (original.getDataSize() > block.getSize()
            || std::memcmp (original.getData(), block.getData(), original.getDataSize()) != 0)
            return "the plug-in's state does not start with its value tree";

        // No undo manager is used, and an entry already under this name is replaced.
        tree.setProperty (qualityProperty, factor, nullptr);

        juce::MemoryOutputStream rewritten;
        tree.writeToStream (rewritten);
        // The tail is copied after the rewritten tree whatever its new length. For example, a
        // 120-byte block whose tree is 100 bytes passes its last 20 bytes on unchanged.
        rewritten.write (static_cast<const char*> (block.getData()) + original.getDataSize(),
                         block.getSize() - original.getDataSize());
        result = rewritten.getMemoryBlock();
        return {};
    }

    juce::String rewriteBase64 (const juce::String& encoded, int factor, juce::String& rewritten)
    {
        juce::MemoryBlock block;

        // fromBase64Encoding returns false on text it cannot decode, so nothing further is
        // attempted.
        if (! block.fromBase64Encoding (encoded))
            return "the plug-in's state is not in the framework's base64";

        juce::MemoryBlock changed;

        if (const auto error = withQuality (block, factor, changed); error.isNotEmpty())
            return error;

        rewritten = changed.toBase64Encoding();
        return {};
    }

    juce::String rewriteVst3 (const juce::MemoryBlock& state, int factor, juce::MemoryBlock& result)
    {
        // getXmlFromBinary gives null when the block is not in its binary XML form, and the null
        // check then reports that no IComponent was found.
        auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;

        if (component == nullptr)
            return "the VST3 host's state has no IComponent";

        juce::String rewritten;

        // trim drops whitespace around the encoded text, since the decoder expects only base64
        // characters.
        if (const auto error = rewriteBase64 (component->getAllSubText().trim(), factor, rewritten); error.isNotEmpty())
            return error;

        // Only the text children are replaced, so the element's attributes and other children stay
        // as they were.
        component->deleteAllTextElements();
        component->addTextElement (rewritten);
        juce::AudioProcessor::copyXmlToBinary (*xml, result);
        return {};
    }

    juce::String rewriteLv2 (const juce::MemoryBlock& state, int factor, juce::MemoryBlock& result)
    {
        auto text = state.toString();
        // Each index is searched only if the one before it was found, so close ends up at -1 if
        // any step fails.
        const auto key = text.indexOf ("state:state");
        const auto open = key >= 0 ? text.indexOfChar (key, '"') : -1;
        const auto close = open >= 0 ? text.indexOfChar (open + 1, '"') : -1;

        if (close < 0)
            return "the LV2 host's state has no state string";

        juce::String rewritten;

        if (const auto error = rewriteBase64 (text.substring (open + 1, close), factor, rewritten); error.isNotEmpty())
            return error;

        // substring (close) starts at the closing quote, so both quotes around the new payload are
        // kept.
        text = text.substring (0, open + 1) + rewritten + text.substring (close);
        result.replaceAll (text.toRawUTF8(), text.getNumBytesAsUTF8());
        return {};
    }
}

juce::String setHostedSaturationQuality (juce::AudioPluginInstance& instance, int factor)
{
    juce::MemoryBlock state, changed;
    instance.getStateInformation (state);

    const auto format = instance.getPluginDescription().pluginFormatName;
    // Any other format yields an error, and the instance's state is left untouched.
    const auto error = format == "VST3"  ? rewriteVst3 (state, factor, changed)
                       : format == "LV2" ? rewriteLv2 (state, factor, changed)
                                         : "no way to reach the state of a " + format + " plug-in";

    if (error.isNotEmpty())
        return error;

    instance.setStateInformation (changed.getData(), (int) changed.getSize());
    return {};
}
