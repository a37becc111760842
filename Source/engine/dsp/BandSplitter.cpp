#include "engine/dsp/BandSplitter.h"

#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #include <emmintrin.h>
#endif

namespace
{
    // Short enough to follow a knob, long enough that a jump in a block's target is a glide.
    constexpr double glideSeconds = 0.03;

    /** Two doubles, added and multiplied lane by lane. On x86-64 (SSE2 is always there) one
        vector register: the compiler does not reliably pair the plain version up by itself.
    */
   #if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
    struct Lanes
    {
        __m128d v;

        static Lanes of (double a, double b) noexcept         { return { _mm_set_pd (b, a) }; }
        double first() const noexcept                         { return _mm_cvtsd_f64 (v); }
        double second() const noexcept                        { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }
        double sum() const noexcept                           { return _mm_cvtsd_f64 (_mm_add_sd (v, _mm_unpackhi_pd (v, v))); }
        Lanes operator+ (Lanes o) const noexcept              { return { _mm_add_pd (v, o.v) }; }
        Lanes operator- (Lanes o) const noexcept              { return { _mm_sub_pd (v, o.v) }; }
        Lanes operator* (Lanes o) const noexcept              { return { _mm_mul_pd (v, o.v) }; }
        Lanes operator* (double s) const noexcept             { return { _mm_mul_pd (v, _mm_set1_pd (s)) }; }
    };
   #else
    struct Lanes
    {
        double a, b;

        static Lanes of (double x, double y) noexcept         { return { x, y }; }
        double first() const noexcept                         { return a; }
        double second() const noexcept                        { return b; }
        double sum() const noexcept                           { return a + b; }
        Lanes operator+ (Lanes o) const noexcept              { return { a + o.a, b + o.b }; }
        Lanes operator- (Lanes o) const noexcept              { return { a - o.a, b - o.b }; }
        Lanes operator* (Lanes o) const noexcept              { return { a * o.a, b * o.b }; }
        Lanes operator* (double s) const noexcept             { return { a * s, b * s }; }
    };
   #endif

    Lanes pairOf (double a, double b) noexcept
    {
        return Lanes::of (a, b);
    }

    /** The section of SvfCoefficients rearranged: the factor of two of the trapezoidal integrators is taken
        into the coefficients (p = 2 a1 - 1, q = 2 a2, r = 2 a3) and the first integrator is kept
        at sqrt2 times its value (q1 = sqrt2 q, q2 = q / sqrt2), so that the crossover's all-pass,
        x - 2 sqrt2 * band-pass, is x - (ic1 + next ic1) with no multiply. The same filter in
        fewer operations, with a shorter chain from one sample's state to the next.
    */
    template <typename T>
    struct Coefficients
    {
        T p, q1, q2, r;
    };

    template <typename T>
    Coefficients<T> scaled (const SvfCoefficients& c) noexcept
    {
        constexpr auto k = SvfCoefficients::damping;
        return { 2.0 * c.a1 - 1.0, k * 2.0 * c.a2, 2.0 * c.a2 / k, 2.0 * c.a3 };
    }

    Coefficients<Lanes> scaled (const SvfCoefficients& x, const SvfCoefficients& y) noexcept
    {
        const auto a = scaled<double> (x), b = scaled<double> (y);
        return { pairOf (a.p, b.p), pairOf (a.q1, b.q1), pairOf (a.q2, b.q2), pairOf (a.r, b.r) };
    }

    template <typename T>
    struct Section
    {
        T ic1, ic2;

        // Returns 2 sqrt2 * the band-pass output; twiceLowPass is twice the low-pass one.
        T tick (const Coefficients<T>& c, T x, T& twiceLowPass) noexcept
        {
            const auto v3 = x - ic2;
            const auto next1 = c.p * ic1 + c.q1 * v3;
            const auto next2 = ic2 + c.q2 * ic1 + c.r * v3;
            const auto scaledBandPass = ic1 + next1;
            twiceLowPass = ic2 + next2;
            ic1 = next1;
            ic2 = next2;
            return scaledBandPass;
        }

        // The crossover's all-pass.
        T allPass (const Coefficients<T>& c, T x) noexcept
        {
            T unused;
            return x - tick (c, x, unused);
        }
    };

    /** Which crossover each lane of each step runs at, lane 0 then lane 1:
        step 0: mid all-pass 1, side middle split (first section)
        step 1: mid all-pass 2, side middle split (second section)
        step 2: mid all-pass 3, low branch's compensation all-pass 3
        step 3: low split (first section), high split (first section)
        step 4: low split (second section), high split (second section)
        The high branch's compensation all-pass 1 is the one section left over, in plain doubles.
    */
    struct StepCoefficients
    {
        Coefficients<Lanes> step0, step1, step2, splits;
        Coefficients<double> highCompensation;

        static StepCoefficients of (const std::array<SvfCoefficients, 3>& c) noexcept
        {
            return { scaled (c[0], c[1]), scaled (c[1], c[1]), scaled (c[2], c[2]), scaled (c[0], c[2]),
                     scaled<double> (c[0]) };
        }
    };
}

void BandSplitter::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;

    for (auto& f : frequencies)
        f.reset (sampleRate, glideSeconds);

    setFrequencies ({ 120.0f, 1500.0f, 7000.0f }, true);
    reset();
}

