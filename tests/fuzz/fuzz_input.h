#pragma once
// Shared by the fuzz targets: the input as text or as a file, and a check that ends the run
// (a failed check is a finding, like a crash).

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace pv::fuzz {

inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The input written to a file of the given name in a folder kept for the whole run.
QString inputFile(const QByteArray& content, const QString& name);
// A path in that folder for an output; nothing is there.
QString outputPath(const QString& name);

// Stops the run with the message when the condition does not hold.
void require(bool condition, const char* message);

} // namespace pv::fuzz
