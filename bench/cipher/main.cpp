// Times the client's decryption of one large encrypted file against
// `openssl enc -d -aes-256-ecb` on the same file and prints the ratio. Budget: 1.2.
//
// Usage: bench_cipher [megabytes]   (default 200)

#include "core/jobs/file_cipher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

constexpr double kBudget = 1.2;
constexpr int kRounds = 3;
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

// The best of a few rounds, in milliseconds; negative when a round fails.
template <typename Run> qint64 bestOf(Run run) {
    qint64 best = -1;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        if (!run())
            return -1;
        const qint64 elapsed = timer.elapsed();
        best = best < 0 ? elapsed : std::min(best, elapsed);
    }
    return best;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList arguments = QCoreApplication::arguments();
    const qint64 megabytes = arguments.size() > 1 ? arguments[1].toLongLong() : 200;
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (megabytes <= 0 || openssl.isEmpty()) {
        std::fprintf(stderr, "usage: bench_cipher [megabytes]; needs the 'openssl' program "
                             "(Debian package openssl)\n");
        return 2;
    }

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
    QFile::remove(plain);

    const qint64 client = bestOf([&] { return pv::decryptFile(sealed, ours, kPassPhrase).ok(); });
    const qint64 peer = bestOf([&] {
        return QProcess::execute(openssl, {"enc", "-d", "-aes-256-ecb", "-nosalt", "-K", keyHex(),
                                           "-in", sealed, "-out", theirs}) == 0;
    });
    if (client < 0 || peer < 0) {
        std::fprintf(stderr, "bench_cipher: a decryption failed\n");
        return 2;
    }
    if (QFileInfo(ours).size() != QFileInfo(theirs).size()) {
        std::fprintf(stderr, "bench_cipher: the two decryptions differ in size\n");
        return 2;
    }

    const double ratio = double(client) / double(std::max<qint64>(peer, 1));
    out << "decrypt " << megabytes << " MB: client " << client << " ms, openssl " << peer
        << " ms, ratio " << QString::number(ratio, 'f', 2) << " (budget " << kBudget << ") "
        << (ratio <= kBudget ? "within budget" : "OVER BUDGET") << "\n";
    return ratio <= kBudget ? 0 : 1;
}
