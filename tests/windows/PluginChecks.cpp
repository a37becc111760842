/*
 * Compares the VST3, opened in the framework's host, against reference files from the Linux VST3
 * and against the renderer's output. writeReference, run with the Linux build, stores the
 * description, the parameter table, a saved state with its values, and the latency at 4x. run then
 * checks the build under test against those files. It opens one instance for the load and
 * parameter checks and drops it; every later check creates its own instances from the one Plugin,
 * so no check inherits another's values. Renders, restored states and presets are played as the
 * renderer plays them, compared sample for sample within renderBound, and every outcome goes to
 * the CheckReport.
 */
#include "PluginChecks.h"
#include "HostedInstance.h"
#include "RenderCases.h"
#include "host/HostedFiles.h"
#include "host/HostedQuality.h"

#include <cmath>
#include <cstring>

namespace PluginChecks
{
    namespace
    {
        // Renders are compared sample for sample. The two builds run the same code, and only
        // two curves call a maths library: the tanh blend (glibc's vector tanh on Linux, four at
        // a time, against MinGW's scalar tanhf) and the sigmoid blend (each library's expf).
        // Those may round a result differently by one unit in the last place; the rows with
        // filters, delays and the other curves come out identical. The largest difference
        // measured is 2.38e-7 (2^-22: one unit in the last place of a sample between 1 and 2,
        // where the input gain drives the curves); the bound lets one such unit through and
        // not two (4.8e-7), some 130 dB below full scale.
        constexpr float renderBound = 3.0e-7f;

        // The row whose state the Linux VST3 saves for the Windows one to restore: the
        // oversampled saturation, so the state carries a quality as well as parameters.
        constexpr const char* savedStateCase = "saturation-4x-tanh-cubic";

        // The quality whose latency both builds must report alike.
        constexpr int latencyFactor = 4;

        // The float's bits as 8 hex digits, zero-padded (0.5f gives 3f000000); two values print
        // alike only if they are the same float, which decimal text does not guarantee.
        juce::String bitsOf (float value)
        {
            juce::uint32 bits = 0;
            std::memcpy (&bits, &value, sizeof (bits));
            return juce::String::toHexString ((juce::int64) bits).paddedLeft ('0', 8);
        }

        // Empty for a parameter that is not a HostedParameter, so its row still prints but without
        // an ID.
        juce::String hostedId (juce::AudioProcessorParameter& parameter)
        {
            if (auto* hosted = dynamic_cast<juce::AudioPluginInstance::HostedParameter*> (&parameter))
                return hosted->getParameterID();

            return {};
        }

        // One line per parameter: what a host shows and stores of it, with values as their
        // exact bits, so two builds' tables are equal only if a host cannot tell them apart.
        juce::StringArray parameterTable (juce::AudioPluginInstance& instance)
        {
            juce::StringArray lines;

            for (auto* p : instance.getParameters())
            {
                // Fields: ID, name (up to 128 characters), step count, and the default's bits.
                juce::StringArray fields { hostedId (*p), p->getName (128), juce::String (p->getNumSteps()),
                                           bitsOf (p->getDefaultValue()) };

                // Text at the quarter points and at the default, so a difference in any
                // normalised-to-text conversion changes the line.
                for (const auto at : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, p->getDefaultValue() })
                    fields.add (p->getText (at, 128));

                lines.add (fields.joinIntoString ("\t"));
            }

            return lines;
        }

        juce::StringArray valueTable (juce::AudioPluginInstance& instance)
        {
            juce::StringArray lines;

            // Only the plug-in's own parameters, the wrapper's bypass left out, unlike
            // parameterTable, which lists every parameter.
            for (auto* p : Hosted::ownParameters (instance))
                lines.add (hostedId (*p) + "\t" + p->getName (128) + "\t" + bitsOf (p->getValue()));

            return lines;
        }

        juce::String describe (const juce::PluginDescription& d)
        {
            // The line writeReference saves and run compares for plain string equality, so every
            // field here has to match between the builds.
            return d.name + " by " + d.manufacturerName + ", version " + d.version + ", " + d.category + ", "
                   + juce::String (d.numInputChannels) + " in " + juce::String (d.numOutputChannels) + " out";
        }

