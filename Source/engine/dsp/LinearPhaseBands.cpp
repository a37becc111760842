/*
 * Splits the side signal into four bands with three linear-phase low-pass kernels, run as
 * uniformly partitioned overlap-save FFT convolution, and delays mid and side by the same latency
 * so everything lines up. A polling worker thread builds kernels for new crossovers into free
 * slots and hands them over through readySlot. At the next partition boundary the audio thread
 * adopts the newer kernel, cross-fades from the old one over one partition and frees it.
 */
#include "engine/dsp/LinearPhaseBands.h"

#include <cmath>

namespace
{
    // About 67 dB of stop band: well below what a band at width 0 must reject, with a
    // transition of about 130 Hz at 48 kHz.
    constexpr double kaiserBeta = 6.5;

    // Power series for I0: each term is the last times (x / 2k) squared, stopping below 1e-12 of
    // the sum or after 63 terms.
    double besselI0 (double x) noexcept
    {
        double sum = 1.0, term = 1.0;

        for (int k = 1; k < 64 && term > 1.0e-12 * sum; ++k)
        {
            const auto half = x / (2.0 * k);
            term *= half * half;
            sum += term;
        }

        return sum;
    }

    // Wrap-safe counter comparison: the signed difference is positive when a is ahead, so a = 1
    // counts as newer than b = 0xFFFFFFFF.
    bool isNewer (juce::uint32 a, juce::uint32 b) noexcept
    {
        return (juce::int32) (a - b) > 0;
    }
}

class LinearPhaseBands::Worker : public juce::Thread
{
public:
    explicit Worker (LinearPhaseBands& o)
        : juce::Thread ("Calvetra band kernels"),
          owner (o)
    {}

    void run() override
    {
        // Polled rather than woken: waking a thread would mean taking a lock on the audio thread.
        // Quickly while crossovers move, backing off to 100 ms while nothing changes (every
        // instance has one, linear phase or not: idle, it must cost next to nothing).
        int idleWait = 1;

        while (! threadShouldExit())
        {
            if (owner.buildPending())
            {
                idleWait = 1;
            }
            else
            {
                wait (idleWait);
                idleWait = juce::jmin (100, idleWait * 2);
            }
        }
    }

private:
    LinearPhaseBands& owner;
};

LinearPhaseBands::LinearPhaseBands()
{
    for (auto& r : requested)
        r.store (1000.0f);
}

LinearPhaseBands::~LinearPhaseBands()
{
    stopWorker();
}

int LinearPhaseBands::latencyFor (double rate) noexcept
{
    // Scales 1024 samples at 48 kHz with the rate (941 at 44.1 kHz, 2048 at 96 kHz), never under
    // 32.
    return juce::jmax (32, juce::roundToInt (1024.0 * rate / 48000.0));
}

int LinearPhaseBands::partitionFor (double rate) noexcept
{
    // A power of two near 256 samples at 48 kHz, at least 8: 44.1 kHz rounds 235 up to 256, and 96
    // kHz gives 512.
    return juce::jmax (8, juce::nextPowerOfTwo (juce::roundToInt (256.0 * rate / 48000.0)));
}

void LinearPhaseBands::stopWorker()
{
    if (worker != nullptr)
        worker->stopThread (2000);

    worker.reset();
}

