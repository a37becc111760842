#pragma once

#include <vector>

/** One factor-of-two step of the oversampler for one channel: a linear-phase half-band FIR
    run as two polyphase branches, up (doubling the rate) and down (halving it).

    A half-band filter of 4 M - 1 taps has the centre tap 0.5 and zeros at every other
    offset, so each output of either direction costs M multiplies on folded pairs. Up and down
    each delay by 2 M - 1 samples of the doubled rate; a round trip delays by 2 M - 1 samples
    of the lower rate.

    prepare allocates; everything else runs on the audio thread without allocating.
*/
class HalfBandStage
{
public:
    /** Tap pairs (M) and the stop-band attenuation the Kaiser window is shaped for. */
    struct Design
    {
        int tapPairs;
        double attenuationDb;
    };

    explicit HalfBandStage (Design);

    /** Sizes the buffers for blocks of up to maxInputLength samples at the lower rate. */
    void prepare (int maxInputLength);

    void reset() noexcept;

    /** n samples at the lower rate in, 2 n at the doubled rate out. */
    void upsample (const float* in, int n, float* out) noexcept;

    /** 2 n samples at the doubled rate in, n at the lower rate out. */
    void downsample (const float* in, int n, float* out) noexcept;

    /** The delay of one direction, in samples of the doubled rate. */
    static int delayOfOneDirection (Design d) noexcept { return 2 * d.tapPairs - 1; }

    /** The odd-offset taps of the designed filter, from the centre outwards (M of them); the
        centre tap is 0.5 and every even offset is zero.
    */
    static std::vector<double> designTaps (Design);

private:
    int history() const noexcept { return 2 * tapPairs - 1; }
    void filter (const float* buffer, const std::vector<float>& taps, int n) noexcept;
    void keepHistory (std::vector<float>& buffer, int n) noexcept;

    int tapPairs;
    std::vector<float> upTaps, downTaps; // up carries the zero-stuffing gain of 2
    std::vector<float> upInput, downEven, downOdd, sums;
};