        // Prepared, run for a few blocks of silence (so pending parameter changes reach the
        // plug-in's processor) and stopped again, with its messages delivered.
        void runBriefly (juce::AudioPluginInstance& instance)
        {
            instance.prepareToPlay (Hosted::rate, Hosted::blockSize);
            juce::AudioBuffer<float> silence (2, Hosted::blockSize);
            juce::MidiBuffer midi;

            // The buffer is cleared each time because processBlock writes into it.
            for (int i = 0; i < 8; ++i)
            {
                silence.clear();
                instance.processBlock (silence, midi);
            }

            // Delivered before release, so restart requests posted while running reach an instance
            // that is still live.
            Hosted::dispatchMessages (50);
            instance.releaseResources();
        }

        // The latency a prepared instance reports once the quality changed under it, waiting
        // for the plug-in's restart request as a host would; -1 if it never arrives.
        int latencyAtQuality (juce::AudioPluginInstance& instance, int factor, juce::String& error)
        {
            instance.prepareToPlay (Hosted::rate, Hosted::blockSize);
            // The quality changes after prepareToPlay, so it reaches a running instance, the case
            // whose latency report this waits for.
            error = setHostedSaturationQuality (instance, factor);

            if (error.isNotEmpty())
                return -1;

            juce::AudioBuffer<float> buffer (2, Hosted::blockSize);
            juce::MidiBuffer midi;
            // Each turn processes one block and delivers messages for 5 ms, so the wait ends on a
            // nonzero latency or after about five seconds.
            const auto deadline = juce::Time::getMillisecondCounter() + 5000;

            do
            {
                buffer.clear();
                instance.processBlock (buffer, midi);
                Hosted::dispatchMessages (5);

                if (instance.getLatencySamples() > 0)
                    break;
            } while (juce::Time::getMillisecondCounter() < deadline);

            const auto latency = instance.getLatencySamples();
            instance.releaseResources();
            // Zero counts as not arrived, so an instance whose latency stays zero also yields -1.
            return latency > 0 ? latency : -1;
        }

        bool write (CheckReport& report, const juce::File& file, const juce::String& text)
        {
            // Written as plain text with no byte-order mark and with \n line ends, so the files
            // read alike on either platform.
            return report.expect (file.replaceWithText (text, false, false, "\n"), "write " + file.getFileName(),
                                  "cannot write " + file.getFullPathName());
        }

        juce::StringArray readLines (const juce::File& file)
        {
            juce::StringArray lines;
            lines.addLines (file.loadFileAsString());
            // Empty lines are dropped, so a trailing newline or blank line is not counted as a
            // row.
            lines.removeEmptyStrings();
            return lines;
        }

        // A table of line-per-item text against its reference, naming the first lines that differ.
        void expectSameLines (CheckReport& report, const juce::String& what, const juce::StringArray& actual,
                              const juce::StringArray& expected)
        {
            juce::StringArray differences;

            // Stops after four differences to keep the report short; StringArray gives an empty
            // string past its end, so surplus lines show against [].
            for (int i = 0; i < juce::jmax (actual.size(), expected.size()) && differences.size() < 4; ++i)
                if (actual[i] != expected[i])
                    differences.add ("line " + juce::String (i + 1) + " is [" + actual[i].replace ("\t", " | ")
                                     + "], the Linux VST3's [" + expected[i].replace ("\t", " | ") + "]");

            // Passes only with no differing line and equal line counts.
            report.expect (differences.isEmpty() && actual.size() == expected.size(), what,
                           juce::String (actual.size()) + " lines against " + juce::String (expected.size()) + "; "
                               + differences.joinIntoString ("; "));
        }

        //==============================================================================
        // calvetra-render --list-parameters: the layout's own table (ID, name, range, default).
        struct ListedParameter
        {
            // The ID and the name as the list shows them.
            juce::String id, name;
            // Range ends and default in the parameter's own units.
            double start = 0, end = 0, defaultValue = 0;
            // True for a switch or whole-number unit; the halfway text must then be an integer.
            bool whole = false;
        };

        std::vector<ListedParameter> readParameterList (const juce::File& file)
        {
            std::vector<ListedParameter> rows;
            const auto lines = readLines (file);

            if (lines.isEmpty())
                return rows;

            // The list is fixed-width: each field is cut from where its heading starts to where
            // the next begins, the ID running from column 0 to Name.
            const auto& header = lines[0];
            const int nameAt = header.indexOf ("Name"), rangeAt = header.indexOf ("Range"),
                      defaultAt = header.indexOf ("Default"), unitAt = header.indexOf ("Unit");

            for (int i = 1; i < lines.size(); ++i)
            {
                const auto& line = lines[i];
                // A range reads as "start to end": "-24 to 24" gives -24 and 24.
                const auto range = line.substring (rangeAt, defaultAt).trim();
                const auto unit = line.substring (unitAt).trim();
                rows.push_back ({ line.substring (0, nameAt).trim(), line.substring (nameAt, rangeAt).trim(),
                                  range.upToFirstOccurrenceOf (" to ", false, false).getDoubleValue(),
                                  range.fromFirstOccurrenceOf (" to ", false, false).getDoubleValue(),
                                  line.substring (defaultAt, unitAt).trim().getDoubleValue(),
                                  unit.startsWith ("switch") || unit == "whole number" });
            }

            return rows;
        }

