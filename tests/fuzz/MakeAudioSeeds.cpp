// Writes the audio fuzz target's seeds: every file of the guarded reader's table, each prefixed
// with the byte that names its format, into the folder given. Run it and commit the folder
// (tests/fuzz/corpus-audio) when the table changes.

#include "helpers/HostileAudio.h"

#include <juce_events/juce_events.h>

#include <cstdio>

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: make_audio_seeds FOLDER\n");
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const juce::File folder (juce::String::fromUTF8 (argv[1]));
    const juce::StringArray extensions { ".wav", ".aiff", ".flac", ".ogg" };

    if (! folder.createDirectory())
        return 1;

    for (const auto& row : test::hostileAudioFiles())
    {
        const auto bytes = row.make();
        const auto index = extensions.indexOf (row.extension);
        const auto name = juce::String ("audio-") + juce::String (row.what).toLowerCase().replaceCharacter (' ', '-').retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789-");

        juce::MemoryBlock seed;
        seed.append (&index, 1);
        seed.append (bytes.getData(), bytes.getSize());

        if (index < 0 || ! folder.getChildFile (name).replaceWithData (seed.getData(), seed.getSize()))
            return 1;
    }

    return 0;
}
