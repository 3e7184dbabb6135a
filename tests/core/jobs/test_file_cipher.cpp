/*
 * Checks the file cipher against its expected format: AES-256 in ECB mode over the whole file,
 * PKCS#7 padding, and a 32-byte key folded from the pass phrase by XOR, with the openssl command
 * line as an outside check. The free encrypt and decrypt functions, the password forms, the
 * FileCipher object and the attachment wrappers that report through a scripted UI are each
 * exercised. Most slots write into one temporary folder that lives for the whole test object and
 * reuse names such as plain and sealed, so each slot first rewrites the files it reads. The
 * failure cases check exact error texts, that no output is left behind, and that an earlier output
 * survives.
 */
#include "core/jobs/file_cipher.h"
#include "support/file_mode.h"
#include "support/scripted_ui.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <openssl/evp.h>

using namespace pv;

namespace {

const QByteArray kPassPhrase = "correct horse battery staple";
const QString kKeyLengthError = QStringLiteral("Rijndael: Key must be between 1 and 255 bytes");

// i*131 alone would repeat every 256 bytes; adding i/251 shifts the sequence every 251 bytes, so
// the data has no short period, which the block-comparison test depends on.
QByteArray pattern(qsizetype size) {
    QByteArray data(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char((i * 131 + i / 251) & 0xff);
    return data;
}

void writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(data), data.size());
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Raw AES-256-ECB without padding, so a test can forge any deciphered last block.
QByteArray rawEncrypt(const QByteArray& blocks, const QByteArray& passPhrase) {
    // foldKey gives the same key the code under test uses, so forged blocks decipher under the
    // same pass phrase.
    const CipherKey key = foldKey(passPhrase);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(context, EVP_aes_256_ecb(), nullptr, key.data(), nullptr);
    // With padding off, the output is exactly the input's length, so the input must be whole
    // 16-byte blocks and the caller sets the final block's padding bytes itself. For whole blocks
    // in ECB, EncryptUpdate already writes all the output.
    EVP_CIPHER_CTX_set_padding(context, 0);
    QByteArray out(blocks.size(), Qt::Uninitialized);
    int length = 0;
    EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(out.data()), &length,
                      reinterpret_cast<const unsigned char*>(blocks.constData()),
                      int(blocks.size()));
    EVP_CIPHER_CTX_free(context);
    return out;
}

// openssl enc -K expects the key as hex, and with -K openssl uses these 32 bytes directly instead
// of deriving a key from a password.
QString keyHex(const QByteArray& passPhrase) {
    const CipherKey key = foldKey(passPhrase);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(key.data()), key.size()).toHex());
}

// Fails on a missing program, on a run longer than 60 seconds, or on a nonzero exit, showing
// openssl's standard error. These checks return only from the helper, so the caller's later file
// comparison also fails.
void runOpenssl(const QStringList& arguments) {
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
        QFAIL("the openssl program is missing: install the Debian package 'openssl'");
    QProcess process;
    process.start(openssl, arguments);
    QVERIFY(process.waitForFinished(60000));
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             process.readAllStandardError().constData());
}

} // namespace

