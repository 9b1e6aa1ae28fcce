#pragma once

#include <cstdint>

namespace vellaro {

// A small seeded random source, so morphs with random effects can be replayed in tests.
class ZKRandom {
public:
    ZKRandom();  // seeded from the system's entropy
    explicit ZKRandom(std::uint64_t seed) { setSeed(seed); }

    void setSeed(std::uint64_t seed);
    std::uint64_t next();
    // A whole number from 0 to n - 1 (0 when n is not above 0).
    int below(int n);
    // A number in [0, 1).
    double unit();
    // A number in [-1, 1).
    double symmetric() { return unit() * 2.0 - 1.0; }

private:
    std::uint64_t state_ = 0;
};

}  // namespace vellaro
