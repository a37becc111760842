/*
 * Runs the analysis command. It checks the picture paths and parameter settings first, then opens
 * and measures the input. When an output path is given, it renders and measures the written
 * output, draws the requested pictures, commits the output and pictures together, and prints the
 * report on stdout. Each step returns an error line, and runAnalysis stops at the first one that
 * is not empty, returning "" when everything succeeds. Progress is a single bar shared equally by
 * the passes: measuring the input, and, when rendering, the render and measuring its output.
 */
#include "AnalysisRun.h"
#include "AnalysisReport.h"
#include "DensityPlot.h"
#include "FrequencyPlot.h"
#include "ParameterSettings.h"
#include "ProgressBar.h"
#include "Renderer.h"
#include "ScopeExposure.h"

#include "engine/PluginProcessor.h"
#include "engine/audiofile/AudioFileGuard.h"
#include "engine/feed/DemoClip.h"
#include "engine/parameters/ParameterIDs.h"

#include <cstdio>
#include <optional>

namespace
{
    juce::File resolve (const juce::String& path)
    {
        // A relative path is taken from the current working directory.
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    struct OpenedInput
    {
        std::unique_ptr<juce::AudioFormatReader> reader;
        juce::String name, error, warning;
    };

    // With useDemo, the input side reads the embedded demo clip and ignores inputPath, while the
    // output side always reads outputPath. In every branch, error is non-empty exactly when reader
    // is null, and runAnalysis relies on this when it dereferences the reader. name keeps the path
    // as typed, while the error names the full resolved path.
    OpenedInput openInput (juce::AudioFormatManager& formats, const RenderOptions& options, bool output)
    {
        OpenedInput opened;

        if (options.useDemo && ! output)
        {
            opened.name = "demo clip";
            const auto clip = DemoClip::embedded();

            // An empty clip is never passed to the decoder; it ends up in the error below.
            if (clip.data != nullptr && clip.size > 0)
                opened.reader = openGuardedAudio (clip.data, clip.size, formats).reader;

            if (opened.reader == nullptr)
                opened.error = "cannot read the demo clip: this build has none that decodes";

            return opened;
        }

        const auto path = output ? options.outputPath : options.inputPath;
        const auto file = resolve (path);
        const auto prefix = "cannot read " + juce::String (output ? "output" : "input") + " '" + file.getFullPathName() + "': ";
        opened.name = path;

        if (! file.existsAsFile())
        {
            opened.error = prefix + (file.isDirectory() ? "it is a folder" : "no such file");
            return opened;
        }

        auto guarded = openGuardedAudio (file, formats);
        opened.reader = std::move (guarded.reader);
        opened.warning = guarded.warning;

        if (opened.reader == nullptr)
            opened.error = prefix + guarded.error;

        return opened;
    }

    // Runs before anything is measured, so a bad picture path fails at once. It checks the
    // extension, then that the path is not a folder, then that the parent folder exists, and
    // returns "" when all three pass.
    juce::String checkPlotLocation (const juce::File& file)
    {
        const auto prefix = "cannot write picture '" + file.getFullPathName() + "': ";

        if (! file.hasFileExtension ("png"))
            return prefix + "it must end in .png";

        if (file.isDirectory())
            return prefix + "it is a folder";

        if (! file.getParentDirectory().isDirectory())
            return prefix + "the folder '" + file.getParentDirectory().getFullPathName() + "' does not exist";

        return {};
    }

    // The pictures take the colours the scope would have with the same parameters, and the
    // frequency picture the crossovers and widths.
    struct PictureSettings
    {
        Varnoktemp24AudioProcessor processor;
        ColourSchemes::Palette palette;
    };

    // Applies the command's parameter options to a fresh processor, then fills the palette from
    // startPalette using the scheme parameter rounded to an integer and the col parameter.
    juce::String pictureSettings (const RenderOptions& options, PictureSettings& settings)
    {
        auto& processor = settings.processor;

        if (const auto error = applyParameterOptions (processor.apvts, options); error.isNotEmpty())
            return error;

        const auto value = [&processor] (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); };
        settings.palette = ColourSchemes::startPalette();
        ColourSchemes::fillPalette (settings.palette, juce::roundToInt (value (ParamID::scheme)), value (ParamID::col));
        return {};
    }