class TestFileCipher : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    // m_dir lives as long as the test object, so every slot shares its files.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
    }

    void roundTrip_data() {
        QTest::addColumn<qsizetype>("size");
        // Sizes around the block size, the 4096-byte reads of the service's tool and the
        // 64 KiB chunks used here, and one file of several MB.
        for (qsizetype size : {0, 1, 15, 16, 17, 4096, 4097, 65535, 65536, 65537, 3 * 1048576 + 5})
            QTest::addRow("%lld bytes", qlonglong(size)) << size;
    }
    void roundTrip() {
        QFETCH(qsizetype, size);
        const QByteArray plain = pattern(size);
        writeFile(path("plain"), plain);
        QVERIFY(encryptFile(path("plain"), path("sealed"), kPassPhrase).ok());
        // Padding always adds 1 to 16 bytes: 15 bytes become 16, 16 become 32, and 0 becomes one
        // block.
        QCOMPARE(QFileInfo(path("sealed")).size(), (size / 16 + 1) * 16);
        const CipherResult result = decryptFile(path("sealed"), path("opened"), kPassPhrase);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(readFile(path("opened")), plain);
    }

    void emptyPlaintextIsOneBlockOfPadding() {
        writeFile(path("empty"), {});
        QVERIFY(encryptFile(path("empty"), path("sealed"), kPassPhrase).ok());
        // With no data, the whole output is one block of sixteen bytes of value 16, enciphered
        // under the folded key.
        QCOMPARE(readFile(path("sealed")), rawEncrypt(QByteArray(16, char(16)), kPassPhrase));
    }

    void keyFolding_data() {
        QTest::addColumn<QByteArray>("passPhrase");
        QTest::addColumn<QByteArray>("key");
        // A short phrase is copied and zero-filled to 32 bytes: "abc" gives a, b, c and then 29
        // zeros.
        QTest::newRow("short: key then zeros")
            << QByteArray("abc") << QByteArray("abc") + QByteArray(29, 0);
        const QByteArray thirtyTwo = pattern(32);
        QTest::newRow("32 bytes: unchanged") << thirtyTwo << thirtyTwo;
        QByteArray folded = thirtyTwo;
        folded[0] = char(thirtyTwo[0] ^ 'Z');
        // Phrase byte i is XORed into key byte i mod 32, so a 33rd byte 'Z' lands on byte 0.
        QTest::newRow("33 bytes: byte 32 folds onto byte 0") << thirtyTwo + 'Z' << folded;
        QTest::newRow("64 identical bytes cancel out") << QByteArray(64, 'q') << QByteArray(32, 0);
    }
    void keyFolding() {
        QFETCH(QByteArray, passPhrase);
        QFETCH(QByteArray, key);
        const CipherKey folded = foldKey(passPhrase);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(folded.data()), 32), key);
    }

    // The service's tools key the cipher with the pass phrase's Windows-1252 bytes.
    void passwordTextIsKeyedByItsCodePageBytes_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ASCII") << "s3cret" << QByteArray("s3cret");
        // In Windows-1252, ü is 0xFC and € is 0x80, so the text and byte forms must produce
        // identical files.
        QTest::newRow("umlaut and euro")
            << QString::fromUtf8("M\u00fcller\u20ac") << QByteArray("M\xfcller\x80");
    }
    void passwordTextIsKeyedByItsCodePageBytes() {
        QFETCH(QString, password);
        QFETCH(QByteArray, bytes);
        writeFile(path("plain"), pattern(100));
        QVERIFY(encryptFileWithPassword(path("plain"), path("by text"), password).ok());
        QVERIFY(encryptFile(path("plain"), path("by bytes"), bytes).ok());
        QCOMPARE(readFile(path("by text")), readFile(path("by bytes")));
        // The text password must also decrypt what the raw bytes encrypted.
        QVERIFY(decryptFileWithPassword(path("by bytes"), path("opened"), password).ok());
        QCOMPARE(readFile(path("opened")), pattern(100));
    }

    // U+0100 has no Windows-1252 byte, so the call fails and leaves no output file.
    void passwordOutsideTheCodePageIsRefused() {
        writeFile(path("plain"), pattern(100));
        const CipherResult result =
            encryptFileWithPassword(path("plain"), path("refused"), QString::fromUtf8("\u0100bc"));
        QVERIFY(!result.ok());
        QVERIFY(!QFileInfo::exists(path("refused")));
    }

    // ECB enciphers each 16-byte block on its own, so the equal first and third blocks give equal
    // cipher blocks, while the middle block differs.
    void sameBlockGivesSameCipherBlock() {
        const QByteArray block = "sixteen byte blk";
        writeFile(path("plain"), block + pattern(16) + block);
        QVERIFY(encryptFile(path("plain"), path("sealed"), kPassPhrase).ok());
        const QByteArray sealed = readFile(path("sealed"));
        QCOMPARE(sealed.mid(32, 16), sealed.mid(0, 16));
        QVERIFY(sealed.mid(16, 16) != sealed.mid(0, 16));
    }

    // Lengths just inside and just outside the range of 1 to 255 bytes; rejected lengths must
    // carry the fixed error text.
    void passPhraseLength_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0") << 0 << false;
        QTest::newRow("1") << 1 << true;
        QTest::newRow("255") << 255 << true;
        QTest::newRow("256") << 256 << false;
    }
    void passPhraseLength() {
        QFETCH(int, length);
        QFETCH(bool, accepted);
        FileCipher cipher;
        const CipherResult result = cipher.InitialiseString(QByteArray(length, 'k'));
        QCOMPARE(result.ok(), accepted);
        if (!accepted)
            QCOMPARE(result.error, kKeyLengthError);
    }

    // EncFile needs InitialiseString first. Burn clears the key, so a later DecFile fails with the
    // same "Key not set" error.
    void keyIsNeededAndBurnedAfterUse() {
        writeFile(path("plain"), "data");
        FileCipher cipher;
        QCOMPARE(cipher.EncFile(path("plain"), path("sealed")).error,
                 QStringLiteral("Rijndael: Key not set"));
        QVERIFY(cipher.InitialiseString(kPassPhrase).ok());
        QVERIFY(cipher.EncFile(path("plain"), path("sealed")).ok());
        cipher.Burn();
        QCOMPARE(cipher.DecFile(path("sealed"), path("opened")).error,
                 QStringLiteral("Rijndael: Key not set"));
    }

    // The rows are built in this _data slot, so the good file is encrypted once. Cut or lengthened
    // files are not whole 16-byte blocks, and a wrong phrase must be refused too. The forged
    // 48-byte files end in a padding value of 0 or 17, outside 1 to 16, or claim three padding
    // bytes that are not all 3.
    void damagedInputIsRefusedAndLeavesNoOutput_data() {
        QTest::addColumn<QByteArray>("sealed");
        QTest::addColumn<QByteArray>("passPhrase");
        writeFile(path("plain"), pattern(100));
        QVERIFY(encryptFile(path("plain"), path("good"), kPassPhrase).ok());
        const QByteArray good = readFile(path("good"));
        const QByteArray body = pattern(32);
        QTest::newRow("cut by one byte") << good.chopped(1) << kPassPhrase;
        QTest::newRow("longer by one byte") << good + 'x' << kPassPhrase;
        QTest::newRow("empty") << QByteArray() << kPassPhrase;
        QTest::newRow("wrong pass phrase") << good << QByteArray("not the phrase");
        QTest::newRow("last byte 0")
            << rawEncrypt(body + QByteArray(15, 'a') + char(0), kPassPhrase) << kPassPhrase;
        QTest::newRow("last byte 17")
            << rawEncrypt(body + QByteArray(15, 'a') + char(17), kPassPhrase) << kPassPhrase;
        QTest::newRow("padding bytes disagree")
            << rawEncrypt(body + QByteArray(13, 'a') + "\x03\x02\x03", kPassPhrase) << kPassPhrase;
    }
    void damagedInputIsRefusedAndLeavesNoOutput() {
        QFETCH(QByteArray, sealed);
        QFETCH(QByteArray, passPhrase);
        // A fresh folder per row lets the last check confirm that only the input remains, with no
        // partial or empty output.
        QTemporaryDir dir;
        writeFile(dir.filePath("in_"), sealed);
        const CipherResult result =
            decryptFile(dir.filePath("in_"), dir.filePath("out"), passPhrase);
        QVERIFY(!result.ok());
        QVERIFY(result.error.startsWith(QLatin1String("Rijndael: ")));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"in_"});
    }

    void failureKeepsAnEarlierOutput() {
        writeFile(path("old"), "previous plaintext");
        // 17 bytes is not a whole number of blocks, so the decrypt fails; the existing file under
        // the output name must keep its old content.
        writeFile(path("bad_"), pattern(17));
        QVERIFY(!decryptFile(path("bad_"), path("old"), kPassPhrase).ok());
        QCOMPARE(readFile(path("old")), QByteArray("previous plaintext"));
    }

    void fileErrors_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing input") << "missing"
                                       << "out"
                                       << "Rijndael: Input file not found";
        // The missing folders are not created, and opening the output reports this text.
        QTest::newRow("output folder missing") << "plain"
                                               << "no/such/folder/out"
                                               << "Rijndael: Could not open output file";
    }
    void fileErrors() {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QFETCH(QString, error);
        writeFile(path("plain"), "data");
        QCOMPARE(encryptFile(path(input), path(output), kPassPhrase).error, error);
    }

    void opensslDecryptsWhatWeEncrypt() {
        const QByteArray plain = pattern(5000);
        writeFile(path("plain"), plain);
        QVERIFY(encryptFile(path("plain"), path("sealed"), kPassPhrase).ok());
        // With -nosalt and a raw -K key, openssl reads bare cipher blocks with no header, so our
        // output must be exactly that, with standard padding.
        runOpenssl({"enc", "-d", "-aes-256-ecb", "-nosalt", "-K", keyHex(kPassPhrase), "-in",
                    path("sealed"), "-out", path("by_openssl")});
        QCOMPARE(readFile(path("by_openssl")), plain);
    }

    void weDecryptWhatOpensslEncrypts() {
        const QByteArray plain = pattern(4096);
        writeFile(path("plain"), plain);
        // 4096 bytes is whole blocks, so openssl adds a full padding block, which decryptFile must
        // strip.
        runOpenssl({"enc", "-aes-256-ecb", "-nosalt", "-K", keyHex(kPassPhrase), "-in",
                    path("plain"), "-out", path("sealed")});
        QVERIFY(decryptFile(path("sealed"), path("opened"), kPassPhrase).ok());
        QCOMPARE(readFile(path("opened")), plain);
    }

    // A text password round trip through the attachment wrappers. The copy gets mode 0600, no
    // message is shown, and the UI is asked to process events at least twice along the way.
    void attachmentRoundTripWithSetting() {
        test::ScriptedUi ui;
        writeFile(path("report.doc"), pattern(3000));
        QVERIFY(EncryptAttachment(path("report.doc"), path("x_.tmp"), "s3cret", ui).ok());
        QVERIFY(DecryptAttachment(path("x_.tmp"), path("report copy.doc"), "s3cret", ui, {}));
        QCOMPARE(readFile(path("report copy.doc")), pattern(3000));
        QCOMPARE(fileMode(path("report copy.doc")), 0600);
        QVERIFY(ui.messages.isEmpty());
        QVERIFY(ui.processEventsCount >= 2);
    }

    // An empty download is not refused as damaged. It replaces the stale content with an empty
    // file, still with mode 0600.
    void emptyDownloadIsStoredEmpty() {
        test::ScriptedUi ui;
        writeFile(path("empty.doc_"), {});
        writeFile(path("empty.doc"), "stale");
        QVERIFY(DecryptAttachment(path("empty.doc_"), path("empty.doc"), "s3cret", ui, {}));
        QVERIFY(QFileInfo::exists(path("empty.doc")));
        QCOMPARE(QFileInfo(path("empty.doc")).size(), 0);
        QCOMPARE(fileMode(path("empty.doc")), 0600);
    }

    // A link planted under the downloaded file's name is replaced by the file; what it pointed
    // to outside the data folder keeps its content and mode.
    void decryptedDownloadReplacesALink_data() {
        QTest::addColumn<qsizetype>("size");
        QTest::newRow("deciphered") << qsizetype(3000);
        QTest::newRow("empty, copied") << qsizetype(0);
    }
    void decryptedDownloadReplacesALink() {
        QFETCH(qsizetype, size);
        test::ScriptedUi ui;
        QTemporaryDir outside;
        const QString target = outside.filePath("bashrc");
        writeFile(target, "export KEEP=1\n");
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ReadGroup | QFile::ReadOther));
        writeFile(path("linked.doc"), pattern(size));
        QVERIFY(EncryptAttachment(path("linked.doc"), path("x_.tmp"), "s3cret", ui).ok());
        // The empty row swaps the enciphered file for an empty one to take the empty-download
        // path.
        if (size == 0)
            writeFile(path("x_.tmp"), {});
        const QString destination = path("linked copy.doc");
        QFile::remove(destination);
        // Before decryption, the destination is a symbolic link to the file outside.
        QVERIFY(QFile::link(target, destination));
        QVERIFY(DecryptAttachment(path("x_.tmp"), destination, "s3cret", ui, {}));
        QCOMPARE(readFile(target), QByteArray("export KEEP=1\n"));
        QCOMPARE(fileMode(target), 0644);
        QVERIFY(!QFileInfo(destination).isSymLink());
        QCOMPARE(readFile(destination), pattern(size));
        QCOMPARE(fileMode(destination), 0600);
    }

    void attachmentFailureIsLoggedAndShown_data() {
        QTest::addColumn<QByteArray>("sealed");
        QTest::addColumn<QString>("password");
        // 33 bytes is not a whole number of blocks; an empty password fails at key setup instead.
        QTest::newRow("damaged") << pattern(33) << "s3cret";
        QTest::newRow("empty EncryptPassword") << pattern(32) << "";
    }
    void attachmentFailureIsLoggedAndShown() {
        QFETCH(QByteArray, sealed);
        QFETCH(QString, password);
        test::ScriptedUi ui;
        QStringList logged;
        writeFile(path("in.doc_"), sealed);
        const QString destination = path("in.doc");
        QFile::remove(destination);
        // On failure the call returns false, sends one line to the log callback and shows one
        // warning with the same text under the application title, and does not create the
        // destination.
        QVERIFY(!DecryptAttachment(path("in.doc_"), destination, password, ui,
                                   [&](const QString& line) { logged << line; }));
        const QString text = "Error: Decrypting " + destination;
        QCOMPARE(logged, QStringList{text});
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages[0].title, QStringLiteral("Parlevox"));
        QCOMPARE(ui.messages[0].text, text);
        QCOMPARE(ui.messages[0].icon, MessageIcon::Warning);
        QVERIFY(!QFileInfo::exists(destination));
    }

    void emptyEncryptPasswordRefusesEncryption() {
        test::ScriptedUi ui;
        writeFile(path("plain"), "data");
        // Empty text encodes to zero bytes, so encryption is refused with the key-length error.
        QCOMPARE(EncryptAttachment(path("plain"), path("x_.tmp"), QString(), ui).error,
                 kKeyLengthError);
    }
};

QTEST_GUILESS_MAIN(TestFileCipher)
#include "test_file_cipher.moc"
