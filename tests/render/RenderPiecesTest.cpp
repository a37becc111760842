/*
 * Unit tests that call the renderer's pieces directly instead of running the built tool. They
 * cover parsing a command line into RenderOptions, checking and applying parameter settings and
 * presets to a processor's parameter tree, picking the output bit depth and quality, and drawing
 * the progress line. Parameter tests build their own processor and read values back in the
 * parameter's own units. Presets are real files in a scratch folder, because readPresetTree and
 * applyParameterOptions take paths.
 */
#include <gtest/gtest.h>

#include "OutputFormat.h"
#include "ParameterSettings.h"
#include "ProgressBar.h"
#include "RenderOptions.h"
#include "RenderTestUtils.h"

#include "engine/parameters/ParameterIDs.h"
#include "engine/PluginProcessor.h"

namespace
{
    // No quote characters are passed, so a quote would stay part of its token and no argument in
    // these tests can hold a space.
    juce::StringArray split (const char* line)
    {
        return juce::StringArray::fromTokens (line, " ", "");
    }

    // getRawParameterValue gives the denormalised value, so every check below is in the
    // parameter's units, such as 800 Hz, and not a 0 to 1 fraction.
    float plainValue (Varnoktemp24AudioProcessor& p, const char* id)
    {
        return p.apvts.getRawParameterValue (id)->load();
    }
}

TEST (RenderArguments, AcceptsEveryOptionInAnyOrder)
{
    // Options come before, between and after the two positional paths, and --set appears twice.
    // Positionals must therefore be taken in order of appearance, and settings must be kept in
    // command-line order rather than merged.
    const auto parsed = parseRenderArguments (split ("--set width=1.5 in.wav --block 256 out.flac "
                                                     "--preset p.varnokST --rate 96000 --set pan=-0.25"));
    ASSERT_TRUE (parsed.ok()) << parsed.error;
    const auto& o = parsed.options;
    EXPECT_EQ (o.inputPath, "in.wav");
    EXPECT_EQ (o.outputPath, "out.flac");
    EXPECT_EQ (o.presetPath, "p.varnokST");
    EXPECT_EQ (o.blockSize, 256);
    EXPECT_EQ (o.rate, 96000.0);
    ASSERT_EQ (o.settings.size(), 2u);
    EXPECT_EQ (o.settings[0].id, "width");
    EXPECT_EQ (o.settings[0].value, 1.5);
    EXPECT_EQ (o.settings[1].id, "pan");
    EXPECT_EQ (o.settings[1].value, -0.25);
}

TEST (RenderArguments, DefaultsAndHelp)
{
    // With only two paths, every option keeps its default, and rate stays at 0.0 when --rate is
    // absent.
    const auto plain = parseRenderArguments (split ("a.wav b.wav"));
    ASSERT_TRUE (plain.ok());
    EXPECT_EQ (plain.options.blockSize, RenderOptions::defaultBlockSize);
    EXPECT_EQ (plain.options.rate, 0.0);
    EXPECT_TRUE (plain.options.presetPath.isEmpty());
    EXPECT_FALSE (plain.options.showHelp);

    // Help succeeds with or without paths, before or after them, and even next to an unknown
    // option that would otherwise be an error.
    for (const auto* line : { "--help", "-h", "a.wav --help", "--bogus --help" })
    {
        const auto parsed = parseRenderArguments (split (line));
        EXPECT_TRUE (parsed.ok()) << line;
        EXPECT_TRUE (parsed.options.showHelp) << line;
    }

    // --version and --list-parameters behave like help: they need no paths and override a bogus
    // option.
    for (const auto* line : { "--version", "a.wav --version --bogus" })
    {
        const auto parsed = parseRenderArguments (split (line));
        EXPECT_TRUE (parsed.ok()) << line;
        EXPECT_TRUE (parsed.options.showVersion) << line;
    }

    for (const auto* line : { "--list-parameters", "a.wav --list-parameters --bogus" })
    {
        const auto parsed = parseRenderArguments (split (line));
        EXPECT_TRUE (parsed.ok()) << line;
        EXPECT_TRUE (parsed.options.listParameters) << line;
    }

    // A rate written with a zero fraction counts as a whole number, unlike 44100.5 below.
    const auto wholeRate = parseRenderArguments (split ("a.wav b.wav --rate 44100.0"));
    ASSERT_TRUE (wholeRate.ok()) << wholeRate.error;
    EXPECT_EQ (wholeRate.options.rate, 44100.0);
}

