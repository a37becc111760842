/*
 * Renders one input, a file or the embedded demo clip, through the processor into an audio file
 * and, on request, a scope picture. renderFile checks every name and the input before anything is
 * created, applies the preset and --set values, and prepares the processor for the input's channel
 * count at the output rate. It then runs a second of silence, pulls blocks from the reader
 * (through a resampler when rates differ), drops the processor's latency from the front and writes
 * the rest through a stream that records failures. Outputs go to temporary files moved into place
 * only at the end.
 */
#include "Renderer.h"
#include "OutputFormat.h"
#include "ParameterSettings.h"
#include "PendingOutputs.h"
#include "ScopeExposure.h"

#include "engine/audiofile/AudioFileGuard.h"
#include "engine/feed/DemoClip.h"

#include "engine/PluginProcessor.h"

#include <cmath>

namespace
{
    RenderSummary failure (const juce::String& message)
    {
        RenderSummary summary;
        summary.error = message;
        return summary;
    }

    // Relative names are taken from the current working directory at the time of the call.
    juce::File resolve (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    // Only what can be told before writing: a folder in the way or a missing parent folder; an
    // unwritable folder shows up later, when the temporary file is created.
    juce::String checkOutputLocation (const juce::File& out)
    {
        const auto prefix = "cannot write output '" + out.getFullPathName() + "': ";

        if (out.isDirectory())
            return prefix + "it is a folder";

        if (! out.getParentDirectory().isDirectory())
            return prefix + "the folder '" + out.getParentDirectory().getFullPathName() + "' does not exist";

        return {};
    }

    // Writers own their stream and swallow its errors; this one remembers any failure,
    // including the last flush when the writer closes it, in a flag that outlives it.
    class CheckedFileStream : public juce::OutputStream
    {
    public:
        CheckedFileStream (std::unique_ptr<juce::FileOutputStream> s, bool& failedFlag)
            : inner (std::move (s)), failed (failedFlag) {}

        // The writer deletes its stream when it closes, so the final flush is checked here and its
        // failure lands in the caller's flag, which outlives this object.
        ~CheckedFileStream() override
        {
            inner->flush();
            note (true);
        }

        void flush() override                       { inner->flush(); note (true); }
        bool setPosition (juce::int64 pos) override { return note (inner->setPosition (pos)); }
        juce::int64 getPosition() override          { return inner->getPosition(); }
        bool write (const void* data, size_t numBytes) override { return note (inner->write (data, numBytes)); }

    private:
        // The flag is sticky: once true it stays true. It is also raised when the call reported
        // success but the stream's status has failed.
        bool note (bool ok)
        {
            if (! ok || inner->getStatus().failed())
                failed = true;

            return ok;
        }

        std::unique_ptr<juce::FileOutputStream> inner;
        bool& failed;
    };

    // The second of silence the usage text promises before IN. The processor's first block
    // after preparing already starts at the set parameters, so it changes no written sample;
    // silence leaves the filters and delay lines as they were, and nothing of it is written.
    void preRoll (Varnoktemp24AudioProcessor& processor, juce::AudioBuffer<float>& block, double rate)
    {
        const auto blockSize = block.getNumSamples();
        // Example: at 48000 Hz with 512-sample blocks, smoothingBlocks is floor(9.6)+2 = 11 and
        // ceil(93.75) = 94 blocks run, 48128 samples; with 65536-sample blocks one block would
        // cover the second, so the 11 blocks win.
        const auto smoothingBlocks = (int) std::floor (0.0002 * rate) + 2;
        const auto blocks = juce::jmax (smoothingBlocks, (int) std::ceil (rate / blockSize));
        juce::MidiBuffer midi;

        for (int i = 0; i < blocks; ++i)
        {
            // Cleared before every block because processBlock writes its output back into the same
            // buffer.
            block.clear();
            processor.processBlock (block, midi);
            midi.clear();
        }
    }

    // False when the processor refuses the layout; it is then left unprepared and renderFile stops
    // before any file is created.
    bool prepareProcessor (Varnoktemp24AudioProcessor& processor, int numChannels, double rate, int blockSize)
    {
        const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);

        if (! processor.setBusesLayout (layout))
            return false;

        // Hosts set these before preparing; the processor reads the rate back while processing.
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
        return true;
    }
}

