/*
 * Stores scope pairs as two float bit patterns in one 64-bit slot, and packs the writer's length,
 * write index and count with a request number into one published word. The message thread changes
 * the ring only by posting a numbered request; push applies it before storing pairs, then
 * publishes. Readers compare the two numbers: while they differ the ring reads as the requested
 * length and empty, otherwise the published fields hold.
 */
#include "engine/feed/ScopeRing.h"

#include <cmath>
#include <cstring>

namespace
{
    constexpr float silenceThreshold = 0.0001f;
    constexpr float fadeStep = 0.001f;

    // The published word: three 13-bit fields (enough for 0..capacity) and the number of the
    // request they answer, kept to 25 bits and compared in that width.
    constexpr int fieldBits = 13;
    // 13 bits hold 0 to 8191, enough for capacity 4096; the fields sit at bits 0, 13 and 26 and
    // the request at bit 39, so its 25 bits end at bit 63.
    constexpr juce::uint64 fieldMask = (1u << fieldBits) - 1;
    constexpr juce::uint32 requestMask = (1u << 25) - 1;

    static_assert (ScopeRing::capacity <= (int) fieldMask, "the ring's fields must fit their bits");

    juce::uint64 packState (int length, int writeIndex, int pointCount, juce::uint32 request) noexcept
    {
        return (juce::uint64) length
               | ((juce::uint64) writeIndex << fieldBits)
               | ((juce::uint64) pointCount << (2 * fieldBits))
               | ((juce::uint64) (request & requestMask) << (3 * fieldBits));
    }

    int field (juce::uint64 word, int index) noexcept
    {
        return (int) ((word >> (index * fieldBits)) & fieldMask);
    }

    juce::uint32 requestOf (juce::uint64 state) noexcept
    {
        return (juce::uint32) (state >> (3 * fieldBits)) & requestMask;
    }

    juce::uint64 packRequest (juce::uint32 number, int length) noexcept
    {
        // The request word keeps its number in the high 32 bits and the length in the low 32;
        // applyRequest and view split it the same way.
        return ((juce::uint64) (number & requestMask) << 32) | (juce::uint32) length;
    }

    juce::uint64 packPair (float left, float right) noexcept
    {
        juce::uint32 l, r;
        std::memcpy (&l, &left, sizeof (l));
        std::memcpy (&r, &right, sizeof (r));
        return (juce::uint64) l | ((juce::uint64) r << 32);
    }

    ScopeRing::Pair unpackPair (juce::uint64 word) noexcept
    {
        const auto l = (juce::uint32) word, r = (juce::uint32) (word >> 32);
        ScopeRing::Pair pair;
        std::memcpy (&pair.left, &l, sizeof (l));
        std::memcpy (&pair.right, &r, sizeof (r));
        return pair;
    }
}

ScopeRing::ScopeRing()
    : published (packState (initialLength, 0, 0, 0)),
      requested (packRequest (0, initialLength))
{
    for (auto& slot : slots)
        slot.store (0, std::memory_order_relaxed);
}

//==============================================================================
void ScopeRing::applyRequest() noexcept
{
    const auto r = requested.load (std::memory_order_acquire);
    const auto number = (juce::uint32) (r >> 32);

    if (number == appliedRequest)
        return;

    // Clamped to 1..capacity whatever length the word carries.
    const auto newLength = juce::jlimit (1, capacity, (int) (juce::uint32) r);

    // Slots that join the ring start as (0, 0), as if the storage had grown.
    for (int i = length; i < newLength; ++i)
        slots[(size_t) i].store (0, std::memory_order_relaxed);

    length = newLength;
    // Every applied request restarts the figure from slot 0 with no pairs, so a cleared ring and a
    // resized one look alike to readers.
    writeIndex = 0;
    pointCount = 0;
    appliedRequest = number;
}

