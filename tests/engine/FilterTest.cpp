/*
 * Checks the filter stage against a hand-written table of biquad recipes, first on the coefficient
 * function alone and then on the coefficients the processor installs for each side. With the delay
 * mix at 0, a block of noise through the processor is compared with reference filters in
 * FilterProbe. Further tests measure the low-pass and all-pass magnitude and check four things: a
 * type change clears the filter state, the cut-off glides over a fixed number of blocks, inactive
 * types keep tracking their frequencies, and the frequency limit keeps every type stable at low
 * rates.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/dsp/FilterCoefficients.h"
#include "engine/dsp/StereoChain.h"
#include "engine/parameters/ParameterIDs.h"
#include "engine/PluginProcessor.h"
#include "helpers/AudioHelpers.h"

namespace
{
    // The recipes written out as a table, in single precision with pi as 3.1415927.
    std::array<float, 6> formula (FilterType type, float fs, float f, float q)
    {
        const float pi = 3.1415927f;
        // n is tan for the high-pass and its reciprocal for the others; for example f = 1000 and
        // fs = 44100 give pi·f/fs ≈ 0.0712, tan ≈ 0.0714, so a low-pass uses n ≈ 14.01.
        const float n = type == FilterType::highPass ? std::tan (pi * f / fs) : 1.0f / std::tan (pi * f / fs);
        // c divides every coefficient so that a0 comes out as 1; with n ≈ 14.01 and q = 0.7071 the
        // sum is 1 + 19.82 + 196.4 ≈ 217.2, so c ≈ 0.0046.
        const float c = 1.0f / (1.0f + n / q + n * n);
        // a2 is shared by all five types, which differ in their numerators and in the sign of a1.
        const float a2 = c * (1.0f - n / q + n * n);

        switch (type)
        {
            // The array order is b0, b1, b2, a0, a1, a2; the all-pass numerator is the denominator
            // reversed, so b0 equals a2 and b2 is 1.
            case FilterType::allPass:  return { c * (1.0f - n / q + n * n), 2.0f * c * (1.0f - n * n), 1.0f, 1.0f, 2.0f * c * (1.0f - n * n), a2 };
            case FilterType::lowPass:  return { c, 2.0f * c, c, 1.0f, 2.0f * c * (1.0f - n * n), a2 };
            // With n as tan rather than its reciprocal, a1 takes n² - 1 in place of 1 - n².
            case FilterType::highPass: return { c, -2.0f * c, c, 1.0f, 2.0f * c * (n * n - 1.0f), a2 };
            case FilterType::bandPass: return { c * n / q, 0.0f, -c * n / q, 1.0f, 2.0f * c * (1.0f - n * n), a2 };
            case FilterType::notch:    return { c * (1.0f + n * n), 2.0f * c * (1.0f - n * n), c * (1.0f + n * n), 1.0f, 2.0f * c * (1.0f - n * n), a2 };
        }

        // Reached only for a value outside the five enumerators, and then gives all zeros.
        return {};
    }

    const char* typeName (FilterType t)
    {
        // The order follows the enumerator values, since the name is picked by casting the type to
        // an index.
        const char* names[] { "all-pass", "low-pass", "high-pass", "band-pass", "notch" };
        return names[(int) t];
    }

    void expectCoefficientsNear (const std::array<float, 6>& actual, const std::array<float, 6>& expected)
    {
        // The tolerance is 1e-5 absolute for small coefficients and relative above 1, so an
        // expected 2.0 allows 2e-5.
        for (size_t i = 0; i < 6; ++i)
            EXPECT_NEAR (actual[i], expected[i], 1.0e-5f * juce::jmax (1.0f, std::abs (expected[i]))) << "coefficient " << i;
    }

    // Listens to the processor's filters from outside: with mix 0 and the filter first the
    // output is the filters alone, so one block of noise through the processor must match
    // reference filters given the expected coefficients for that block. The references keep
    // their state from block to block, as the processor's filters do.
    struct FilterProbe
    {
        void expectBlock (Varnoktemp24AudioProcessor& p, int blockSize,
                          const std::array<float, 6>& left, const std::array<float, 6>& right)
        {
            // Each call takes the next seed, so successive blocks get different noise; the
            // untouched copy feeds the references.
            auto noise = test::makeNoise (2, blockSize, ++seed, 0.3f);
            const auto input = noise;
            // The processor works in place, so noise now holds its output.
            test::processInBlocks (p, noise, blockSize);

            // Only the coefficients expected for this block are swapped in, so successive calls
            // can follow a glide block by block.
            references[0].coefficients = new juce::dsp::IIR::Coefficients<float> (left);
            references[1].coefficients = new juce::dsp::IIR::Coefficients<float> (right);

            // ASSERT stops at the first sample off by more than 2e-5.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_NEAR (noise.getSample (ch, i), references[(size_t) ch].processSample (input.getSample (ch, i)), 2.0e-5f)
                        << (ch == 0 ? "left " : "right ") << i;
        }

        std::array<juce::dsp::IIR::Filter<float>, 2> references;
        // The first probed block uses seed 101.
        juce::int64 seed = 100;
    };

    struct FilterCase { FilterType type; double fs; float f, q; };

    // Each type appears twice, covering Q from 0.3 to 10 and frequencies up to 20 kHz at rates
    // from 44.1 to 192 kHz.
    const FilterCase coefficientCases[] {
        { FilterType::allPass,  44100.0, 20000.0f, 0.3f },
        { FilterType::allPass,  48000.0, 700.0f,   2.0f },
        { FilterType::lowPass,  44100.0, 1000.0f,  0.7071f },
        { FilterType::lowPass,  96000.0, 20000.0f, 10.0f },
        { FilterType::highPass, 48000.0, 20.0f,    0.3f },
        { FilterType::highPass, 44100.0, 5000.0f,  5.0f },
        { FilterType::bandPass, 48000.0, 700.0f,   0.3f },
        { FilterType::bandPass, 44100.0, 12000.0f, 10.0f },
        { FilterType::notch,    48000.0, 700.0f,   1.0f },
        { FilterType::notch,    192000.0, 60.0f,   8.0f },
    };

    // The table is indexed by type and then by side, 0 for left and 1 for right, so each type has
    // its own pair of frequency parameters.
    const char* leftFrequencyID (FilterType t)  { return EngineParameters::frequencyIDs[(size_t) t][0]; }
    const char* rightFrequencyID (FilterType t) { return EngineParameters::frequencyIDs[(size_t) t][1]; }
}

TEST (FilterCoefficients, MatchTheFormulaTable)
{
    for (const auto& c : coefficientCases)
    {
        SCOPED_TRACE (std::string (typeName (c.type)) + " " + std::to_string (c.f) + " Hz at " + std::to_string (c.fs));
        // The coefficient function is checked directly here, without the processor.
        expectCoefficientsNear (makeFilterCoefficients (c.type, c.fs, c.f, c.q), formula (c.type, (float) c.fs, c.f, c.q));
    }
}

TEST (FilterCoefficients, ProcessorInstallsThemPerSideOnceSettled)
{
    for (const auto& c : coefficientCases)
    {
        SCOPED_TRACE (std::string (typeName (c.type)) + " " + std::to_string (c.f) + " Hz at " + std::to_string (c.fs));

        Varnoktemp24AudioProcessor p;
        test::prepare (p, c.fs, 256);
        // The right side gets a different frequency and Q so that swapped sides would fail; the 1
        // kHz low-pass case gives 500 Hz and Q 0.3 + 0.354 ≈ 0.654 on the right.
        const auto rightF = c.f * 0.5f;
        const auto rightQ = 0.3f + c.q * 0.5f;
        test::setParameter (p, ParamID::filtersel, (float) c.type);
        test::setParameter (p, leftFrequencyID (c.type), c.f);
        test::setParameter (p, rightFrequencyID (c.type), rightF);
        test::setParameter (p, ParamID::lfq, c.q);
        test::setParameter (p, ParamID::rfq, rightQ);
        test::setParameter (p, ParamID::delaymix, 0.0f);
        // Fifty silent blocks let the parameter smoothing reach its targets before the probe.
        test::processSilence (p, 2, 256, 50);

        // The stored values are read back and passed through the same frequency limit, since the
        // parameters may hold a rounded value.
        const auto leftF = test::parameterValue (p, leftFrequencyID (c.type));
        FilterProbe probe;
        probe.expectBlock (p, 256, formula (c.type, (float) c.fs, limitFilterFrequency (c.fs, leftF), test::parameterValue (p, ParamID::lfq)),
                           formula (c.type, (float) c.fs, limitFilterFrequency (c.fs, test::parameterValue (p, rightFrequencyID (c.type))),
                                    test::parameterValue (p, ParamID::rfq)));
    }
}

TEST (FilterResponse, ButterworthLowPassIsThreeDecibelsDownAtItsCutOff)
{
    for (const double fs : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (fs);
        Varnoktemp24AudioProcessor p;
        test::prepare (p, fs, 512);
        // Type 1 is the low-pass in the enumerator order.
        test::setParameter (p, ParamID::filtersel, 1.0f);
        test::setParameter (p, ParamID::leftphaselp, 1000.0f);
        test::setParameter (p, ParamID::lfq, 0.7071f);
        test::setParameter (p, ParamID::delaymix, 0.0f);
        test::processSilence (p, 2, 512, 40);

        // The Q parameter moves in steps of 0.01, so 0.7071 is stored as 0.71: at its cut-off a
        // second-order low-pass has the gain Q, here -2.97 dB.
        const auto q = test::parameterValue (p, ParamID::lfq);
        // A standalone chain gives the analytic response of the same settings; its right side is
        // set to 20 kHz, Q 0.3.
        StereoChain chain;
        chain.prepare ({ fs, 512, 2 });
        chain.setFilters (FilterType::lowPass, 1000.0f, q, 20000.0f, 0.3f);
        const auto atCutOff = juce::Decibels::gainToDecibels (chain.getFilterCoefficients (StereoChain::left).getMagnitudeForFrequency (1000.0, fs));
        EXPECT_NEAR (atCutOff, juce::Decibels::gainToDecibels ((double) q), 0.005);
        // 20·log10(0.71) ≈ -2.975 dB, inside 0.05 of the Butterworth -3.01.
        EXPECT_NEAR (atCutOff, -3.01, 0.05);

        // Measured on real audio: left is the Butterworth at 1 kHz, right keeps its 20 kHz cut-off.
        auto sine = test::makeSine (2, (int) fs, 1000.0, fs, 0.5f);
        test::processInBlocks (p, sine, 512);
        // The first half second is skipped so that the start-up transient is gone, and the second
        // half is measured.
        const auto settled = (int) fs / 2;
        // RMS of a sine with amplitude 0.5, about 0.3536.
        const auto inRms = 0.5 / std::sqrt (2.0);
        EXPECT_NEAR (juce::Decibels::gainToDecibels (test::rms (sine, 0, settled, settled) / inRms), -3.01, 0.05);
        EXPECT_NEAR (juce::Decibels::gainToDecibels (test::rms (sine, 1, settled, settled) / inRms), 0.0, 0.3);
    }
}

TEST (FilterResponse, AllPassIsFlat)
{
    // filtersel is left at its default, so these cases run the all-pass through its own frequency
    // parameter.
    const struct { double fs; float f, q; } cases[] {
        { 44100.0, 20000.0f, 0.3f },   // the defaults
        { 48000.0, 1000.0f, 0.3f },
        { 48000.0, 1000.0f, 10.0f },
        { 96000.0, 150.0f, 2.0f },
        { 32000.0, 20000.0f, 0.3f },   // limited under half the rate
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.f) + " Hz, Q " + std::to_string (c.q) + " at " + std::to_string (c.fs));
        Varnoktemp24AudioProcessor p;
        test::prepare (p, c.fs, 512);
        test::setParameter (p, ParamID::leftphase, c.f);
        test::setParameter (p, ParamID::lfq, c.q);
        test::setParameter (p, ParamID::delaymix, 0.0f);
        test::processSilence (p, 2, 512, 40);

        StereoChain chain;
        chain.prepare ({ c.fs, 512, 2 });
        chain.setFilters (FilterType::allPass, c.f, c.q, c.f, c.q);

        // The sweep multiplies by 1.25 from 20 Hz up to half the rate, which is 32 points at 48
        // kHz.
        for (double f = 20.0; f < c.fs * 0.5; f *= 1.25)
            EXPECT_NEAR (chain.getFilterCoefficients (StereoChain::left).getMagnitudeForFrequency (f, c.fs), 1.0, 1.0e-4) << f << " Hz";

        for (const double probe : { 100.0, 1000.0, 5000.0 })
        {
            // The processor is not reset between probes, so its filter state carries from one sine
            // to the next.
            auto sine = test::makeSine (2, (int) c.fs / 2, probe, c.fs, 0.5f);
            test::processInBlocks (p, sine, 512);
            // The second quarter second is measured, after the change of tone has settled.
            const auto n = (int) c.fs / 4;
            EXPECT_NEAR (test::rms (sine, 0, n, n), 0.5 / std::sqrt (2.0), 0.002) << probe << " Hz";
        }
    }
}

TEST (FilterUpdate, TypeChangeClearsBothFiltersInThatBlock)
{
    const struct { int from, to; bool expectSilence; } cases[] {
        { 0, 3, true },
        { 1, 4, true },
        { 3, 0, true },
        { 3, 3, false },   // no change of type: the state rings on
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.from) + " -> " + std::to_string (c.to));
        Varnoktemp24AudioProcessor p;
        test::prepare (p, 48000.0, 256);
        test::setParameter (p, ParamID::delaymix, 0.0f);
        test::setParameter (p, ParamID::filtersel, (float) c.from);
        test::setParameter (p, ParamID::leftphaselp, 400.0f);
        test::setParameter (p, ParamID::rightphaselp, 400.0f);
        test::setParameter (p, ParamID::lfq, 10.0f);
        test::setParameter (p, ParamID::rfq, 10.0f);
        // Twenty silent blocks settle the 400 Hz cut-off and Q 10, which rings long once excited.
        test::processSilence (p, 2, 256, 20);

        auto loud = test::makeNoise (2, 256, 7, 0.8f);
        test::processInBlocks (p, loud, 256);

        test::setParameter (p, ParamID::filtersel, (float) c.to);
        // An impulse of height 0 is an all-zero block fed after the type change.
        auto silence = test::makeImpulse (2, 256, 0, 0.0f);
        test::processInBlocks (p, silence, 256);

        // With mix 0 the output is the filter alone; a cleared filter answers silence with silence.
        const auto level = test::rms (silence, 0, 0, 16) + test::rms (silence, 1, 0, 16);
        // The level must be exactly zero in the first 16 samples of each side, which holds only if
        // the state was cleared before this block.
        if (c.expectSilence)
        {
            EXPECT_EQ (level, 0.0);
        }
        else
        {
            // The same type keeps its state, so the ringing from the loud block still shows.
            EXPECT_GT (level, 1.0e-4);
        }
    }
}

TEST (FilterUpdate, CutOffGlidesOverTheSmoothingBlocks)
{
    const double fs = 44100.0;
    // The cut-off glide is expected to take eight blocks.
    const int steps = 8;
    Varnoktemp24AudioProcessor p;
    test::prepare (p, fs, 128);
    test::setParameter (p, ParamID::filtersel, 2.0f);
    test::setParameter (p, ParamID::lfq, 0.7071f);
    test::setParameter (p, ParamID::delaymix, 0.0f);
    test::processSilence (p, 2, 128, 20);

    // The left high-pass is moved from its settled 20 Hz to 5 kHz; the right stays at 20 Hz with Q
    // 0.3.
    test::setParameter (p, ParamID::leftphasehp, 5000.0f);
    const auto q = test::parameterValue (p, ParamID::lfq);
    const auto right = formula (FilterType::highPass, (float) fs, 20.0f, 0.3f);
    FilterProbe probe;

    // Three blocks past the glide show that the cut-off holds at its target.
    for (int k = 1; k <= steps + 3; ++k)
    {
        // The glide is linear per block: k = 1 gives 20 + 4980/8 = 642.5 Hz, and k of 8 or more
        // gives 5000 Hz.
        const auto expectedF = 20.0f + (5000.0f - 20.0f) * (float) juce::jmin (k, steps) / (float) steps;
        SCOPED_TRACE (k);
        probe.expectBlock (p, 128, formula (FilterType::highPass, (float) fs, expectedF, q), right);
    }
}

TEST (FilterUpdate, OtherTypesKeepTrackingTheirFrequencies)
{
    Varnoktemp24AudioProcessor p;
    test::prepare (p, 48000.0, 128);
    test::setParameter (p, ParamID::filtersel, 0.0f);
    // The notch frequency is changed while the all-pass is active.
    test::setParameter (p, ParamID::leftphasenot, 3000.0f);
    test::setParameter (p, ParamID::delaymix, 0.0f);
    test::processSilence (p, 2, 128, 20);

    // Switching to the notch finds its frequency already settled, not gliding from 700 Hz.
    test::setParameter (p, ParamID::filtersel, 4.0f);
    FilterProbe probe;
    // Q 0.3 and the 700 Hz right notch are the untouched values for this processor.
    probe.expectBlock (p, 128, formula (FilterType::notch, 48000.0f, 3000.0f, 0.3f), formula (FilterType::notch, 48000.0f, 700.0f, 0.3f));
}

TEST (FilterLimit, FrequencyStaysUnderHalfTheRateOnlyBelowFortyKilohertz)
{
    // 40 kHz is limited because 20 kHz is not under half of it; from 44.1 kHz up, 20 kHz already
    // is.
    const struct { double fs; bool limited; } cases[] {
        { 22050.0, true }, { 32000.0, true }, { 40000.0, true },
        { 44100.0, false }, { 48000.0, false }, { 96000.0, false }, { 192000.0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fs);
        const auto limit = limitFilterFrequency (c.fs, 20000.0f);
        EXPECT_LT (limit, c.fs * 0.5);

        if (c.limited)
        {
            // A limited frequency sits just under half the rate; at 32 kHz it falls between 15680
            // and 16000 Hz.
            EXPECT_GT (limit, c.fs * 0.49);
        }
        else
        {
            EXPECT_EQ (limit, 20000.0f);
        }

        // A frequency well under half the rate passes through unchanged at every rate.
        EXPECT_EQ (limitFilterFrequency (c.fs, 1000.0f), 1000.0f);
    }
}

TEST (FilterLimit, EveryTypeStaysStableAtTheTopOfTheRangeAtLowRates)
{
    for (const double fs : { 22050.0, 32000.0, 40000.0 })
    {
        for (int type = 0; type < numFilterTypes; ++type)
        {
            for (const float q : { 0.3f, 0.7071f, 10.0f })
            {
                SCOPED_TRACE (std::to_string (fs) + " type " + std::to_string (type) + " Q " + std::to_string (q));
                Varnoktemp24AudioProcessor p;
                test::prepare (p, fs, 512);
                test::setParameter (p, ParamID::filtersel, (float) type);
                test::setParameter (p, leftFrequencyID ((FilterType) type), 20000.0f);
                test::setParameter (p, rightFrequencyID ((FilterType) type), 20000.0f);
                test::setParameter (p, ParamID::lfq, q);
                test::setParameter (p, ParamID::rfq, q);

                // One second of noise is run through the processor with the filter at the top of
                // its range.
                auto noise = test::makeNoise (2, (int) fs, 11, 0.5f);
                test::processInBlocks (p, noise, 512);

                // A non-finite sample means the filter blew up, so the case stops there.
                ASSERT_TRUE (test::allFinite (noise));
                // Resonance may lift the level, but a stable filter keeps it bounded.
                EXPECT_LT (test::rms (noise, 0, (int) fs / 2, (int) fs / 2), 10.0);
            }
        }
    }
}
