// The demo dictation service's one command, run in a temporary folder: the FTP root it lays
// out, files that the client's own cipher opens, a portal that logs the demo user in, and a
// client data folder pointed at all of it.

#include "core/companions/portal_login.h"
#include "core/jobs/file_cipher.h"
#include "core/settings/ini_file.h"
#include "core/settings/name_lists.h"
#include "core/settings/settings_store.h"
#include "support/demo_service.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString PortalPassword = QStringLiteral("demo portal word");
const QString PermFileKey = QStringLiteral("demo perm key");
const QString EncryptPassword = QStringLiteral("demo attachment key");

// Returns the file's first size bytes. A file that cannot be opened gives "<missing>", which then
// fails the comparisons that follow.
QByteArray fileStart(const QString& path, qint64 size) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(size) : QByteArray("<missing>");
}

} // namespace

class TestDemoService : public QObject {
    Q_OBJECT

private:
    // Holds the service's ftp-root, the client's data folder, the home folder the client settings
    // go into, and scratch space for the test's own output.
    QTemporaryDir m_work;
    // Runs for the whole test case and is stopped in cleanupTestCase.
    QProcess m_service;
    QString m_root;
    QString m_scratch;

    QStringList namesIn(const QString& folder) const {
        return QDir(m_root + u'/' + folder).entryList(QDir::Files, QDir::Name);
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_work.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PARLEVOX_DEMO_PASSWORD"), PortalPassword);
        environment.insert(QStringLiteral("PARLEVOX_DEMO_PERMFILE_KEY"), PermFileKey);
        environment.insert(QStringLiteral("PARLEVOX_DEMO_ENCRYPT_PASSWORD"), EncryptPassword);
        m_service.setProcessEnvironment(environment);
        QString error;
        // The service lays out its files in the work folder, and the test reads them from there.
        QVERIFY2(pv::test::startDemoService(m_service, m_work.path(), error), qPrintable(error));
        m_root = m_work.filePath(QStringLiteral("ftp-root"));
        m_scratch = m_work.filePath(QStringLiteral("scratch"));
        QVERIFY(QDir().mkpath(m_scratch));
    }

    void cleanupTestCase() {
        // Asks the service to end, then allows it up to 15000 ms to finish.
        m_service.terminate();
        QVERIFY(m_service.waitForFinished(15000));
    }

    void rootHoldsPermissionsJobFoldersAndTemplates() {
        QVERIFY(QFile::exists(m_root + QStringLiteral("/enc.prm")));
        QCOMPARE(QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
                 QStringList({"templates", "type1", "type2", "type3"}));
        QVERIFY(namesIn(QStringLiteral("templates")).contains("Discharge Summary.docx"));

        QStringList statuses;
        int encrypted = 0, headers = 0, documents = 0;
        // For each voice file, plain .wav or encrypted .wa_, the first two characters are taken as
        // its status. Names ending in '_' count as encrypted; "_ " names with .hdr count as
        // headers, and "U " names with .doc as documents.
        for (const QString folder : {"type1", "type2", "type3"}) {
            for (const QString& name : namesIn(folder)) {
                if (name.endsWith(".wav") || name.endsWith(".wa_"))
                    statuses << name.left(2);
                encrypted += name.endsWith(u'_');
                headers += name.startsWith("_ ") && name.contains(".hdr");
                documents += name.startsWith("U ") && name.contains(".doc");
            }
        }
        for (const QString status : {"N_", "N~", "S_", "Q_", "R_", "U_", "C_"})
            QVERIFY2(statuses.contains(status), qPrintable(status));
        // One header per voice file: the header count must equal the number of voice files.
        QCOMPARE(headers, statuses.size());
        QVERIFY(encrypted >= 3);
        QVERIFY(documents >= 1);
    }

    // Decrypts the first .wa_ file in type1 with the attachment key taken as UTF-8, as the client
    // does.
    void clientCipherOpensTheEncryptedSamples() {
        const QString typed = m_root + QStringLiteral("/type1/");
        const QStringList twins = QDir(typed).entryList({QStringLiteral("*.wa_")});
        QVERIFY(!twins.isEmpty());
        const QString voice = m_scratch + QStringLiteral("/voice.wav");
        QVERIFY(pv::decryptFile(typed + twins.first(), voice, EncryptPassword.toUtf8()).ok());
        const QByteArray riff = fileStart(voice, 12);
        // The first 12 bytes of a WAV file start with "RIFF" and end with "WAVE" at bytes 8 to 11.
        // On failure, the hex shows what came out instead.
        QVERIFY2(riff.startsWith("RIFF") && riff.endsWith("WAVE"), riff.toHex().constData());
        // More than 10000 bytes shows the decrypted file is a real recording and not just a
        // header.
        QVERIFY(QFileInfo(voice).size() > 10000);

        const QString permDat = m_scratch + QStringLiteral("/perm.dat");
        // The permission file opens with the PermFileKey; its Startup U0 record is checked for the
        // length and beginning given here.
        QVERIFY(pv::decryptFile(m_root + QStringLiteral("/enc.prm"), permDat, PermFileKey.toUtf8())
                    .ok());
        const QString record = pv::IniFile(permDat).readString("Startup", "U0");
        QCOMPARE(record.size(), 45);
        QVERIFY(record.startsWith(QStringLiteral("00451")));
    }