        // A value as the host shows it, in the parameter's units, to the decimals it shows:
        // equal when the text is the value rounded to them.
        bool showsValue (juce::AudioProcessorParameter& p, float normalised, double expected, juce::String& shown)
        {
            shown = p.getText (normalised, 128).trim();
            // "-6.0" has one decimal and a half step of 0.05, so an expected -6.02 passes (0.02 is
            // within 0.05 plus 6.02e-6); "12" has none, so the half step is 0.5.
            const auto decimals = shown.containsChar ('.') ? shown.fromLastOccurrenceOf (".", false, false).length() : 0;
            const auto halfStep = 0.5 * std::pow (10.0, -decimals);
            // Text with a unit or a word in it never matches; the relative term absorbs rounding
            // in large values.
            return shown.containsOnly ("-0123456789.")
                   && std::abs (shown.getDoubleValue() - expected) <= halfStep + 1.0e-6 * std::abs (expected);
        }

        void checkParameters (CheckReport& report, juce::AudioPluginInstance& instance, const Paths& paths)
        {
            const auto listed = readParameterList (paths.parameterList);
            const auto own = Hosted::ownParameters (instance);

            // Rows are paired by position, so both lists must be non-empty and the same length
            // before any row is checked.
            if (! report.expect (! listed.empty() && own.size() == (int) listed.size(),
                                 "parameters: the host sees " + juce::String (own.size()) + " besides bypass, as the layout has",
                                 juce::String (own.size()) + " hosted against " + juce::String ((int) listed.size())
                                     + " in " + paths.parameterList.getFullPathName()))
                return;

            juce::StringArray wrong;

            for (size_t i = 0; i < listed.size(); ++i)
            {
                const auto& row = listed[i];
                auto& p = *own[(int) i];
                juce::String atStart, atEnd, atDefault;

                if (p.getName (128) != row.name)
                    wrong.add (row.id + ": named '" + p.getName (128) + "', not '" + row.name + "'");

                // The parameter at this place must also be the one found by its ID's number, so
                // order and IDs agree.
                if (Hosted::findParameter (instance, row.id) != &p)
                    wrong.add (row.id + ": not the host's parameter of that ID at place " + juce::String ((int) i));

                if (! showsValue (p, 0.0f, row.start, atStart) || ! showsValue (p, 1.0f, row.end, atEnd))
                    wrong.add (row.id + ": runs " + atStart + " to " + atEnd + ", not " + juce::String (row.start) + " to "
                               + juce::String (row.end));

                if (! showsValue (p, p.getDefaultValue(), row.defaultValue, atDefault))
                    wrong.add (row.id + ": defaults to " + atDefault + ", not " + juce::String (row.defaultValue));

                // A whole-number parameter shows whole numbers only, halfway included.
                if (row.whole && ! p.getText (0.5f, 128).containsOnly ("-0123456789"))
                    wrong.add (row.id + ": shows " + p.getText (0.5f, 128) + " halfway, not a whole number");
            }

            report.expect (wrong.isEmpty(), "parameters: " + juce::String ((int) listed.size()) + " names, IDs, ranges and defaults as calvetra-render --list-parameters has them",
                           wrong.joinIntoString ("; "));

            report.expect (instance.getBypassParameter() != nullptr, "parameters: the wrapper's bypass is there besides them",
                           "no bypass parameter");

            // parameterTable lists every parameter, so the bypass row must match the Linux table
            // too.
            expectSameLines (report, "parameters: every text and value a host reads equals the Linux VST3's",
                             parameterTable (instance), readLines (paths.reference.getChildFile ("parameters.tsv")));
        }

