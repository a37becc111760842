#include "HostedBlockBench.h"

#include <benchmark/benchmark.h>

namespace HostedBench
{
    namespace
    {
        // Formats name a parameter differently: the bare ID, a URI ending in it, or (the
        // framework's VST3 wrapper) the ID's hash kept positive.
        bool idMatches (const juce::String& hostedId, const juce::String& id)
        {
            const auto vst3Id = juce::String ((juce::uint32) id.hashCode() & 0x7fffffffu);
            return hostedId == id || hostedId.endsWith (":" + id) || hostedId.endsWith ("#" + id)
                   || hostedId.endsWith ("/" + id) || hostedId == vst3Id;
        }

        juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& id)
        {
            for (auto* parameter : instance.getParameters())
                if (auto* hosted = dynamic_cast<juce::AudioPluginInstance::HostedParameter*> (parameter))
                    if (idMatches (hosted->getParameterID(), id))
                        return parameter;

            return nullptr;
        }

        float valueOfText (const juce::String& text)
        {
            if (text == "On")
                return 1.0f;

            if (text == "Off")
                return 0.0f;

            return text.getFloatValue();
        }

        // The same seeded noise for every plug-in, in as many channels as the instance uses;
        // channels beyond the stereo pair stay silent.
        juce::AudioBuffer<float> seededNoise (int numChannels)
        {
            juce::AudioBuffer<float> noise (numChannels, blockSize);
            noise.clear();
            juce::Random random (20240501);

            for (int ch = 0; ch < juce::jmin (2, numChannels); ++ch)
                for (int i = 0; i < blockSize; ++i)
                    noise.setSample (ch, i, random.nextFloat() - 0.5f);

            return noise;
        }

        int channelsUsed (const juce::AudioPluginInstance& instance)
        {
            return juce::jmax (2, instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
        }

        // Every block starts from the same noise, as in the in-process benchmark, so the two
        // tables time the same work; the copy is part of the time for every plug-in alike.
        void timeBlocks (benchmark::State& state, juce::AudioPluginInstance& instance)
        {
            const auto source = seededNoise (channelsUsed (instance));
            juce::AudioBuffer<float> buffer (source.getNumChannels(), blockSize);
            juce::MidiBuffer midi;

            for (auto _ : state)
            {
                buffer.makeCopyOf (source, true);
                midi.clear();
                instance.processBlock (buffer, midi);
                benchmark::DoNotOptimize (buffer.getReadPointer (0));
                benchmark::ClobberMemory();
            }

            state.SetItemsProcessed (state.iterations() * blockSize);
        }
    }

    std::string Case::benchmarkName() const
    {
        return ("hosted/" + plugin + "/" + setting).toStdString();
    }

    juce::String applySettings (juce::AudioPluginInstance& instance, const std::vector<BenchSettings::Setting>& settings)
    {
        for (const auto& s : settings)
        {
            auto* parameter = findParameter (instance, s.id);

            if (parameter == nullptr)
                return instance.getName() + " has no parameter " + s.id;

            // A menu of named entries (an LV2 enumeration) speaks in its labels; ours number their
            // entries from 0, so the value is the entry's place in the menu.
            const auto entries = parameter->getAllValueStrings().size();
            const auto isMenu = entries > 1;

            parameter->setValueNotifyingHost (isMenu ? s.value / (float) (entries - 1)
                                                     : parameter->getValueForText (juce::String (s.value)));

            const auto text = parameter->getText (parameter->getValue(), 64);
            const auto seen = isMenu ? (float) juce::roundToInt (parameter->getValue() * (float) (entries - 1))
                                     : valueOfText (text);

            // A text rounded to a few decimals (as the VST3 shows it) reads back to its rounding.
            const auto decimals = text.containsChar ('.') ? text.fromLastOccurrenceOf (".", false, false).initialSectionContainingOnly ("0123456789").length() : 0;
            const auto tolerance = juce::jmax (0.001f * juce::jmax (1.0f, std::abs (s.value)),
                                               isMenu ? 0.0f : 0.5f * std::pow (10.0f, (float) -decimals) + 1.0e-6f);

            if (std::abs (seen - s.value) > tolerance)
                return instance.getName() + ": " + s.id + " set to " + juce::String (s.value)
                       + " reads back as " + juce::String (seen);
        }

        return {};
    }

    void settle (juce::AudioPluginInstance& instance)
    {
        const auto source = seededNoise (channelsUsed (instance));
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;

        for (int i = 0; i < 64; ++i)
        {
            buffer.makeCopyOf (source);
            midi.clear();
            instance.processBlock (buffer, midi);
        }
    }

    void registerCase (Case& c)
    {
        benchmark::RegisterBenchmark (c.benchmarkName().c_str(),
                                      [&c] (benchmark::State& state) { timeBlocks (state, *c.instance); });
    }
}
