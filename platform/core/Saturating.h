#pragma once

#include <cstdint>
#include <limits>

// Integer sums and products that stop at the type's bounds instead of wrapping: amounts that a save
// file can bring near the limit (points, coins, rating) must never turn negative when played.
template <typename T>
constexpr T SaturatingAdd(T a, T b) {
    static_assert(std::numeric_limits<T>::is_integer && std::numeric_limits<T>::is_signed);
    T result{};
    if (__builtin_add_overflow(a, b, &result)) {
        return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    }
    return result;
}

template <typename T>
constexpr T SaturatingMul(T a, T b) {
    static_assert(std::numeric_limits<T>::is_integer && std::numeric_limits<T>::is_signed);
    T result{};
    if (__builtin_mul_overflow(a, b, &result)) {
        return (a < 0) != (b < 0) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    }
    return result;
}