    // One bar over every pass, each pass an equal share of it.
    struct PassProgress
    {
        // bar stays empty until begin, so update and finish must come after it. The fraction is
        // clamped to 0..1 and shifted by the current pass: with three passes, half of pass 1 gives
        // (1 + 0.5) / 3 = 0.5.
        std::optional<ProgressBar> bar;
        int passes = 1, pass = 0;

        void begin (double inputSeconds) { bar.emplace (shouldShowProgress (inputSeconds)); }
        void update (double fraction) { bar->update (((double) pass + juce::jlimit (0.0, 1.0, fraction)) / passes); }
        void next() { ++pass; }
    };

    // Owns the collectors, which must outlive analyseReader because the pictures are drawn from
    // them after every pass.
    struct Measured
    {
        LabelledAnalysis labelled;
        std::unique_ptr<StereoHistogram> histogram;
        std::unique_ptr<WindowSeries> series;
        std::unique_ptr<StereoSpectrumAnalyser> byFrequency;
    };

    // `bandsView` is the view whose crossovers the frequency picture shows, or null.
    juce::String measure (juce::AudioFormatReader& reader, const juce::String& label, const juce::String& name,
                          bool forPlot, const StereoFrequencyView* bandsView, PassProgress& progress, Measured& result)
    {
        result.labelled.label = label;

        // The histogram and window series are only built when a density picture is wanted; null
        // pointers tell the analyser to skip them.
        if (forPlot)
        {
            result.histogram = std::make_unique<StereoHistogram> (densityPictureSize);
            result.series = std::make_unique<WindowSeries>();
        }

        if (bandsView != nullptr)
        {
            // The warning watches the range the window's would: below the lowest crossover
            // when that is under 150 Hz.
            result.byFrequency = std::make_unique<StereoSpectrumAnalyser> (StereoSpectrumAnalyser::Averaging::wholeFile);
            result.byFrequency->setMonoWarningLimit (bandsView->isProcessingOn() ? bandsView->getCrossoverHz (0)
                                                                                 : StereoSpectrumAnalyser::monoWarningHz);
        }

        // The progress callback holds progress by reference; it lives in runAnalysis for the whole
        // call.
        return analyseReader (
            reader, name, result.labelled.analysis,
            [&progress] (double fraction) { progress.update (fraction); },
            result.histogram.get(), result.series.get(), result.byFrequency.get());
    }
}

