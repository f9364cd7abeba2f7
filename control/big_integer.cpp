// The fixed-capacity unsigned integer of the exact decimal conversions. Callers stay within
// its capacity by construction (at most about 1250 bits); past it, high bits are dropped.
#include "big_integer.h"

// Splits value into a low and a high limb; Trim then drops zero ones, so 5 takes one limb and 0
// takes none.
BigInteger::BigInteger(std::uint64_t value) {
    m_limbs[0] = static_cast<std::uint32_t>(value);
    m_limbs[1] = static_cast<std::uint32_t>(value >> 32);
    m_size = 2;
    Trim();
}

// Restores the rule that the top limb in use is not 0. Limbs from m_size up stay 0 as well, since
// only zero limbs are dropped here.
void BigInteger::Trim() {
    while (m_size > 0 && m_limbs[m_size - 1] == 0)
        --m_size;
}

std::size_t BigInteger::BitLength() const {
    if (m_size == 0)
        return 0;
    std::size_t bits = (m_size - 1) * 32;
    for (std::uint32_t top = m_limbs[m_size - 1]; top != 0; top >>= 1)
        ++bits;
    return bits;
}

// Needs no size check: limbs past m_size are 0, so a short number reads correctly.
std::uint64_t BigInteger::Low64() const {
    return m_limbs[0] | std::uint64_t{m_limbs[1]} << 32;
}

void BigInteger::MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::size_t i = 0; i < m_size; ++i) {
        // Cannot overflow: (2^32 - 1)^2 plus a carry of at most 2^32 - 1 is still below 2^64.
        const std::uint64_t product = std::uint64_t{m_limbs[i]} * factor + carry;
        m_limbs[i] = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    // A zero number skips the loop, so its addend becomes the first limb here.
    if (carry != 0 && m_size < kLimbs)
        m_limbs[m_size++] = static_cast<std::uint32_t>(carry);
    Trim();
}

// Batches factors to save passes over the limbs: 10^20 takes three, by 10^9, 10^9 and 10^2.
void BigInteger::MultiplyByPowerOf(std::uint32_t base, unsigned exponent) {
    while (exponent > 0) {
        // The largest power base^k, k <= exponent, that fits in one limb.
        std::uint32_t step = base;
        unsigned k = 1;
        while (k < exponent && std::uint64_t{step} * base <= 0xFFFFFFFFu) {
            step *= base;
            ++k;
        }
        MultiplyAdd(step, 0);
        exponent -= k;
    }
}

void BigInteger::ShiftLeft(std::size_t bits) {
    const std::size_t limbs = bits / 32;
    const unsigned rest = bits % 32;
    std::uint32_t shifted[kLimbs] = {};
    for (std::size_t i = 0; i < m_size; ++i) {
        // Widened to 64 bits so that the bits crossing into the next limb are kept, and a rest of
        // 0 needs no special case.
        const std::uint64_t wide = std::uint64_t{m_limbs[i]} << rest;
        if (i + limbs < kLimbs)
            shifted[i + limbs] |= static_cast<std::uint32_t>(wide);
        if (i + limbs + 1 < kLimbs)
            shifted[i + limbs + 1] |= static_cast<std::uint32_t>(wide >> 32);
    }
    for (std::size_t i = 0; i < kLimbs; ++i)
        m_limbs[i] = shifted[i];
    m_size = m_size == 0 ? 0 : m_size + limbs + 1 < kLimbs ? m_size + limbs + 1 : kLimbs;
    Trim();
}

void BigInteger::ShiftRightOne() {
    for (std::size_t i = 0; i < m_size; ++i) {
        // Going upwards, the next limb is still unshifted when its low bit is taken.
        const std::uint32_t next = i + 1 < m_size ? m_limbs[i + 1] : 0;
        m_limbs[i] = m_limbs[i] >> 1 | next << 31;
    }
    Trim();
}

// Long division from the top limb down. The remainder stays below divisor, so each partial
// quotient fits in 32 bits.
std::uint32_t BigInteger::DivideSmall(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (std::size_t i = m_size; i-- > 0;) {
        const std::uint64_t current = remainder << 32 | m_limbs[i];
        m_limbs[i] = static_cast<std::uint32_t>(current / divisor);
        remainder = current % divisor;
    }
    Trim();
    return static_cast<std::uint32_t>(remainder);
}

void BigInteger::Subtract(const BigInteger& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < m_size; ++i) {
        const std::int64_t difference =
            std::int64_t{m_limbs[i]} - (i < other.m_size ? other.m_limbs[i] : 0) - borrow;
        // A negative difference borrows 2^32 from the next limb: 2^32 - 1 gives 0xFFFFFFFF below
        // and 1 - 0 - 1 = 0 above, which Trim drops.
        borrow = difference < 0 ? 1 : 0;
        m_limbs[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
    }
    Trim();
}

int Compare(const BigInteger& a, const BigInteger& b) {
    // Sizes decide first, which holds only because both numbers are trimmed.
    if (a.m_size != b.m_size)
        return a.m_size < b.m_size ? -1 : 1;
    for (std::size_t i = a.m_size; i-- > 0;)
        if (a.m_limbs[i] != b.m_limbs[i])
            return a.m_limbs[i] < b.m_limbs[i] ? -1 : 1;
    return 0;
}
