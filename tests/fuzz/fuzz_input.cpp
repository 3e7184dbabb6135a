/*
 * Writes each input into one temporary folder kept for the process, hands out emptied output paths
 * there, and aborts on a failed check so the fuzzer records it.
 */
#include "fuzz_input.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace pv::fuzz {
namespace {

const QTemporaryDir& folder() {
    // Built on first call and destroyed at normal exit, so all calls share one folder.
    static const QTemporaryDir dir;
    return dir;
}

} // namespace

QString inputFile(const QByteArray& content, const QString& name) {
    const QString path = folder().filePath(name);
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input file");
    require(file.write(content) == content.size(), "cannot write the input file");
    return path;
}

QString outputPath(const QString& name) {
    const QString path = folder().filePath(name);
    QFile::remove(path);
    return path;
}

void require(bool condition, const char* message) {
    if (condition)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", message);
    std::abort();
}

} // namespace pv::fuzz
