// Integer arithmetic of the system.
#pragma once

namespace winapi {

// number × numerator ÷ denominator with a 64-bit product, rounded to the nearest integer, halves
// away from zero. -1 when the denominator is 0 or the result does not fit 32 bits (so -1 is also
// an ordinary result).
int MulDiv(int number, int numerator, int denominator);

}  // namespace winapi
