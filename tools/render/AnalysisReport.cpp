/*
 * Turns analysed files into two reports: an aligned text table for people and a JSON object for
 * scripts. The text path formats each figure with number(), pads it into fixed-width cells, and
 * builds rows through signalRow (four cells per file) or fileRow (one wide cell per file), then
 * adds the per-octave rows and the warnings. The JSON path builds one object per file with
 * jsonFile, turns non-finite figures into null through jsonNumber, and keys each file by its label
 * in lower case. Both reports keep the files in the order given.
 */
#include "AnalysisReport.h"

#include <cmath>

namespace
{
    // A file's four signal cells take 4 × 9 = 36 characters, the width that fileRow and the header
    // rule give each file.
    constexpr int labelWidth = 28;
    constexpr int columnWidth = 9;
    // Indexed in the same order as StereoAnalysis::signals; a mono file's one signal is shown as
    // "mono" instead.
    const char* const signalNames[] = { "L", "R", "M", "S" };

    // The octave bands by their nominal (ISO) names.
    const char* const octaveNames[] = { "31.5", "63", "125", "250", "500", "1k", "2k", "4k", "8k", "16k" };

    // NaN becomes "-" and the infinities "-inf" or "+inf". For example, -0.004 at two decimals
    // rounds to "-0.00" and is shown as "0.00", or "+0.00" when withSign is set.
    juce::String number (double value, int decimals, bool withSign = false)
    {
        if (std::isnan (value))
            return "-";

        if (std::isinf (value))
            return value < 0.0 ? "-inf" : "+inf";

        auto text = juce::String (value, decimals);

        // "-0.00" says a sign that the rounding took away.
        if (text.startsWithChar ('-') && text.containsOnly ("-0."))
            text = text.substring (1);

        // withSign gives "+" to anything without a leading minus, including a zero whose minus was
        // removed above.
        return withSign && ! text.startsWithChar ('-') ? "+" + text : text;
    }

    // paddedLeft leaves text longer than the width whole, so such a value pushes the cells after
    // it to the right.
    juce::String cell (const juce::String& text) { return text.paddedLeft (' ', columnWidth); }
    juce::String label (const juce::String& text) { return text.paddedRight (' ', labelWidth); }

    // Minutes, then seconds with one decimal padded to four characters: 5.0 s gives "0:05.0" and
    // 75.5 s gives "1:15.5".
    juce::String timeText (double seconds)
    {
        if (! std::isfinite (seconds))
            return "-";

        const auto minutes = (int) (seconds / 60.0);
        return juce::String (minutes) + ":" + juce::String (seconds - minutes * 60.0, 1).paddedLeft ('0', 4);
    }

    // One row of the per-signal table: four cells per file (blank where a file lacks the signal).
    template <typename Getter>
    juce::String signalRow (const juce::String& name, const std::vector<LabelledAnalysis>& files, Getter get)
    {
        auto line = label (name);

        for (size_t f = 0; f < files.size(); ++f)
        {
            if (f > 0)
                line << "  |";

            for (int s = 0; s < 4; ++s)
                line << cell (s < (int) files[f].analysis.signals.size() ? get (files[f].analysis, s) : juce::String());
        }

        // trimEnd removes the padding left by blank cells at the end of the row.
        return line.trimEnd() + "\n";
    }

    // Each file's single value is right-aligned across its 36-character block and followed by
    // three spaces, so it ends under the last signal column of that file.
    template <typename Getter>
    juce::String fileRow (const juce::String& name, const std::vector<LabelledAnalysis>& files, Getter get)
    {
        auto line = label (name);

        for (const auto& file : files)
            line << get (file.analysis).paddedLeft (' ', 4 * columnWidth) << "   ";

        return line.trimEnd() + "\n";
    }

    // NaN and both infinities become a void var, which the JSON writer prints as null.
    juce::var jsonNumber (double value)
    {
        return std::isfinite (value) ? juce::var (value) : juce::var();
    }

    // One octave's cell: its level, correlation, width and balance, or the gate.
    juce::String octaveCell (const StereoAnalysis& a, size_t octave, int column)
    {
        // No octave figures (a mono file) gives a blank cell.
        if (octave >= a.octaves.size())
            return {};

        const auto& f = a.octaves[octave].figures;

        // A band below the gate shows "<" and the gate in whole dB in the level column, and "-" in
        // the other three.
        if (! f.signal)
            return column == 0 ? "<" + juce::String ((int) StereoSpectrumAnalyser::gateDb) : juce::String ("-");

        // Columns 0 to 3 follow octaveColumns in formatAnalysisText; any other index falls through
        // to balance.
        switch (column)
        {
            case 0: return number (f.levelDb, 1);
            case 1: return number (f.correlation, 2, true);
            case 2: return number (f.width, 2);
            default: return number (f.balance, 2, true);
        }
    }