void ScopeRing::store (float left, float right) noexcept
{
    slots[(size_t) writeIndex].store (packPair (left, right), std::memory_order_relaxed);

    // Wraps at the current length, not capacity: with length 100, the pair after slot 99 goes to
    // slot 0.
    if (++writeIndex == length)
        writeIndex = 0;

    if (pointCount < length)
        ++pointCount;
}

void ScopeRing::publish() noexcept
{
    // Release here pairs with the acquire in view, so a reader that sees this word also sees the
    // slots stored before it.
    published.store (packState (length, writeIndex, pointCount, appliedRequest), std::memory_order_release);
}

void ScopeRing::push (float left, float right) noexcept
{
    push (&left, &right, 1);
}

void ScopeRing::push (const float* left, const float* right, int numPairs) noexcept
{
    applyRequest();

    auto activity = level.load (std::memory_order_relaxed);
    auto wantsRepaint = false;

    for (int i = 0; i < numPairs; ++i)
    {
        store (left[i], right[i]);

        if (std::abs (left[i]) < silenceThreshold && std::abs (right[i]) < silenceThreshold)
        {
            // Single precision on purpose: 1.0f reaches exactly 0 on the 1001st step.
            activity = juce::jmax (activity - fadeStep, 0.0f);
            // A silent pair still asks for a repaint until activity reaches 0, so the fade gets
            // drawn.
            wantsRepaint = wantsRepaint || activity > 0.0f;
        }
        else
        {
            activity = 1.0f;
            wantsRepaint = true;
        }
    }

    publish();
    // Stored once per run and reloaded at the start of the next, so a fade carries on across
    // calls.
    level.store (activity, std::memory_order_relaxed);

    if (wantsRepaint)
        repaintPending.store (true, std::memory_order_relaxed);
}

//==============================================================================
ScopeRing::View ScopeRing::view() const noexcept
{
    const auto state = published.load (std::memory_order_acquire);
    const auto r = requested.load (std::memory_order_acquire);

    // A request the writer has not reached yet: the ring it will find is new and empty.
    if (((juce::uint32) (r >> 32) & requestMask) != requestOf (state))
        return { (int) (juce::uint32) r, 0, 0 };

    return { field (state, 0), field (state, 1), field (state, 2) };
}

void ScopeRing::request (int newLength) noexcept
{
    // Numbers wrap within 25 bits, the width view compares in; the first request is numbered 1,
    // unlike the 0 the constructor publishes.
    lastRequest = (lastRequest + 1) & requestMask;
    requested.store (packRequest (lastRequest, newLength), std::memory_order_release);
}

void ScopeRing::setRingLength (int newLength) noexcept
{
    if (newLength < 1)
        return;

    newLength = juce::jmin (newLength, capacity);

    // view already reports a pending length, so asking again for a length not yet applied posts
    // nothing.
    if (newLength != view().length)
        request (newLength);
}

void ScopeRing::clear() noexcept
{
    // The same length under a new number is enough to make the writer reset.
    request (view().length);
}

ScopeRing::Pair ScopeRing::getPoint (int slot) const noexcept
{
    if (! juce::isPositiveAndBelow (slot, view().length))
        return {};

    return unpackPair (slots[(size_t) slot].load (std::memory_order_relaxed));
}

int ScopeRing::copyTo (std::vector<Pair>& destination) const
{
    // Sized to capacity so any count fits; once large enough, later copies never allocate.
    if (destination.size() < (size_t) capacity)
        destination.resize ((size_t) capacity);

    const auto count = view().pointCount;
    const auto half = count / 2;

    for (int i = 0; i < half; ++i)
        destination[(size_t) i] = unpackPair (slots[(size_t) i].load (std::memory_order_relaxed));

    if (whileCopyingForTest != nullptr)
        whileCopyingForTest();

    for (int i = half; i < count; ++i)
        destination[(size_t) i] = unpackPair (slots[(size_t) i].load (std::memory_order_relaxed));

    return count;
}
