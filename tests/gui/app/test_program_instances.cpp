// Starts the real program twice: the second start of the same session hands over to the first
// and ends with 0, also without a runtime folder; a start of another session on the same data
// folder is refused. The running program allows no core file, and removes what a killed merge
// left. --help and --version answer without a display.

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestProgramInstances : public QObject {
    Q_OBJECT

private:
    QString program() const {
        return QDir(qEnvironmentVariable("PARLEVOX_BINARY_DIR")).filePath("src/gui/app/parlevox");
    }

    QProcessEnvironment environmentFor(const QString& home) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("XDG_DATA_HOME", home + "/.local/share");
        env.insert("XDG_RUNTIME_DIR", home + "/run");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }

    // A home of its own (another user's session) whose registry names `dataFolder`.
    static bool prepareHome(const QString& home, const QString& dataFolder = QString()) {
        if (!QDir().mkpath(home + "/run") || !QDir().mkpath(home + "/.local/share"))
            return false;
        QFile::setPermissions(home + "/run",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (dataFolder.isEmpty())
            return true;
        QSettings registry(home + "/.config/Corvantek/Parlevox Transcriptionist.conf",
                           QSettings::IniFormat);
        registry.setValue("Settings/AppDataDir", dataFolder);
        registry.sync();
        return registry.status() == QSettings::NoError;
    }

private slots:
    void secondStartHandsOverAndExitsZero() {
        QVERIFY2(QFileInfo::exists(program()), qPrintable(program()));
        QTemporaryDir home;
        QVERIFY(prepareHome(home.path()));

        // A merge killed half-way left its scratch copy, with a patient's values in it.
        const QString documents =
            home.filePath(".local/share/Corvantek/Parlevox Transcriptionist/Documents");
        QVERIFY(QDir().mkpath(documents));
        QFile scratch(documents + "/~$pv-a1B2c3.docx");
        QVERIFY(scratch.open(QIODevice::WriteOnly));
        scratch.close();

        QProcess first;
        first.setProcessEnvironment(environmentFor(home.path()));
        first.start(program(), {});
        QVERIFY(first.waitForStarted());
        // The first instance is ready once its guard socket exists.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(home.filePath("run/Quokka")), 15000);

        QProcess second;
        second.setProcessEnvironment(environmentFor(home.path()));
        second.start(program(), {});
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);

        QCOMPARE(first.state(), QProcess::Running);
        QVERIFY(
            QDir(home.filePath(".local/share/Corvantek/Parlevox Transcriptionist/Type1")).exists());
        QTRY_VERIFY_WITH_TIMEOUT(!scratch.exists(), 10000);
        // It holds passwords in memory.
        QFile limits(QStringLiteral("/proc/%1/limits").arg(first.processId()));
        QVERIFY(limits.open(QIODevice::ReadOnly));
        const QString coreLimit = QString::fromLatin1(limits.readAll())
                                      .split(u'\n')
                                      .filter("Max core file size")
                                      .value(0);
        QVERIFY2(coreLimit.simplified().startsWith("Max core file size 0 0"),
                 qPrintable(coreLimit));
        first.terminate();
        QVERIFY(first.waitForFinished(10000));
    }

    // Without a runtime folder the guard lives in the user's own folder: in the shared temporary
    // folder another user could hold its name first.
    void withoutRuntimeFolderTheGuardStaysOutOfTheSharedTemporaryFolder() {
        QTemporaryDir home;
        QVERIFY(prepareHome(home.path()));
        const QString shared = home.filePath("shared-tmp");
        QVERIFY(QDir().mkpath(shared));
        QProcessEnvironment env = environmentFor(home.path());
        env.remove("XDG_RUNTIME_DIR");
        env.insert("TMPDIR", shared);

        QProcess first;
        first.setProcessEnvironment(env);
        first.start(program(), {});
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(
            QFileInfo::exists(home.filePath(".config/Corvantek/Parlevox Transcriptionist/Quokka")),
            15000);
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(program(), {});
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitCode(), 0);
        // (Qt itself may make a private folder there for its own use.)
        QDirIterator inShared(shared, {"Quokka*"}, QDir::AllEntries | QDir::System,
                              QDirIterator::Subdirectories);
        QVERIFY2(!inShared.hasNext(), qPrintable(inShared.next()));

        first.terminate();
        QVERIFY(first.waitForFinished(10000));
    }

    // Two sessions whose data folder is one shared folder: the second is told, by the first's
    // user and process, that the folder is in use, and does not start on it.
    void secondSessionOnTheSameDataFolderIsRefused() {
        QVERIFY2(QFileInfo::exists(program()), qPrintable(program()));
        QTemporaryDir shared;
        const QString data = shared.filePath("data/");
        const QString firstHome = shared.filePath("first");
        const QString secondHome = shared.filePath("second");
        QVERIFY(prepareHome(firstHome, data));
        QVERIFY(prepareHome(secondHome, data));

        QProcess first;
        first.setProcessEnvironment(environmentFor(firstHome));
        first.start(program(), {});
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(data + "Type1"), 15000);

        QProcess second;
        second.setProcessEnvironment(environmentFor(secondHome));
        second.start(program(), {});
        QVERIFY(second.waitForStarted());
        const QString refusal =
            QStringLiteral("The data folder %1 is in use by Parlevox Transcriptionist of the user "
                           "%2 on this computer (process %3).")
                .arg(QDir::toNativeSeparators(data), QFileInfo("/proc/self").owner())
                .arg(first.processId());
        QByteArray told;
        QTRY_VERIFY_WITH_TIMEOUT((told += second.readAllStandardError()).contains(refusal.toUtf8()),
                                 15000);
        second.kill(); // it waits on its message box
        QVERIFY(second.waitForFinished(10000));
        QFile lock(data + "parlevox.lock");
        QVERIFY(lock.open(QIODevice::ReadOnly));
        QCOMPARE(lock.readLine().trimmed().toLongLong(), first.processId());

        QCOMPARE(first.state(), QProcess::Running);
        first.terminate();
        QVERIFY(first.waitForFinished(10000));
    }

    // Asked from a terminal or by a packaging check, where there is no display: the answer on
    // standard output, exit status 0, and no data folder made.
    void informationOptionsNeedNoDisplay_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("answer");
        QTest::newRow("--help") << "--help"
                                << "^Usage: parlevox \\[OPTION\\]\n(.|\n)*--version";
        QTest::newRow("-h") << "-h"
                            << "^Usage: parlevox ";
        QTest::newRow("--version") << "--version"
                                   << "^parlevox \\d+(\\.\\d+)+\n$";
        QTest::newRow("-v") << "-v"
                            << "^parlevox \\d+(\\.\\d+)+\n$";
    }
    void informationOptionsNeedNoDisplay() {
        QFETCH(QString, option);
        QFETCH(QString, answer);
        QTemporaryDir home;
        QVERIFY(prepareHome(home.path()));
        QProcessEnvironment env = environmentFor(home.path());
        for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(display);

        QProcess program;
        program.setProcessEnvironment(env);
        program.start(this->program(), {option});
        QVERIFY(program.waitForFinished(15000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == 0, program.readAllStandardError().constData());
        const QString output = QString::fromUtf8(program.readAllStandardOutput());
        QVERIFY2(QRegularExpression(answer).match(output).hasMatch(), qPrintable(output));
        QVERIFY(!QFileInfo::exists(home.filePath(".local/share/Corvantek")));
    }
};

QTEST_GUILESS_MAIN(TestProgramInstances)
#include "test_program_instances.moc"
