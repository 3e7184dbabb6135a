/*
 * Tests reading the permission file, a [Startup] section of numbered U keys holding 45-character
 * user records, picking the current user's record and reading its fields, loading the file from an
 * encrypted server copy, and the command-line tool that encrypts and decrypts such files. record
 * builds records; publish writes a plain perm.dat and encrypts it to a server file with kKey;
 * serverCopy plays the download by copying that file to the local path LoadPermissions asks for.
 * The tool runs as a child process found through PARLEVOX_BINARY_DIR and gets its key only from
 * the environment.
 */
#include "core/jobs/permissions.h"
#include "core/settings/code_page.h"
#include "support/file_mode.h"
#include "support/scripted_ui.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace pv;

namespace {

// Pass phrase for every encryption here unless a row gives another.
const QString kKey = QStringLiteral("admin's pass phrase");

// A 45-character record: code, name, type 1, limit, role, types 2-5, QA right.
QString record(const QString& code, const QString& role, const QString& limit = "00",
               const QString& types = "01020000000", QChar qa = u'N') {
    // Offsets: code 0-4, name 5-29 (the text plus the code padded to 17), first two type digits
    // 30-31, limit 32-33, role 34-35, the next eight type digits 36-43, QA flag 44; the lengths
    // hold only for a code of at most five characters and two-character limit and role.
    return code.leftJustified(5) + QStringLiteral("Name of ") + code.leftJustified(17) +
           types.left(2) + limit + role + types.mid(2, 8) + qa;
}

void writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(data), data.size());
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A CRLF-ended [Startup] section with one key line per entry.
QByteArray permDat(const QStringList& keyLines) {
    return "[Startup]\r\n" + keyLines.join("\r\n").toUtf8() + "\r\n";
}

QString toolPath() {
    return qEnvironmentVariable("PARLEVOX_BINARY_DIR") +
           QStringLiteral("/src/tools/permfile/parlevox-permfile");
}

struct ToolRun {
    // Stays -1 when the run did not finish normally, so every exit-code check fails.
    int exitCode = -1;
    QByteArray errors;
    QByteArray output;
};

// Runs the tool in a session of its own, so it has no terminal to ask on.
ToolRun runTool(const QStringList& arguments, const QString& key) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Any inherited key is removed first, so a null key means none at all, while an empty but
    // non-null key is still set.
    environment.remove(QStringLiteral("PARLEVOX_PERMFILE_KEY"));
    if (!key.isNull())
        environment.insert(QStringLiteral("PARLEVOX_PERMFILE_KEY"), key);
    process.setProcessEnvironment(environment);
    process.setChildProcessModifier([] { setsid(); });
    process.start(toolPath(), arguments);
    // A hang past 30 seconds or a crash returns the default ToolRun.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardError(), process.readAllStandardOutput()};
}

} // namespace