void LinearPhaseBands::prepare (double newSampleRate)
{
    // The worker reads sampleRate, window, slots and its scratch, all reassigned below, so it is
    // stopped first.
    stopWorker();

    sampleRate = newSampleRate;
    latency = latencyFor (sampleRate);
    partition = partitionFor (sampleRate);
    // The kernel's centre is halfLength taps in, and a whole partition is gathered before
    // convolving, so the two add up to latency. At 48 kHz: 1024 = 256 + 768, giving 1536 taps in 6
    // partitions and 257 bins.
    halfLength = latency - partition;
    numPartitions = (2 * halfLength + partition - 1) / partition;
    numBins = partition + 1;

    // FFTs of twice the partition (512 points at 48 kHz); the framework's real-only transforms
    // work in place on twice their size, hence the 4 * partition floats.
    const auto fftOrder = juce::roundToInt (std::log2 ((double) (2 * partition)));

    for (auto* scratch : { &audioScratch, &workerScratch })
    {
        scratch->fft = std::make_unique<juce::dsp::FFT> (fftOrder);
        scratch->taps.assign ((size_t) (numPartitions * partition), 0.0f);
        scratch->transform.assign ((size_t) (4 * partition), 0.0f);
    }

    // Taps 1 .. 2 * halfLength - 1 around the centre halfLength; tap 0 stays zero, so the
    // kernel fills whole partitions at 48 kHz.
    window.assign ((size_t) (2 * halfLength), 0.0f);
    const auto norm = besselI0 (kaiserBeta);

    for (int n = 1; n < 2 * halfLength; ++n)
    {
        const auto x = (double) (n - halfLength) / (double) halfLength;
        window[(size_t) n] = (float) (besselI0 (kaiserBeta * std::sqrt (juce::jmax (0.0, 1.0 - x * x))) / norm);
    }

    const auto spectrumSize = (size_t) (numCrossovers * numPartitions * numBins);

    for (auto& slot : slots)
    {
        slot.real.assign (spectrumSize, 0.0f);
        slot.imag.assign (spectrumSize, 0.0f);
        slot.request = 0;
        slot.state.store (freeSlot);
    }

    inputWindow.assign ((size_t) (2 * partition), 0.0f);
    spectraReal.assign ((size_t) (numPartitions * numBins), 0.0f);
    spectraImag.assign ((size_t) (numPartitions * numBins), 0.0f);
    accumulatorReal.assign ((size_t) numBins, 0.0f);
    accumulatorImag.assign ((size_t) numBins, 0.0f);

    for (auto* outs : { &lowPassOut, &fadingOut })
        for (auto& o : *outs)
            o.assign ((size_t) partition, 0.0f);

    // More than latency places, so the read latency samples back never lands on the write.
    const auto ringSize = juce::nextPowerOfTwo (latency + 1);

    for (auto& ring : delayRings)
        ring.assign ((size_t) ringSize, 0.0f);

    delayMask = ringSize - 1;

    // Nothing is waiting for handover; slot 0 is active and marked taken so the worker never
    // builds into it.
    readySlot.store (-1);
    activeSlot = 0;
    slots[0].state.store (takenSlot);
    // lastBuilt is taken before jumpToCrossovers bumps the counter, so the worker builds these
    // frequencies once more; endOfPartition finds that kernel no newer than the active one and
    // frees it.
    lastBuilt = requestCounter.load();
    jumpToCrossovers ({ 120.0f, 1500.0f, 7000.0f });
    reset();

    worker = std::make_unique<Worker> (*this);
    worker->startThread();
}

void LinearPhaseBands::reset() noexcept
{
    for (auto* v : { &inputWindow, &spectraReal, &spectraImag })
        std::fill (v->begin(), v->end(), 0.0f);

    for (auto* outs : { &lowPassOut, &fadingOut })
        for (auto& o : *outs)
            std::fill (o.begin(), o.end(), 0.0f);

    for (auto& ring : delayRings)
        std::fill (ring.begin(), ring.end(), 0.0f);

    position = 0;
    newestSpectrum = 0;
    delayWrite = 0;
}

void LinearPhaseBands::requestCrossovers (const std::array<float, numCrossovers>& frequencies) noexcept
{
    // Unchanged crossovers leave the counter alone, so the worker has nothing to rebuild.
    if (frequencies == lastRequested)
        return;

    lastRequested = frequencies;

    for (size_t i = 0; i < requested.size(); ++i)
        requested[i].store (frequencies[i], std::memory_order_relaxed);

    // The frequencies are stored before this release increment, so a worker that loads the new
    // count with acquire also sees them.
    lastRequestSeen = requestCounter.fetch_add (1, std::memory_order_release) + 1;
}

void LinearPhaseBands::jumpToCrossovers (const std::array<float, numCrossovers>& frequencies) noexcept
{
    // Cleared so requestCrossovers always issues a new request number, which the active slot built
    // here then carries.
    lastRequested = {};
    requestCrossovers (frequencies);

    auto& slot = slots[(size_t) activeSlot];
    buildInto (slot, frequencies, audioScratch);
    slot.request = lastRequestSeen;
}

bool LinearPhaseBands::isSettled() const noexcept
{
    // True when no kernel waits for handover and the active one was built for the newest request.
    return readySlot.load (std::memory_order_acquire) < 0
           && slots[(size_t) activeSlot].request == requestCounter.load (std::memory_order_acquire);
}

