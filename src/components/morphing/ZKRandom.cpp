#include "components/morphing/ZKRandom.h"

#include <random>

namespace vellaro {

ZKRandom::ZKRandom() {
    std::random_device device;
    setSeed((static_cast<std::uint64_t>(device()) << 32) ^ device());
}

void ZKRandom::setSeed(std::uint64_t seed) {
    state_ = seed;
}

std::uint64_t ZKRandom::next() {
    // splitmix64
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

double ZKRandom::unit() {
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

int ZKRandom::below(int n) {
    if (n <= 0) {
        return 0;
    }
    return static_cast<int>(unit() * n);
}

}  // namespace vellaro
