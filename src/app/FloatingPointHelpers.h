#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <numbers>
#include <optional>

namespace vellaro {

template <std::floating_point T>
T degreesToRadians(T degrees) {
    return degrees * std::numbers::pi_v<T> / T(180);
}

// Degrees from 0 up to 360: negative angles come round to their positive equal.
template <std::floating_point T>
T radiansToDegrees(T radians) {
    const T degrees = radians * T(180) / std::numbers::pi_v<T>;
    return degrees >= 0 ? degrees : degrees + T(360);
}

// The value cut toward minus infinity to the given number of decimal places. Places outside
// 0 to 18, where ten to their power leaves the 64-bit integers, are refused.
template <std::floating_point T>
std::optional<T> truncatedToPlaces(T value, int places) {
    if (places < 0 || places > 18) {
        return std::nullopt;
    }
    const T whole = std::floor(value);
    const T factor =
        static_cast<T>(static_cast<std::int64_t>(std::pow(10.0f, static_cast<float>(places))));
    return whole + std::floor((value - whole) * factor) / factor;
}

}  // namespace vellaro
