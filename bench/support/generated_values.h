#pragma once
// Values the benchmarks generate their rows from: a numbered series and a random pick.

#include <QRandomGenerator>
#include <QStringList>

namespace pv::bench {

inline QString pick(QRandomGenerator& random, const QStringList& values) {
    return values[int(random.bounded(values.size()))];
}

// The pattern with %1 replaced by 1 to count.
inline QStringList numbered(const QString& pattern, int count) {
    QStringList values;
    for (int i = 1; i <= count; ++i)
        values << pattern.arg(i);
    return values;
}

} // namespace pv::bench
