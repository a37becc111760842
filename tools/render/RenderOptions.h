#pragma once

#include <juce_core/juce_core.h>

// What one run of the offline renderer was asked to do, as the command line said it.
struct ParameterSetting
{
    juce::String id;
    juce::String text;                          // the value as typed, for messages
    double value = 0.0;
};

struct RenderOptions
{
    static constexpr int defaultBlockSize = 512;
    static constexpr int maxBlockSize = 65536;
    static constexpr int minRate = 8000;
    static constexpr int maxRate = 384000;
    static constexpr int defaultScopeSize = 800;
    static constexpr int minScopeSize = 16;
    static constexpr int maxScopeSize = 8192;

    bool showHelp = false;
    bool showVersion = false;
    bool listParameters = false;                // print the parameter table and nothing else
    juce::String inputPath, outputPath, presetPath;
    std::vector<ParameterSetting> settings;     // in command-line order; a later one wins
    int blockSize = defaultBlockSize;
    int oversample = 1;                         // the saturation quality's factor: 1, 2, 4 or 8
    double rate = 0.0;                          // 0: process at the input file's own rate
    bool useDemo = false;                       // the embedded demo clip instead of IN
    juce::String scopePath;                     // empty: no picture
    int scopeSize = defaultScopeSize;
    bool analyse = false;                       // report on IN (and OUT, when given) instead of staying quiet
    bool json = false;                          // the report as JSON
    juce::String plotPath;                      // empty: no picture of the report
    juce::String bandsPath;                     // empty: no picture of the image by frequency
};

struct ParseResult
{
    RenderOptions options;
    juce::String error;                         // empty when the command line was usable

    bool ok() const { return error.isEmpty(); }
};

// Pure: reads the arguments (without the program name) and touches no file.
ParseResult parseRenderArguments (const juce::StringArray& args);

// Parses a whole string as a finite decimal number, by the grammar of preset files; false for
// "", "1.5x", "nan", "0x2" and the like.
bool parseFiniteNumber (const juce::String& text, double& result);

juce::String renderUsageText();
