/*
 * Checks how presets are written by PresetStore::savePreset and read back by the processor's
 * loadPresetFile. The default state must match a stored golden file byte for byte, laid out as an
 * XML declaration, an empty line and CR LF lines. A round trip must restore every parameter,
 * parameters a file leaves out must take their defaults, and the state saved after a load must
 * stay complete and restorable. Each test writes into its own UniqueTempFolder and assigns
 * presetFile itself, only when savePreset returns true. Other tests pin how the shown preset name
 * and the preset folder are derived.
 */
#include "helpers/UniqueTempFolder.h"
#include "helpers/AudioHelpers.h"
#include "engine/PluginProcessor.h"
#include "engine/parameters/ParameterIDs.h"
#include "engine/state/StateBlockValidator.h"
#include "presets/PresetStore.h"

#include <gtest/gtest.h>

namespace
{
    // Returns the named file inside the golden folder whether or not it exists; callers check
    // existence themselves.
    juce::File goldenFile (const char* name)
    {
        // From the path CMake compiles in: __FILE__ may be relative to the build folder, and the
        // binary may be started from anywhere.
        return juce::File (CALVETRA_PRESET_GOLDEN).getChildFile (name);
    }

    // Reads the whole file into memory so two files compare as raw bytes, line ends and spacing
    // included.
    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    // Every parameter moved away from its default to a value of its own.
    void setDistinctValues (Varnoktemp24AudioProcessor& processor)
    {
        // Counts parameters in getParameters() order so each one gets its own target.
        int index = 0;

        for (auto* parameter : processor.getParameters())
        {
            // Targets climb by 0.021 per parameter from 0.07, so the first is 0.07 and the
            // eleventh 0.28, keeping neighbouring parameters apart.
            const auto normalised = 0.07f + 0.021f * (float) index++;
            // A target within 0.01 of the default would look unmoved, so it goes up by 0.03: with
            // a default of 0.495, the 21st parameter's 0.49 becomes 0.52.
            const auto target = std::abs (normalised - parameter->getDefaultValue()) < 0.01f ? normalised + 0.03f
                                                                                               : normalised;
            // The targets and getDefaultValue are both normalised 0..1 values, as
            // setValueNotifyingHost expects.
            parameter->setValueNotifyingHost (target);
        }
    }

}

TEST (PresetFile, DefaultStateMatchesTheGoldenFileByteForByte)
{
    test::UniqueTempFolder folder;
    Varnoktemp24AudioProcessor processor;
    const auto written = folder / "Default.varnokST";

    if (PresetStore::savePreset (processor.apvts, written))
        processor.presetFile = written;

    // Same name as the written file, so a regenerated golden file replaces the matching one.
    const auto golden = goldenFile ("Default.varnokST");

    // A deliberate change of the format or the parameter set: regenerate, then review the diff.
    if (juce::SystemStats::getEnvironmentVariable ("CALVETRA_UPDATE_GOLDEN", {}) == "1")
        written.copyFileTo (golden);

    // Stops here when the golden file is missing and prints its full path before any comparison is
    // tried.
    ASSERT_TRUE (golden.existsAsFile()) << golden.getFullPathName();
    // On a mismatch the written text is printed so it can be read against the golden file.
    EXPECT_EQ (bytesOf (written), bytesOf (golden))
        << "written:\n" << written.loadFileAsString();
}

TEST (PresetFile, LayoutIsDeclarationEmptyLineAndCrLfLines)
{
    test::UniqueTempFolder folder;
    Varnoktemp24AudioProcessor processor;
    const auto written = folder / "Layout.varnokST";
    if (PresetStore::savePreset (processor.apvts, written))
        processor.presetFile = written;

    const auto text = written.loadFileAsString();
    // The declaration is followed by CR LF twice, which gives one empty line before the root tag.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Param>\r\n"));
    EXPECT_TRUE (text.endsWith ("</Param>\r\n"));
    // Removing every CR LF pair first means any CR or LF still found is a lone line end.
    EXPECT_EQ (text.replace ("\r\n", "").indexOfAnyOf ("\r\n"), -1) << "a line end that is not CR LF";

    juce::StringArray lines;
    // addTokens breaks at each character of the break string, so every CR LF leaves an empty token
    // between CR and LF, and the empty line adds more; removeEmptyStrings drops them all.
    lines.addTokens (text, "\r\n", {});
    lines.removeEmptyStrings();
    // The band section, untouched, is left out as in every preset written before it existed.
    EXPECT_EQ (lines.size(), 3 + ParamID::numBeforeBandSection) << "declaration, two root tags, one line per parameter";
}

TEST (PresetFile, RoundTripRestoresEveryParameterAndSetsThePresetFile)
{
    test::UniqueTempFolder folder;
    const auto file = folder / "Everything.varnokST";

    Varnoktemp24AudioProcessor source;
    // Every parameter is moved off its default before the values are read, so a load that did
    // nothing would be caught.
    setDistinctValues (source);
    const auto saved = test::parameterValues (source);
    if (PresetStore::savePreset (source.apvts, file))
        source.presetFile = file;
    EXPECT_EQ (source.presetFile, file);

    Varnoktemp24AudioProcessor restored;
    // Guards the loop below: if the saved values matched a fresh processor's, the comparison would
    // pass without any loading.
    ASSERT_NE (test::parameterValues (restored), saved) << "the values must differ from a fresh processor's";
    restored.loadPresetFile (file);

    EXPECT_EQ (restored.presetFile, file);

    for (const auto& [id, value] : test::parameterValues (restored))
        EXPECT_FLOAT_EQ (value, saved.at (id)) << id;
}