        //==============================================================================
        void expectRenderMatches (CheckReport& report, const juce::String& what, const juce::AudioBuffer<float>& hosted,
                                  const juce::File& rendered, int latency)
        {
            // An empty buffer means the render file is missing or unreadable.
            const auto expected = readWav (rendered);

            if (expected.getNumSamples() == 0)
            {
                report.fail (what, "no render by calvetra-render at " + rendered.getFullPathName());
                return;
            }

            const auto d = RenderCases::compare (hosted, expected);
            const auto latencyText = latency > 0 ? ", latency " + juce::String (latency) + " taken out" : juce::String();

            // Three outcomes: identical, within the bound without a shape error, or a fail that
            // reports the shape error first when there is one.
            if (d.identical())
                report.pass (what + ": sample-identical to calvetra-render (" + juce::String (expected.getNumSamples())
                             + " frames" + latencyText + ")");
            else if (d.shapeError.isEmpty() && d.largest <= renderBound)
                report.pass (what + ": within " + juce::String (renderBound) + " of calvetra-render, max difference "
                             + juce::String (d.largest) + " (" + juce::String (d.differing) + " samples differ" + latencyText + ")");
            else
                report.fail (what, d.shapeError.isNotEmpty() ? d.shapeError
                                                             : "max difference " + juce::String (d.largest) + " (bound "
                                                                   + juce::String (renderBound) + "), " + juce::String (d.differing)
                                                                   + " samples differ, the first at frame " + juce::String (d.firstAt));
        }

        void checkRenders (CheckReport& report, Hosted::Plugin& plugin, const Paths& paths)
        {
            // The one input every row is played from, as the renderer was given it.
            const auto signal = readWav (paths.renders.getChildFile ("in.wav"));

            if (! report.expect (signal.getNumSamples() > 0, "render: the input the renderer was given reads back",
                                 "cannot read " + paths.renders.getChildFile ("in.wav").getFullPathName()))
                return;

            float largest = 0.0f;

            for (const auto& c : RenderCases::all())
            {
                // A fresh instance per row, so no row carries another's values.
                auto instance = plugin.createInstance();

                if (instance == nullptr)
                {
                    report.fail (juce::String ("render ") + c.name, plugin.getError());
                    continue;
                }

                if (const auto error = RenderCases::apply (*instance, c); error.isNotEmpty())
                {
                    report.fail (juce::String ("render ") + c.name, error);
                    continue;
                }

                int latency = 0;
                const auto output = RenderCases::renderLikeTheRenderer (*instance, signal, latency);
                const auto rendered = paths.renders.getChildFile (juce::String (c.name) + ".wav");
                expectRenderMatches (report, juce::String ("render ") + c.name, output, rendered, latency);
                // Rows skipped by continue above do not count toward this maximum.
                largest = juce::jmax (largest, RenderCases::compare (output, readWav (rendered)).largest);
            }

            report.note ("largest difference from calvetra-render over all rows: " + juce::String (largest));
        }

        //==============================================================================
        void checkOwnStateRoundTrip (CheckReport& report, Hosted::Plugin& plugin)
        {
            // Two instances from one Plugin: one is set up and saved, the other is given that
            // state.
            const auto* c = RenderCases::find ("ms-bandpass-after-delays");
            auto source = plugin.createInstance();
            auto restored = plugin.createInstance();

            if (source == nullptr || restored == nullptr)
            {
                report.fail ("state round trip", plugin.getError());
                return;
            }

            RenderCases::apply (*source, *c);
            // The quality is set on top of the row, so the state must carry it and the latency
            // check below can tell that it arrived.
            setHostedSaturationQuality (*source, 8);
            // Lets pending changes reach the processor before the state is taken.
            runBriefly (*source);

            juce::MemoryBlock saved, savedAgain;
            source->getStateInformation (saved);
            restored->setStateInformation (saved.getData(), (int) saved.getSize());
            runBriefly (*restored);
            // Saving again after restoring and running, so equal bytes show the state survives
            // restore and save unchanged.
            restored->getStateInformation (savedAgain);

            expectSameLines (report, "state round trip: a restored instance holds every value bit for bit",
                             valueTable (*restored), valueTable (*source));
            // MemoryBlock equality compares size and bytes.
            report.expect (saved == savedAgain, "state round trip: the restored instance saves the same " + juce::String ((int) saved.getSize()) + " bytes",
                           juce::String ((int) savedAgain.getSize()) + " bytes that differ from the "
                               + juce::String ((int) saved.getSize()) + " restored");

            // The quality travels in the state too: the restored instance reports the 8x latency.
            restored->prepareToPlay (Hosted::rate, Hosted::blockSize);
            // Both instances are prepared, then messages are delivered, so each one's latency has
            // reached the host before it is read.
            source->prepareToPlay (Hosted::rate, Hosted::blockSize);
            Hosted::dispatchMessages (50);
            // Latencies must be equal and above zero; zero on both would mean the quality's
            // latency never arrived.
            report.expect (restored->getLatencySamples() == source->getLatencySamples() && source->getLatencySamples() > 0,
                           "state round trip: the restored quality reports the same latency ("
                               + juce::String (source->getLatencySamples()) + " samples at 8x)",
                           juce::String (restored->getLatencySamples()) + " against " + juce::String (source->getLatencySamples()));
            restored->releaseResources();
            source->releaseResources();
        }

