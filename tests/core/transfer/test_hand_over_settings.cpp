/*
 * Checks how the connect command takes over settings from a hand-over file that another login step
 * writes beside the main settings file. Each test writes a main settings file and a [Startup]
 * hand-over file into a temporary data folder and runs importHandOverSettings. It then compares
 * the resulting Settings object with what was written back to both files. ConnectButtonClick gets
 * a login callback that writes the hand-over file itself, so that path can be checked without a
 * real logon.
 */
#include "connection_rig.h"
#include "core/transfer/connect_command.h"
#include "core/transfer/hand_over_settings.h"
#include "support/file_bytes.h"

#include <QStandardPaths>
#include <QTest>

using namespace pv;
using pv::test::ConnectionRig;
using pv::test::readBytes;
using pv::test::writeBytes;

namespace {

// Sets every key the import reads here; DssSize holds letters, so one file covers both the
// verbatim text copy into the main file and the numeric fallback in Settings.
const QByteArray FullHandOver = "[Startup]\n"
                                "Success=1\n"
                                "ImportID=ab\n"
                                "JobTypes=3-12\n"
                                "WavSize=70\n"
                                "DssSize=abc\n"
                                "Mp3Size=300\n"
                                "VoxSize=200\n"
                                "DoFilter=1\n"
                                "UserName=ftp user\n"
                                "Password=ftp secret\n"
                                "EncryptPassword=attach secret\n";

} // namespace

class HandOverSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void import();
    void importKeepsUnsetValues();
    void port_data();
    void port();
    void nothingImportedWithoutSuccess_data();
    void nothingImportedWithoutSuccess();
};

// The main file already holds Host, UserType and WebUser: ImportID lands as TransID, JobTypes
// overwrites UserType, and WebUser, which the hand-over file lacks, must survive the rewrite.
void HandOverSettingsTest::import() {
    QTemporaryDir data;
    const QString main = mainSettingsFilePath(data.path());
    const QString handOver = handOverFilePath(data.path());
    QVERIFY(writeBytes(main, "[Startup]\nHost=ftp.example\nUserType=1\nWebUser=kept\n"));
    QVERIFY(writeBytes(handOver, FullHandOver));
    Settings settings;

    // The expected 12 is the top of JobTypes=3-12.
    QCOMPARE(importHandOverSettings(data.path(), settings), 12);

    QCOMPARE(test::startupValue(main, "TransID"), QStringLiteral("ab"));
    QCOMPARE(test::startupValue(main, "UserType"), QStringLiteral("3-12"));
    QCOMPARE(test::startupValue(main, "DssSize"), QStringLiteral("abc")); // copied as text
    QCOMPARE(test::startupValue(main, "WebUser"), QStringLiteral("kept"));
    QCOMPARE(settings.Host, QStringLiteral("ftp.example"));
    // Settings pads TransID with blanks to five characters, "ab" plus three blanks, while the main
    // file keeps the bare "ab".
    QCOMPARE(settings.TransID, QStringLiteral("ab   "));
    QCOMPARE(settings.UserType, QStringLiteral("3-12"));
    QCOMPARE(settings.WavSize, 70);
    QCOMPARE(settings.DssSize, 102); // not a number: the default
    QCOMPARE(settings.Mp3Size, 300);
    QCOMPARE(settings.VoxSize, 200);
    QVERIFY(settings.DoFilter);
    QCOMPARE(settings.UserName, QStringLiteral("ftp user"));
    QCOMPARE(settings.Password, QStringLiteral("ftp secret"));
    QCOMPARE(settings.EncryptPassword, QStringLiteral("attach secret"));

    // The session's secrets stay in memory: blanked in the hand-over file, never in ftpb.ini.
    for (const char* key : {"UserName", "Password", "EncryptPassword"})
        QCOMPARE(test::startupValue(handOver, key), QStringLiteral("******"));
    // The secrets are searched as raw bytes, so a match under any key or section of the main file
    // fails the test.
    const QByteArray mainBytes = readBytes(main);
    for (const QByteArray secret : {"ftp user", "ftp secret", "attach secret"})
        QVERIFY2(!mainBytes.contains(secret), secret.constData());
}

