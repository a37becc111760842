/*
 * Splits the command line into this tool's own options and everything else, which goes to Google
 * Benchmark unchanged. It then adds the benchmark defaults the user left unset. Parsing stops at
 * the first unusable argument with error set, so callers check error before anything else. The
 * default plug-in is added only when no --plugin was given, and --formats is refused without one.
 */
#include "CompareOptions.h"

namespace
{
    // A shared machine drifts during a run: several interleaved repetitions let the median
    // compare plug-ins timed under the same conditions, and the console shows only the summaries.
    const char* const benchmarkDefaults[][2] {
        { "--benchmark_repetitions", "--benchmark_repetitions=10" },
        { "--benchmark_enable_random_interleaving", "--benchmark_enable_random_interleaving=true" },
        { "--benchmark_display_aggregates_only", "--benchmark_display_aggregates_only=true" },
    };

    // Matches both the bare "--name" and the "--name=value" forms; rfind at position 0 is a prefix
    // test, and the required '=' keeps a longer option with the same start from matching.
    bool hasOption (const std::vector<std::string>& args, const std::string& name)
    {
        for (const auto& arg : args)
            if (arg == name || arg.rfind (name + "=", 0) == 0)
                return true;

        return false;
    }
}

CompareOptions parseCompareOptions (int argc, const char* const* argv)
{
    CompareOptions options;
    const juce::String pluginFlag ("--plugin");

    // Starts at 1 to skip the program's own path.
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (juce::CharPointer_UTF8 (argv[i]));

        if (arg == "--help" || arg == "-h")
        {
            options.showHelp = true;
        }
        else if (arg == "--formats")
        {
            options.betweenFormats = true;
        }
        else if (arg == pluginFlag || arg.startsWith (pluginFlag + "="))
        {
            // For "--plugin=x" this is the text after the first '='. For a bare "--plugin", no '='
            // is found, so it is empty until the next argument replaces it.
            auto value = arg.fromFirstOccurrenceOf ("=", false, false);

            if (arg == pluginFlag)
            {
                if (i + 1 >= argc)
                {
                    options.error = "--plugin needs a path or a URI";
                    return options;
                }

                // The next argument is consumed whatever it is, even one starting with "--".
                value = juce::CharPointer_UTF8 (argv[++i]);
            }

            // A value of only whitespace is refused; any other value is stored trimmed.
            if (value.trim().isEmpty())
            {
                options.error = "--plugin needs a path or a URI";
                return options;
            }

            options.plugins.add (value.trim());
            options.usingDefaultPlugin = false;
        }
        else
        {
            // Unknown arguments, flags included, pass through to the benchmark library unchanged.
            options.benchmarkArgs.push_back (argv[i]);
        }
    }

    // Checked after the loop, so --formats and --plugin may come in either order.
    if (options.betweenFormats && options.usingDefaultPlugin)
    {
        options.error = "--formats needs a --plugin, another build of Calvetra";
        return options;
    }

    if (options.usingDefaultPlugin)
        options.plugins.add (calfStereoToolsUri);

    // The aggregates-only display default is also left out when --benchmark_report_aggregates_only
    // is given, since the user has already chosen how aggregates appear.
    for (const auto& [name, withDefault] : benchmarkDefaults)
        if (! hasOption (options.benchmarkArgs, name)
             && ! (juce::String (name) == "--benchmark_display_aggregates_only"
                   && hasOption (options.benchmarkArgs, "--benchmark_report_aggregates_only")))
            options.benchmarkArgs.push_back (withDefault);

    return options;
}

juce::String compareUsage()
{
    juce::String text;
    text << "Usage: calvetra-bench-compare [--formats] [--plugin PATH_OR_URI]... [Google Benchmark options]\n"
            "\n"
            "Times Calvetra's built LV2 bundle (defaults, every stage, processing off) and each external\n"
            "plug-in at its defaults, all loaded through the same JUCE hosting classes, on 512-frame stereo\n"
            "blocks at 48 kHz. Prints the CPU time per stereo frame (median of the repetitions) and our\n"
            "cost as a multiple of each external plug-in's.\n"
            "\n"
            "  --plugin PATH_OR_URI  an LV2 plug-in URI, an LV2 bundle folder or a .vst3 bundle; may be\n"
            "                        repeated. Default: Calf Stereo Tools (" << calfStereoToolsUri << "),\n"
            "                        from Debian's calf-plugins, when it is installed.\n"
            "  --formats             the plug-ins named are other builds of Calvetra (e.g. its VST3): each\n"
            "                        is timed at every setting, and each setting of the LV2 is compared\n"
            "                        with the same setting there, against the goal of at most 5 % apart.\n"
            "  --help                this text and Google Benchmark's options.\n"
            "\n"
            "Unless the command line sets them:";

    // Listed from the same table parseCompareOptions fills in, so the help text names exactly the
    // defaults that get added.
    for (const auto& entry : benchmarkDefaults)
        text << " " << entry[1];

    return text << "\n";
}