        void checkLinuxState (CheckReport& report, Hosted::Plugin& plugin, const Paths& paths)
        {
            juce::MemoryBlock linuxState;

            // Fails on a missing file and on an empty one.
            if (! report.expect (paths.reference.getChildFile ("state.bin").loadFileAsData (linuxState) && linuxState.getSize() > 0,
                                 "Linux state: the block the Linux VST3 saved reads", "no state.bin in the reference"))
                return;

            auto instance = plugin.createInstance();

            if (instance == nullptr)
            {
                report.fail ("Linux state", plugin.getError());
                return;
            }

            // The block writeReference saved from savedStateCase after running it briefly.
            instance->setStateInformation (linuxState.getData(), (int) linuxState.getSize());
            runBriefly (*instance);
            expectSameLines (report, "Linux state: restored, every value is bit for bit the Linux VST3's",
                             valueTable (*instance), readLines (paths.reference.getChildFile ("state-values.tsv")));

            // Restored, it plays the row it was saved from as the renderer does.
            const auto signal = readWav (paths.renders.getChildFile ("in.wav"));
            int latency = 0;
            // Played from the same input file as checkRenders.
            const auto output = RenderCases::renderLikeTheRenderer (*instance, signal, latency);
            expectRenderMatches (report, juce::String ("Linux state: render of ") + savedStateCase, output,
                                 paths.renders.getChildFile (juce::String (savedStateCase) + ".wav"), latency);
        }

        //==============================================================================
        void checkVstPresets (CheckReport& report, Hosted::Plugin& plugin, const Paths& paths)
        {
            // Sources and their .vstpreset conversions are matched by base name; only the counts
            // are checked here, and a missing file fails inside the loop.
            const auto presets = paths.vstPresets.findChildFiles (juce::File::findFiles, false, "*.vstpreset");
            const auto sources = paths.factoryPresets.findChildFiles (juce::File::findFiles, false, "*.varnokST");

            if (! report.expect (! presets.isEmpty() && presets.size() == sources.size(),
                                 "presets: a .vstpreset for each of the " + juce::String (sources.size()) + " factory presets",
                                 juce::String (presets.size()) + " in " + paths.vstPresets.getFullPathName() + " for "
                                     + juce::String (sources.size()) + " sources"))
                return;

            const auto signal = readWav (paths.renders.getChildFile ("in.wav"));

            for (const auto& source : sources)
            {
                const auto name = source.getFileNameWithoutExtension();
                const auto what = "preset " + name;
                const auto file = paths.vstPresets.getChildFile (name + ".vstpreset");
                auto instance = plugin.createInstance();

                if (instance == nullptr || ! applyVst3Preset (*instance, file))
                {
                    report.fail (what, "cannot apply " + file.getFullPathName());
                    continue;
                }

                // A plug-in may tell the host of the new values by a restart request, which
                // arrives on the message thread as it would in a host's idle time.
                Hosted::dispatchMessages (100);

                // Each value as the plug-in itself converts the preset's number.
                juce::StringArray wrong;
                // The factory preset is XML whose PARAM children each carry an id and a value in
                // the parameter's units.
                const auto xml = juce::XmlDocument::parse (source);

                if (xml != nullptr)
                {
                    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
                    {
                        const auto id = param->getStringAttribute ("id");
                        auto* p = Hosted::findParameter (*instance, id);
                        const auto text = param->getStringAttribute ("value");

                        // Exact equality of normalised floats: the value the preset set against
                        // the plug-in's own conversion of the source's number.
                        if (p == nullptr || p->getValue() != p->getValueForText (text))
                            wrong.add (id + (p == nullptr ? juce::String (" is unknown") : " is " + p->getText (p->getValue(), 64) + ", not " + text));
                    }
                }

                report.expect (xml != nullptr && wrong.isEmpty(), what + ": every value of the .varnokST after the .vstpreset",
                               xml == nullptr ? "cannot read " + source.getFullPathName() : wrong.joinIntoString ("; "));

                int latency = 0;
                const auto output = RenderCases::renderLikeTheRenderer (*instance, signal, latency);
                // Each preset's render is named "preset-" plus the preset's base name.
                expectRenderMatches (report, what + ": render", output,
                                     paths.renders.getChildFile ("preset-" + name + ".wav"), latency);
            }
        }

