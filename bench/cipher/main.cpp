// Times the client's decryption of one large encrypted file against
// `openssl enc -d -aes-256-ecb` on the same file, alternating the two. Budget: 0.6.
// The client's output is on the disk when it returns (a decrypted dictation survives a crash),
// so openssl's output is synced to the disk as well before its time stops: both sides do the
// same work.
//
// Usage: bench_cipher [megabytes]   (default 200)

#include "../support/alternating_timing.h"
#include "core/jobs/file_cipher.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr double kBudget = 0.6;
constexpr int kRounds = 5;
const QByteArray kPassPhrase = "benchmark pass phrase";

bool writePlaintext(const QString& path, qint64 megabytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 i = 0; i < chunk.size(); ++i)
        chunk[i] = char((i * 131 + i / 4099) & 0xff);
    for (qint64 i = 0; i < megabytes; ++i) {
        chunk[0] = char(i);
        if (file.write(chunk) != chunk.size())
            return false;
    }
    return true;
}

QString keyHex() {
    const pv::CipherKey key = pv::foldKey(kPassPhrase);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(key.data()), key.size()).toHex());
}

QByteArray digestOf(const QString& path) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const qint64 megabytes = arguments.size() > 1 ? arguments[1].toLongLong() : 200;
    const QByteArray what = QStringLiteral("decrypt %1 MB").arg(megabytes).toUtf8();
    if (megabytes <= 0) {
        std::fprintf(stderr, "usage: bench_cipher [megabytes]\n");
        return 2;
    }
    if (pv::bench::peerMissing(what.constData(), "openssl", "openssl"))
        return 0;

    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.wav");
    const QString sealed = dir.filePath("sealed.wa_");
    const QString ours = dir.filePath("ours.wav");
    const QString theirs = dir.filePath("openssl.wav");
    if (!dir.isValid() || !writePlaintext(plain, megabytes) ||
        !pv::encryptFile(plain, sealed, kPassPhrase).ok()) {
        std::fprintf(stderr, "bench_cipher: could not prepare the %lld MB file\n",
                     qlonglong(megabytes));
        return 2;
    }
    const QByteArray expected = digestOf(plain);
    QFile::remove(plain);

    // Each side's output stays until its next run: both are compared at the end.
    const auto removeOurs = [&] { return !QFile::exists(ours) || QFile::remove(ours); };
    const auto removeTheirs = [&] { return !QFile::exists(theirs) || QFile::remove(theirs); };
    pv::bench::Timings client;
    pv::bench::Timings peer;
    if (!pv::bench::alternate(
            kRounds, removeOurs, [&] { return pv::decryptFile(sealed, ours, kPassPhrase).ok(); },
            removeTheirs,
            [&] {
                return QProcess::execute(QStringLiteral("openssl"),
                                         {"enc", "-d", "-aes-256-ecb", "-nosalt", "-K", keyHex(),
                                          "-in", sealed, "-out", theirs}) == 0 &&
                       QProcess::execute(QStringLiteral("sync"), {"--data", theirs}) == 0;
            },
            client, peer)) {
        std::fprintf(stderr, "bench_cipher: a decryption failed\n");
        return 2;
    }
    if (digestOf(ours) != expected || digestOf(theirs) != expected) {
        std::fprintf(stderr, "bench_cipher: a decryption does not give the plaintext back\n");
        return 2;
    }
    pv::bench::report(what.constData(), client, peer, "openssl enc -d + sync", kBudget);
    return 0;
}
