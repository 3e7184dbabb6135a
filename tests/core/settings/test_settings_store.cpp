/*
 * Tests reading and writing the program's INI settings file: loadSettings fills Settings from the
 * [Startup] keys, applying defaults and read rules without writing anything back, while a
 * SecretStore protects the password-like keys. init gives each test a fresh temporary folder, an
 * INI path inside it and a SecretStore whose key file sits under keys/. The save functions each
 * write only their own keys: the dialog save, protecting clear secrets in place, the job type
 * suffix and the exit-time layout, folder and tips saves. valueOf reads any field through the key
 * table, so data rows can name fields as strings.
 */
#include "core/settings/ini_file.h"
#include "core/settings/job_type_suffix.h"
#include "core/settings/report_options.h"
#include "core/settings/settings_store.h"
#include "core/settings/text_editor_setting.h"

#include "file_contents.h"

#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <type_traits>

using namespace pv;

namespace {

// A field's value as the file spells it, found through its key name.
QString valueOf(const Settings& settings, const QString& keyName) {
    // An unknown name returns a marker text instead of null, so a misspelt key fails the
    // comparison visibly rather than crashing.
    const SettingKey* key = findSettingKey(keyName);
    if (!key)
        return QStringLiteral("<no such key>");
    // key->field holds a pointer to a Settings member; the visitor returns QString members as they
    // are and passes the others through QString::number, so a true boolean reads "1".
    return std::visit(
        [&](auto member) {
            const auto& value = settings.*member;
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, QString>)
                return value;
            else
                return QString::number(value);
        },
        key->field);
}

} // namespace

class TestSettingsStore : public QObject {
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at test locations, so these runs do not touch the user's
    // real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs before each test; emplace destroys the previous temporary folder before making a new
    // one, so no test sees another's INI or key file.
    void init() {
        m_dir.emplace();
        QVERIFY(m_dir->isValid());
        m_ini = m_dir->filePath("ftpb.ini");
        m_secrets.emplace(m_dir->filePath("keys/parlevox.key"));
    }

    // Names are lowercased before the check, so two keys differing only in case also fail;
    // QVERIFY2 reports the repeated name.
    void keyNamesAreUnique() {
        QSet<QString> seen;
        for (const SettingKey& key : settingKeys()) {
            const QString name = QString::fromLatin1(key.name).toLower();
            QVERIFY2(!seen.contains(name), key.name);
            seen.insert(name);
        }
    }

