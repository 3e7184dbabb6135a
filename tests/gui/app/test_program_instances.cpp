// Starts the real program twice: the second start hands over to the first and ends with 0.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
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

private slots:
    void secondStartHandsOverAndExitsZero() {
        QVERIFY2(QFileInfo::exists(program()), qPrintable(program()));
        QTemporaryDir home;
        QVERIFY(QDir().mkpath(home.filePath("run")));
        QFile::setPermissions(home.filePath("run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(QDir().mkpath(home.filePath(".local/share")));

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
        first.terminate();
        QVERIFY(first.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(TestProgramInstances)
#include "test_program_instances.moc"
