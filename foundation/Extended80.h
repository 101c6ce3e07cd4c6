#pragma once

// The 80-bit x87 extended-precision number (10 bytes, little-endian: 64-bit
// significand with its explicit integer bit, then sign and 15-bit exponent) as a
// double, rounded to nearest. Too large values give infinity, too small ones zero.
double DecodeExtended80(const char* bytes);
