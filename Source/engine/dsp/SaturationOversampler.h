#pragma once

#include "engine/dsp/HalfBandStage.h"
#include "engine/dsp/Saturation.h"
#include "engine/dsp/SaturationQuality.h"

#include <array>
#include <vector>

/** One signal's saturation curve run at 2, 4 or 8 times the host's rate: half-band stages up,
    the curve, the same stages down.

    The stages are the same filters whichever factor runs (4x is the 2x stage and one more), so
    one object serves every quality and nothing is built when the quality changes. Every
    quality delays by a whole number of host samples, latencyOf: where the stages' own delays
    leave a fraction, a few samples at the highest rate make it up. The delay is there whether
    or not the curve shapes anything, so it never moves with the curve or its amount.

    prepare allocates; reset and process run on the audio thread without allocating.
*/
class SaturationOversampler
{
public:
    SaturationOversampler();

    /** Sizes the buffers for up to maxBlockLength host samples per process call. */
    void prepare (int maxBlockLength);

    void reset() noexcept;

    /** Shapes n host-rate samples in place at the quality's rate, delayed by latencyOf (quality).
        With shape false the samples only pass the filters. The standard quality is not
        handled here (the chain shapes at the host rate itself): it leaves the samples alone.
    */
    void process (float* samples, int n, SaturationQuality, const Saturator& curve, bool shape) noexcept;

    static int latencyOf (SaturationQuality) noexcept;

    static constexpr int maxStages = 3;

    /** The stages, from the host rate up. */
    static constexpr std::array<HalfBandStage::Design, maxStages> stageDesigns {
        HalfBandStage::Design { 26, 100.0 },
        HalfBandStage::Design { 8, 105.0 },
        HalfBandStage::Design { 5, 100.0 },
    };

private:
    static int numStagesOf (SaturationQuality) noexcept;

    /** Samples at the highest rate that round the stages' delay up to whole host samples. */
    static int paddingOf (SaturationQuality) noexcept;

    void pad (float* samples, int n, int length) noexcept;

    std::array<HalfBandStage, maxStages> stages;
    std::array<std::vector<float>, maxStages> rates; // rates[k]: the signal at 2^(k + 1) times
    std::array<float, 8> padding {};                 // the samples the padding holds back, oldest first
    int maxBlock = 0;
};