// A hand-over file with only Success and a blank JobTypes shows which values survive an import and
// which are reset.
void HandOverSettingsTest::importKeepsUnsetValues() {
    QTemporaryDir data;
    const QString main = mainSettingsFilePath(data.path());
    QVERIFY(writeBytes(main, "[Startup]\nUserType=4,5\nTransID=OLD01\n"));
    QVERIFY(writeBytes(handOverFilePath(data.path()), "[Startup]\nSuccess=1\nJobTypes=   \n"));
    Settings settings;
    settings.Password = QStringLiteral("from an earlier session");

    // The result is 9 although the largest type left in UserType "4,5" is 5.
    QCOMPARE(importHandOverSettings(data.path(), settings), 9);

    // A blank JobTypes keeps UserType; a missing ImportID empties TransID.
    QCOMPARE(settings.UserType, QStringLiteral("4,5"));
    QCOMPARE(test::startupValue(main, "TransID"), QString());
    QCOMPARE(settings.TransID, QStringLiteral("     "));
    // WavSize is in neither file, and the import leaves it at 60.
    QCOMPARE(settings.WavSize, 60);
    // A password from an earlier session is cleared, not kept, when the hand-over file has no
    // Password key.
    QCOMPARE(settings.Password, QString());
}

// The hand-over file in these rows holds only Success=1, so 11754 and 2121 are turned into 21 by
// the import itself, while 21, 990 and 2500 pass through.
void HandOverSettingsTest::port_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("21") << 21 << 21;
    QTest::newRow("990") << 990 << 990;
    QTest::newRow("2500") << 2500 << 2500;
    QTest::newRow("11754") << 11754 << 21;
    QTest::newRow("2121") << 2121 << 21;
}

void HandOverSettingsTest::port() {
    QFETCH(int, before);
    QFETCH(int, after);
    QTemporaryDir data;
    QVERIFY(writeBytes(handOverFilePath(data.path()), "[Startup]\nSuccess=1\n"));
    Settings settings;
    settings.FTPPort = before;
    // The return value is ignored; only the port is of interest.
    importHandOverSettings(data.path(), settings);
    QCOMPARE(settings.FTPPort, after);
}

void HandOverSettingsTest::nothingImportedWithoutSuccess_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("loginResult");
    QTest::newRow("Success 0") << QByteArray("[Startup]\nSuccess=0\nImportID=ab\n") << true;
    QTest::newRow("no Success key") << QByteArray("[Startup]\nImportID=ab\n") << true;
    QTest::newRow("the login reports failure")
        << QByteArray("[Startup]\nSuccess=1\nImportID=ab\n") << false;
}

// In all three rows the connect ends NotConnected, the hand-over file is deleted, and the main
// file is byte for byte as before.
void HandOverSettingsTest::nothingImportedWithoutSuccess() {
    QFETCH(QByteArray, file);
    QFETCH(bool, loginResult);
    ConnectionRig rig;
    const QByteArray mainBefore = "[Startup]\nTransID=OLD01\n";
    QVERIFY(writeBytes(mainSettingsFilePath(rig.data.path()), mainBefore));
    // Starting with the button down lets the final check see ConnectButtonClick raise it again.
    rig.ui.connected = true; // the button went down
    bool loginShown = false;
    const auto login = [&] {
        loginShown = true;
        return writeBytes(handOverFilePath(rig.data.path()), file) && loginResult;
    };

    QCOMPARE(ConnectButtonClick(rig.context, true, login), ConnectOutcome::NotConnected);

    QVERIFY(loginShown);
    QVERIFY(!QFile::exists(handOverFilePath(rig.data.path())));
    QCOMPARE(readBytes(mainSettingsFilePath(rig.data.path())), mainBefore);
    // Comparing with a default Settings shows that neither OLD01 from the main file nor ab from
    // the hand-over file reached memory.
    QCOMPARE(rig.settings.TransID, Settings().TransID);
    QVERIFY(!rig.ui.connected);
    QVERIFY(rig.ui.connectionLines.isEmpty()); // no logon was tried
}

QTEST_GUILESS_MAIN(HandOverSettingsTest)
#include "test_hand_over_settings.moc"
