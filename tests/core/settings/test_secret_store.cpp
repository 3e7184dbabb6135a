/*
 * Checks the store that turns a secret into "enc:"-prefixed text and back with a 32-byte key file.
 * Sealed values open again, differ each time, and open under a second store with the same key
 * file. Clear text and the empty string pass unchanged and make no key file, while damaged,
 * shortened or foreign values open to nothing. The key file is made owner-only inside an
 * owner-only folder; a short, linked, others-readable or foreign-owned key file is refused, the
 * reason named, and left with its bytes.
 */
#include "core/settings/secret_store.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using pv::SecretStore;

namespace {

// All nine rwx bits; masking with them drops Qt's extra per-user flags such as ReadUser, so a mode
// compares as plain owner, group and other bits.
constexpr QFile::Permissions everyModeBit = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

QFile::Permissions modeBits(const QString& path) {
    return QFileInfo(path).permissions() & everyModeBit;
}

} // namespace

class TestSecretStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_keysDir.isValid());
    }
    void init() {
        m_dir.emplace();
        QVERIFY(m_dir->isValid());
    }

    // The "looks protected" row is a secret that is itself the prefix: it must still be sealed and
    // come back as the same text.
    void protectsAndOpens_data() {
        QTest::addColumn<QString>("secret");
        QTest::newRow("ascii") << "p@ss word";
        QTest::newRow("non-latin")
            << QString::fromUtf8("\xC3\xBC\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD");
        QTest::newRow("long") << QString(2000, QLatin1Char('k'));
        QTest::newRow("looks protected") << "enc:";
    }
    void protectsAndOpens() {
        QFETCH(QString, secret);
        const SecretStore store(keyPath());
        const std::optional<QString> first = store.protect(secret);
        const std::optional<QString> second = store.protect(secret);
        QVERIFY(first && second);
        QVERIFY(SecretStore::isProtected(*first));
        // mid(4) skips the four-character prefix, so only the sealed part is searched; for the
        // "enc:" row the prefix alone would otherwise match.
        QVERIFY(!first->mid(4).contains(secret));
        QVERIFY(*first != *second); // a fresh nonce each time
        QCOMPARE(store.unprotect(*first), secret);
        // Another store object with the same key file opens it too.
        QCOMPARE(SecretStore(keyPath()).unprotect(*second), secret);
    }

    void clearAndEmptyValuesPassAsTheyStand() {
        const SecretStore store(keyPath());
        // A value that is not protected is handed back unchanged, not refused.
        QCOMPARE(store.unprotect("hunter2"), QString("hunter2"));
        QCOMPARE(store.protect(QString()), QString());
        QCOMPARE(store.unprotect(QString()), QString());
        QVERIFY(!QFile::exists(keyPath())); // no key is made while nothing needs one
    }

    // Rows are built before init(), so both keys live under m_keysDir; opening good first shows
    // each failing row fails for its own damage.
    void damagedOrForeignValuesDoNotOpen_data() {
        QTest::addColumn<QString>("stored");
        const std::optional<QString> good = SecretStore(ownKeyPath()).protect("secret text");
        const std::optional<QString> foreign =
            SecretStore(m_keysDir.filePath("other/parlevox.key")).protect("secret text");
        QVERIFY(good && foreign);
        QCOMPARE(SecretStore(ownKeyPath()).unprotect(*good), QString("secret text"));
        QString flipped = *good;
        // The character at index 10 lies in the base64 after the prefix; swapping it for another
        // base64 letter keeps the text decodable while changing the sealed bytes.
        flipped[10] = flipped[10] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');

        QTest::newRow("another user's key") << *foreign;
        QTest::newRow("changed character") << flipped;
        QTest::newRow("cut short") << good->left(good->size() - 8);
        // "AAAA" decodes to only 3 bytes, too few to hold a nonce and a tag.
        QTest::newRow("shorter than nonce and tag") << "enc:AAAA";
        QTest::newRow("nothing after prefix") << "enc:";
        QTest::newRow("not base64") << "enc:!!!*notbase64*!!!";
    }
    void damagedOrForeignValuesDoNotOpen() {
        QFETCH(QString, stored);
        const SecretStore own(ownKeyPath());
        QCOMPARE(own.unprotect(stored), std::nullopt);
    }

    void keyFileIsOwnerOnly() {
        const QString path = m_dir->filePath("config/Corvantek/parlevox.key");
        QVERIFY(SecretStore(path).protect("x"));
        // 32 bytes is the key size; the folder checked is config/Corvantek, made for the key with
        // mode 0700.
        QCOMPARE(QFileInfo(path).size(), 32);
        QCOMPARE(modeBits(path), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(modeBits(QFileInfo(path).path()),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A 5-byte file is no usable key: protect and unprotect both fail, and the file keeps its 5
    // bytes instead of being replaced by a new key.
    void unusableKeyFileIsNeverReplaced() {
        QFile file(keyPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("short");
        file.close();
        const SecretStore store(keyPath());
        QCOMPARE(store.protect("secret"), std::nullopt);
        // The input is well-formed, the prefix followed by the base64 of 40 bytes, so only the key
        // can make it fail.
        QCOMPARE(store.unprotect("enc:" + QByteArray(40, 'A').toBase64()), std::nullopt);
        QCOMPARE(QFileInfo(keyPath()).size(), 5);
    }

    // A key file is trusted only as the user's own file that nobody else may read: a link, a
    // file open to others or another user's file is refused, named, and left as it is.
    void untrustedKeyFileIsRefusedAndKept_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("symbolic link") << "link"
                                       << "is a symbolic link";
        QTest::newRow("readable by others") << "open"
                                            << "may be read or changed by other users (mode 644)";
        QTest::newRow("another user's") << "foreign"
                                        << "belongs to another user";
    }
    void untrustedKeyFileIsRefusedAndKept() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // 32 bytes, a full-size key, so the only reason left to refuse it is how the file is held.
        const QByteArray key(32, 'k');
        const QString elsewhere = m_dir->filePath("elsewhere.key");
        // For the link row the key bytes go to elsewhere.key, and keyPath becomes a link to it.
        QFile file(kind == "link" ? elsewhere : keyPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(key);
        file.close();
        QVERIFY(file.setPermissions(
            QFile::ReadOwner | QFile::WriteOwner |
            (kind == "open" ? QFile::ReadGroup | QFile::ReadOther : QFile::Permissions())));
        if (kind == "link")
            QVERIFY(QFile::link(elsewhere, keyPath()));
        // chown to another uid and gid succeeds only for root; any other user skips this row.
        if (kind == "foreign" &&
            ::chown(QFile::encodeName(keyPath()).constData(), 65534, 65534) != 0)
            QSKIP("only root can give the key file to another user");
        const SecretStore store(keyPath());
        QCOMPARE(store.protect("secret"), std::nullopt);
        // The empty string, which needs no key when the key file is merely absent, is refused here
        // too, so a refused key file blocks every protect.
        QCOMPARE(store.protect(QString()), std::nullopt);
        QVERIFY2(store.unavailableReason().contains(reason), qPrintable(store.unavailableReason()));
        QCOMPARE(QFileInfo(keyPath()).isSymLink(), kind == "link");
        QFile kept(keyPath());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), key);
        // file.fileName() is the real file, elsewhere.key for the link row, so this shows its
        // others-read bit stays as it was set: on only in the "open" row.
        QCOMPARE(modeBits(file.fileName()) & QFile::ReadOther,
                 kind == "open" ? QFile::ReadOther : QFile::Permissions());
    }

private:
    // Inside m_dir, which init() makes afresh for each case, so every case starts without a key
    // file.
    QString keyPath() const { return m_dir->filePath("parlevox.key"); }
    // Data rows are made before init(), so their keys live in a folder of the whole test case.
    QString ownKeyPath() const { return m_keysDir.filePath("parlevox.key"); }

    // Lives for the whole test case, so the keys made while building data rows outlast each
    // init().
    QTemporaryDir m_keysDir;
    std::optional<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(TestSecretStore)
#include "test_secret_store.moc"