    void dataFolderLogsTheDemoUserIn() {
        const QString data = m_work.filePath(QStringLiteral("data"));
        // The client settings file the service wrote under the work folder's home. Both paths are
        // canonicalized, so a symlinked temporary folder still compares equal.
        QSettings registry(m_work.filePath("home/.config/Corvantek/Parlevox Transcriptionist.conf"),
                           QSettings::IniFormat);
        QCOMPARE(QDir(registry.value("Settings/AppDataDir").toString()).canonicalPath(),
                 QDir(data).canonicalPath());

        // Uses a key file in scratch and skips the desktop keyring.
        const pv::SecretStore secrets(m_scratch + QStringLiteral("/key"), pv::KeyringUse::Skip);
        pv::Settings settings = pv::loadSettings(data + QStringLiteral("/ftpb.ini"), secrets);
        QCOMPARE(settings.PermFileKey, PermFileKey);
        QVERIFY(settings.FTPPort > 0);
        // Logs in with the web user from the settings and the portal password; the answer file
        // written into the data folder must carry the attachment key and the ImportID.
        const pv::PortalLoginOutcome outcome =
            pv::portalLogin(settings, data, secrets, settings.WebUser, PortalPassword);
        QVERIFY2(outcome.success, qPrintable(outcome.reason));
        const pv::IniFile answer(pv::portalAnswerPath(data));
        QCOMPARE(answer.readString("Startup", "EncryptPassword"), EncryptPassword);
        QCOMPARE(answer.readString("Startup", "ImportID"), QStringLiteral("00451"));
        // The client is pointed at the local machine, where the service runs.
        QCOMPARE(settings.Host, QStringLiteral("127.0.0.1"));
    }

    // The client starts with lists of its own, written as the client writes them (code page,
    // CR LF), which hold the account and the physicians the sample headers name.
    void dataFolderListsNameWhatTheHeadersName() {
        const QString data = m_work.filePath(QStringLiteral("data"));
        const QString headers = m_root + QStringLiteral("/type1/");
        const QString header = QDir(headers).entryList({QStringLiteral("*.hdr")}).value(0);
        QVERIFY(!header.isEmpty());
        // Takes the second CR LF line of the first header and splits it on commas. Field 0, with
        // its quotes removed, is the account, and field 6 is the physician.
        const QStringList values = QString::fromLatin1(fileStart(headers + header, 4096))
                                       .split(QStringLiteral("\r\n"))
                                       .value(1)
                                       .split(u',');
        const QString account = values.value(0).remove(u'"');
        const QString physician = values.value(6).remove(u'"');
        for (const pv::NameListKind* kind : {&pv::AccountList(), &pv::PhysicianList()}) {
            const pv::NameList list = pv::readNameList(data, *kind);
            QVERIFY2(list.fromFile && list.problem.isEmpty(), qPrintable(kind->fileName));
            QVERIFY(list.names.size() >= 2);
            const QByteArray bytes = fileStart(QDir(data).filePath(kind->fileName), 4096);
            // The file must hold the names joined with CR LF plus a final CR LF, in Latin-1. For
            // example, the names {A, B} give "A\r\nB\r\n".
            QCOMPARE(bytes, list.names.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
            // Each list must include the name the sample header uses.
            QVERIFY(list.names.contains(kind == &pv::AccountList() ? account : physician));
        }
    }

    // Every user of the machine can read every process's command line.
    void noSecretOnACommandLine() {
        // The FTP password is made for the run; the portal hands it to the client at log-in.
        const QString ftpPassword =
            pv::IniFile(pv::portalAnswerPath(m_work.filePath(QStringLiteral("data"))))
                .readString("Startup", "Password");
        // An empty password would make the search below pass trivially.
        QVERIFY(!ftpPassword.isEmpty());
        const QStringList secretTexts{ftpPassword, PortalPassword, PermFileKey, EncryptPassword};
        // Every numeric entry in /proc is one running process.
        const QStringList processes =
            QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs);
        QVERIFY(!processes.isEmpty());
        for (const QString& pid : processes) {
            QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (!commandLine.open(QIODevice::ReadOnly))
                continue; // ended meanwhile
            // Arguments are separated by NUL bytes. Turning these into spaces also finds a secret
            // with spaces in it, such as the portal password, even when it was passed split across
            // arguments.
            const QString text = QString::fromLocal8Bit(commandLine.readAll()).replace(u'\0', u' ');
            for (const QString& secret : secretTexts)
                QVERIFY2(!text.contains(secret), qPrintable(pid + u' ' + text));
        }
    }
};

// A QCoreApplication is enough, since the test needs no widgets.
QTEST_GUILESS_MAIN(TestDemoService)
#include "test_demo_service.moc"