bool LinearPhaseBands::buildPending()
{
    const auto request = requestCounter.load (std::memory_order_acquire);

    // One handover at a time: with nothing new to build, or with a built kernel the audio thread
    // has not yet taken, there is no work.
    if (request == lastBuilt || readySlot.load (std::memory_order_acquire) >= 0)
        return false;

    for (int i = 0; i < (int) slots.size(); ++i)
    {
        auto& slot = slots[(size_t) i];

        if (slot.state.load (std::memory_order_acquire) != freeSlot)
            continue;

        // No other thread takes a free slot while the worker runs, so a plain store after the
        // check is enough.
        slot.state.store (takenSlot, std::memory_order_relaxed);

        std::array<float, numCrossovers> frequencies;

        for (size_t c = 0; c < frequencies.size(); ++c)
            frequencies[c] = requested[c].load (std::memory_order_relaxed);

        buildInto (slot, frequencies, workerScratch);
        slot.request = request;
        lastBuilt = request;
        // Release publishes the slot's spectra and tag to the acquire load in endOfPartition.
        readySlot.store (i, std::memory_order_release);
        return true;
    }

    return false;
}

void LinearPhaseBands::buildInto (Slot& slot, const std::array<float, numCrossovers>& frequencies, Scratch& scratch) const noexcept
{
    auto* taps = scratch.taps.data();
    auto* transform = scratch.transform.data();

    for (int c = 0; c < numCrossovers; ++c)
    {
        // Windowed sinc low-pass with the cutoff as a fraction of the rate: 1500 Hz at 48 kHz
        // gives 0.03125, so the centre tap is 0.0625 before DC normalising.
        const auto cutoff = (double) frequencies[(size_t) c] / sampleRate;
        double sum = 0.0;

        for (int n = 0; n < 2 * halfLength; ++n)
        {
            const auto m = (double) (n - halfLength);
            const auto sinc = m == 0.0 ? 2.0 * cutoff
                                       : std::sin (juce::MathConstants<double>::twoPi * cutoff * m) / (juce::MathConstants<double>::pi * m);
            taps[n] = (float) (sinc * window[(size_t) n]);
            sum += taps[n];
        }

        // Exactly unity at DC, so a low band at width 0 leaves no trace of very low notes.
        const auto gain = sum != 0.0 ? (float) (1.0 / sum) : 1.0f;

        for (int n = 0; n < 2 * halfLength; ++n)
            taps[n] *= gain;

        // Each partition of taps is zero-padded to twice its length and transformed, keeping the
        // partition + 1 non-negative bins, interleaved real and imaginary.
        for (int k = 0; k < numPartitions; ++k)
        {
            std::fill (transform, transform + 4 * partition, 0.0f);

            for (int n = 0; n < partition; ++n)
                transform[n] = taps[k * partition + n];

            scratch.fft->performRealOnlyForwardTransform (transform, true);

            const auto offset = (size_t) ((c * numPartitions + k) * numBins);

            for (int b = 0; b < numBins; ++b)
            {
                slot.real[offset + (size_t) b] = transform[2 * b];
                slot.imag[offset + (size_t) b] = transform[2 * b + 1];
            }
        }
    }
}

void LinearPhaseBands::convolve (const Slot& slot, std::array<float*, numCrossovers> destination) noexcept
{
    auto* transform = audioScratch.transform.data();
    auto* accR = accumulatorReal.data();
    auto* accI = accumulatorImag.data();

    for (int c = 0; c < numCrossovers; ++c)
    {
        std::fill (accR, accR + numBins, 0.0f);
        std::fill (accI, accI + numBins, 0.0f);

        for (int k = 0; k < numPartitions; ++k)
        {
            // Partition k of the kernel meets the input spectrum from k partitions ago, counted
            // back from newestSpectrum around the ring of numPartitions.
            const auto s = (size_t) (((newestSpectrum - k + numPartitions) % numPartitions) * numBins);
            const auto h = (size_t) ((c * numPartitions + k) * numBins);
            const auto* xr = spectraReal.data() + s;
            const auto* xi = spectraImag.data() + s;
            const auto* hr = slot.real.data() + h;
            const auto* hi = slot.imag.data() + h;

            for (int b = 0; b < numBins; ++b)
            {
                accR[b] += xr[b] * hr[b] - xi[b] * hi[b];
                accI[b] += xr[b] * hi[b] + xi[b] * hr[b];
            }
        }

        for (int b = 0; b < numBins; ++b)
        {
            transform[2 * b] = accR[b];
            transform[2 * b + 1] = accI[b];
        }

        audioScratch.fft->performRealOnlyInverseTransform (transform);

        // Overlap-save: the second half of the circular result is the linear convolution.
        std::copy (transform + partition, transform + 2 * partition, destination[(size_t) c]);
    }
}