        //==============================================================================
        void checkLatency (CheckReport& report, Hosted::Plugin& plugin, const Paths& paths)
        {
            // The Linux build's latency, compared as text against the number found here.
            const auto expected = paths.reference.getChildFile ("latency.txt").loadFileAsString().trim();
            auto instance = plugin.createInstance();

            if (instance == nullptr)
            {
                report.fail ("latency", plugin.getError());
                return;
            }

            juce::String error;
            const auto latency = latencyAtQuality (*instance, latencyFactor, error);
            report.expect (error.isEmpty() && latency > 0 && juce::String (latency) == expected,
                           "latency at " + juce::String (latencyFactor) + "x: " + juce::String (latency)
                               + " samples, as the Linux VST3 reports",
                           error.isNotEmpty() ? error : juce::String (latency) + " samples against the Linux VST3's " + expected);
        }
    }

    // Run with the Linux VST3 as paths.vst3; writes the files run reads. Three instances keep the
    // description and table from an untouched instance, the state from one set to savedStateCase,
    // and the latency from one whose quality changes.
    bool writeReference (const Paths& paths, CheckReport& report)
    {
        Hosted::Plugin plugin (paths.vst3);
        auto instance = plugin.createInstance();
        auto saving = plugin.createInstance();
        auto timing = plugin.createInstance();

        if (! report.expect (instance != nullptr && saving != nullptr && timing != nullptr,
                             "reference: the Linux VST3 opens", plugin.getError()))
            return false;

        const auto& dir = paths.reference;
        // ok gathers every result; write comes before && ok, so each file is still written after
        // an earlier failure.
        auto ok = write (report, dir.getChildFile ("description.txt"), describe (instance->getPluginDescription()));
        ok = write (report, dir.getChildFile ("parameters.tsv"), parameterTable (*instance).joinIntoString ("\n")) && ok;

        // The row run's checkLinuxState plays and compares after restoring this state.
        RenderCases::apply (*saving, *RenderCases::find (savedStateCase));
        runBriefly (*saving);
        juce::MemoryBlock state;
        saving->getStateInformation (state);
        ok = report.expect (dir.getChildFile ("state.bin").replaceWithData (state.getData(), state.getSize()),
                            "write state.bin", "cannot write the state")
             && ok;
        ok = write (report, dir.getChildFile ("state-values.tsv"), valueTable (*saving).joinIntoString ("\n")) && ok;

        juce::String error;
        const auto latency = latencyAtQuality (*timing, latencyFactor, error);
        // A failed latency is still written below, so latency.txt then holds -1.
        ok = report.expect (latency > 0, "reference: latency at " + juce::String (latencyFactor) + "x is " + juce::String (latency) + " samples", error) && ok;
        ok = write (report, dir.getChildFile ("latency.txt"), juce::String (latency)) && ok;
        return ok;
    }

    void run (const Paths& paths, CheckReport& report)
    {
        Hosted::Plugin plugin (paths.vst3);
        // Used only for the load and parameter checks.
        auto instance = plugin.createInstance();

        if (! report.expect (instance != nullptr, "load: the VST3 opens in the framework's host (" + paths.vst3.getFileName() + ")", plugin.getError()))
            return;

        const auto expected = paths.reference.getChildFile ("description.txt").loadFileAsString();
        report.expect (describe (instance->getPluginDescription()) == expected,
                       "load: " + describe (instance->getPluginDescription()) + ", as the Linux VST3",
                       "the Linux VST3 is " + expected);

        checkParameters (report, *instance, paths);
        // Released before the later checks, which create their own instances; the deleter delivers
        // pending messages first.
        instance.reset();

        checkRenders (report, plugin, paths);
        checkOwnStateRoundTrip (report, plugin);
        checkLinuxState (report, plugin, paths);
        checkVstPresets (report, plugin, paths);
        checkLatency (report, plugin, paths);
    }
}
