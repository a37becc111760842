// Feeds arbitrary bytes to a real processor's restore paths and to the renderer's preset path.
// After every input the parameters are either exactly as before or all finite and within their
// ranges, a refused input changed nothing, and whatever the processor saves next is accepted again.

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/PluginProcessor.h"
#include "engine/state/StateBlockValidator.h"
#include "presets/PresetStore.h"
#include "ParameterSettings.h"
#include "ScratchFile.h"
#include "helpers/UniqueTempFolder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Undefined behaviour counts as a finding, however the binary is started.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace
{
    /** The first byte of an input chooses the path the rest is fed to. A new path gets the
        next number here, a case in feedInput, and seed files that start with its number. */
    enum class InputPath : std::uint8_t
    {
        stateBlock = 0,
        presetFile = 1,
        renderPreset = 2,
        numPaths
    };

    struct Fixture
    {
        juce::ScopedJuceInitialiser_GUI juce;
        Varnoktemp24AudioProcessor processor;

        // The preset path goes through a real file, as the load and step actions do, in a
        // folder of this process's own so parallel fuzz jobs never write each other's input.
        test::UniqueTempFolder scratch { "calvetra-fuzz" };
        juce::File presetScratch { scratch / (juce::String ("input") + PresetStore::fileExtension) };
    };

    Fixture& fixture()
    {
        static Fixture f;
        return f;
    }

    struct Snapshot
    {
        std::vector<float> normalised, raw;
        bool operator== (const Snapshot& other) const { return normalised == other.normalised && raw == other.raw; }
    };

    Snapshot snapshot (Varnoktemp24AudioProcessor& p)
    {
        Snapshot s;

        for (auto* param : p.getParameters())
        {
            auto* ranged = static_cast<juce::RangedAudioParameter*> (param);
            s.normalised.push_back (param->getValue());
            s.raw.push_back (p.apvts.getRawParameterValue (ranged->getParameterID())->load());
        }

        return s;
    }

    [[noreturn]] void finding (const char* what, const juce::String& detail = {})
    {
        std::fprintf (stderr, "state fuzz finding: %s %s\n", what, detail.toRawUTF8());
        std::abort();
    }

    void requireAllInRange (Varnoktemp24AudioProcessor& p)
    {
        for (auto* param : p.getParameters())
        {
            auto* ranged = static_cast<juce::RangedAudioParameter*> (param);
            const auto& range = ranged->getNormalisableRange();
            const auto normalised = param->getValue();
            const auto raw = p.apvts.getRawParameterValue (ranged->getParameterID())->load();

            if (! (normalised >= 0.0f && normalised <= 1.0f && raw >= range.start && raw <= range.end))
                finding ("parameter out of range:", ranged->getParameterID() + " = " + juce::String (raw));
        }
    }

    /** Returns true if the path accepted the input. */
    bool feedInput (InputPath path, Varnoktemp24AudioProcessor& p, const std::uint8_t* data, size_t size)
    {
        switch (path)
        {
            case InputPath::stateBlock:
                p.setStateInformation (data, (int) size);
                return checkStateBlock (data, size) == StateBlockVerdict::loadable;

            case InputPath::presetFile:
            {
                const auto& file = fixture().presetScratch;

                if (! fuzz::writeScratchFile (file, data, size))
                    finding ("cannot write the preset scratch file");

                p.presetFile = juce::File();
                p.loadPresetFile (file);
                return p.presetFile == file;
            }

            case InputPath::renderPreset:
            {
                const auto& file = fixture().presetScratch;

                if (! fuzz::writeScratchFile (file, data, size))
                    finding ("cannot write the preset scratch file");

                RenderOptions options;
                options.presetPath = file.getFullPathName();
                const auto error = applyParameterOptions (p.apvts, options);

                if (error.containsAnyOf ("\r\n") || (error.isNotEmpty() && ! error.contains ("preset '")))
                    finding ("the renderer's refusal is not one line naming the preset:", error);

                // The renderer is the stricter reader: what it takes, the plug-in takes too.
                if (error.isEmpty() && ! PresetStore::readPresetFile (file, p.apvts.state.getType()).ok())
                    finding ("the renderer took a preset the plug-in refuses");

                return error.isEmpty();
            }

            case InputPath::numPaths:
                break;
        }

        return false;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    auto& p = fixture().processor;
    const auto path = (InputPath) (data[0] % (std::uint8_t) InputPath::numPaths);
    const auto before = snapshot (p);

    const auto accepted = feedInput (path, p, data + 1, size - 1);

    if (! (snapshot (p) == before))
    {
        if (! accepted)
            finding ("a refused input changed the parameters");

        requireAllInRange (p);
    }

    juce::MemoryBlock saved;
    p.getStateInformation (saved);

    if (checkStateBlock (saved.getData(), saved.getSize()) != StateBlockVerdict::loadable)
        finding ("the saved state is refused:", describeVerdict (checkStateBlock (saved.getData(), saved.getSize())));

    return 0;
}
