// Scaling to the nearest integer: the magnitudes are divided, the remainder decides the
// rounding, and the sign is put back.
#include "rounded_scale.h"

#include <cstdint>
#include <limits>

namespace {

std::uint64_t Magnitude(std::int64_t value) {
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

} // namespace

int ScaleToNearest(int number, int numerator, int denominator) {
    if (denominator == 0)
        return -1;
    const std::int64_t product = std::int64_t{number} * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const std::uint64_t dividend = Magnitude(product);
    const std::uint64_t divisor = Magnitude(denominator);
    std::uint64_t quotient = dividend / divisor;
    if (2 * (dividend % divisor) >= divisor)
        ++quotient;
    const std::uint64_t limit = std::uint64_t{std::numeric_limits<int>::max()} + (negative ? 1 : 0);
    if (quotient > limit)
        return -1;
    return negative ? static_cast<int>(-static_cast<std::int64_t>(quotient))
                    : static_cast<int>(quotient);
}
