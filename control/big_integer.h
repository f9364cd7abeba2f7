// A small unsigned integer of fixed capacity (1536 bits) for exact decimal conversions: the
// few operations they need, on 32-bit limbs, least significant first.
#pragma once

#include <cstddef>
#include <cstdint>

class BigInteger {
public:
    static constexpr std::size_t kLimbs = 48;

    BigInteger() = default;
    explicit BigInteger(std::uint64_t value);

    bool IsZero() const { return m_size == 0; }
    std::size_t BitLength() const;
    // The low 64 bits.
    std::uint64_t Low64() const;

    void MultiplyAdd(std::uint32_t factor, std::uint32_t addend);
    void MultiplyByPowerOf(std::uint32_t base, unsigned exponent);
    void ShiftLeft(std::size_t bits);
    void ShiftRightOne();
    // Divides by divisor (not 0) and returns the remainder.
    std::uint32_t DivideSmall(std::uint32_t divisor);
    // Subtracts other, which must not be larger.
    void Subtract(const BigInteger& other);

    friend int Compare(const BigInteger& a, const BigInteger& b);

private:
    void Trim();

    std::uint32_t m_limbs[kLimbs] = {};
    std::size_t m_size = 0; // limbs in use; the top one is not 0
};