    juce::var jsonOctaves (const StereoAnalysis& a)
    {
        juce::Array<juce::var> octaves;

        // Band i takes its name from octaveNames[i]. The range is always written, but the four
        // figures are null when the band has no signal.
        for (size_t i = 0; i < a.octaves.size(); ++i)
        {
            const auto& o = a.octaves[i];
            auto* band = new juce::DynamicObject();
            band->setProperty ("band", juce::String (octaveNames[i]));
            band->setProperty ("low_hz", o.range.lowHz);
            band->setProperty ("high_hz", o.range.highHz);
            band->setProperty ("signal", o.figures.signal);
            band->setProperty ("level_db", o.figures.signal ? jsonNumber (o.figures.levelDb) : juce::var());
            band->setProperty ("correlation", o.figures.signal ? jsonNumber (o.figures.correlation) : juce::var());
            band->setProperty ("width", o.figures.signal ? jsonNumber (o.figures.width) : juce::var());
            band->setProperty ("balance", o.figures.signal ? jsonNumber (o.figures.balance) : juce::var());
            octaves.add (juce::var (band));
        }

        return octaves;
    }

    juce::var jsonFile (const StereoAnalysis& a)
    {
        auto* file = new juce::DynamicObject();
        // The var holds a reference to the object from here on, so the object lives as long as the
        // returned value.
        juce::var result (file);

        file->setProperty ("file", a.name);
        file->setProperty ("duration_s", a.durationSeconds());
        file->setProperty ("sample_rate_hz", a.sampleRate);
        file->setProperty ("channels", a.numChannels);
        file->setProperty ("frames", a.numFrames);

        auto* signals = new juce::DynamicObject();
        file->setProperty ("signals", juce::var (signals));

        for (size_t s = 0; s < a.signals.size(); ++s)
        {
            auto* figures = new juce::DynamicObject();
            figures->setProperty ("sample_peak_dbfs", jsonNumber (a.signals[s].samplePeakDb));
            figures->setProperty ("true_peak_dbtp", jsonNumber (a.signals[s].truePeakDb));
            figures->setProperty ("rms_dbfs", jsonNumber (a.signals[s].rmsDb));

            // Only indices that are real channels (L and R, or the single mono channel) carry DC
            // offset and clipping; M and S do not.
            if (s < a.channels.size())
            {
                figures->setProperty ("dc_offset", a.channels[s].dcOffset);
                figures->setProperty ("clipped_samples", a.channels[s].clippedSamples);
            }

            signals->setProperty (a.isStereo() ? signalNames[s] : "mono", juce::var (figures));
        }

        auto* loudness = new juce::DynamicObject();
        loudness->setProperty ("integrated_lufs", jsonNumber (a.integratedLufs));
        loudness->setProperty ("range_lu", jsonNumber (a.loudnessRangeLu));
        loudness->setProperty ("max_momentary_lufs", jsonNumber (a.maxMomentaryLufs));
        loudness->setProperty ("max_short_term_lufs", jsonNumber (a.maxShortTermLufs));
        file->setProperty ("loudness", juce::var (loudness));

        file->setProperty ("correlation", jsonNumber (a.correlation));
        file->setProperty ("worst_correlation", jsonNumber (a.worstCorrelation));
        file->setProperty ("worst_correlation_at_s", jsonNumber (a.worstCorrelationSeconds));
        file->setProperty ("balance_db", jsonNumber (a.balanceDb));
        file->setProperty ("width_db", jsonNumber (a.widthDb));
        file->setProperty ("mono_fold_down_lufs", jsonNumber (a.foldDownLufs));
        file->setProperty ("mono_fold_down_change_lu", jsonNumber (a.foldDownChangeLu));
        file->setProperty ("octaves", jsonOctaves (a));
        file->setProperty ("warnings", juce::var (a.warnings));
        return result;
    }
}

