/*
 * Builds a fresh processor for each case and feeds it a stereo sine whose phase repeats every 2^16
 * samples. The first two stretches are thrown away while the chain settles, and the left channel
 * of the third is kept. An in-place FFT turns that stretch into bins. The result is the energy
 * outside multiples of the tone's bin, compared with all energy from bin 1 up to just below half
 * the length.
 */
#include "helpers/AliasingMeasure.h"

#include "engine/PluginProcessor.h"
#include "engine/parameters/ParameterIDs.h"

#include <cmath>
#include <complex>
#include <vector>

namespace AliasingMeasure
{
    namespace
    {
        // The length of 65536 is a multiple of blockSize, so the 3 * 65536 processed samples end
        // exactly on a block boundary: 384 blocks of 512.
        constexpr int order = 16;
        constexpr int length = 1 << order;
        constexpr int blockSize = 512;

        // Iterative radix-2 transform, done in place with the forward sign and no scaling; the
        // size must be a power of two. The first loop reorders by bit reversal, with j carrying
        // i's reversed index by adding one from the top bit down: for n = 8, i = 1 gives j = 4 and
        // i = 3 gives j = 6.
        void fft (std::vector<std::complex<double>>& x)
        {
            const auto n = x.size();

            for (size_t i = 1, j = 0; i < n; ++i)
            {
                auto bit = n >> 1;

                for (; (j & bit) != 0; bit >>= 1)
                    j ^= bit;

                j ^= bit;

                if (i < j)
                    std::swap (x[i], x[j]);
            }

            // Butterflies over spans that double each pass; w steps through the span's twiddle
            // factors by repeated multiplication in double precision.
            for (size_t size = 2; size <= n; size <<= 1)
            {
                const auto angle = -2.0 * juce::MathConstants<double>::pi / (double) size;
                const std::complex<double> step (std::cos (angle), std::sin (angle));

                for (size_t start = 0; start < n; start += size)
                {
                    std::complex<double> w (1.0, 0.0);

                    for (size_t k = 0; k < size / 2; ++k)
                    {
                        const auto a = x[start + k];
                        const auto b = x[start + k + size / 2] * w;
                        x[start + k] = a + b;
                        x[start + k + size / 2] = a - b;
                        w *= step;
                    }
                }
            }
        }

        // Converts a value in the parameter's own units to 0..1; the ID must name an existing
        // parameter, because the pointer is used unchecked.
        void set (Varnoktemp24AudioProcessor& processor, const char* id, float value)
        {
            auto* parameter = processor.apvts.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }
    }

    double measureDb (const Case& c)
    {
        Varnoktemp24AudioProcessor processor;
        // The curve's underlying integer is passed as the parameter's value.
        set (processor, ParamID::midsel, (float) static_cast<int> (c.curve));
        set (processor, ParamID::satm, c.amount);
        processor.setSaturationQuality (c.quality);
        // The rate and block size are set before prepareToPlay, so the processor already knows its
        // rate while it prepares.
        processor.setRateAndBufferSizeDetails (c.sampleRate, blockSize);
        processor.prepareToPlay (c.sampleRate, blockSize);

        // A whole number of cycles in the analysed stretch; the phase is taken from the sample
        // index modulo the stretch, so the input repeats exactly.
        const auto bin = juce::jmax (1, juce::roundToInt (c.toneHz * length / c.sampleRate));
        // For 1000 Hz at 48 kHz, bin is round (1365.33) = 1365, a tone of about 999.76 Hz, and
        // jmax keeps the tone off DC. Two whole stretches, 131072 samples, run before capture.
        const auto settle = 2 * length;
        const auto total = settle + length;

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        std::vector<std::complex<double>> spectrum ((size_t) length);

        for (int start = 0; start < total; start += blockSize)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                // The product is taken in 64 bits because it reaches about 196608 * bin, which
                // passes the int range for bins above roughly 10900.
                const auto phase = (double) (((juce::int64) (start + i) * bin) % length) / length;
                const auto x = (float) (0.7 * std::sin (juce::MathConstants<double>::twoPi * phase));
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
            }

            processor.processBlock (buffer, midi);

            // Only the left channel is kept, and samples before settle are dropped, so index start
            // + i - settle covers 0 .. 65535 once each.
            for (int i = 0; i < blockSize; ++i)
                if (start + i >= settle)
                    spectrum[(size_t) (start + i - settle)] = buffer.getSample (0, i);
        }

        processor.releaseResources();
        fft (spectrum);

        // Summed apart rather than subtracted, so a tiny remainder is not lost to rounding.
        double whole = 0.0, other = 0.0;

        // k runs from 1 to length / 2 - 1, leaving out DC and the Nyquist bin. Any component on a
        // multiple of bin counts as harmonic, including an alias that folds onto one.
        for (int k = 1; k < length / 2; ++k)
        {
            const auto energy = std::norm (spectrum[(size_t) k]);
            whole += energy;

            if (k % bin != 0)
                other += energy;
        }

        // A zero in either sum would leave the logarithm undefined, so that case returns -300.
        return other > 0.0 && whole > 0.0 ? 10.0 * std::log10 (other / whole) : -300.0;
    }
}
