#pragma once

#include <array>

// The highest magnitude of one signal after 4x oversampling, as a true-peak meter reads it:
// peaks that fall between two samples, which a converter or a lossy encoder will still
// reproduce, show here and not in the sample peak.
class TruePeak
{
public:
    static constexpr int factor = 4;
    static constexpr int tapsPerPhase = 16;

    void add (float sample);

    // Linear magnitude, 0 for silence.
    double peak() const { return highest; }

private:
    // Twice the history, so the newest tapsPerPhase samples are always contiguous.
    std::array<float, 2 * tapsPerPhase> history {};
    int position = 0;
    double highest = 0.0;
};
