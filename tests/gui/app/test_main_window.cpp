// The main window's start-up and closing sequences, run in-process on the offscreen platform
// with this test's own HOME and XDG folders.

#include "core/ui/product_texts.h"
#include "gui/app/main_form.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;

namespace {

QSettings registry() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Corvantek",
                     "Parlevox Transcriptionist");
}

void setRegistry(const QString& appDataDir, const QString& useInstallDir) {
    QSettings reg = registry();
    reg.beginGroup("Settings");
    reg.setValue("AppDataDir", appDataDir);
    reg.setValue("UseInstallDir", useInstallDir);
}

QString registryAppDataDir() {
    QSettings reg = registry();
    return reg.value("Settings/AppDataDir").toString();
}

void writeIni(const QString& folder, const QByteArray& text) {
    QFile ini(QDir(folder).filePath("ftpb.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(text);
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() {
        setRegistry(QString(), "0");
        QDir::setCurrent(QDir::tempPath());
    }

    void firstStartCreatesDataFolderAndRemembersIt() {
        const QString userData =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QVERIFY(QDir().mkpath(userData));
        const QString expected = userData + "/Corvantek/Parlevox Transcriptionist/";
        {
            TfrmMainForm form;
            form.show();
            QCOMPARE(form.dataFolder(), expected);
            QCOMPARE(QDir::currentPath() + "/", expected);
            for (const char* name :
                 {"Type1", "Type9", "Documents", "Headers", "Voice", "Templates"})
                QVERIFY2(QDir(expected + name).exists(), name);
            QCOMPARE(form.windowTitle(), MainWindowCaption);
        }
        QCOMPARE(registryAppDataDir(), expected);
    }

    void storedDataFolderAndUseInstallDir() {
        QTemporaryDir stored;
        setRegistry(stored.path(), "0");
        {
            TfrmMainForm form;
            form.show();
            QCOMPARE(form.dataFolder(), stored.path() + "/");
        }
        setRegistry(stored.path(), "1");
        {
            TfrmMainForm form;
            form.show();
            QCOMPARE(form.dataFolder(), QCoreApplication::applicationDirPath() + "/");
        }
        QCOMPARE(registryAppDataDir(), stored.path()); // not rewritten by UseInstallDir
    }

    void jobTypeFoldersAndCaptionsFromSettings() {
        QTemporaryDir data;
        setRegistry(data.path(), "0");
        for (const char* name : {"Type10", "Type11", "Type12"})
            QVERIFY(QDir(data.path()).mkpath(name));
        writeIni(data.path(), "[Startup]\r\nMiscField1=Room\r\nMiscField2=Ward\r\nFMS=1\r\n"
                              "InitDir=/clients/west/type07\r\n");
        TfrmMainForm form;
        form.show();
        QCOMPARE(form.jobTypeFolderCount(), 12);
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
            TfrmMainForm form;
            form.show();
            form.resize(700, 500);
            QFile voice(data.filePath("Voice/copy.wav"));
            QVERIFY(voice.open(QIODevice::WriteOnly));
            voice.close();
            QVERIFY(form.close());
        }
        QVERIFY(QDir(data.filePath("Voice")).isEmpty());
        QSettings ini(data.filePath("ftpb.ini"), QSettings::IniFormat);
        QCOMPARE(ini.value("Startup/Width").toInt(), 700);
        QCOMPARE(ini.value("Startup/Height").toInt(), 500);
    }

    void screenshot() {
        QTemporaryDir data;
        setRegistry(data.path(), "0");
        TfrmMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QString folder =
            QDir(qEnvironmentVariable("PARLEVOX_BINARY_DIR")).filePath("screenshots");
        QDir().mkpath(folder);
        QVERIFY(form.grab().save(QDir(folder).filePath("main_window.png")));
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
