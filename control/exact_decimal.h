// Exact conversions between binary floating point and decimal, free of the C library and of
// any locale: a float as "%.6g" writes it, and decimal digits read to the nearest double.
#pragma once

#include <string>
#include <string_view>

// value widened to double and written as "%.6g": 6 significant digits rounded half to even,
// fixed or exponent form, trailing zeros dropped ("0.1", "1e+06", "-3.40282e+38", "-0",
// "inf", "nan").
std::string FormatFloatG6(float value);

// The double nearest to the decimal number digits x 10^exponent (digits: '0'..'9' only, at
// most 40 of them), ties to even, as strtod rounds: +infinity above the double range, 0 when it
// rounds below the smallest denormal.
double DecimalToDouble(std::string_view digits, long exponent);