TEST (RenderArguments, RejectsMalformedCommandLines)
{
    // Each case gives only a part of the expected message, so wording around that part can change.
    struct Case { const char* line; const char* messagePart; };
    // Out-of-range values (block 0 or 65537, rate 100 or 1e9) are refused just like non-numbers.
    // Hex, nan, inf and 1e39 are all refused as numbers. "width=" with an empty value is "not a
    // number", while a missing '=' or a missing ID is a format error.
    const Case cases[] {
        { "",                                 "input and an output" },
        { "in.wav",                           "input and an output" },
        { "in.wav out.wav extra.wav",         "unexpected argument 'extra.wav'" },
        { "in.wav out.wav --frobnicate",      "unknown option '--frobnicate'" },
        { "in.wav out.wav --block",           "--block needs a value" },
        { "in.wav out.wav --block 0",         "--block expects" },
        { "in.wav out.wav --block 65537",     "--block expects" },
        { "in.wav out.wav --block 12.5",      "--block expects" },
        { "in.wav out.wav --block many",      "--block expects" },
        { "in.wav out.wav --rate 100",        "--rate expects" },
        { "in.wav out.wav --rate 1e9",        "--rate expects" },
        { "in.wav out.wav --rate fast",       "--rate expects" },
        { "in.wav out.wav --rate 44100.5",    "--rate expects a whole number of Hz" },
        { "in.wav out.wav --rate 0xbb80",     "--rate expects" },
        { "in.wav out.wav --set width=0x2",   "is not a number" },
        { "in.wav out.wav --set width=1e39",  "is not a number" },
        { "in.wav out.wav --set width",       "--set expects ID=VALUE" },
        { "in.wav out.wav --set =1",          "--set expects ID=VALUE" },
        { "in.wav out.wav --set width=",      "is not a number" },
        { "in.wav out.wav --set width=wide",  "is not a number" },
        { "in.wav out.wav --set width=1.5x",  "is not a number" },
        { "in.wav out.wav --set width=nan",   "is not a number" },
        { "in.wav out.wav --set width=inf",   "is not a number" },
        { "in.wav out.wav --preset",          "--preset needs a value" },
    };

    for (const auto& c : cases)
    {
        const auto parsed = parseRenderArguments (split (c.line));
        EXPECT_FALSE (parsed.ok()) << c.line;
        EXPECT_TRUE (parsed.error.contains (c.messagePart)) << c.line << " -> " << parsed.error;
        // Every error must be a single line, so the tool can print it as one line on stderr.
        EXPECT_FALSE (parsed.error.containsAnyOf ("\r\n")) << c.line;
    }
}

TEST (RenderArguments, ParameterValuesAreCheckedInTheirOwnUnits)
{
    // The processor supplies each parameter's range and step, which checkParameterValue checks
    // against.
    Varnoktemp24AudioProcessor p;

    struct Case { const char* id; double value; bool ok; };
    // The bounds themselves are inside the range: width 2.0 passes but 2.01 fails, and leftphaselp
    // 20 passes but 19 fails.
    const Case cases[] {
        { ParamID::width,        1.5,    true },
        { ParamID::width,        2.0,    true },
        { ParamID::width,        2.01,   false },
        { ParamID::width,        -0.1,   false },
        { ParamID::leftphaselp,  800.0,  true },
        { ParamID::leftphaselp,  20.0,   true },
        { ParamID::leftphaselp,  19.0,   false },
        { ParamID::leftphaselp,  0.5,    false },   // a normalised value is not a frequency
        { ParamID::scale,        0.01,   true },    // the float bound as typed counts as inside
        { ParamID::pan,          -1.0,   true },
        { ParamID::delaysam,     250.0,  true },
        { ParamID::delaysam,     250.5,  false },
        { ParamID::filtersel,    4.0,    true },
        { ParamID::filtersel,    2.5,    false },   // whole-number parameters take whole numbers
        { ParamID::filtersel,    5.0,    false },
        { ParamID::scheme,       0.0,    false },
    };

    for (const auto& c : cases)
    {
        // The value is passed twice, as text for the message and as a double for the check. A
        // failing message starts with "id=", so it names the setting that was typed.
        const auto error = checkParameterValue (*p.apvts.getParameter (c.id), c.id, juce::String (c.value), c.value);
        EXPECT_EQ (error.isEmpty(), c.ok) << c.id << "=" << c.value << ": " << error;

        if (! c.ok)
        {
            EXPECT_TRUE (error.startsWith (juce::String (c.id) + "=")) << error;
        }
    }
}

