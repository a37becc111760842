/*
 * Turns the command line into one RenderOptions value or one error message without touching any
 * file. The parse runs in three stages: --help, --version and --list-parameters are looked for
 * anywhere and win at once; then a single left-to-right walk lets each value-taking option consume
 * the next argument and check it on the spot, sets flags, and collects everything else as
 * positional names; finally the combinations are checked and the positional count is matched
 * against the mode. Every number goes through parseFiniteNumber, so a value reads the same on the
 * command line as in a preset file.
 */
#include "RenderOptions.h"

#include "presets/PresetParser.h"

#include <cmath>

// On failure result is left unchanged; only a parsed value is written to it.
bool parseFiniteNumber (const juce::String& text, double& result)
{
    // The grammar of preset files, so a value means the same on the command line and in a preset.
    const auto value = PresetParser::parseDecimal (text);

    if (! value.has_value())
        return false;

    result = *value;
    return true;
}

namespace
{
    // Accepts a finite number with no fractional part whose magnitude fits in an int, so "3",
    // "3.0" and "2e3" give 3, 3 and 2000 while "2.5" and "1e10" fail; result is written only on
    // success.
    bool parseWholeNumber (const juce::String& text, int& result)
    {
        double value = 0.0;

        // Comparing the magnitude against int's maximum also rejects int's minimum, whose
        // magnitude is one larger, so the cast below never overflows.
        if (! parseFiniteNumber (text, value) || value != std::floor (value)
             || std::abs (value) > (double) std::numeric_limits<int>::max())
            return false;

        result = (int) value;
        return true;
    }

    // An error result with default options; every caller returns it at once, so no partly filled
    // options are handed back.
    ParseResult failure (const juce::String& message)
    {
        ParseResult result;
        result.error = message;
        return result;
    }

    juce::String parseSetting (const juce::String& text, ParameterSetting& setting)
    {
        // indexOfChar gives -1 when there is no '=', so the check below rejects both 'width' and
        // '=1.5', whose ID would be empty.
        const auto equals = text.indexOfChar ('=');

        if (equals <= 0)
            return "--set expects ID=VALUE, got '" + text + "'";

        // Splits at the first '=': 'width=1.5' gives ID 'width', text '1.5' and value 1.5, while
        // in 'a=b=1' the text 'b=1' then fails the number check. The ID itself is not looked up
        // here.
        setting.id = text.substring (0, equals);
        setting.text = text.substring (equals + 1);

        if (! parseFiniteNumber (setting.text, setting.value))
            return "--set " + setting.id + ": '" + setting.text + "' is not a number";

        return {};
    }
}

