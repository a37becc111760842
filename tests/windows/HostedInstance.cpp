#include "HostedInstance.h"

namespace Hosted
{
    Plugin::Plugin (const juce::File& vst3)
    {
        auto* format = new juce::VST3PluginFormat();
        formats.addFormat (format);
        format->findAllTypesForFile (found, vst3.getFullPathName());

        if (found.isEmpty())
            error = "no plug-in found in " + vst3.getFullPathName();
    }

    void DeliverThenDelete::operator() (juce::AudioPluginInstance* instance) const
    {
        dispatchMessages (50);
        delete instance;
    }

    Instance Plugin::createInstance()
    {
        if (found.isEmpty())
            return nullptr;

        Instance instance (formats.createPluginInstance (*found.getFirst(), rate, blockSize, error).release());

        // The host syncs the controller with the component as it creates an instance, and the
        // plug-in tells it of the values a message later; the framework's host then re-reads every
        // value from the controller and can overwrite one set meanwhile. A host's message loop
        // turns before anyone sets a value; so do ours.
        if (instance != nullptr)
            dispatchMessages (100);

        return instance;
    }

    juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance)
    {
        juce::Array<juce::AudioProcessorParameter*> result;
        auto* bypass = instance.getBypassParameter();

        for (auto* parameter : instance.getParameters())
            if (parameter != bypass)
                result.add (parameter);

        return result;
    }

    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& id)
    {
        // The wrapper's number for an ID: the framework's string hash, kept positive.
        const auto number = juce::String ((juce::uint32) id.hashCode() & 0x7fffffffu);

        for (auto* parameter : instance.getParameters())
            if (auto* hosted = dynamic_cast<juce::AudioPluginInstance::HostedParameter*> (parameter))
                if (hosted->getParameterID() == number)
                    return parameter;

        return nullptr;
    }

    juce::String setPlainValue (juce::AudioPluginInstance& instance, const juce::String& id, const juce::String& value)
    {
        auto* parameter = findParameter (instance, id);

        if (parameter == nullptr)
            return "no parameter " + id;

        parameter->setValueNotifyingHost (parameter->getValueForText (value));
        return {};
    }

    void dispatchMessages (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

}