void LinearPhaseBands::endOfPartition() noexcept
{
    auto* transform = audioScratch.transform.data();
    // inputWindow holds the previous partition and then the current one: the 2 * partition samples
    // that overlap-save transforms.
    std::copy (inputWindow.begin(), inputWindow.end(), transform);
    audioScratch.fft->performRealOnlyForwardTransform (transform, true);

    newestSpectrum = (newestSpectrum + 1) % numPartitions;
    const auto s = (size_t) (newestSpectrum * numBins);

    for (int b = 0; b < numBins; ++b)
    {
        spectraReal[s + (size_t) b] = transform[2 * b];
        spectraImag[s + (size_t) b] = transform[2 * b + 1];
    }

    std::copy (inputWindow.begin() + partition, inputWindow.end(), inputWindow.begin());

    int fading = -1;
    const auto ready = readySlot.load (std::memory_order_acquire);

    if (ready >= 0)
    {
        readySlot.store (-1, std::memory_order_release);

        // After jumpToCrossovers the active slot may carry a later request than a kernel the
        // worker has just finished; that older kernel is dropped rather than adopted.
        if (isNewer (slots[(size_t) ready].request, slots[(size_t) activeSlot].request))
        {
            fading = activeSlot;
            activeSlot = ready;
        }
        else
        {
            slots[(size_t) ready].state.store (freeSlot, std::memory_order_release);
        }
    }

    convolve (slots[(size_t) activeSlot], { lowPassOut[0].data(), lowPassOut[1].data(), lowPassOut[2].data() });

    if (fading >= 0)
    {
        convolve (slots[(size_t) fading], { fadingOut[0].data(), fadingOut[1].data(), fadingOut[2].data() });

        for (int c = 0; c < numCrossovers; ++c)
        {
            auto* out = lowPassOut[(size_t) c].data();
            const auto* old = fadingOut[(size_t) c].data();

            for (int n = 0; n < partition; ++n)
            {
                // Linear fade from the old kernel's output to the new one's; with 256 samples,
                // sample 127 is half of each and the last is all new.
                const auto ramp = (float) (n + 1) / (float) partition;
                out[n] = old[n] + ramp * (out[n] - old[n]);
            }
        }

        // Freed only after its last convolution, so the worker cannot overwrite it during the
        // fade.
        slots[(size_t) fading].state.store (freeSlot, std::memory_order_release);
    }
}

void LinearPhaseBands::process (float* mid, const float* side, float* sideDelayed, float* const* bands, int numSamples) noexcept
{
    auto* midRing = delayRings[0].data();
    auto* sideRing = delayRings[1].data();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto s = side[i];
        midRing[delayWrite] = mid[i];
        sideRing[delayWrite] = s;

        // Taken before the write position advances, so with latency 1024 this is the sample
        // written 1024 calls earlier.
        const auto read = (delayWrite - latency) & delayMask;
        delayWrite = (delayWrite + 1) & delayMask;

        const auto delayed = sideRing[read];
        const auto l1 = lowPassOut[0][(size_t) position];
        const auto l2 = lowPassOut[1][(size_t) position];
        const auto l3 = lowPassOut[2][(size_t) position];

        mid[i] = midRing[read];
        sideDelayed[i] = delayed;
        bands[0][i] = l1;
        bands[1][i] = l2 - l1;
        bands[2][i] = l3 - l2;
        // The bands are differences of the low-passes, so the four add up to the delayed side, up
        // to rounding, whatever the kernels.
        bands[3][i] = delayed - l3;

        // The newest side sample goes into the second half, which endOfPartition transforms once
        // it is full.
        inputWindow[(size_t) (partition + position)] = s;

        if (++position == partition)
        {
            endOfPartition();
            position = 0;
        }
    }
}