TEST (RenderArguments, SettingsApplyOnlyWhenAllAreValid)
{
    Varnoktemp24AudioProcessor p;
    RenderOptions options;
    options.settings = { { ParamID::width, "0.5", 0.5 }, { ParamID::leftphaselp, "800", 800.0 },
                         { ParamID::width, "1.25", 1.25 }, { ParamID::filtersel, "3", 3.0 } };

    // An empty string means success. Settings apply in order, so the second width setting, 1.25,
    // replaces the first, 0.5.
    ASSERT_EQ (applyParameterOptions (p.apvts, options), "");
    EXPECT_FLOAT_EQ (plainValue (p, ParamID::width), 1.25f);    // the later one wins
    EXPECT_FLOAT_EQ (plainValue (p, ParamID::leftphaselp), 800.0f);
    EXPECT_FLOAT_EQ (plainValue (p, ParamID::filtersel), 3.0f);

    // A new processor is needed because p already holds the values above. Appending an unknown ID
    // makes the whole list fail, and width still reads 1.0 as in a new processor, so every setting
    // is checked before any is applied.
    Varnoktemp24AudioProcessor fresh;
    options.settings.push_back ({ "nosuch", "1", 1.0 });
    EXPECT_EQ (applyParameterOptions (fresh.apvts, options),
               "unknown parameter ID 'nosuch' (calvetra-render --list-parameters shows them all)");
    EXPECT_FLOAT_EQ (plainValue (fresh, ParamID::width), 1.0f);
}

TEST (RenderPreset, ValidPresetReplacesTheStateAndSettingsComeAfter)
{
    ScratchFolder scratch;
    const auto preset = scratch.file ("Wide.varnokST");
    writeTextFile (preset, presetXml ({ { ParamID::width, "0" }, { ParamID::filtersel, "2" },
                                        { ParamID::leftphasehp, "5000" } }));

    Varnoktemp24AudioProcessor p;
    auto* pan = p.apvts.getParameter (ParamID::pan);
    // setValueNotifyingHost takes a normalised value, hence convertTo0to1. Moving pan to 0.5 first
    // lets the test see the preset reset it.
    pan->setValueNotifyingHost (pan->convertTo0to1 (0.5f));

    RenderOptions options;
    options.presetPath = preset.getFullPathName();
    // The preset says filtersel is 2 and this setting says 1. The expected 1 shows that settings
    // are applied after the preset.
    options.settings = { { ParamID::filtersel, "1", 1.0 } };
    ASSERT_EQ (applyParameterOptions (p.apvts, options), "");

    EXPECT_FLOAT_EQ (plainValue (p, ParamID::width), 0.0f);
    EXPECT_FLOAT_EQ (plainValue (p, ParamID::leftphasehp), 5000.0f);
    EXPECT_FLOAT_EQ (plainValue (p, ParamID::filtersel), 1.0f);
    // A preset replaces the whole state rather than merging into it, so pan returns from 0.5 to
    // its default.
    EXPECT_FLOAT_EQ (plainValue (p, ParamID::pan), 0.0f);   // left out of the preset: its default
}

