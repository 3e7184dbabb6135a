/*
 * Test data helpers: randomBytes fills a buffer from Qt's global generator, and writeBytes and
 * readBytes move whole files through QFile.
 */
#include "support/file_bytes.h"

#include <QFile>
#include <QRandomGenerator>

namespace pv::test {

QByteArray randomBytes(qsizetype size) {
    QByteArray data(size, Qt::Uninitialized);
    // Whole 32-bit words are filled first, then the tail byte by byte: for size 10, two words fill
    // bytes 0 to 7 and the loop fills bytes 8 and 9.
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(data.data()), size / 4);
    for (qsizetype i = size / 4 * 4; i < size; ++i)
        data[i] = char(QRandomGenerator::global()->bounded(256));
    return data;
}

bool writeBytes(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace pv::test