ParseResult parseRenderArguments (const juce::StringArray& args)
{
    ParseResult result;
    auto& options = result.options;
    juce::StringArray positional;
    // Tracked apart from the values because --size 800 and --oversample 1 leave the options
    // exactly at their defaults, yet still count as given for the checks after the walk.
    bool sizeGiven = false;
    bool oversampleGiven = false;

    // Asking for help or the parameter list wins over anything else on the line, however malformed.
    if (args.contains ("--help") || args.contains ("-h"))
    {
        options.showHelp = true;
        return result;
    }

    if (args.contains ("--version"))
    {
        options.showVersion = true;
        return result;
    }

    if (args.contains ("--list-parameters"))
    {
        options.listParameters = true;
        return result;
    }

    // A value-taking option consumes the following argument whatever it looks like, so '--preset
    // --json' names a preset file called '--json'. Repeated path or number options keep the last
    // value; --set accumulates.
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        // Every name in this list needs its own branch below: the final else is taken to be
        // --rate.
        const bool takesValue = arg == "--preset" || arg == "--set" || arg == "--block" || arg == "--rate"
                                || arg == "--scope" || arg == "--size" || arg == "--plot" || arg == "--oversample"
                                || arg == "--bands";

        if (takesValue)
        {
            // An option at the very end has nothing to consume, e.g. 'in.wav out.wav --block'.
            if (i + 1 >= args.size())
                return failure (arg + " needs a value");

            const auto& value = args[++i];

            if (arg == "--preset")
            {
                if (value.isEmpty())
                    return failure ("--preset needs a file name");

                options.presetPath = value;
            }
            else if (arg == "--set")
            {
                ParameterSetting setting;
                const auto error = parseSetting (value, setting);

                if (error.isNotEmpty())
                    return failure (error);

                options.settings.push_back (setting);
            }
            else if (arg == "--block")
            {
                // blockSize is written only when the parse succeeds, then range-checked: '512.0'
                // gives 512, while '0', '1.5' and '70000' fail.
                if (! parseWholeNumber (value, options.blockSize)
                     || options.blockSize < 1 || options.blockSize > RenderOptions::maxBlockSize)
                    return failure ("--block expects a whole number from 1 to "
                                    + juce::String (RenderOptions::maxBlockSize) + ", got '" + value + "'");
            }
            else if (arg == "--oversample")
            {
                // Whole numbers outside the list, such as 3 or 16, parse but are refused.
                if (! parseWholeNumber (value, options.oversample)
                    || (options.oversample != 1 && options.oversample != 2 && options.oversample != 4 && options.oversample != 8))
                    return failure ("--oversample expects 1, 2, 4 or 8, got '" + value + "'");

                // Set for 1 as well, so an explicit --oversample in a report-only run is refused
                // even though it names the default.
                oversampleGiven = true;
            }
            else if (arg == "--scope")
            {
                if (value.isEmpty())
                    return failure ("--scope needs a file name");

                options.scopePath = value;
            }
            else if (arg == "--plot")
            {
                if (value.isEmpty())
                    return failure ("--plot needs a file name");

                options.plotPath = value;
            }
            else if (arg == "--bands")
            {
                if (value.isEmpty())
                    return failure ("--bands needs a file name");

                options.bandsPath = value;
            }
            else if (arg == "--size")
            {
                sizeGiven = true;

                // The same shape as --block, bounded by the scope size limits: '800' passes, '8'
                // and '10000' fail.
                if (! parseWholeNumber (value, options.scopeSize)
                     || options.scopeSize < RenderOptions::minScopeSize || options.scopeSize > RenderOptions::maxScopeSize)
                    return failure ("--size expects a whole number from " + juce::String (RenderOptions::minScopeSize)
                                    + " to " + juce::String (RenderOptions::maxScopeSize) + ", got '" + value + "'");
            }
            else
            {
                // The only value-taking option left is --rate. The whole number is read into an
                // int and stored in the double rate, which stays 0 when --rate is absent.
                int hertz = 0;

                if (! parseWholeNumber (value, hertz) || hertz < RenderOptions::minRate || hertz > RenderOptions::maxRate)
                    return failure ("--rate expects a whole number of Hz from "
                                    + juce::String (RenderOptions::minRate) + " to "
                                    + juce::String (RenderOptions::maxRate) + ", got '" + value + "'");

                options.rate = hertz;
            }
        }
        else if (arg == "--demo")
        {
            options.useDemo = true;
        }
        else if (arg == "--analyze" || arg == "--analyse")
        {
            options.analyse = true;
        }
        else if (arg == "--json")
        {
            options.json = true;
        }
        else if (arg.startsWith ("-") && arg.length() > 1)
        {
            return failure ("unknown option '" + arg + "' (see --help)");
        }
        else
        {
            positional.add (arg);
        }
    }

    // Checked after the walk, so '--size 400 --scope p.png' passes in either order; --size without
    // --scope fails even at the default value.
    if (sizeGiven && options.scopePath.isEmpty())
        return failure ("--size only applies with --scope");

    // With several report flags and no --analyze, the message names the first of --json, --plot
    // and --bands in that fixed order, not in command-line order.
    if ((options.json || options.plotPath.isNotEmpty() || options.bandsPath.isNotEmpty()) && ! options.analyse)
        return failure (juce::String (options.json ? "--json" : (options.plotPath.isNotEmpty() ? "--plot" : "--bands"))
                        + " only applies with --analyze");

    // With --demo the clip takes the place of IN.
    auto expected = options.useDemo ? 1 : 2;

    // A report may be of IN alone; then nothing is rendered.
    if (options.analyse && positional.size() == expected - 1)
    {
        // A report-only run renders nothing, so options that only shape a render are refused
        // rather than ignored; --block and --rate are not among them and pass.
        if (options.presetPath.isNotEmpty() || ! options.settings.empty() || options.scopePath.isNotEmpty() || oversampleGiven)
            return failure ("--preset, --set, --oversample and --scope apply to a render: give OUT as well (see --help)");

        // Examples: '--analyze in.wav' has expected 2 and one name, so expected becomes 1;
        // '--analyze --demo' has expected 1 and no name, so it becomes 0.
        --expected;
    }

    // Too few names; the message depends only on --demo, so a bare '--analyze' with no names is
    // told about the input and output form.
    if (positional.size() < expected)
        return failure (options.useDemo ? juce::String ("--demo expects an output file (see --help)")
                                        : juce::String ("expects an input and an output file (see --help)"));

    // positional[expected] is the first extra name: 'a.wav b.wav c.wav' reports 'c.wav'.
    if (positional.size() > expected)
        return failure ("unexpected argument '" + positional[expected] + "' (see --help)");

    // An empty argument, such as '' from a shell, is never taken as an option and lands here; the
    // count checks run first, so their messages win.
    if (positional.contains (juce::String()))
        return failure ("file names must not be empty");

    // In the demo forms inputPath stays empty.
    if (! options.useDemo)
        options.inputPath = positional[0];

    // OUT is the last positional only in render forms, where expected is 2 without --demo or 1
    // with it; in report-only forms outputPath stays empty.
    if (expected > (options.useDemo ? 0 : 1))
        options.outputPath = positional[expected - 1];

    return result;
}

