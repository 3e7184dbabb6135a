// The main window's start-up and closing sequences, run in-process on the offscreen platform
// with this test's own HOME and XDG folders.

#include "core/ui/product_texts.h"
#include "gui/app/application_identity.h"
#include "gui/app/data_folder_start.h"
#include "gui/app/main_form.h"
#include "support/desktop_launcher_stand_in.h"
#include "support/gui/screenshot.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace pv;

namespace {

// Opens the program's per-user settings in the platform's native format, so tests can seed the
// start-up keys and read back what the code under test wrote.
QSettings registry() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Corvantek",
                     "Parlevox Transcriptionist");
}

// The tests pass an empty appDataDir to mean that no folder is stored. "1" in useInstallDir asks
// for the install folder. The values are written out when reg is destroyed at the end of this
// function.
void setRegistry(const QString& appDataDir, const QString& useInstallDir) {
    QSettings reg = registry();
    reg.beginGroup("Settings");
    reg.setValue("AppDataDir", appDataDir);
    reg.setValue("UseInstallDir", useInstallDir);
}

// A fresh QSettings reads the key back, so it sees what enterDataFolder stored during the test.
QString registryAppDataDir() {
    QSettings reg = registry();
    return reg.value("Settings/AppDataDir").toString();
}

// What the program's entry does before it makes the window.
QString startedDataFolder() {
    // A start error is only logged here, so the caller's own comparisons report the failure. The
    // unusable-folder test checks the error text itself.
    const DataFolderStart start = enterDataFolder();
    if (!start.error.isEmpty())
        qWarning("%s", qPrintable(start.error));
    return start.path;
}