juce::String formatAnalysisText (const std::vector<LabelledAnalysis>& files)
{
    juce::String text;

    for (const auto& file : files)
    {
        const auto& a = file.analysis;
        // Two header lines per file: the label padded to four characters and the name, then
        // duration, rate and channel count indented under it.
        text << file.label.paddedRight (' ', 4) << a.name << "\n     "
             << timeText (a.durationSeconds()) << " (" << number (a.durationSeconds(), 3) << " s), "
             << juce::String (a.sampleRate, 0) << " Hz, "
             << (a.numChannels == 1 ? juce::String ("mono") : juce::String (a.numChannels) + " channels") << "\n";
    }

    text << "\n" << label ({});

    for (size_t f = 0; f < files.size(); ++f)
    {
        if (f > 0)
            text << "   ";

        // Centres the label in a dashed rule: " IN " is padded to 18 characters with dashes on the
        // left and then to 36 on the right.
        text << (" " + files[f].label + " ").paddedLeft ('-', 2 * columnWidth).paddedRight ('-', 4 * columnWidth);
    }

    text = text.trimEnd() + "\n";
    text << signalRow ({}, files, [] (const StereoAnalysis& a, int s)
                       { return juce::String (a.isStereo() ? signalNames[s] : "mono"); });
    text << signalRow ("sample peak (dBFS)", files, [] (const StereoAnalysis& a, int s)
                       { return number (a.signals[(size_t) s].samplePeakDb, 2); });
    text << signalRow ("true peak (dBTP)", files, [] (const StereoAnalysis& a, int s)
                       { return number (a.signals[(size_t) s].truePeakDb, 2); });
    text << signalRow ("RMS (dBFS)", files, [] (const StereoAnalysis& a, int s)
                       { return number (a.signals[(size_t) s].rmsDb, 2); });
    // Five decimals with a sign, and only for real channels, so the M and S cells stay blank.
    text << signalRow ("DC offset", files, [] (const StereoAnalysis& a, int s)
                       { return s < (int) a.channels.size() ? number (a.channels[(size_t) s].dcOffset, 5, true)
                                                            : juce::String(); });
    text << signalRow ("clipped samples", files, [] (const StereoAnalysis& a, int s)
                       { return s < (int) a.channels.size() ? juce::String (a.channels[(size_t) s].clippedSamples)
                                                            : juce::String(); });
    text << "\n";
    text << fileRow ("integrated loudness (LUFS)", files, [] (const StereoAnalysis& a) { return number (a.integratedLufs, 1); });
    text << fileRow ("loudness range (LU)", files, [] (const StereoAnalysis& a) { return number (a.loudnessRangeLu, 1); });
    text << fileRow ("max momentary (LUFS)", files, [] (const StereoAnalysis& a) { return number (a.maxMomentaryLufs, 1); });
    text << fileRow ("max short-term (LUFS)", files, [] (const StereoAnalysis& a) { return number (a.maxShortTermLufs, 1); });
    text << fileRow ("correlation", files, [] (const StereoAnalysis& a) { return number (a.correlation, 2, true); });
    // NaN, when no window had sound in it or the file is mono, gives a plain "-" with no time.
    text << fileRow ("worst 400 ms correlation", files, [] (const StereoAnalysis& a)
    {
        if (std::isnan (a.worstCorrelation))
            return juce::String ("-");

        return number (a.worstCorrelation, 2, true) + " at " + timeText (a.worstCorrelationSeconds);
    });
    text << fileRow ("balance L/R (dB)", files, [] (const StereoAnalysis& a) { return number (a.balanceDb, 2, true); });
    text << fileRow ("width S/M (dB)", files, [] (const StereoAnalysis& a) { return number (a.widthDb, 2, true); });
    text << fileRow ("mono fold-down (LU)", files, [] (const StereoAnalysis& a) { return number (a.foldDownChangeLu, 1, true); });

    // The image per octave, four cells per file as in the level rows; blank for a mono file.
    const char* const octaveColumns[] = { "level dB", "corr", "width", "balance" };
    // The heading row goes through signalRow so that a mono file's block stays blank like its
    // octave rows.
    text << "\n"
         << signalRow ("stereo by octave (Hz)", files, [&octaveColumns] (const StereoAnalysis& a, int column) { return a.isStereo() ? juce::String (octaveColumns[column]) : juce::String(); });

    // One row per nominal band; a file with no octave figures fills its block with blanks.
    for (size_t octave = 0; octave < std::size (octaveNames); ++octave)
        text << signalRow (octaveNames[octave], files, [octave] (const StereoAnalysis& a, int column) { return octaveCell (a, octave, column); });

    // A single blank line comes before the first warning only, and nothing is added when no file
    // has a warning.
    bool anyWarning = false;

    for (const auto& file : files)
        for (const auto& warning : file.analysis.warnings)
        {
            text << (anyWarning ? "" : "\n") << "warning: " << file.label << ": " << warning << "\n";
            anyWarning = true;
        }

    return text;
}

// Each file is keyed by its label in lower case ("IN" gives "in"). Two files with the same label
// share a key, and the later one replaces the earlier.
juce::String formatAnalysisJson (const std::vector<LabelledAnalysis>& files)
{
    auto* root = new juce::DynamicObject();
    juce::var result (root);

    for (const auto& file : files)
        root->setProperty (file.label.toLowerCase(), jsonFile (file.analysis));

    // The output is multi-line, with numbers written to at most six decimal places.
    return juce::JSON::toString (result, false, 6) + "\n";
}
