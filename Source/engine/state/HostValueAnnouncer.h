#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Makes an LV2 host learn the current value of every parameter.

    JUCE's LV2 wrapper publishes the parameters as patch properties and writes a patch:Set to
    the notify port only for a parameter whose value changed since the last run() call; it
    does not answer a host's patch:Get. A host therefore never hears the values it has not
    seen change, and Ardour and jalv show 0 for all of them. Called after instantiation and
    after a state restore, this marks every parameter as changed, so the wrapper sends them
    all in its next run() call. Other wrappers already ask the processor for the values, and
    there this does nothing.
*/
void announceParameterValuesToHost (juce::AudioProcessor& processor);
