#pragma once
// Small file helpers for transfer tests: random content, whole-file write and read.

#include <QByteArray>
#include <QString>

namespace pv::test {

QByteArray randomBytes(qsizetype size);
bool writeBytes(const QString& path, const QByteArray& data);
// The file's content, or "<missing>" when it cannot be read.
QByteArray readBytes(const QString& path);

} // namespace pv::test
