/*
 * Tests IniFile, which reads and writes one ini file. Sections and keys match without regard to
 * case or surrounding blanks. Numbers and booleans that do not read fall back to the caller's
 * default. A write changes only the lines it needs, merges with what is on disk, refuses text that
 * would break the line structure, and leaves the old file whole when it fails. init() gives each
 * test a fresh temporary folder, and m_path names ftpb.ini in it, which does not exist until a
 * test writes it.
 */
#include "core/settings/ini_file.h"
#include "support/file_mode.h"

#include "file_contents.h"

#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

using pv::IniFile;

class TestIniFile : public QObject {
    Q_OBJECT

private slots:
    // Test mode keeps QStandardPaths away from the user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        // emplace destroys the previous test's folder first, so each test starts without a file.
        m_dir.emplace();
        QVERIFY(m_dir->isValid());
        m_path = m_dir->filePath(QStringLiteral("ftpb.ini"));
    }

    void readsValues_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected"); // null: missing
        const auto row = [](const char* name, QByteArray content, const QString& key,
                            const QString& expected) {
            QTest::newRow(name) << content << key << expected;
        };

        // "startup" in the file and "HOST" asked for both match the names "Startup" and "Host".
        row("names ignore case", QByteArray("[startup]\nhost=a\n"), "HOST", "a");
        // Blanks inside the brackets and around name and value are trimmed, but the blank inside
        // "b c" stays.
        row("blanks around name and value", QByteArray("  [ Startup ]\n  Host  =  b c  \n"), "Host",
            "b c");
        // When a key appears twice, the first one wins.
        row("first of two", QByteArray("[Startup]\nHost=1\nHost=2\n"), "Host", "1");
        // Only the first '=' divides key from value.
        row("equals sign in value", QByteArray("[Startup]\nHost=a=b\n"), "Host", "a=b");
        row("empty value", QByteArray("[Startup]\nHost=\n"), "Host", "");
        // A null expected string marks a key that must not be found, since the only Host is in
        // another section.
        row("other section only", QByteArray("[Other]\nHost=x\n[Startup]\nPort=1\n"), "Host",
            QString());
        // Lines before any section header belong to no section.
        row("key before any section", QByteArray("Host=x\n[Startup]\n"), "Host", QString());
        row("CR LF lines", QByteArray("[Startup]\r\nHost=c\r\n"), "Host", "c");
        // The UTF-8 byte order mark is skipped so the header is still read; the last line has no
        // line break.
        row("byte order mark", QByteArray("\xEF\xBB\xBF[Startup]\nHost=d"), "Host", "d");
        row("UTF-8 text", QByteArray("[Startup]\nHost=\xC3\xA9t\xC3\xA9\n"), "Host",
            QString::fromUtf8("\xC3\xA9t\xC3\xA9"));
    }
    void readsValues() {
        QFETCH(QByteArray, content);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        writeFile(m_path, content);
        const IniFile ini(m_path);
        const std::optional<QString> value = ini.value(QStringLiteral("Startup"), key);
        // A missing key gives nullopt while an empty value gives an empty string; the "empty
        // value" row checks this.
        QCOMPARE(value.has_value(), !expected.isNull());
        if (value)
            QCOMPARE(*value, expected);
    }

    void readsNumbersAndBooleans_data() {
        QTest::addColumn<QString>("stored");   // null: key missing
        QTest::addColumn<int>("expectedInt");  // with default 7
        QTest::addColumn<int>("expectedBool"); // 1, 0, or -1 for "the default"
        const auto row = [](const char* name, const QString& stored, int expectedInt,
                            int expectedBool) {
            QTest::newRow(name) << stored << expectedInt << expectedBool;
        };

        row("positive", "12", 12, 1);
        row("negative", "-3", -3, 1);
        // "0" reads as false; any other number, negative included, reads as true.
        row("zero", "0", 0, 0);
        row("blanks", " 5 ", 5, 1);
        row("letters", "abc", 7, -1);
        // The whole text must be a number: "12abc" gives the default, not 12.
        row("digits then letters", "12abc", 7, -1);
        row("empty", "", 7, -1);
        // A number beyond the int range gives the default.
        row("too large", "99999999999", 7, -1);
        row("missing", QString(), 7, -1);
    }
    void readsNumbersAndBooleans() {
        QFETCH(QString, stored);
        QFETCH(int, expectedInt);
        QFETCH(int, expectedBool);
        QByteArray content("[Startup]\n");
        if (!stored.isNull())
            content += "Value=" + stored.toUtf8() + '\n';
        writeFile(m_path, content);
        const IniFile ini(m_path);
        const QString section = QStringLiteral("Startup");
        const QString key = QStringLiteral("Value");
        QCOMPARE(ini.readInt(section, key, 7), expectedInt);
        // Reading with both defaults tells "false" apart from "the default": "abc" gives true with
        // default true and false with default false, so its row holds -1.
        QCOMPARE(ini.readBool(section, key, true), expectedBool == -1 ? true : expectedBool == 1);
        QCOMPARE(ini.readBool(section, key, false), expectedBool == 1);
    }

    void missingOrUnreadableFileReadsAsEmpty() {
        // With no file, the default comes back.
        QCOMPARE(IniFile(m_path).readString("Startup", "Host", "dflt"), QString("dflt"));
        // A folder where the file should be cannot be read, nor replaced.
        QVERIFY(QDir(m_dir->path()).mkdir("ftpb.ini"));
        IniFile ini(m_path);
        QCOMPARE(ini.readInt("Startup", "Port", 21), 21);
        // A folder in the file's place cannot be replaced, so the write reports failure.
        QVERIFY(!ini.writeString("Startup", "Port", "22"));
    }

    void writeKeepsEveryOtherLine() {
        writeFile(m_path, "; written by hand\r\n"
                          "[Other]\r\n"
                          "Host=other\r\n"
                          "\r\n"
                          "[STARTUP]\r\n"
                          "host=old\r\n"
                          "Unknown=kept\r\n"
                          "\r\n"
                          "[Last]\r\n"
                          "x=1\r\n");
        IniFile ini(m_path);
        QVERIFY(ini.writeString("Startup", "Host", "new"));
        QVERIFY(ini.writeInt("startup", "Port", 990));
        QVERIFY(ini.writeBool("Fresh", "Flag", true));
        // The section keeps its own spelling "[STARTUP]" while the key takes the written spelling
        // "Host". The new key goes at the end of its section, before the blank line. The new
        // section goes at the end of the file. All lines follow the file's CR LF, and true is
        // written as 1.
        QCOMPARE(readFile(m_path), QByteArray("; written by hand\r\n"
                                              "[Other]\r\n"
                                              "Host=other\r\n"
                                              "\r\n"
                                              "[STARTUP]\r\n"
                                              "Host=new\r\n"
                                              "Unknown=kept\r\n"
                                              "Port=990\r\n"
                                              "\r\n"
                                              "[Last]\r\n"
                                              "x=1\r\n"
                                              "[Fresh]\r\n"
                                              "Flag=1\r\n"));
        const IniFile written(m_path);
        QCOMPARE(written.readString("Other", "Host"), QString("other"));
        const QList<std::pair<QString, QString>> startup = {
            {"Host", "new"}, {"Unknown", "kept"}, {"Port", "990"}};
        // Entries come in file order, with keys spelled as in the file.
        QCOMPARE(written.entries("startup"), startup);
        QVERIFY(written.entries("Missing").isEmpty());
    }

    // A section name with blanks around it is the trimmed section, on writing as on reading,
    // so writing twice neither adds a second section nor loses the first value.
    void sectionNameIsTrimmedOnWriting() {
        IniFile ini(m_path);
        QVERIFY(ini.writeString(" Startup ", "A", "1"));
        QVERIFY(ini.writeString(" Startup ", "B", "2"));
        // A file created by the writer uses LF line breaks and mode 0600.
        QCOMPARE(readFile(m_path), QByteArray("[Startup]\nA=1\nB=2\n"));
        QCOMPARE(IniFile(m_path).readString(" Startup ", "A"), QString("1"));
        QCOMPARE(fileMode(m_path), 0600);
    }

    void writeMergesWithChangesOnDisk() {
        // first is made before the file exists and before another object writes A.
        IniFile first(m_path);
        QVERIFY(IniFile(m_path).writeString("Startup", "A", "1"));
        // first must read the disk again before writing; otherwise its write would drop A.
        QVERIFY(first.writeString("Startup", "B", "2"));
        QCOMPARE(IniFile(m_path).readString("Startup", "A"), QString("1"));
        QCOMPARE(first.readString("Startup", "A"), QString("1"));
    }

    void writeRefusesWhatWouldBreakTheFile_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        const auto row = [](const char* name, const QString& section, const QString& key,
                            const QString& value) {
            QTest::newRow(name) << section << key << value;
        };

        // A line break would inject a second key, Debug=1, into the section.
        row("line break in value", "Startup", "Host", "a\nDebug=1");
        row("carriage return in value", "Startup", "Host", "a\rb");
        row("equals sign in key", "Startup", "Ho=st", "a");
        row("line break in key", "Startup", "Ho\nst", "a");
        row("bracket in section", "Start]up", "Host", "a");
        // A key made only of blanks trims to nothing and is refused.
        row("empty key", "Startup", " ", "a");
        row("blank section", " ", "Host", "a");
    }
    void writeRefusesWhatWouldBreakTheFile() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QByteArray before("[Startup]\nHost=old\n");
        writeFile(m_path, before);
        QVERIFY(!IniFile(m_path).writeString(section, key, value));
        // A refused write leaves the file unchanged, byte for byte.
        QCOMPARE(readFile(m_path), before);
    }

    void garbageAndHugeValuesAreHandled() {
        QByteArray garbage(64 * 1024, Qt::Uninitialized);
        // The fixed seed makes the garbage the same on every run.
        QRandomGenerator generator(42);
        for (char& byte : garbage)
            byte = static_cast<char>(generator.bounded(256));
        garbage += "\n[Startup]\nHost=\xFF\xFE\x00x\n";
        writeFile(m_path, garbage);
        IniFile ini(m_path);
        // The result is ignored; only reading bytes that are not UTF-8 without failing is tested.
        ini.readString("Startup", "Host");
        QCOMPARE(ini.readInt("Startup", "Port", 21), 21);

        // 1 << 20 makes a value of 1,048,576 characters.
        const QString huge(1 << 20, QLatin1Char('v'));
        QVERIFY(ini.writeString("Startup", "Huge", huge));
        QCOMPARE(IniFile(m_path).readString("Startup", "Huge"), huge);
        // The bytes before the section survive the rewrite unchanged.
        QVERIFY(readFile(m_path).startsWith(garbage.left(garbage.indexOf("\n[Startup]"))));
    }

    void failedWriteLeavesTheOldFile() {
        const QByteArray before("[Startup]\nHost=old\n");
        writeFile(m_path, before);
        // A file-size limit makes the write fail even for a user the folder's modes do not stop.
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // With SIGXFSZ ignored, going past the limit makes the write fail with an error instead of
        // ending the process.
        const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // 4096 bytes is below the 8192-character value, so the new file cannot be completed.
        small.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool written = IniFile(m_path).writeString("Startup", "Host", QString(8192, 'x'));
        // The limit and handler are restored before any check, so a failed check does not leave
        // them in force.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedHandler);

        QVERIFY(!written);
        QCOMPARE(readFile(m_path), before);
        // Only ftpb.ini remains: the failed write leaves no other file behind.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"ftpb.ini"});
    }

private:
    // Held in an optional so that init() can replace it for each test.
    std::optional<QTemporaryDir> m_dir;
    QString m_path;
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "test_ini_file.moc"