    // Defaults as the file would spell them: TransID is five characters with a trailing blank, and
    // booleans appear as 0 or 1.
    void emptyFileGivesDefaults_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const QList<std::pair<const char*, const char*>> defaults = {
            {"TransID", "0000 "},
            {"UserType", "1"},
            {"InitDir", ""},
            {"FTPPort", "21"},
            {"WinInet", "0"},
            {"CreateNewDoc", "1"},
            {"ArchiveDays", "120"},
            {"FilterDays", "120"},
            {"TimeZone", "0"},
            {"PurgeDays", "2"},
            {"ArchiveDir", "C:\\Archive"},
            {"DocumentDir", "C:\\My Documents"},
            {"DefaultVisitDate", "1"},
            {"VoiceExts", ".wav.vox.dss.ds2.mp3.msv.dvf.m4a.mp4.mpg.wma"},
            {"DocExts", ".doc.doc_.wpd.wpd_.docx.docx_"},
            {"CurSort2", "9"},
            {"Height", "442"},
            {"Width", "604"},
            {"List1Col1Width", "165"},
            {"ShowTips", "1"},
            {"Host", ""},
            {"Password", ""},
            {"EncryptPassword", ""},
            {"PermFileKey", ""},
        };
        for (const auto& [key, expected] : defaults)
            QTest::newRow(key) << key << expected;
    }
    void emptyFileGivesDefaults() {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // Checked twice: once with no file at all, then with a file holding only an empty
        // [Startup] section.
        QCOMPARE(valueOf(loadSettings(m_ini, *m_secrets), key), expected);
        writeFile(m_ini, "[Startup]\n");
        QCOMPARE(valueOf(loadSettings(m_ini, *m_secrets), key), expected);
    }

    // Most out-of-range numbers fall back to the default rather than being clamped (ArchiveDays 5
    // gives 120, not 7), but list column widths below 30 become 30. TransID is padded or cut to
    // five characters, DocumentDir is cut to 98, any non-zero boolean reads 1, and letters give
    // the default.
    void readRulesAreApplied_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, const QString& key, const QString& stored,
                            const QString& expected) {
            QTest::newRow(name) << key << stored << expected;
        };

        row("ArchiveDays 5", "ArchiveDays", "5", "120");
        row("ArchiveDays 7", "ArchiveDays", "7", "7");
        row("ArchiveDays 10000", "ArchiveDays", "10000", "10000");
        row("ArchiveDays 10001", "ArchiveDays", "10001", "120");
        row("ArchiveDays letters", "ArchiveDays", "many", "120");
        row("TimeZone -25", "TimeZone", "-25", "0");
        row("TimeZone -24", "TimeZone", "-24", "-24");
        row("TimeZone 24", "TimeZone", "24", "24");
        row("TimeZone 25", "TimeZone", "25", "0");
        row("FTPPort 0", "FTPPort", "0", "21");
        row("FTPPort 65535", "FTPPort", "65535", "65535");
        row("FTPPort 65536", "FTPPort", "65536", "21");
        row("List1Col1Width 12", "List1Col1Width", "12", "30");
        row("List1Col1Width 30", "List1Col1Width", "30", "30");
        row("List2Col1Width 31", "List2Col1Width", "31", "31");
        row("List2Col1Width -5", "List2Col1Width", "-5", "30");
        row("Height letters", "Height", "tall", "442");
        row("TransID 3 characters", "TransID", "123", "123  ");
        row("TransID 7 characters", "TransID", "1234567", "12345");
        row("DocumentDir long", "DocumentDir", QString(120, 'd'), QString(98, 'd'));
        row("boolean non-zero", "MarkQA", "5", "1");
        row("boolean letters", "CreateNewDoc", "no", "1");
    }
    void readRulesAreApplied() {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        // Each row writes a file holding just that one key under [Startup].
        const QByteArray content = "[Startup]\n" + key.toUtf8() + '=' + stored.toUtf8() + '\n';
        writeFile(m_ini, content);
        QCOMPARE(valueOf(loadSettings(m_ini, *m_secrets), key), expected);
        QCOMPARE(readFile(m_ini), content); // nothing is written back at load
    }

    // WinInet=1 is stored in every row; with ports 990, 2500 and 11754 it loads as false, with 21
    // it stays true.
    void tlsPortsTurnWinInetOff_data() {
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("winInet");
        const auto row = [](const char* name, int port, bool winInet) {
            QTest::newRow(name) << port << winInet;
        };
        row("21", 21, true);
        row("990", 990, false);
        row("2500", 2500, false);
        row("11754", 11754, false);
    }
    void tlsPortsTurnWinInetOff() {
        QFETCH(int, port);
        QFETCH(bool, winInet);
        writeFile(m_ini, "[Startup]\nWinInet=1\nFTPPort=" + QByteArray::number(port) + '\n');
        const Settings settings = loadSettings(m_ini, *m_secrets);
        QCOMPARE(settings.FTPPort, port);
        QCOMPARE(settings.WinInet, winInet);
        // The override lives only in memory: the file still says 1.
        QCOMPARE(IniFile(m_ini).readString("Startup", "WinInet"), QString("1"));
    }

    // An InitDir ending in "type" and digits, in any case and with or without a slash before it,
    // loses that ending and the digits become UserType; "/clients/west/type07" gives
    // "/clients/west" and "07". Letters, "00", nothing after "type" or no marker leave InitDir as
    // it is and UserType at its default "1".
    void jobTypeSuffix_data() {
        QTest::addColumn<QString>("initDir");
        QTest::addColumn<QString>("expectedInitDir");
        QTest::addColumn<QString>("expectedUserType");
        const auto row = [](const char* name, const QString& initDir,
                            const QString& expectedInitDir, const QString& expectedUserType) {
            QTest::newRow(name) << initDir << expectedInitDir << expectedUserType;
        };

        row("after a folder", "/clients/west/type07", "/clients/west", "07");
        row("alone", "/type03", "", "03");
        row("capitals", "/Clients/TYPE12", "/Clients", "12");
        row("without slash", "/clients/mytype05", "/clients/my", "05");
        row("one digit then more path", "/type4/x", "", "4/");
        row("letters", "/typeAB", "/typeAB", "1");
        row("zero", "/type00", "/type00", "1");
        row("nothing after", "/clients/type", "/clients/type", "1");
        row("no marker", "/clients/west", "/clients/west", "1");
    }
    void jobTypeSuffix() {
        QFETCH(QString, initDir);
        QFETCH(QString, expectedInitDir);
        QFETCH(QString, expectedUserType);
        const QByteArray content = "[Startup]\nInitDir=" + initDir.toUtf8() + "\nOther=kept\n";
        writeFile(m_ini, content);
        Settings settings = loadSettings(m_ini, *m_secrets);
        // applyJobTypeSuffix succeeds in every row; the file is byte-identical when InitDir is
        // unchanged, and otherwise gets both keys while the unrelated Other key is kept.
        QVERIFY(applyJobTypeSuffix(settings, m_ini));
        QCOMPARE(settings.InitDir, expectedInitDir);
        QCOMPARE(settings.UserType, expectedUserType);
        if (expectedInitDir == initDir) {
            QCOMPARE(readFile(m_ini), content);
        } else {
            const IniFile ini(m_ini);
            QCOMPARE(ini.value("Startup", "InitDir"), expectedInitDir);
            QCOMPARE(ini.value("Startup", "UserType"), expectedUserType);
            QCOMPARE(ini.value("Startup", "Other"), QString("kept"));
        }
    }

    // Clear secrets load as written; protectClearSecrets then rewrites the four secret keys in
    // protected form and leaves Host alone, and a reload still gives the same clear values.
    void clearSecretsAreReadThenStoredProtected() {
        writeFile(m_ini, "[Startup]\n"
                         "Host=ftp.example.test\n"
                         "WebPass=web-secret-1\n"
                         "Password=ftp-secret-2\n"
                         "EncryptPassword=enc-secret-3\n"
                         "PermFileKey=perm-secret-4\n");
        const Settings before = loadSettings(m_ini, *m_secrets);
        QCOMPARE(before.WebPass, QString("web-secret-1"));
        QCOMPARE(before.Password, QString("ftp-secret-2"));

        QVERIFY(protectClearSecrets(m_ini, *m_secrets));
        const QByteArray stored = readFile(m_ini);
        // None of the four clear values contains less than "secret", so its absence shows no clear
        // text is left in the file.
        QVERIFY(!stored.contains("secret"));
        const IniFile ini(m_ini);
        for (const char* key : {"WebPass", "Password", "EncryptPassword", "PermFileKey"})
            QVERIFY2(SecretStore::isProtected(ini.readString("Startup", key)), key);
        QCOMPARE(ini.readString("Startup", "Host"), QString("ftp.example.test"));

        const Settings after = loadSettings(m_ini, *m_secrets);
        QCOMPARE(after.WebPass, before.WebPass);
        QCOMPARE(after.Password, before.Password);
        QCOMPARE(after.EncryptPassword, before.EncryptPassword);
        QCOMPARE(after.PermFileKey, before.PermFileKey);

        // A second call still succeeds and leaves the bytes unchanged.
        QVERIFY(protectClearSecrets(m_ini, *m_secrets));
        QCOMPARE(readFile(m_ini), stored); // already protected: left alone
    }

    // In memory, UserName, Height and DocumentDir are changed along with the dialog's fields, but
    // the file must keep its UserName, Height and clear Password, and DocumentDir must stay
    // absent. The Custom key and the [Other] section must also survive, and the dialog's secrets
    // must be stored protected.
    void dialogSaveWritesItsKeysOnly() {
        writeFile(m_ini, "[Startup]\n"
                         "UserName=demo\n"
                         "Password=clear-ftp-pw\n"
                         "Height=500\n"
                         "Custom=kept\n"
                         "[Other]\n"
                         "Host=elsewhere\n");
        Settings settings = loadSettings(m_ini, *m_secrets);
        settings.Host = "ftp.example.test";
        settings.WebUser = "jane";
        settings.WebPass = "dialog-secret-pw";
        settings.EncryptPassword = "dialog-secret-enc";
        settings.TransID = "4321 ";
        settings.ArchiveDays = 200;
        settings.TimeZone = -5;
        settings.MarkQA = true;
        settings.CreateNewDoc = false;
        settings.DefaultVisitDate = -1;
        settings.UserName = "changed";
        settings.Height = 999;
        settings.DocumentDir = "/home/jane/docs";
        QVERIFY(saveDialogSettings(settings, m_ini, *m_secrets));

        const QByteArray stored = readFile(m_ini);
        QVERIFY(!stored.contains("dialog-secret"));
        const IniFile ini(m_ini);
        QCOMPARE(ini.value("Startup", "UserName"), QString("demo"));
        QCOMPARE(ini.value("Startup", "Password"), QString("clear-ftp-pw"));
        QCOMPARE(ini.value("Startup", "Height"), QString("500"));
        QCOMPARE(ini.value("Startup", "DocumentDir"), std::nullopt);
        QCOMPARE(ini.value("Startup", "Custom"), QString("kept"));
        QCOMPARE(ini.value("Other", "Host"), QString("elsewhere"));
        // A false boolean is written as "0", not dropped.
        QCOMPARE(ini.value("Startup", "CreateNewDoc"), QString("0"));

        const Settings loaded = loadSettings(m_ini, *m_secrets);
        // The dialog's keys read back equal to what was saved, including UserType and ArchiveDir,
        // which were left at their loaded values.
        for (const char* key :
             {"Host", "WebUser", "WebPass", "EncryptPassword", "TransID", "ArchiveDays", "TimeZone",
              "MarkQA", "CreateNewDoc", "DefaultVisitDate", "UserType", "ArchiveDir"})
            QCOMPARE(valueOf(loaded, key), valueOf(settings, key));
    }

    // The secret is protected with a different key file, so the test's store cannot read it. It
    // loads as empty, Host still loads, and exactly one log line names the key without its clear
    // or protected text.
    void secretUnderAnotherKeyReadsEmptyAndIsLogged() {
        const SecretStore otherUser(m_dir->filePath("other/parlevox.key"));
        const std::optional<QString> foreign = otherUser.protect("someone-elses-pw");
        QVERIFY(foreign);
        writeFile(m_ini, "[Startup]\nWebPass=" + foreign->toUtf8() + "\nHost=h\n");
        QStringList lines;
        const Settings settings =
            loadSettings(m_ini, *m_secrets, [&](const QString& line) { lines << line; });
        QCOMPARE(settings.WebPass, QString());
        QCOMPARE(settings.Host, QString("h"));
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().contains("WebPass"));
        QVERIFY(!lines.first().contains("someone-elses-pw"));
        QVERIFY(!lines.first().contains(*foreign));
    }

    // The key file's content is not a usable key. Every save that would store a secret then
    // returns false and leaves the file byte for byte as it was.
    void secretThatCannotBeProtectedIsNotSaved() {
        writeFile(m_dir->filePath("broken.key"), "not a key");
        const SecretStore broken(m_dir->filePath("broken.key"));
        const QByteArray before("[Startup]\nHost=old\n");
        writeFile(m_ini, before);
        Settings settings;
        settings.Host = "new";
        settings.WebPass = "would-be-clear";
        QVERIFY(!saveDialogSettings(settings, m_ini, broken));
        QCOMPARE(readFile(m_ini), before);
        writeFile(m_ini, "[Startup]\nWebPass=clear-pw\n");
        QVERIFY(!protectClearSecrets(m_ini, broken));
        QCOMPARE(readFile(m_ini), QByteArray("[Startup]\nWebPass=clear-pw\n"));
        // saveSettingFields given the WebPass member also returns false.
        QVERIFY(!saveSettingFields(m_ini, settings, {&Settings::WebPass}));
    }

    // A key that cannot be had now (here a key file open to others) leaves every stored secret
    // as it is, even against a save of the dialog's empty fields; once the key can be had, the
    // secrets still empty in memory are read, and one set meanwhile stays.
    void secretUnreadableNowIsKeptAndReadWhenTheKeyComes() {
        const QString keyFile = m_dir->filePath("keys/parlevox.key");
        const std::optional<QString> sealed = m_secrets->protect("portal-pw");
        QVERIFY(sealed);
        const QByteArray stored = "[Startup]\nWebPass=" + sealed->toUtf8() + "\nHost=h\n";
        writeFile(m_ini, stored);
        // Owner read/write plus group and other read, mode 644; the log line must quote that mode.
        QVERIFY(QFile::setPermissions(keyFile, QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ReadGroup | QFile::ReadOther));
        const SecretStore refused(keyFile);
        QStringList lines;
        Settings settings =
            loadSettings(m_ini, refused, [&](const QString& line) { lines << line; });
        QCOMPARE(settings.WebPass, QString());
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains("cannot be read now") && lines.first().contains("644"),
                 qPrintable(lines.first()));
        // Saving the dialog's empty WebPass with this store is refused, and the stored protected
        // value stays byte for byte.
        QVERIFY(!saveDialogSettings(settings, m_ini, refused));
        QCOMPARE(readFile(m_ini), stored);

        // With the key file back to owner-only, loadUnreadSecrets fills the WebPass still empty in
        // memory, while Password, set in the meantime, keeps its value.
        QVERIFY(QFile::setPermissions(keyFile, QFile::ReadOwner | QFile::WriteOwner));
        const SecretStore mended(keyFile);
        settings.Password = "from the connect";
        loadUnreadSecrets(m_ini, mended, settings);
        QCOMPARE(settings.WebPass, QString("portal-pw"));
        QCOMPARE(settings.Password, QString("from the connect"));
    }

    // saveWindowLayout writes only the layout keys, so Host stays absent. saveDocumentDir stores
    // 150 characters cut to 99, and loading cuts that further to 98. ShowTips is a string field
    // and reads back "0".
    void exitSavesRoundTrip() {
        Settings layout;
        layout.CurSort1 = 3;
        layout.Ascending1 = 1;
        layout.CurSort2 = 5;
        layout.Ascending2 = 1;
        layout.Height = 700;
        layout.Width = 900;
        layout.Splitter = 250;
        layout.List1Col1Width = 40;
        layout.List2Col1Width = 200;
        layout.Host = "not written at exit";
        QVERIFY(saveWindowLayout(m_ini, layout));
        QVERIFY(saveDocumentDir(m_ini, QString(150, 'p')));
        QVERIFY(saveShowTips(m_ini, false));

        const IniFile ini(m_ini);
        QCOMPARE(ini.value("Startup", "Host"), std::nullopt);
        QCOMPARE(ini.readString("Startup", "DocumentDir"), QString(99, 'p'));
        const Settings loaded = loadSettings(m_ini, *m_secrets);
        for (const char* key : {"CurSort1", "Ascending1", "CurSort2", "Ascending2", "Height",
                                "Width", "Splitter", "List1Col1Width", "List2Col1Width"})
            QCOMPARE(valueOf(loaded, key), valueOf(layout, key));
        QCOMPARE(loaded.DocumentDir, QString(98, 'p'));
        QCOMPARE(loaded.ShowTips, QString("0"));
    }

    // A null saved value skips saving altogether; an empty saved answer falls back to
    // "Notepad.exe" just as a never-saved one does, and anything over 255 characters is cut to
    // 255. The value lives in its own filebinder.ini.
    void textEditorSetting_data() {
        QTest::addColumn<QString>("saved"); // null: never saved
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, const QString& saved, const QString& expected) {
            QTest::newRow(name) << saved << expected;
        };
        row("never saved", QString(), "Notepad.exe");
        row("empty answer", "", "Notepad.exe");
        row("a program", "/usr/bin/gedit", "/usr/bin/gedit");
        row("too long", QString(300, 'e'), QString(255, 'e'));
    }
    void textEditorSetting() {
        QFETCH(QString, saved);
        QFETCH(QString, expected);
        const QString path = m_dir->filePath("filebinder.ini");
        if (!saved.isNull())
            QVERIFY(saveTextEditor(path, saved));
        QCOMPARE(loadTextEditor(path), expected);
    }

    // A missing file gives both options false. Each save replaces both flags, given in the order
    // WordStats then IncSpaces, so the second save clears WordStats.
    void reportOptionsRoundTrip() {
        const QString path = m_dir->filePath("ftp.ini");
        QCOMPARE(loadReportOptions(path).WordStats, false);
        QCOMPARE(loadReportOptions(path).IncSpaces, false);
        QVERIFY(saveReportOptions(path, {true, false}));
        QCOMPARE(loadReportOptions(path).WordStats, true);
        QCOMPARE(loadReportOptions(path).IncSpaces, false);
        QVERIFY(saveReportOptions(path, {false, true}));
        QCOMPARE(loadReportOptions(path).WordStats, false);
        QCOMPARE(loadReportOptions(path).IncSpaces, true);
    }

private:
    // Optional so init can rebuild them per test; m_secrets is declared after m_dir and so is
    // destroyed before the folder holding its key file.
    std::optional<QTemporaryDir> m_dir;
    QString m_ini;
    std::optional<SecretStore> m_secrets;
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "test_settings_store.moc"