TEST (RenderPreset, BadPresetsAreRefusedWithTheReason)
{
    // Each case starts with a refusal prefix, and the part given locates the problem: which PARAM,
    // which ID, or which line of the file.
    struct Case { const char* name; juce::String content; const char* messagePart; };
    const Case cases[] {
        { "not XML",        "this is not xml at all",                                  "line 1 is not plain preset XML" },
        { "empty",          "",                                                        "it is empty" },
        { "wrong root",     "<Preset><PARAM id=\"width\" value=\"1\"/></Preset>",      "root element is 'Preset'" },
        { "unknown id",     presetXml ({ { "wideness", "1" } }),                       "unknown parameter ID 'wideness'" },
        { "no id",          "<Param><PARAM value=\"1\"/></Param>",                     "has no id" },
        { "no value",       "<Param><PARAM id=\"width\"/></Param>",                    "PARAM 1 (id 'width') has no value" },
        { "text value",     presetXml ({ { ParamID::width, "wide" } }),                "not a number" },
        { "out of range",   presetXml ({ { ParamID::width, "3" } }),                   "width=3 is outside" },
        { "fraction",       presetXml ({ { ParamID::midsel, "1.5" } }),                "whole numbers" },
        { "twice",          presetXml ({ { ParamID::width, "1" }, { ParamID::width, "0" } }), "appears twice" },
    };

    ScratchFolder scratch;

    for (const auto& c : cases)
    {
        // One file name is reused and overwritten for each case. A new processor per case keeps
        // cases apart.
        const auto file = scratch.file ("bad.varnokST");
        writeTextFile (file, c.content);

        Varnoktemp24AudioProcessor p;
        juce::ValueTree tree;
        const auto error = readPresetTree (file, p.apvts, tree);
        EXPECT_TRUE (error.startsWith ("bad preset '")) << c.name << ": " << error;
        EXPECT_TRUE (error.contains (c.messagePart)) << c.name << ": " << error;
        EXPECT_FALSE (error.containsAnyOf ("\r\n")) << c.name;
    }

    Varnoktemp24AudioProcessor p;
    juce::ValueTree tree;
    // A missing file gets a different prefix from a malformed one, so the two failures can be told
    // apart.
    EXPECT_TRUE (readPresetTree (scratch.file ("missing.varnokST"), p.apvts, tree).startsWith ("cannot read preset"));
}

TEST (RenderPreset, FileSavedFromTheStateLoadsBack)
{
    ScratchFolder scratch;
    Varnoktemp24AudioProcessor source;

    // Setting each parameter to the normalised value 0.37 makes the saved state carry a value for
    // every parameter.
    for (auto* parameter : source.getParameters())
        parameter->setValueNotifyingHost (0.37f);

    const auto file = scratch.file ("All.varnokST");
    // The state tree is written as XML, the same form a preset file has. ASSERT stops the test if
    // the file cannot be written.
    ASSERT_TRUE (source.apvts.copyState().createXml()->writeTo (file));

    Varnoktemp24AudioProcessor target;
    RenderOptions options;
    options.presetPath = file.getFullPathName();
    ASSERT_EQ (applyParameterOptions (target.apvts, options), "");

    for (auto* parameter : source.getParameters())
    {
        // paramID is only reachable through the derived class. Values are compared normalised, so
        // parameters with different units are compared alike.
        const auto id = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter)->paramID;
        EXPECT_FLOAT_EQ (target.apvts.getParameter (id)->getValue(), parameter->getValue()) << id;
    }
}

TEST (RenderOutputFormat, BitDepthFollowsTheInputWhereTheFormatAllows)
{
    // The input's depth is kept when the format offers it; otherwise every case expects the
    // largest depth offered. For example, {16, 24} with 8-bit input gives 24, and {8, 16} with
    // 32-bit input gives 16.
    struct Case { juce::Array<int> possible; int inputBits; int expected; };
    const Case cases[] {
        { { 8, 16, 24, 32 }, 16, 16 },
        { { 8, 16, 24, 32 }, 32, 32 },
        { { 16, 24 },        32, 24 },
        { { 16, 24 },        8,  24 },
        { { 8, 16, 24 },     32, 24 },
        { { 32 },            16, 32 },
        { { 8, 16 },         32, 16 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (chooseBitDepth (c.possible, c.inputBits), c.expected) << c.inputBits;

    juce::OggVorbisAudioFormat ogg;
    // qualityIndex indexes the format's own list of quality names, so the test checks the chosen
    // entry by its text.
    EXPECT_EQ (ogg.getQualityOptions()[chooseOutputFormat (ogg, 16, false).qualityIndex], "192 kbps");
}

TEST (RenderProgress, BarLineShowsTheFraction)
{
    // With 10 cells, 0.25 fills 2 with '#' and the percentage is padded to three characters.
    // Fractions outside 0 to 1 are clamped: 7.0 draws as 100% and -1.0 draws as 0%.
    EXPECT_EQ (ProgressBar::lineFor (0.0, 10),  "[          ]   0%");
    EXPECT_EQ (ProgressBar::lineFor (0.25, 10), "[##        ]  25%");
    EXPECT_EQ (ProgressBar::lineFor (1.0, 10),  "[##########] 100%");
    EXPECT_EQ (ProgressBar::lineFor (7.0, 10),  "[##########] 100%");
    EXPECT_EQ (ProgressBar::lineFor (-1.0, 10), "[          ]   0%");
}
