#pragma once
// How numbers and booleans are spelled in the INI files and in the registry stand-in:
// decimal integers, booleans "1"/"0", any non-zero integer read as true.

#include <QString>
#include <optional>

namespace pv {

// The trimmed text as a decimal integer; nullopt when it is not one.
std::optional<int> parseProfileInt(const QString& text);

// Non-zero integer: true; zero: false; missing (null) or not an integer: the default.
bool parseProfileBool(const QString& text, bool defaultValue);

// "1" or "0".
QString profileBool(bool value);

// The value of the digits a field begins with ("07" and "7 " are both 7); 0 when it begins with
// none (or they do not fit an int).
int leadingDigitsValue(const QString& text);

} // namespace pv
