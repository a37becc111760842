/*
 * Locates, writes and reads back preset files. savePreset copies the live parameters and passes
 * them to writePresetFile, which uses getTextFormat's layout. loadPreset reads a file with
 * readPresetFile, fills in the parameters it leaves out through completePresetTree, and only then
 * replaces the live state, so a refused file changes nothing. nameForPresetFile gives the caption
 * for the current file.
 */
#include "PresetStore.h"
#include "engine/state/StateBlockValidator.h"
#include "engine/state/StateRestore.h"
#include "engine/state/BandSectionState.h"

namespace PresetStore
{
    juce::File getPresetFolder()
    {
        return getPresetFolder (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
    }

    juce::File getPresetFolder (const juce::File& documentsFolder)
    {
        return documentsFolder.getChildFile ("VST3 Presets")
                              .getChildFile ("Ostrelind")
                              .getChildFile ("Calvetra");
    }

    juce::XmlElement::TextFormat getTextFormat()
    {
        juce::XmlElement::TextFormat format;
        // An empty DTD keeps the written header to the XML declaration alone, which
        // addDefaultHeader writes naming UTF-8 as the encoding.
        format.dtd = {};
        format.customEncoding = "UTF-8";
        format.addDefaultHeader = true;
        format.lineWrapLength = 60;
        format.newLineChars = "\r\n";
        return format;
    }

    bool writePresetFile (const juce::ValueTree& state, const juce::File& target)
    {
        if (! state.isValid())
            return false;

        const auto xml = state.createXml();
        return xml != nullptr && xml->writeTo (target, getTextFormat());
    }

    bool savePreset (juce::AudioProcessorValueTreeState& state, const juce::File& chosen)
    {
        // copyState first flushes parameter changes the tree has not caught up with yet.
        auto tree = state.copyState();
        BandSectionState::leaveOutWhenUnused (tree, state);

        if (! tree.isValid())
            return false;

        writePresetFile (tree, chosen);
        return true;
    }

    bool loadPreset (juce::AudioProcessorValueTreeState& state, const juce::File& file)
    {
        // A refused file yields an invalid tree here; its refusal text is dropped, and the return
        // below leaves the live state unchanged.
        const auto tree = readPresetFile (file, state.state.getType()).tree;

        if (! tree.isValid())
            return false;

        state.replaceState (completePresetTree (tree, state));
        return true;
    }

    juce::ValueTree completePresetTree (const juce::ValueTree& loaded, juce::AudioProcessorValueTreeState& apvts)
    {
        const juce::Identifier parameterType (StateTreeNames::parameterType);
        const juce::Identifier idProperty (StateTreeNames::idProperty);
        const juce::Identifier valueProperty (StateTreeNames::valueProperty);

        // Defaults first: of two nodes for one parameter the later one wins.
        juce::ValueTree withDefaults (loaded.getType());

        // Defaults are stored as real values because getDefaultValue is normalised: a default of
        // 0.5 on a linear 20..20000 range becomes 10010. Parameters that are not ranged get no
        // default node.
        for (auto* parameter : apvts.processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                withDefaults.appendChild (juce::ValueTree (parameterType,
                                                           { { idProperty, ranged->paramID },
                                                             { valueProperty, (double) ranged->convertFrom0to1 (ranged->getDefaultValue()) } }),
                                          nullptr);

        for (const auto& child : loaded)
            withDefaults.appendChild (child.createCopy(), nullptr);

        return makeParameterTree (withDefaults, apvts);
    }

    juce::String nameForPresetFile (const juce::File& presetFile)
    {
        // A default-constructed File has an empty path and does not exist, so a processor with no
        // current preset shows noFileName.
        return presetFile.exists() ? presetFile.getFileNameWithoutExtension()
                                   : juce::String (noFileName);
    }
}
