/*
 * Reads and writes the profile spellings of integers and booleans; booleans go through the integer
 * parse, so " 0 " reads false and "2" reads true.
 */
#include "core/settings/profile_value.h"

namespace pv {

std::optional<int> parseProfileInt(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

bool parseProfileBool(const QString& text, bool defaultValue) {
    const std::optional<int> value = parseProfileInt(text);
    return value ? *value != 0 : defaultValue;
}

QString profileBool(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

int leadingDigitsValue(const QString& text) {
    qsizetype digits = 0;
    while (digits < text.size() && text.at(digits) >= u'0' && text.at(digits) <= u'9')
        ++digits;
    // With no leading digits the string is empty, and toInt turns it into 0.
    return text.left(digits).toInt();
}

} // namespace pv