void BandSplitter::reset() noexcept
{
    pairStates.fill ({});
    highCompensationState = {};
}

void BandSplitter::setFrequencies (const std::array<float, numCrossovers>& targets, bool jump) noexcept
{
    for (size_t i = 0; i < frequencies.size(); ++i)
    {
        if (jump)
            frequencies[i].setCurrentAndTargetValue ((double) targets[i]);
        else
            frequencies[i].setTargetValue ((double) targets[i]);
    }

    if (jump)
        updateCoefficients();
}

void BandSplitter::updateCoefficients() noexcept
{
    for (size_t i = 0; i < coefficients.size(); ++i)
        coefficients[i] = SvfCoefficients::forFrequency (frequencies[i].getCurrentValue(), sampleRate);
}

namespace
{
    // The weights run() applies: of each branch's all-pass (its high band's width) and of a
    // quarter of its low band (the difference between the two widths).
    void weightsOf (float w1, float w2, float w3, float w4, Lanes& allPass, Lanes& quarterLow) noexcept
    {
        allPass = pairOf ((double) w2, (double) w4);
        quarterLow = pairOf (0.25 * ((double) w1 - (double) w2), 0.25 * ((double) w3 - (double) w4));
    }
}

void BandSplitter::process (float* mid, float* side, const std::array<float, numBands>& widths, int numSamples) noexcept
{
    Lanes allPass, quarterLow;
    weightsOf (widths[0], widths[1], widths[2], widths[3], allPass, quarterLow);

    run (mid, side, numSamples, [allPass, quarterLow] (int, Lanes& a, Lanes& q) noexcept { a = allPass; q = quarterLow; });
}

void BandSplitter::process (float* mid, float* side, const float* const* widths, int numSamples) noexcept
{
    run (mid, side, numSamples, [widths] (int i, Lanes& a, Lanes& q) noexcept
    {
        weightsOf (widths[0][i], widths[1][i], widths[2][i], widths[3][i], a, q);
    });
}

template <typename WidthsAt>
void BandSplitter::run (float* mid, float* side, int numSamples, WidthsAt widthsAt) noexcept
{
    // The state lives in locals for the loop, so that it can stay in registers.
    std::array<Section<Lanes>, numPairSteps> sections;

    for (size_t k = 0; k < sections.size(); ++k)
    {
        sections[k].ic1 = pairOf (pairStates[k].ic1[0], pairStates[k].ic1[1]);
        sections[k].ic2 = pairOf (pairStates[k].ic2[0], pairStates[k].ic2[1]);
    }

    Section<double> highCompensation { highCompensationState[0], highCompensationState[1] };

    const auto step = [&] (int i, const StepCoefficients& c) noexcept
    {
        Lanes twiceLowPass;

        // Mid through all-pass 1; the side into the middle split.
        const auto x0 = pairOf ((double) mid[i], (double) side[i]);
        const auto y0 = x0 - sections[0].tick (c.step0, x0, twiceLowPass);

        // Mid through all-pass 2; the middle split's second section gives the low branch.
        const auto x1 = pairOf (y0.first(), twiceLowPass.second() * 0.5);
        const auto y1 = x1 - sections[1].tick (c.step1, x1, twiceLowPass);
        const auto lowBranch = twiceLowPass.second() * 0.5;
        const auto highBranch = y0.second() - lowBranch;

        // Mid through all-pass 3, the low branch through the same; the high branch through all-pass 1.
        const auto y2 = sections[2].allPass (c.step2, pairOf (y1.first(), lowBranch));
        const auto highCompensated = highCompensation.allPass (c.highCompensation, highBranch);

        // Both branches split: lane 0 into bands 1 and 2, lane 1 into bands 3 and 4. The second
        // sections are fed twice their input (they only give the low bands, so they may run at
        // that scale), and the low band arrives four times over.
        const auto x3 = pairOf (y2.second(), highCompensated);
        Lanes twiceFirstLowPass, fourLows;
        const auto y3 = x3 - sections[3].tick (c.splits, x3, twiceFirstLowPass);
        sections[4].tick (c.splits, twiceFirstLowPass, fourLows);

        // low w * low + high w * (all-pass - low) = high w * all-pass + (low w - high w) * low
        Lanes allPassWeights, quarterLowWeights;
        widthsAt (i, allPassWeights, quarterLowWeights);

        mid[i] = (float) y2.first();
        side[i] = (float) (allPassWeights * y3 + quarterLowWeights * fourLows).sum();
    };

    int i = 0;

    // While a crossover glides, new coefficients every sample.
    for (; i < numSamples && (frequencies[0].isSmoothing() || frequencies[1].isSmoothing() || frequencies[2].isSmoothing()); ++i)
    {
        for (auto& f : frequencies)
            f.getNextValue();

        updateCoefficients();
        step (i, StepCoefficients::of (coefficients));
    }

    const auto steady = StepCoefficients::of (coefficients);

    for (; i < numSamples; ++i)
        step (i, steady);

    for (size_t k = 0; k < sections.size(); ++k)
    {
        pairStates[k].ic1 = { sections[k].ic1.first(), sections[k].ic1.second() };
        pairStates[k].ic2 = { sections[k].ic2.first(), sections[k].ic2.second() };
    }

    highCompensationState = { highCompensation.ic1, highCompensation.ic2 };
}