// With keepPending the temporary files are added to the caller's list and nothing is committed
// here, so the caller decides when the destinations change.
RenderSummary renderFile (const RenderOptions& options, const RenderProgress& progress, PendingOutputs* keepPending)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    const auto inFile = resolve (options.inputPath);
    const auto outFile = resolve (options.outputPath);
    const auto presetFile = options.presetPath.isNotEmpty() ? resolve (options.presetPath) : juce::File();
    const auto inPrefix = options.useDemo ? juce::String ("cannot read the demo clip: ")
                                          : "cannot read input '" + inFile.getFullPathName() + "': ";
    const auto outPrefix = "cannot write output '" + outFile.getFullPathName() + "': ";

    // The output format comes from OUT's extension alone and is checked first, so a wrong name
    // fails before the input is opened.
    auto* outFormat = formats.findFormatForFileExtension (outFile.getFileExtension());

    if (outFormat == nullptr)
        return failure (outPrefix + "unknown file type '" + outFile.getFileExtension()
                        + "' (use .wav, .aif, .aiff, .flac or .ogg)");

    if (const auto error = checkOutputLocation (outFile); error.isNotEmpty())
        return failure (error);

    const auto scopeFile = options.scopePath.isNotEmpty() ? resolve (options.scopePath) : juce::File();
    const auto scopePrefix = "cannot write picture '" + scopeFile.getFullPathName() + "': ";

    if (scopeFile != juce::File())
    {
        if (! scopeFile.hasFileExtension ("png"))
            return failure (scopePrefix + "it must end in .png");

        if (const auto error = checkOutputLocation (scopeFile); error.isNotEmpty())
            return failure (error.replace ("cannot write output", "cannot write picture"));
    }

    // Before anything is read: an output written over an input would destroy it.
    const auto sameFile = [] (const juce::File& a, const juce::File& b)
    {
        // Equal names, or two names that stat to the same existing file; an empty File on either
        // side never matches, so an absent preset or picture passes.
        return a != juce::File() && b != juce::File() && (a == b || isSameExistingFile (a, b));
    };

    const auto overwrittenInput = [&] (const juce::File& output) -> juce::String
    {
        if (! options.useDemo && sameFile (output, inFile))
            return "it is the input file";

        if (sameFile (output, presetFile))
            return "it is the preset file";

        return {};
    };

    if (const auto why = overwrittenInput (outFile); why.isNotEmpty())
        return failure (outPrefix + why + " (by name or through a link); choose another name");

    // The picture is checked against OUT first, then against the input and the preset.
    if (const auto why = sameFile (scopeFile, outFile) ? juce::String ("it is the output file") : overwrittenInput (scopeFile);
        why.isNotEmpty())
        return failure (scopePrefix + why + " (by name or through a link); choose another name");

    if (! options.useDemo && ! inFile.existsAsFile())
        return failure (inPrefix + (inFile.isDirectory() ? "it is a folder" : "no such file"));

    const auto clip = DemoClip::embedded();

    if (options.useDemo && (clip.data == nullptr || clip.size == 0))
        return failure (inPrefix + "this build has none");

    // The reader counts only the frames the file really holds, whatever its header says.
    auto input = options.useDemo ? openGuardedAudio (clip.data, clip.size, formats) : openGuardedAudio (inFile, formats);

    if (! input.ok())
        return failure (inPrefix + input.error);

    auto& reader = input.reader;
    const auto numChannels = (int) reader->numChannels;

    if (numChannels != 1 && numChannels != 2)
        return failure (inPrefix + "it has " + juce::String (numChannels)
                        + " channels; only mono and stereo files can be rendered");

    if (! (reader->sampleRate > 0.0))
        return failure (inPrefix + "it has no valid sample rate");

    Varnoktemp24AudioProcessor processor;

    if (const auto error = applyParameterOptions (processor.apvts, options); error.isNotEmpty())
        return failure (error);

    processor.setSaturationQuality (saturationQualityFromFactor (options.oversample).value_or (SaturationQuality::standard));

    const auto inRate = reader->sampleRate;
    // rate is 0 unless --rate was given, so the input's own rate is kept.
    const auto outRate = options.rate > 0.0 ? options.rate : inRate;
    const auto blockSize = options.blockSize;

    if (! prepareProcessor (processor, numChannels, outRate, blockSize))
        return failure (inPrefix + "the processor does not take " + juce::String (numChannels) + " channels");

    // The local list's destructor deletes its temporary files, so each early return below leaves
    // OUT as it was.
    PendingOutputs ownPending;
    auto& pending = keepPending != nullptr ? *keepPending : ownPending;
    juce::String whyNot;
    const auto tempOut = pending.add (outFile, &whyNot);

    if (tempOut == juce::File())
        return failure (outPrefix + whyNot);

    auto fileStream = tempOut.createOutputStream();

    if (fileStream == nullptr || ! fileStream->openedOk())
    {
        const auto reason = fileStream != nullptr ? fileStream->getStatus().getErrorMessage() : juce::String();
        return failure (outPrefix + (reason.isNotEmpty() ? reason : juce::String ("the folder is not writable")));
    }

    bool writeFailed = false;
    std::unique_ptr<juce::OutputStream> stream = std::make_unique<CheckedFileStream> (std::move (fileStream), writeFailed);

    const auto choice = chooseOutputFormat (*outFormat, (int) reader->bitsPerSample, reader->usesFloatingPointData);
    auto writer = createOutputWriter (*outFormat, stream, outRate, numChannels, choice);

    if (writer == nullptr)
        return failure (outPrefix + outFormat->getFormatName() + " cannot hold " + juce::String (numChannels)
                        + " channel(s) at " + juce::String (outRate) + " Hz");

    juce::AudioFormatReaderSource readerSource (reader.get(), false);
    juce::ResamplingAudioSource resampler (&readerSource, false, numChannels);
    const bool resampling = outRate != inRate;
    juce::AudioSource& source = resampling ? static_cast<juce::AudioSource&> (resampler) : readerSource;

    // The ratio is input frames per output frame: 44100 Hz rendered at 48000 Hz gives 0.91875.
    if (resampling)
        resampler.setResamplingRatio (inRate / outRate);

    source.prepareToPlay (blockSize, outRate);

    // Example: 441000 frames at 44100 Hz rendered at 48000 Hz give llround(441000 × 48000 / 44100)
    // = 480000.
    const auto totalFrames = resampling ? (juce::int64) std::llround ((double) reader->lengthInSamples * outRate / inRate)
                                        : reader->lengthInSamples;
    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer midi;
    // The pre-roll runs before the exposure exists, so none of the silence is drawn.
    preRoll (processor, block, outRate);

    std::unique_ptr<ScopeExposure> exposure;

    if (scopeFile != juce::File())
        exposure = std::make_unique<ScopeExposure> (processor.apvts, options.scopeSize);

    // The processor's latency (the oversampled saturation's) is taken out: that many more
    // frames run through it, past IN's end in silence, and as many of its first are dropped.
    const auto latency = (juce::int64) processor.getLatencySamples();

    // done counts frames written and processed counts frames run through the processor; writing
    // totalFrames takes totalFrames plus latency processed.
    for (juce::int64 done = 0, processed = 0; done < totalFrames;)
    {
        // The last block is shortened so processing stops at exactly totalFrames plus latency
        // frames.
        const auto n = (int) juce::jmin ((juce::int64) blockSize, totalFrames + latency - processed);
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), numChannels, n);

        source.getNextAudioBlock (juce::AudioSourceChannelInfo (&view, 0, n));
        processor.processBlock (view, midi);
        midi.clear();

        // Example: latency 100, block 64: the first block is skipped whole (skip 64, kept 0); the
        // second has skip 36 and writes 28 frames.
        const auto skip = (int) juce::jlimit ((juce::int64) 0, (juce::int64) n, latency - processed);
        processed += n;

        const auto kept = n - skip;

        if (kept == 0)
            continue;

        // A view starting at skip, so only frames past the latency are written and drawn.
        juce::AudioBuffer<float> written (view.getArrayOfWritePointers(), numChannels, skip, kept);

        // Both the writer's result and the stream's flag are checked, since the writer does not
        // pass stream errors on.
        if (! writer->writeFromAudioSampleBuffer (written, 0, kept) || writeFailed)
            return failure (outPrefix + "writing failed (is the disk full?)");

        if (exposure != nullptr)
            exposure->addBlock (written, kept);

        done += kept;

        if (progress != nullptr)
            progress ((double) done / (double) totalFrames, (double) totalFrames / outRate);
    }

    source.releaseResources();
    processor.releaseResources();
    writer.reset();     // flushes and closes the file before it is moved

    // Checked again because the writer's final flush happens in the reset above.
    if (writeFailed)
        return failure (outPrefix + "writing failed (is the disk full?)");

    // The picture's temporary file is made only now that there is a picture to write.
    if (exposure != nullptr)
    {
        const auto tempScope = pending.add (scopeFile, &whyNot);

        if (tempScope == juce::File())
            return failure (scopePrefix + whyNot);

        if (const auto error = writePng (exposure->finish(), tempScope, scopeFile); error.isNotEmpty())
            return failure (error);
    }

    // Only now, with every output complete, does any destination change.
    if (keepPending == nullptr)
        if (const auto error = pending.commit(); error.isNotEmpty())
            return failure ("cannot write " + error);

    RenderSummary summary;
    summary.inputWarning = input.warning;
    // With a caller's list OUT is not yet in place, so the temporary file is named instead.
    summary.writtenTo = keepPending != nullptr ? tempOut : outFile;
    // The loop leaves early only by returning an error, so reaching here means all totalFrames
    // were written.
    summary.framesWritten = totalFrames;
    summary.sampleRate = outRate;
    summary.numChannels = numChannels;
    return summary;
}
