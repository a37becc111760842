#pragma once

#include "PresetParser.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** Preset files: where they live, how they are written, how they are read back and what
    name the editor shows for one. Everything here runs on the message thread.

    A preset is the processor's parameter tree as an XML document: declaration, an empty
    line, a "Param" root with one "PARAM" element (id, value) per parameter, CR LF line
    ends, attributes wrapped at 60 characters.

    The editor's members stay a few lines each (the dialogs are in PresetDialogs.h):

        void savePreset()
        {
            const auto file = PresetDialogs::chooseFileToSave (PresetStore::getPresetFolder());

            if (file != juce::File())
            {
                if (PresetStore::savePreset (audioProcessor.apvts, file))
                    audioProcessor.presetFile = file;
                refreshPresetName();
            }
        }

        void loadPreset()
        {
            const auto file = PresetDialogs::chooseFileToLoad (PresetStore::getPresetFolder());

            if (file != juce::File())
            {
                audioProcessor.loadPresetFile (file);
                refreshPresetName();
            }

            applyColourScheme();
        }

        void refreshPresetName() { presetName = PresetStore::nameForPresetFile (audioProcessor.presetFile); }
*/
namespace PresetStore
{
    inline constexpr const char* fileExtension = ".varnokST";
    inline constexpr const char* filePattern = "*.varnokST";

    /** The name shown when the current preset file is gone, and after a reset. */
    inline constexpr const char* noFileName = "INIT";

    /** A preset of every parameter is under 3 KB; anything past this cap is refused unread. */
    inline constexpr juce::int64 maxFileBytes = 256 * 1024;

    /** documents / "VST3 Presets" / "Ostrelind" / "Calvetra", derived afresh on every call. */
    juce::File getPresetFolder();
    juce::File getPresetFolder (const juce::File& documentsFolder);

    /** The exact text layout of a preset file. */
    juce::XmlElement::TextFormat getTextFormat();

    /** Writes the tree as a preset file (through a temporary file the framework then moves
        over the target). Returns false when the tree is invalid (nothing written) or the
        write failed.
    */
    bool writePresetFile (const juce::ValueTree& state, const juce::File& target);

    /** The save action after the dialog: writes the current parameters to the chosen file.
        Returns false only when the state is invalid (nothing written); the write's outcome is
        not checked, so a caller that then makes the file its current preset shows a name that
        follows whether the file exists.
    */
    bool savePreset (juce::AudioProcessorValueTreeState& state, const juce::File& chosen);

    /** Installs the preset in the file as the complete parameter tree. Returns false, leaving
        the parameters as they were, when the file is not a sound preset.
    */
    bool loadPreset (juce::AudioProcessorValueTreeState& state, const juce::File& file);

    /** The one reader of preset files. The parameter tree stored in the file, or the reason
        it is refused: the name must lead to a regular file (checked before it is opened),
        not empty and at most maxFileBytes, whose text PresetParser accepts.
    */
    PresetParser::Result readPresetFile (const juce::File& file, const juce::Identifier& rootType);

    /** The tree to install for a loaded preset: one node (id, numeric value) per parameter,
        from the preset where it names the parameter and the parameter's default otherwise.
        Unknown nodes are left out. Installed as loaded, the framework would save the defaulted
        parameters without a value, and such a state is refused when a host restores it.
    */
    juce::ValueTree completePresetTree (const juce::ValueTree& loaded, juce::AudioProcessorValueTreeState& apvts);

    /** The file name without extension when the file (or a folder of that name) exists,
        otherwise noFileName.
    */
    juce::String nameForPresetFile (const juce::File& presetFile);
}