// The limits and defaults in this text are literal numbers that repeat RenderOptions' constants,
// so a changed constant needs the matching edit here.
juce::String renderUsageText()
{
    return juce::String (
        R"(Usage: calvetra-render IN OUT [--preset FILE] [--set ID=VALUE ...] [--oversample N] [--block N] [--rate HZ] [--scope PNG [--size N]]
  or:  calvetra-render --demo OUT [options as above]
  or:  calvetra-render --analyze [--json] [--plot PNG] [--bands PNG] IN [OUT [options as above]]
  or:  calvetra-render --analyze [--json] [--plot PNG] [--bands PNG] --demo [OUT [options as above]]
  or:  calvetra-render --list-parameters | --version | --help

Runs an audio file through the Calvetra processor offline and writes the result.

  IN              WAV, AIFF, FLAC or Ogg Vorbis file, mono or stereo. A mono file runs
                  through the processor on a mono bus and gives a mono file.
  OUT             written in the format of its extension (.wav, .aif/.aiff, .flac, .ogg),
                  at IN's bit depth and sample type (integer or float) where that format
                  has them, else 24-bit; Ogg Vorbis is written at quality 0.6 (about
                  192 kbit/s). OUT has IN's length (at the output rate), so delay tails past
                  the end are cut. OUT must not be IN (nor a link to it).
                  Before IN starts, one second of silence runs through the processor (not
                  written), so its parameter glides have settled at the first sample.
  --preset FILE   loads a preset file (XML with root "Param" and one "PARAM" element with
                  "id" and "value" per parameter) before any --set; parameters the preset
                  leaves out take their defaults. It is read as the plug-in reads it (a
                  regular file of at most 256 KiB, nested at most 32 levels), and every
                  PARAM must name a known parameter once, with a value in its range.
  --set ID=VALUE  sets one parameter in its own units, e.g. --set width=1.5 or
                  --set leftphaselp=800; may be repeated, the last one wins. Values must lie
                  in the parameter's range; whole-number parameters take whole numbers.
                  Values, here and in presets, are decimal numbers (1, -0.25, 2.5e3).
  --oversample N  the saturation quality: 1 (Standard, the default) runs the saturation
                  curves at the processing rate, 2, 4 or 8 runs them at that many times
                  the rate, against aliasing. The delay that adds is taken out: OUT lines
                  up with IN sample for sample and keeps its length.
  --block N       processing block size in samples (1 to 65536, default 512).
  --rate HZ       sample rate to process and write at, whole Hz (8000 to 384000). IN is resampled to
                  it when it differs from IN's own rate; without --rate IN's rate is used.
  --scope PNG     also draws OUT's stereo image as the vector scope would, into a square PNG
                  picture: a long exposure of the whole file. The scope's ring (the "buff"
                  parameter, 1024 pairs by default) is drawn onto the same picture each time
                  it has filled, so every pair appears, by the scope's own rules (dots or
                  trace, thickness, scale, glow, fading on silence) and in its colours (scheme
                  and colour parameters); defaults unless --preset or --set change them.
                  A mono file is drawn with its one channel on both axes.
  --size N        the picture's width and height in pixels (16 to 8192, default 800); the
                  scope is scaled as in an editor N pixels wide.
  --demo          renders the demo clip built into the program instead of IN.
  --analyze       prints a report of IN's stereo image and loudness on stdout; with OUT,
                  renders IN to OUT first and shows both files side by side. Per signal
                  L, R, M = (L+R)/2 and S = (L-R)/2: sample peak (dBFS), true peak (dBTP, 4x
                  oversampled), RMS (dBFS, a full-scale sine reads -3.01). Per file: EBU R 128
                  integrated loudness, loudness range, maximum momentary and short-term
                  loudness; correlation over the file and its worst 400 ms window (windows
                  every 100 ms, silent ones skipped); balance (L against R, positive leans
                  left); width (S against M, dB); the mono fold-down's loudness change in LU
                  ((L+R)/2 in both speakers against the stereo file); DC offset and clipped
                  samples (|x| >= 1) of L and R. Then, for a stereo file, the image per
                  octave band (31.5 Hz to 16 kHz) over the whole file, measured as the
                  window's frequency view measures it: level (dB, a full-scale sine reads 0),
                  correlation, width (side energy against mid plus side: 0 mono, 0.5
                  unrelated, 1 anti-phase) and balance (-1 left only, +1 right only); a band
                  below -70 dB shows "<-70" and no figures. A warning line follows when the
                  fold-down loses more than 3 LU or the correlation is below -0.3.
  --json          the report as JSON: an object "in" (and "out") with "file", "duration_s",
                  "sample_rate_hz", "channels", "frames", "signals" ("L", "R", "M", "S", or
                  "mono", each with "sample_peak_dbfs", "true_peak_dbtp", "rms_dbfs", and for
                  L and R "dc_offset" and "clipped_samples"), "loudness" ("integrated_lufs",
                  "range_lu", "max_momentary_lufs", "max_short_term_lufs"), "correlation",
                  "worst_correlation", "worst_correlation_at_s", "balance_db", "width_db",
                  "mono_fold_down_lufs", "mono_fold_down_change_lu", "octaves" (per band
                  "band", "low_hz", "high_hz", "signal", "level_db", "correlation", "width",
                  "balance"; empty for a mono file) and "warnings" (texts).
                  A level of silence (-inf) or a figure that does not apply is null.
  --plot PNG      also draws the report: per file, the density of its stereo image (L across,
                  R up, brightness by the logarithm of the pairs per pixel) beside its
                  correlation and balance over time, in the colours of the scheme parameters.
  --bands PNG     also draws the stereo image by frequency of each stereo file over its
                  whole length, as the window's frequency view draws it: level,
                  correlation and balance per twelfth of an octave from 20 Hz to 20 kHz,
                  the crossovers and band widths of the parameters (--preset, --set), and
                  the readout per band.
  --list-parameters
                  lists every parameter ID with its name, range, default and unit.
  --help, -h      shows this text.
  --version       shows the version.

A progress bar appears on stderr when stderr is a terminal and IN is longer than
ten seconds, for a report as for a render. Every output is written to a temporary file in
its own folder and moved into place only when complete; a render moves OUT and its --scope
picture into place together, once both are. On any error one line goes to stderr, the
exit status is 1 (2 for a malformed command line) and a plain render leaves OUT and the
picture untouched. Interrupted (SIGINT, SIGTERM), it removes its temporary files and exits
with 130 or 143.
)");
}
