#pragma once
// Reading and showing the numbers of the dialogs' input fields.
//
// A field accepts what a user types as a decimal number: blanks around it, a
// sign, digits, a decimal point and an exponent. Everything else is refused,
// also what the C library's conversions would take: "nan", "inf",
// hexadecimal numbers, a decimal comma, full-width digits and values beyond
// the type's range.

#include <optional>
#include <string_view>

#include "platform/core/Text.h"

// A real number, or nothing when the text is no number or the value is not
// finite.
std::optional<double> ParseDoubleInput(std::u16string_view text);
// An integer of 32 bits, or nothing when the text is no integer or lies
// beyond the range.
std::optional<int> ParseIntInput(std::u16string_view text);

// What a field shows: "%.15g" for a real number, "%d" for an integer.
CString FormatDoubleInput(double value);
CString FormatIntInput(int value);
