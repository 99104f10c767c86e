// Run-time helpers of the component library: the integer text rule and the decimal separator.
#pragma once

#include <cstdint>
#include <string_view>

namespace vcl {

// Reads `text` as an integer: an optional run of spaces (' ' only), an optional '+' or '-', then
// either decimal digits whose signed value lies in the int32 range, or, after "$", "x", "X",
// "0x" or "0X", hexadecimal digits of either case that fit 32 bits, taken as two's complement
// ($FFFFFFFF is -1) and negated, with wrap-around, by a leading '-'. Nothing may follow the
// digits. False (and `out` untouched) when the text is no integer.
bool TryStrToInt(std::string_view text, std::int32_t& out);

// The decimal separator of number texts, process-wide; '.' until the program sets another.
char DecimalSeparator();
void SetDecimalSeparator(char separator);

}  // namespace vcl
