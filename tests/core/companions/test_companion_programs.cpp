// Show in Folder, the document manager and the online help: what each hands to the desktop,
// where the document manager is looked for, the data folder recorded for it, and the messages
// when there is nothing to act on.
#include "core/companions/companion_programs.h"
#include "core/settings/registry.h"
#include "local_job_fixture.h"
#include "support/scripted_ui.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

using namespace pv;

namespace {

// Makes a runnable stub whose only content is an interpreter line, creating its folder first. Its
// owner gets read, write and execute permission.
void makeProgram(const QString& path) {
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

} // namespace

class TestCompanionPrograms : public QObject {
    Q_OBJECT

private slots:
    // Test mode moves QStandardPaths' locations into test folders, so what the tests write stays
    // apart from the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Of two rows, only the second is selected, and only that row's voice file under Type1 is
    // handed to the desktop as an absolute path.
    void showInFolderSelectsTheVoiceFile() {
        test::LocalJobFixture job;
        job.addJob("N_07240015_100210045107.wav", false);
        job.addJob("D_07240016_100210045107.wav");
        test::ScriptedUi ui;
        ShowInFolder(job.data.path(), job.list, ui);
        QCOMPARE(ui.shownInFolder,
                 QStringList{
                     QFileInfo(job.path("Type1/D_07240016_100210045107.wav")).absoluteFilePath()});

        // With nothing selected, this call shows one warning and hands nothing on, so the list of
        // shown files stays at one entry.
        job.list.setAllSelected(false);
        ShowInFolder(job.data.path(), job.list, ui);
        QCOMPARE(ui.shownInFolder.size(), 1);
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages[0].title, QString("Show in Folder"));
        QCOMPARE(ui.messages[0].text, QString("Please select a file to view."));
        QCOMPARE(ui.messages[0].icon, MessageIcon::Warning);
    }

    // Traced: with neither copy present, the result is empty. With only the copy in path, that
    // copy is found. Once the program folder also holds one, that copy wins.
    void documentManagerIsFoundBesideTheProgramFirst() {
        QTemporaryDir places;
        const QString program = places.filePath("program");
        const QStringList path{places.filePath("path")};
        QCOMPARE(findDocumentManager(program, path), QString());
        makeProgram(places.filePath("path/filebinder"));
        QCOMPARE(findDocumentManager(program, path), places.filePath("path/filebinder"));
        makeProgram(places.filePath("program/filebinder"));
        QCOMPARE(findDocumentManager(program, path), places.filePath("program/filebinder"));
    }

    // Under UseInstallDir the data folder is recorded (with its separator) before the start;
    // otherwise nothing is written. A missing document manager is shown and logged.
    void documentManagerRun_data() {
        QTest::addColumn<bool>("useInstallDir");
        QTest::addColumn<bool>("installed");
        QTest::newRow("installed") << false << true;
        QTest::newRow("installed, install folder as data folder") << true << true;
        QTest::newRow("missing") << false << false;
    }
    void documentManagerRun() {
        QFETCH(bool, useInstallDir);
        QFETCH(bool, installed);
        // Clears the stored user settings, so a data folder recorded by an earlier row cannot
        // carry over into this one.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "Corvantek",
                  "Parlevox Transcriptionist")
            .clear();
        QVERIFY(registry::writeUseInstallDir(useInstallDir));
        QTemporaryDir places;
        QTemporaryDir data;
        if (installed)
            makeProgram(places.filePath("program/filebinder"));
        test::ScriptedUi ui;
        QStringList log;
        // The log callback collects each line. The search path holds no program, so only the copy
        // in the program folder can be found.
        RunDocumentManager(data.path(), places.filePath("program"), ui,
                           [&](const QString& line) { log << line; }, {places.filePath("path")});
        // For example, a data folder /tmp/d is expected to be recorded as "/tmp/d/", but only
        // under UseInstallDir; otherwise the recorded value stays empty.
        QCOMPARE(registry::readAppDataDir(), useInstallDir ? data.path() + "/" : QString());
        if (installed) {
            QCOMPARE(ui.launches.size(), 1);
            QCOMPARE(ui.launches[0].program, places.filePath("program/filebinder"));
            QVERIFY(ui.launches[0].arguments.isEmpty());
            QVERIFY(ui.messages.isEmpty() && log.isEmpty());
        } else {
            QVERIFY(ui.launches.isEmpty());
            QCOMPARE(ui.messages.size(), 1);
            // The message names the missing program, and the same text is the single line logged.
            QVERIFY(ui.messages[0].text.contains("filebinder"));
            QCOMPARE(log, QStringList{ui.messages[0].text});
        }
    }

    void onlineHelpAddress_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("address");
        // The rows expect surrounding spaces to be trimmed, and an empty host, or one carrying a
        // path or a query, to give no address at all.
        QTest::newRow("host") << " support.example.com "
                              << "https://support.example.com/support/index.php?title=Parlevox";
        QTest::newRow("not set") << ""
                                 << "";
        QTest::newRow("not a host") << "example.com/evil?x=1"
                                    << "";
    }
    void onlineHelpAddress() {
        QFETCH(QString, host);
        QFETCH(QString, address);
        Settings settings;
        settings.SupportHost = host;
        QCOMPARE(pv::onlineHelpAddress(settings), address);
        test::ScriptedUi ui;
        // A non-empty address goes once to the web browser handler; an empty one gives one message
        // and opens nothing.
        OpenOnlineHelp(settings, ui);
        QCOMPARE(ui.opened, address.isEmpty() ? QStringList() : QStringList{address});
        QCOMPARE(ui.openedWith,
                 address.isEmpty() ? QList<DesktopHandler>() : QList{DesktopHandler::WebBrowser});
        QCOMPARE(ui.messages.size(), address.isEmpty() ? 1 : 0);
    }
};

// The test runs without a GUI application, with QCoreApplication.
QTEST_GUILESS_MAIN(TestCompanionPrograms)
#include "test_companion_programs.moc"