juce::String runAnalysis (const RenderOptions& options, juce::String& inputWarning)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    const bool rendering = options.outputPath.isNotEmpty();
    const bool plotting = options.plotPath.isNotEmpty();
    const bool drawingBands = options.bandsPath.isNotEmpty();
    const auto plotFile = plotting ? resolve (options.plotPath) : juce::File();
    const auto bandsFile = drawingBands ? resolve (options.bandsPath) : juce::File();
    std::unique_ptr<PictureSettings> pictures;
    std::unique_ptr<StereoFrequencyView> bandsView;

    if (plotting || drawingBands)
    {
        // An unused picture path is an empty File and is not checked.
        for (const auto& file : { plotFile, bandsFile })
            if (file != juce::File())
                if (const auto error = checkPlotLocation (file); error.isNotEmpty())
                    return error;

        pictures = std::make_unique<PictureSettings>();

        if (const auto error = pictureSettings (options, *pictures); error.isNotEmpty())
            return error;

        // The frequency view is built from the same processor parameters, so its crossovers match
        // the ones the picture draws.
        if (drawingBands)
            bandsView = std::make_unique<StereoFrequencyView> (StereoFrequencyView::Parameters::find (pictures->processor.apvts));
    }

    auto input = openInput (formats, options, false);

    if (input.error.isNotEmpty())
        return input.error;

    inputWarning = input.warning;

    PassProgress progress;
    progress.passes = rendering ? 3 : 1;
    // The input's length in seconds decides whether the bar is shown; a zero sample rate counts as
    // zero seconds.
    progress.begin (input.reader->sampleRate > 0.0 ? (double) input.reader->lengthInSamples / input.reader->sampleRate : 0.0);

    // Sized once: index 0 is IN and index 1, when rendering, is OUT.
    std::vector<Measured> measured (rendering ? 2 : 1);

    if (const auto error = measure (*input.reader, "IN", input.name, plotting, bandsView.get(), progress, measured[0]); error.isNotEmpty())
        return error;

    // OUT and the plot are moved into place together, once both are complete.
    PendingOutputs pending;

    if (rendering)
    {
        progress.next();
        // Passing &pending keeps the rendered file out of its final place until the commit below.
        const auto summary = renderFile (options, [&progress] (double fraction, double) { progress.update (fraction); },
                                         &pending);

        if (! summary.ok())
            return summary.error;

        progress.next();
        // The output is read from where the render wrote it, but the report names it by the path
        // the user gave.
        auto written = options;
        written.outputPath = summary.writtenTo.getFullPathName();
        auto output = openInput (formats, written, true);
        output.name = options.outputPath;

        if (output.error.isNotEmpty())
            return output.error;

        if (const auto error = measure (*output.reader, "OUT", output.name, plotting, bandsView.get(), progress, measured[1]); error.isNotEmpty())
            return error;
    }

    // begin was called above, so bar is set here.
    progress.bar->finish();

    if (plotting)
    {
        std::vector<PlotRow> rows;

        // Each row points into measured, which stays alive until the picture is drawn.
        for (const auto& m : measured)
            rows.push_back ({ m.labelled.label + "   " + m.labelled.analysis.name, m.histogram.get(), m.series.get(),
                              StereoAnalysis::hopSeconds, StereoAnalysis::windowSeconds, m.labelled.analysis.isStereo() });

        juce::String whyNot;
        // pending.add returns the file to write into, or an empty File with the reason put in
        // whyNot.
        const auto temporary = pending.add (plotFile, &whyNot);

        if (temporary == juce::File())
            return "cannot write picture '" + plotFile.getFullPathName() + "': " + whyNot;

        if (const auto error = writePng (drawAnalysisPlot (rows, pictures->palette), temporary, plotFile); error.isNotEmpty())
            return error;
    }

    if (drawingBands)
    {
        std::vector<FrequencyRow> rows;

        for (const auto& m : measured)
            rows.push_back ({ m.labelled.label + "   " + m.labelled.analysis.name, m.byFrequency.get(), m.labelled.analysis.isStereo() });

        juce::String whyNot;
        const auto temporary = pending.add (bandsFile, &whyNot);

        if (temporary == juce::File())
            return "cannot write picture '" + bandsFile.getFullPathName() + "': " + whyNot;

        const auto picture = drawFrequencyPicture (rows, pictures->palette, StereoFrequencyView::Parameters::find (pictures->processor.apvts));

        if (const auto error = writePng (picture, temporary, bandsFile); error.isNotEmpty())
            return error;
    }

    // The output and pictures are only moved into place once every picture has been written, and
    // the report is only printed after that succeeds.
    if (const auto error = pending.commit(); error.isNotEmpty())
        return "cannot write " + error;

    std::vector<LabelledAnalysis> files;

    for (auto& m : measured)
        files.push_back (std::move (m.labelled));

    const auto report = options.json ? formatAnalysisJson (files) : formatAnalysisText (files);
    // The report goes to stdout and is flushed straight away, so it is fully written before
    // runAnalysis returns.
    std::fputs (report.toRawUTF8(), stdout);
    std::fflush (stdout);
    return {};
}
