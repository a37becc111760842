#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in under test as a VST3 host sees it: opened from the file a host is given (on
    Windows the DLL inside the bundle, which is what the framework's Windows host needs; on
    Linux the bundle), at the rate and block size every check uses.
*/
namespace Hosted
{
    inline constexpr double rate = 48000.0;
    inline constexpr int blockSize = 512; // calvetra-render's default block

    /** Deletes an instance only after delivering what it still has waiting on the message
        thread: the framework's 7.0.5 VST3 host hands a restart request that arrives after the
        instance is gone to the deleted instance (a plug-in may post one when it is set up or
        given a state), as a host that keeps its instances open never sees.
    */
    struct DeliverThenDelete
    {
        void operator() (juce::AudioPluginInstance*) const;
    };

    using Instance = std::unique_ptr<juce::AudioPluginInstance, DeliverThenDelete>;

    class Plugin
    {
    public:
        explicit Plugin (const juce::File& vst3);

        /** A new instance, or null with the reason in getError(). */
        Instance createInstance();

        juce::String getError() const { return error; }

    private:
        juce::AudioPluginFormatManager formats;
        juce::OwnedArray<juce::PluginDescription> found;
        juce::String error;

        JUCE_DECLARE_NON_COPYABLE (Plugin)
    };

    /** The plug-in's own parameters in the order the host lists them, without the bypass the
        wrapper adds.
    */
    juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance&);

    /** The parameter a host knows by the number the framework's wrapper makes of the ID. */
    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance&, const juce::String& id);

    /** Sets a parameter to a value in its own units, converted by the plug-in itself (the
        same conversion calvetra-render makes of --set). Returns an error line or {}.
    */
    juce::String setPlainValue (juce::AudioPluginInstance&, const juce::String& id, const juce::String& value);

    /** Delivers what the plug-in posted to the message thread (a VST3 plug-in's restart
        request, which carries a new latency) for the given time.
    */
    void dispatchMessages (int milliseconds);
}
