#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The settings the Windows VST3 renders and calvetra-render on Linux renders alike, one table
    for both sides: the script asks this program for the renderer's arguments of each row, so a
    new row is one line here.
*/
namespace RenderCases
{
    struct Setting
    {
        const char* id;
        const char* value; // in the parameter's own units, as --set takes it
    };

    struct Case
    {
        const char* name; // also the name of the renderer's output file
        std::vector<Setting> settings;
        int oversample = 1;
    };

    const std::vector<Case>& all();
    const Case* find (const juce::String& name);

    /** calvetra-render's options for the row (after IN and OUT). */
    juce::String rendererArguments (const Case&);

    /** 1.5 s of different tones and seeded noise on each side, loud enough for the curves to
        bend: the mid, the side, the filters and the delays all have something to act on.
    */
    juce::AudioBuffer<float> fixedSignal();

    /** Puts a fresh, unprepared instance into the row's settings: the quality through its
        state (the only way a host can), then the parameters. Returns an error line or {}.
    */
    juce::String apply (juce::AudioPluginInstance&, const Case&);

    /** What calvetra-render does with the signal: prepare, a second of silence in whole
        blocks, then the signal and as much silence as the reported latency, in blocks from
        the start, with the latency's first frames dropped. `latency` gets the figure used.
    */
    juce::AudioBuffer<float> renderLikeTheRenderer (juce::AudioPluginInstance&, const juce::AudioBuffer<float>& signal,
                                                    int& latency);

    struct Difference
    {
        float largest = 0.0f; // absolute, in sample values
        int differing = 0;    // samples that differ at all
        int firstAt = -1;     // frame of the first difference
        juce::String shapeError;

        bool identical() const { return shapeError.isEmpty() && differing == 0; }
    };

    Difference compare (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);
}
