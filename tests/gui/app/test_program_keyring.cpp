// The real program started while the keyring that holds the key of its passwords is locked:
// it starts without waiting for the keyring, changes nothing, and reads the passwords once the
// user answers the keyring's own unlock prompt (gcr-prompter on an X display of the test's own).

#include "core/settings/secret_store.h"
#include "support/keyring_session.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestProgramKeyring : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    KeyringSession m_session; // ended before its folders go

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(m_session.startPromptDisplay() && m_session.startBus() &&
                     m_session.startKeyring(m_home.filePath("keyring")),
                 qPrintable(m_session.error()));
    }

    void startsOnALockedKeyringAndReadsThePasswordsOnceUnlocked() {
        const QString data = m_home.filePath("data");
        QVERIFY(QDir().mkpath(data) && QDir().mkpath(m_home.filePath("run")));
        QFile::setPermissions(m_home.filePath("run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QSettings registry(m_home.filePath(".config/Corvantek/Parlevox Transcriptionist.conf"),
                           QSettings::IniFormat);
        registry.setValue("Settings/AppDataDir", data + "/");
        registry.sync();
        // The key goes into the keyring as the program would put it there.
        const std::optional<QString> sealed =
            SecretStore(m_home.filePath("unused.key"), KeyringUse::Try).protect("portal-pw");
        QVERIFY(sealed);
        const QByteArray ini =
            "[Startup]\r\nWebUser=anna\r\nWebPass=" + sealed->toUtf8() + "\r\nShowTips=0\r\n";
        QFile file(data + "/ftpb.ini");
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(ini) == ini.size());
        file.close();
        QVERIFY2(m_session.lock(), qPrintable(m_session.error()));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_home.path());
        environment.insert("XDG_CONFIG_HOME", m_home.filePath(".config"));
        environment.insert("XDG_DATA_HOME", m_home.filePath(".local/share"));
        environment.insert("XDG_RUNTIME_DIR", m_home.filePath("run"));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(
            QDir(qEnvironmentVariable("PARLEVOX_BINARY_DIR")).filePath("src/gui/app/parlevox"));
        QVERIFY(program.waitForStarted());
        const QString log = data + "/log.txt";
        QTRY_VERIFY_WITH_TIMEOUT(readAll(log).contains("cannot be read now"), 20000);

        QVERIFY2(m_session.answerUnlockPrompt(), qPrintable(m_session.error()));
        QTRY_VERIFY_WITH_TIMEOUT(readAll(log).contains("The stored passwords were read"), 20000);
        QCOMPARE(readAll(data + "/ftpb.ini"), ini);
        QVERIFY(!QFile::exists(m_home.filePath(".config/Corvantek/parlevox.key")));
        program.kill();
        program.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestProgramKeyring)
#include "test_program_keyring.moc"