class TestPermissions : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Encrypts a perm.dat with the given records the way the administrator's tool does.
    void publish(const QStringList& keyLines, const QString& encName = "server.prm") {
        // plain.dat keeps the plain text so later checks can compare perm.dat with it.
        writeFile(path("plain.dat"), permDat(keyLines));
        QVERIFY(encryptFileWithPassword(path("plain.dat"), path(encName), kKey).ok());
    }
    std::function<bool(const QString&)> serverCopy(const QString& encName = "server.prm") {
        // Copies the encrypted server file to the local path the loader names and reports whether
        // the copy succeeded.
        return [this, encName](const QString& local) { return QFile::copy(path(encName), local); };
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
    }

    void readingRecords_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("records");
        const QString a = record("AB123", "00");
        const QString b = record("CD456", "01");
        // Records come back in key-number order, not file order.
        QTest::newRow("in key order") << permDat({"U1=" + b, "U0=" + a}) << QStringList{a, b};
        // Reading stops at the first missing number, so U3 after a gap at U2 is dropped.
        QTest::newRow("a gap ends the list")
            << permDat({"U0=" + a, "U1=" + b, "U3=" + a}) << QStringList{a, b};
        // A U1 value equal to this text ends the list as a gap would, so U2 is not read.
        QTest::newRow("the missing-key text ends the list")
            << permDat({"U0=" + a, "U1=12345Abcdefghijklmnopqrstuvwxy01010100000000N", "U2=" + b})
            << QStringList{a};
        // Values longer than 45 characters are cut to 45.
        QTest::newRow("cut to 45 characters") << permDat({"U0=" + a + "extra"}) << QStringList{a};
        // Keys match without regard to case, and a repeated key keeps its first value.
        QTest::newRow("keys without regard to case, the first one counts")
            << permDat({"u0=" + a, "U0=" + b, "u1=" + b}) << QStringList{a, b};
        QTest::newRow("short and empty values kept")
            << permDat({"U0=AB1", "U1="}) << QStringList{"AB1", ""};
        // Only the [Startup] section is read; LF line endings are accepted, as the last row also
        // shows.
        QTest::newRow("other section ignored")
            << QByteArray("[Other]\nU0=" + a.toUtf8() + "\n") << QStringList{};
        // Bytes from a fixed formula, so every run reads the same content.
        QByteArray garbage(4096, Qt::Uninitialized);
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = char((i * 97 + 13) % 256);
        QTest::newRow("binary garbage") << garbage << QStringList{};
        // Unreadable lines and a broken section line around U0 do not stop U0 being read.
        QTest::newRow("garbage after the section")
            << "[Startup]\n\x01\x02=\xff\xfe\nU0=" + a.toUtf8() + "\n[broken\nU1" << QStringList{a};
    }
    void readingRecords() {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, records);
        writeFile(path("perm.dat"), content);
        QCOMPARE(readPermissionRecords(path("perm.dat")), records);
    }

    void missingFileGivesEmptyList() {
        // Both the list and the user record are set beforehand so the test sees the missing file
        // empty them.
        Permissions permissions{{"old"}, record("AB123", "00")};
        ReadPermissionList(permissions, path("no-such-perm.dat"));
        QVERIFY(permissions.list.isEmpty());
        QVERIFY(permissions.userRecord.isEmpty());
    }

    void tenThousandKeysAtMost() {
        QStringList lines;
        // Writes 10001 keys, U0 to U10000; only U0 to U9999 are read, the last being the record of
        // code 9999.
        for (int n = 0; n <= 10000; ++n)
            lines << QStringLiteral("U%1=%2").arg(n).arg(record(QString::number(n), "00"));
        writeFile(path("perm.dat"), permDat(lines));
        const QStringList records = readPermissionRecords(path("perm.dat"));
        QCOMPARE(records.size(), 10000);
        QCOMPARE(records.last(), record("9999", "00"));
    }

    void userRecord_data() {
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QString>("found");
        const QString own = record("AB123", "00", "03");
        const QString later = record("AB123", "00", "05");
        // Only records with the code and the transcriptionist role match; role 01 never does, the
        // last match wins, a short match is padded to 45 with blanks, and another code gives an
        // empty string.
        QTest::newRow("own record") << QStringList{record("ZZ999", "00"), own} << own;
        QTest::newRow("physician record never") << QStringList{record("AB123", "01")} << "";
        QTest::newRow("transcriptionist beside physician")
            << QStringList{own, record("AB123", "01")} << own;
        QTest::newRow("last qualifying wins") << QStringList{own, later} << later;
        QTest::newRow("short record padded with blanks")
            << QStringList{record("AB123", "00").left(36)}
            << record("AB123", "00").left(36).leftJustified(45);
        QTest::newRow("other code") << QStringList{record("AB124", "00")} << "";
    }
    void userRecord() {
        QFETCH(QStringList, records);
        QFETCH(QString, found);
        QCOMPARE(findUserRecord(records, "AB123", kTranscriptionistRole), found);
    }

    void recordFields_data() {
        QTest::addColumn<QString>("userRecord");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("qaReview");
        QTest::addColumn<QList<int>>("types");
        QTest::newRow("no record") << QString() << 0 << false << QList<int>{};
        // A type pair of 00 adds nothing; no record gives limit 0, no QA right and no types.
        QTest::newRow("no limit, no QA")
            << record("AB123", "00", "00", "01000000000") << 0 << false << QList<int>{1};
        QTest::newRow("limit 03, QA right, five types")
            << record("AB123", "00", "03", "0203040510", u'Y') << 3 << true
            << QList<int>{2, 3, 4, 5, 10};
        // Pairs are read by their leading digits, so 7 and blank is 7 and 1 and blank is 1; a
        // lower-case y is not the QA right.
        QTest::newRow("leading digits: 7 and blank")
            << record("AB123", "00", "7 ", "7 00001 00", u'y') << 7 << false << QList<int>{7, 1};
    }
    void recordFields() {
        QFETCH(QString, userRecord);
        QFETCH(int, limit);
        QFETCH(bool, qaReview);
        QFETCH(QList<int>, types);
        QCOMPARE(downloadLimit(userRecord), limit);
        QCOMPARE(mayDownloadQaOrReview(userRecord), qaReview);
        QCOMPARE(permittedJobTypes(userRecord), types);
    }

    void loadFindsTheUsersRecord() {
        const QString own = record("AB123", "00", "02");
        publish({"U0=" + record("CD456", "01"), "U1=" + own});
        test::ScriptedUi ui;
        Permissions permissions;
        const PermissionResult result = LoadPermissions(permissions, m_dir.path(), kKey, "AB123",
                                                        kTranscriptionistRole, ui, serverCopy());
        // On success perm.dat holds the published plain text byte for byte, with mode 0600 so only
        // the owner may read or write it, and the FTP panel names the user.
        QCOMPARE(result, PermissionResult::Found);
        QCOMPARE(permissions.list.size(), 2);
        QCOMPARE(permissions.userRecord, own);
        QCOMPARE(ui.statusPanels.value(int(StatusPanel::Ftp)),
                 QStringLiteral("User AB123 validated, permissions set"));
        QCOMPARE(readFile(path("perm.dat")), readFile(path("plain.dat")));
        QCOMPARE(fileMode(path("perm.dat")), 0600);
    }

    // A perm.dat that cannot be replaced (here a folder in its place) keeps what it was; the
    // user is told and the connect goes on without a record, not ended as for a bad file.
    void permDatThatCannotBeReplaced() {
        publish({"U0=" + record("AB123", "00")});
        QFile::remove(path("perm.dat"));
        // A non-empty folder where perm.dat should go.
        QVERIFY(QDir(m_dir.path()).mkpath("perm.dat/kept"));
        test::ScriptedUi ui;
        Permissions permissions{{"listed"}, record("AB123", "00")};
        QCOMPARE(LoadPermissions(permissions, m_dir.path(), kKey, "AB123", kTranscriptionistRole,
                                 ui, serverCopy()),
                 PermissionResult::DownloadFailed);
        QVERIFY(permissions.userRecord.isEmpty());
        QCOMPARE(permissions.list, QStringList{"listed"});
        QCOMPARE(ui.messages.size(), 1);
        QVERIFY2(ui.messages[0].text.contains(path("perm.dat")), qPrintable(ui.messages[0].text));
        QVERIFY(QFileInfo(path("perm.dat/kept")).isDir());
        QVERIFY(QDir(path("perm.dat")).removeRecursively());
    }

    void noRecordKeepsThePreviousOne() {
        publish({"U0=" + record("CD456", "00")});
        test::ScriptedUi ui;
        Permissions permissions{{}, record("AB123", "00")};
        QCOMPARE(LoadPermissions(permissions, m_dir.path(), kKey, "AB123", kTranscriptionistRole,
                                 ui, serverCopy()),
                 PermissionResult::NoRecord);
        // The new list replaces the old one, but with no own record the previous user record is
        // kept and no status is set.
        QCOMPARE(permissions.list, QStringList{record("CD456", "00")});
        QCOMPARE(permissions.userRecord, record("AB123", "00"));
        QVERIFY(ui.statusPanels.isEmpty());
    }

    void failedDownloadClearsTheRecordOnly() {
        writeFile(path("perm.dat"), permDat({"U0=" + record("AB123", "00")}));
        // Stale encrypted file from an earlier connect; the loader must remove it even when the
        // download fails.
        writeFile(path("enc.prm"), "left from the last connect");
        test::ScriptedUi ui;
        Permissions permissions{{"listed"}, record("AB123", "00")};
        QString askedFor;
        const PermissionResult result =
            LoadPermissions(permissions, m_dir.path(), kKey, "AB123", kTranscriptionistRole, ui,
                            [&](const QString& local) {
                                askedFor = local;
                                return false;
                            });
        QCOMPARE(result, PermissionResult::DownloadFailed);
        QCOMPARE(askedFor, path("enc.prm"));
        QVERIFY(!QFileInfo::exists(path("enc.prm")));
        QVERIFY(permissions.userRecord.isEmpty());
        QCOMPARE(permissions.list, QStringList{"listed"});
        // A failed download leaves perm.dat as it was.
        QCOMPARE(readFile(path("perm.dat")), permDat({"U0=" + record("AB123", "00")}));
    }

    void undecryptableFileIsReported_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("wrong key") << "another phrase";
        // An empty key fails the same way as a wrong one.
        QTest::newRow("no key configured") << "";
    }
    void undecryptableFileIsReported() {
        QFETCH(QString, key);
        publish({"U0=" + record("AB123", "00")});
        const QByteArray previous = permDat({"U0=" + record("OLD00", "00")});
        writeFile(path("perm.dat"), previous);
        test::ScriptedUi ui;
        Permissions permissions;
        QCOMPARE(LoadPermissions(permissions, m_dir.path(), key, "AB123", kTranscriptionistRole, ui,
                                 serverCopy()),
                 PermissionResult::DecryptFailed);
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages[0].title, QStringLiteral("Parlevox Error"));
        QCOMPARE(ui.messages[0].text,
                 QStringLiteral("Error reading permissions.  Contact the administrator to check "
                                "permissions."));
        QCOMPARE(ui.messages[0].icon, MessageIcon::Warning);
        // perm.dat keeps its previous content when decryption fails.
        QCOMPARE(readFile(path("perm.dat")), previous);
    }

    // The pass phrase typed for the tool and the one in the clients' setting key the cipher
    // alike, non-ASCII characters included (both as Windows-1252 bytes).
    void toolRoundTripIsReadByTheClient_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("ASCII") << kKey;
        QTest::newRow("umlaut and euro") << QString::fromUtf8("Schl\u00fcssel \u20ac5");
    }
    void toolRoundTripIsReadByTheClient() {
        QFETCH(QString, key);
        const QByteArray plain = permDat({"U0=" + record("AB123", "00", "04")});
        writeFile(path("admin perm.dat"), plain);
        ToolRun run = runTool({"encrypt", path("admin perm.dat"), path("tool.prm")}, key);
        QVERIFY2(run.exitCode == 0, run.errors.constData());
        // The tool's output differs from the plain input and equals what encryptFile gives with
        // the key turned into code-page bytes, so tool and client derive the same cipher key.
        QVERIFY(readFile(path("tool.prm")) != plain);
        QVERIFY(encryptFile(path("admin perm.dat"), path("service.prm"), *toCodePage(key)).ok());
        QCOMPARE(readFile(path("tool.prm")), readFile(path("service.prm")));

        run = runTool({"decrypt", path("tool.prm"), path("back.dat")}, key);
        QVERIFY2(run.exitCode == 0, run.errors.constData());
        QCOMPARE(readFile(path("back.dat")), plain);

        test::ScriptedUi ui;
        Permissions permissions;
        // The client loads the tool's output with the same key and reads the limit 04 from the
        // record.
        QCOMPARE(LoadPermissions(permissions, m_dir.path(), key, "AB123", kTranscriptionistRole, ui,
                                 serverCopy("tool.prm")),
                 PermissionResult::Found);
        QCOMPARE(downloadLimit(permissions.userRecord), 4);
    }

    // Asked for help or its version, the tool answers on standard output and needs no key.
    void toolInformation_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("answer");
        // --help prints usage that runs on to mention --version; --version and -v print only the
        // name and a dotted version number.
        QTest::newRow("--help") << "--help"
                                << "^Usage: parlevox-permfile encrypt (.|\\n)*--version";
        QTest::newRow("--version") << "--version"
                                   << "^parlevox-permfile \\d+(\\.\\d+)+\\n$";
        QTest::newRow("-v") << "-v"
                            << "^parlevox-permfile \\d+(\\.\\d+)+\\n$";
    }
    void toolInformation() {
        QFETCH(QString, option);
        QFETCH(QString, answer);
        const ToolRun run = runTool({option}, QString());
        QVERIFY2(run.exitCode == 0, run.errors.constData());
        QVERIFY2(QRegularExpression(answer).match(QString::fromUtf8(run.output)).hasMatch(),
                 run.output.constData());
    }

    void toolRefusals_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        // Usage errors and a missing key exit with 2, failures on the files with 1.
        QTest::newRow("no command") << QStringList{} << kKey << 2 << "Usage:";
        QTest::newRow("pass phrase on the command line")
            << QStringList{"encrypt", "plain.dat", "out.prm", "secret"} << kKey << 2 << "Usage:";
        QTest::newRow("unknown command")
            << QStringList{"sign", "plain.dat", "out.prm"} << kKey << 2 << "Usage:";
        // With no key in the environment and no terminal in its own session, the tool cannot ask
        // and names the variable instead.
        QTest::newRow("no key and no terminal") << QStringList{"encrypt", "plain.dat", "out.prm"}
                                                << QString() << 2 << "PARLEVOX_PERMFILE_KEY";
        QTest::newRow("wrong key") << QStringList{"decrypt", "server.prm", "out.dat"}
                                   << "another phrase" << 1 << "Rijndael:";
        QTest::newRow("missing input") << QStringList{"encrypt", "missing.dat", "out.prm"} << kKey
                                       << 1 << "Rijndael: Input file not found";
    }
    void toolRefusals() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, key);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        publish({"U0=" + record("AB123", "00")});
        // Only the two file arguments at positions 1 and 2 get the temporary folder prepended; a
        // fourth argument stays as typed.
        for (int i = 1; i < 3 && i < arguments.size(); ++i)
            arguments[i] = path(arguments[i]);
        // Cleared so the last checks see only what this run wrote: no refused run may leave an
        // output file.
        QFile::remove(path("out.prm"));
        QFile::remove(path("out.dat"));
        const ToolRun run = runTool(arguments, key);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.errors.contains(says.toUtf8()), run.errors.constData());
        QVERIFY(!QFileInfo::exists(path("out.prm")));
        QVERIFY(!QFileInfo::exists(path("out.dat")));
    }
};

QTEST_GUILESS_MAIN(TestPermissions)
#include "test_permissions.moc"
