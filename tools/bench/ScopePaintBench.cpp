/*
 * Times one paint of the vector scope into an 800x800 image for each pairing of line or dot mode
 * with or without the halo. Each case first fills the scope with 4096 points of a fixed figure.
 */
#include <benchmark/benchmark.h>

#include "components/VectorScope.h"

namespace
{
    // A full 4096-point ring of a slowly turning stereo figure, as a busy signal draws it.
    void fill (vscope& scope)
    {
        scope.setSize (800, 800);
        scope.editorWidth = 800;
        scope.scale = 0.16f * 2.5f;
        scope.colour = juce::Colour (0xff40c0ff);
        scope.thickness = 1.5f;

        for (int i = 0; i < 4096; ++i)
        {
            // x and y are sines of t and of 1.37 t + 0.5 at amplitude 0.8, so the figure turns
            // slowly as t grows by 0.02 per point.
            const auto t = 0.02f * (float) i;
            scope.pushPoint (0.8f * std::sin (t), 0.8f * std::sin (1.37f * t + 0.5f));
        }
    }

    void paintScope (benchmark::State& state, bool lineMode, bool plainTrace)
    {
        vscope scope;
        fill (scope);
        scope.lineMode = lineMode;
        scope.plainTrace = plainTrace;

        juce::Image image (juce::Image::ARGB, 800, 800, true);

        for (auto _ : state)
        {
            // Cleared every time, so each paint starts from the same transparent image.
            image.clear (image.getBounds());
            juce::Graphics g (image);
            scope.paint (g);
            benchmark::ClobberMemory();
        }
    }
}

BENCHMARK_CAPTURE (paintScope, line_plain, true, true)->Name ("vscope::paint/800x800/4096 points/line")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (paintScope, line_halo, true, false)->Name ("vscope::paint/800x800/4096 points/line with halo")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (paintScope, dots_plain, false, true)->Name ("vscope::paint/800x800/4096 points/dots")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (paintScope, dots_halo, false, false)->Name ("vscope::paint/800x800/4096 points/dots with halo")->Unit (benchmark::kMillisecond);