void writeIni(const QString& folder, const QByteArray& text) {
    // QVERIFY in a void helper returns only from the helper. A failed open is recorded and skips
    // the write, but the calling test keeps running.
    QFile ini(QDir(folder).filePath("ftpb.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(text);
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    // Test mode redirects QStandardPaths to test-only locations, so deleting GenericDataLocation
    // below leaves the real user data alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Each test starts with no stored folder, the install folder off, and the temp folder as the
    // working directory, because starting in a data folder makes that folder current.
    void init() {
        setRegistry(QString(), "0");
        QDir::setCurrent(QDir::tempPath());
    }

    void firstStartCreatesDataFolderAndRemembersIt() {
        // A fresh account: even the per-user data location does not exist yet.
        const QString userData =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        // removeRecursively also returns true when the folder is already gone, so this holds on a
        // clean machine too.
        QVERIFY(QDir(userData).removeRecursively());
        // dataFolder() ends with a separator, so the working directory below gets one appended
        // before comparing.
        const QString expected = userData + "/Corvantek/Parlevox Transcriptionist/";
        {
            // The braces scope the form, so its destructor runs before the stored folder is
            // checked.
            TfrmMainForm form(startedDataFolder());
            form.show();
            QCOMPARE(form.dataFolder(), expected);
            QCOMPARE(QDir::currentPath() + "/", expected);
            for (const char* name :
                 {"Type1", "Type9", "Documents", "Headers", "Voice", "Templates"})
                QVERIFY2(QDir(expected + name).exists(), name);
            QCOMPARE(form.windowTitle(), MainWindowCaption);
        }
        // The folder chosen on first start is remembered, so the next start finds it stored.
        QCOMPARE(registryAppDataDir(), expected);
    }

    void storedDataFolderAndUseInstallDir() {
        QTemporaryDir stored;
        setRegistry(stored.path(), "0");
        {
            TfrmMainForm form(startedDataFolder());
            form.show();
            QCOMPARE(form.dataFolder(), stored.path() + "/");
        }
        // With "1", the install folder wins even though a stored folder exists.
        setRegistry(stored.path(), "1");
        {
            TfrmMainForm form(startedDataFolder());
            form.show();
            QCOMPARE(form.dataFolder(), QCoreApplication::applicationDirPath() + "/");
        }
        QCOMPARE(registryAppDataDir(), stored.path()); // not rewritten by UseInstallDir

        // With nothing stored, the per-user choice is stored, never the install folder.
        setRegistry(QString(), "1");
        QCOMPARE(startedDataFolder(), QCoreApplication::applicationDirPath() + "/");
        // The per-user default is stored even though this start used the install folder.
        QCOMPARE(registryAppDataDir(),
                 QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                     "/Corvantek/Parlevox Transcriptionist/");
    }

    // The program ends before any window exists, with a message that names the folder, the
    // reason and the one place the folder can be changed without the program.
    void unusableDataFolderEndsWithMessage() {
        // A plain file named "file" makes "file/data" impossible to create, which forces
        // enterDataFolder to fail.
        QTemporaryDir base;
        QFile blocker(base.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        setRegistry(base.filePath("file/data"), "0");
        const DataFolderStart start = enterDataFolder();
        QVERIFY(start.path.isEmpty());
        QVERIFY2(start.error.contains(base.filePath("file/data")), qPrintable(start.error));
        QVERIFY2(start.error.contains("AppDataDir in " + registry().fileName()),
                 qPrintable(start.error));
        // The paths may hold any word (the checkout's folder name among them).
        QString text = start.error;
        text.remove(base.filePath("file/data")).remove(registry().fileName());
        QVERIFY(!text.contains("settings"));
        // The failing folder stays stored and is not replaced by a default.
        QCOMPARE(registryAppDataDir(), base.filePath("file/data"));
    }

    void jobTypeFoldersAndCaptionsFromSettings() {
        QTemporaryDir data;
        setRegistry(data.path(), "0");
        // With Type10 to Type12 present, the form is expected to count 12 job-type folders.
        for (const char* name : {"Type10", "Type11", "Type12"})
            QVERIFY(QDir(data.path()).mkpath(name));
        // CRLF line ends. MiscField1 and MiscField2 should become the columns "Room" and "Ward",
        // and FMS=1 a "Consultant ID" column. InitDir "/clients/west/type07" should split into
        // InitDir "/clients/west" and UserType "07".
        writeIni(data.path(), "[Startup]\r\nMiscField1=Room\r\nMiscField2=Ward\r\nFMS=1\r\n"
                              "InitDir=/clients/west/type07\r\n");
        TfrmMainForm form(startedDataFolder());
        form.show();
        QCOMPARE(form.jobTypeFolderCount(), 12);
        // Greater than zero means the column exists and is not the first one.
        QVERIFY(form.localList().columnIndex("Room") > 0);
        QVERIFY(form.localList().columnIndex("Ward") > 0);
        QVERIFY(form.localList().columnIndex("Consultant ID") > 0);
        QCOMPARE(form.settings().InitDir, QString("/clients/west"));
        QCOMPARE(form.settings().UserType, QString("07"));
    }

    void closingSavesLayoutAndEmptiesVoice() {
        QTemporaryDir data;
        setRegistry(data.path(), "0");
        {
            TfrmMainForm form(startedDataFolder());
            form.show();
            // The size is set before closing, so the saved Width and Height must be exactly 700
            // and 500.
            form.resize(700, 500);
            // Voice already exists because the form created it at start. The stray file must be
            // gone once the form closes.
            QFile voice(data.filePath("Voice/copy.wav"));
            QVERIFY(voice.open(QIODevice::WriteOnly));
            voice.close();
            // close() returns true only when the close was accepted, so the saving code has run.
            QVERIFY(form.close());
        }
        QVERIFY(QDir(data.filePath("Voice")).isEmpty());
        // This reads back, as an INI file, the same ftpb.ini the form writes in the data folder.
        QSettings ini(data.filePath("ftpb.ini"), QSettings::IniFormat);
        QCOMPARE(ini.value("Startup/Width").toInt(), 700);
        QCOMPARE(ini.value("Startup/Height").toInt(), 500);
    }

    // The desktop would append an application display name to every window title.
    void windowTitlesAreTheCaptionsAlone() {
        setApplicationIdentity();
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    }

    void viewDocumentFolderOpensDocuments() {
        QTemporaryDir data;
        setRegistry(data.path(), "0");
        TfrmMainForm form(startedDataFolder());
        form.show();
        // The command is found by its visible menu text, including the & mnemonics, so changing
        // either caption breaks this lookup.
        QAction* command = nullptr;
        for (QAction* menu : form.menuBar()->actions())
            if (menu->text() == "&Tools")
                for (QAction* item : menu->menu()->actions())
                    if (item->text() == "View Document &Folder")
                        command = item;
        QVERIFY(command);
        test::DesktopLauncherStandIn launcher;
        QVERIFY(launcher.isReady());
        command->trigger();
        // QTRY_COMPARE polls, since the opened URL may arrive only after the event loop runs.
        QTRY_COMPARE(launcher.urls(), QList<QUrl>{QUrl::fromLocalFile(data.filePath("Documents"))});
    }

    void screenshot() {
        QTemporaryDir data;
        setRegistry(data.path(), "0");
        TfrmMainForm form(startedDataFolder());
        form.show();
        // Waiting for exposure ensures the saved image shows painted content.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(test::saveScreenshot(form, "main_window.png"));
    }
};

// QTEST_MAIN creates the QApplication. The .moc include is needed because the Q_OBJECT class lives
// in this .cpp.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