TEST (PresetFile, MissingParametersTakeTheirDefaults)
{
    test::UniqueTempFolder folder;
    const auto file = folder / "Partial.varnokST";
    // Only width is named, and 1.5 is a plain value in the parameter's range, not a normalised
    // one.
    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                          "<Param>\r\n  <PARAM id=\"width\" value=\"1.5\"/>\r\n</Param>\r\n");

    Varnoktemp24AudioProcessor processor;
    // Values are moved off their defaults first, so seeing defaults after the load proves the load
    // reset them.
    setDistinctValues (processor);
    processor.loadPresetFile (file);

    EXPECT_EQ (processor.presetFile, file);

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        // Both sides are compared in plain units through convertFrom0to1; the cast expects every
        // parameter to be ranged.
        const auto expected = ranged->paramID == "width" ? 1.5f : ranged->convertFrom0to1 (ranged->getDefaultValue());
        EXPECT_FLOAT_EQ (ranged->convertFrom0to1 (ranged->getValue()), expected) << ranged->paramID;
    }
}

TEST (PresetFile, AFailedWriteStillBecomesThePresetFile)
{
    test::UniqueTempFolder folder;
    Varnoktemp24AudioProcessor processor;
    // The parent folder is never created, so nothing can be written at this path.
    const auto unwritable = (folder / "no such folder").getChildFile ("Lost.varnokST");

    if (PresetStore::savePreset (processor.apvts, unwritable))
        processor.presetFile = unwritable;

    EXPECT_FALSE (unwritable.exists());
    EXPECT_EQ (processor.presetFile, unwritable);
    // A file that does not exist shows as INIT, as in the name cases below.
    EXPECT_EQ (PresetStore::nameForPresetFile (processor.presetFile), "INIT");
}

TEST (PresetFile, ShownNameFollowsTheFile)
{
    test::UniqueTempFolder folder;
    const auto wide = folder / "Wide.varnokST";
    // Only the file's existence matters to the shown name, not its text.
    wide.replaceWithText ("x");
    const auto sub = folder / "A Folder";
    sub.createDirectory();

    struct Case { juce::File file; const char* expected; };
    // An existing file shows its name without extension, a folder shows its whole name, and a
    // missing file or an empty File shows INIT.
    const Case cases[] {
        { wide, "Wide" },
        { sub, "A Folder" },
        { folder / "Deleted.varnokST", "INIT" },
        { juce::File(), "INIT" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PresetStore::nameForPresetFile (c.file), c.expected) << c.file.getFullPathName();
}

TEST (PresetFile, FolderIsDerivedFromTheDocumentsFolder)
{
    // Only the derivation of the path is checked, so this folder need not exist.
    const juce::File documents ("/home/someone/Documents");
    EXPECT_EQ (PresetStore::getPresetFolder (documents).getFullPathName(),
               "/home/someone/Documents/VST3 Presets/Ostrelind/Calvetra");

    // The overload without an argument must match the one given the user documents folder.
    const auto actual = PresetStore::getPresetFolder();
    EXPECT_EQ (actual, PresetStore::getPresetFolder (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)));
}

// Loading a preset that leaves some values as they were must not leave those values as
// text in the state: the host's next save would then be refused when it is restored.
TEST (PresetFile, StateSavedAfterALoadIsRestoredAgain)
{
    Varnoktemp24AudioProcessor processor;
    processor.loadPresetFile (goldenFile ("Default.varnokST"));
    ASSERT_EQ (processor.presetFile, goldenFile ("Default.varnokST"));

    juce::MemoryBlock block;
    processor.getStateInformation (block);

    Varnoktemp24AudioProcessor host;
    auto* width = host.apvts.getParameter ("width");
    // Width is moved to 0.2 normalised, so restoring the block has to set it back to its default.
    width->setValueNotifyingHost (0.2f);
    host.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_FLOAT_EQ (width->getValue(), width->getDefaultValue());
}

// A preset that names only some parameters gives the rest their defaults, and the state
// saved afterwards still names every parameter with a value, so a host can restore it.
TEST (PresetFile, PartialPresetLeavesACompleteState)
{
    test::UniqueTempFolder folder;
    const auto file = folder / "Partial.varnokST";
    // The file has no declaration, no line ends and an id the processor has no parameter for; the
    // load is still expected to be accepted.
    file.replaceWithText ("<Param><PARAM id=\"width\" value=\"1.5\"/><PARAM id=\"unknown\" value=\"3\"/></Param>");

    Varnoktemp24AudioProcessor processor;
    processor.loadPresetFile (file);
    ASSERT_EQ (processor.presetFile, file);

    juce::MemoryBlock block;
    processor.getStateInformation (block);
    EXPECT_EQ (checkStateBlock (block.getData(), block.getSize()), StateBlockVerdict::loadable);

    const auto state = processor.apvts.copyState();
    // The state must have as many children as the processor has parameters, and the loop below
    // checks that each one holds a value.
    EXPECT_EQ (state.getNumChildren(), processor.getParameters().size());

    for (const auto& child : state)
        EXPECT_TRUE (child.hasProperty ("value")) << child["id"].toString();
}
