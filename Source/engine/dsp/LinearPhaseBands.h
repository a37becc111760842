#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

/** Splits the side signal into four bands with linear phase and delays the mid to match.

    Three zero-phase low-passes (Kaiser-windowed sincs) at the crossovers run as one uniformly
    partitioned FFT convolution that shares one forward transform of the side. Band 1 is the
    lowest low-pass, bands 2 and 3 the differences of neighbouring ones and band 4 the delayed
    side minus the highest, so the four bands add up to the delayed side exactly and a width of
    one for every band leaves the side as the plain delay.

    The latency is the kernel's half-length plus one partition. A new set of crossovers is
    turned into kernel spectra by a worker thread the object owns, into one of three slots
    prepared up front; the audio thread picks a finished slot up through an atomic index at a
    partition boundary and cross-fades from the old kernels' output to the new ones' over that
    partition. The audio thread never allocates, locks or waits.

    prepare on the message thread (it starts the worker); the rest on the audio thread.
*/
class LinearPhaseBands
{
public:
    static constexpr int numBands = 4;
    static constexpr int numCrossovers = numBands - 1;

    LinearPhaseBands();
    ~LinearPhaseBands();

    void prepare (double sampleRate);
    void reset() noexcept;

    /** Latency in samples at this rate: 1024 at 48 kHz, the same time at any other rate. */
    static int latencyFor (double sampleRate) noexcept;

    /** Partition length at this rate: a power of two near 256 samples at 48 kHz. */
    static int partitionFor (double sampleRate) noexcept;

    int getLatency() const noexcept { return latency; }

    /** Asks for kernels at these crossovers (in Hz, already laid out). Cheap when unchanged. */
    void requestCrossovers (const std::array<float, numCrossovers>& frequencies) noexcept;

    /** Builds the kernels for these crossovers in place, on the calling thread, without allocating:
        for the first block after prepare, which must not start from the old kernels.
    */
    void jumpToCrossovers (const std::array<float, numCrossovers>& frequencies) noexcept;

    /** Replaces mid with its delayed self, writes the delayed side to sideDelayed and the
        four bands of the side to bands[0..3].
    */
    void process (float* mid, const float* side, float* sideDelayed, float* const* bands, int numSamples) noexcept;

    /** True once the worker has nothing left to build and the audio thread uses the newest
        kernels (for tests that must wait for a change to arrive).
    */
    bool isSettled() const noexcept;

private:
    struct Slot
    {
        std::vector<float> real, imag; // [crossover][partition][bin]
        juce::uint32 request = 0;
        std::atomic<int> state { 0 };
    };

    // The worker takes a free slot, fills it and publishes it through readySlot; the audio
    // thread frees a slot once no output comes from it any more.
    enum SlotState
    {
        freeSlot = 0,
        takenSlot
    };

    struct Scratch
    {
        std::unique_ptr<juce::dsp::FFT> fft;
        std::vector<float> taps, transform;
    };

    class Worker;

    bool buildPending();
    void buildInto (Slot&, const std::array<float, numCrossovers>&, Scratch&) const noexcept;
    void endOfPartition() noexcept;
    void convolve (const Slot&, std::array<float*, numCrossovers> destination) noexcept;
    void stopWorker();

    double sampleRate = 48000.0;
    int latency = 0, partition = 0, halfLength = 0, numPartitions = 0, numBins = 0;

    std::vector<float> window;
    std::array<Slot, 3> slots;
    std::atomic<int> readySlot { -1 };
    int activeSlot = 0;

    std::array<std::atomic<float>, numCrossovers> requested;
    std::atomic<juce::uint32> requestCounter { 0 };
    juce::uint32 lastRequestSeen = 0, lastBuilt = 0;
    std::array<float, numCrossovers> lastRequested {};

    Scratch audioScratch, workerScratch;

    // Audio-thread state: the overlap-save input window, the spectra of the last partitions,
    // the low-pass outputs being played out, and the delay for the plain path.
    std::vector<float> inputWindow, spectraReal, spectraImag, accumulatorReal, accumulatorImag;
    std::array<std::vector<float>, numCrossovers> lowPassOut, fadingOut;
    int position = 0, newestSpectrum = 0;

    std::array<std::vector<float>, 2> delayRings;
    int delayMask = 0, delayWrite = 0;

    std::unique_ptr<Worker> worker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinearPhaseBands)
};
