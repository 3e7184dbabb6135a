// Editing in the user's own LibreOffice under a virtual display: open and closed come from the
// lock file, an editor killed with SIGKILL loses nothing of the document and leaves a stale lock
// that reads as closed, and the document opens again afterwards.
#include "core/documents/document_merge.h"
#include "core/documents/libreoffice_writer.h"
#include "core/documents/office_lock.h"
#include "core/settings/settings.h"
#include "document_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/prctl.h>

using namespace pv;
using namespace pv::test;

class TestDocumentEditing : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void openKillReopen();
    void missingWordProcessor();

private:
    void killEditors();

    QTemporaryDir m_dir;
    QProcess m_display;
    QString m_home;
};

namespace {

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

void TestDocumentEditing::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    const QString missing = missingPrograms({{"soffice", "libreoffice-writer"}, {"Xvfb", "xvfb"}});
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    // A display of its own: Xvfb picks a free number and writes it to its standard output. It
    // ends with the test even when a time-out kills the test before its clean-up runs.
    m_display.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_display.start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                     QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                     QStringLiteral("1280x1024x24")});
    QVERIFY(m_display.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(m_display.canReadLine(), 20000);
    const QByteArray number = m_display.readLine().trimmed();
    qputenv("DISPLAY", ":" + number);
    // The editor runs on the user's own profile: here a home of the test's own.
    m_home = m_dir.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(m_home));
    qputenv("HOME", m_home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (m_home + QStringLiteral("/.config")).toLocal8Bit());
}

void TestDocumentEditing::cleanupTestCase() {
    killEditors();
    m_display.terminate();
    m_display.waitForFinished(10000);
}

// Every office process started on the test's home, found by its environment.
void TestDocumentEditing::killEditors() {
    const QByteArray home = "HOME=" + m_home.toLocal8Bit();
    for (const QString& pid :
         QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!comm.open(QIODevice::ReadOnly) || !environ.open(QIODevice::ReadOnly))
            continue;
        const QByteArray name = comm.readAll().trimmed();
        if ((name == "soffice.bin" || name == "oosplash") &&
            environ.readAll().split('\0').contains(home))
            ::kill(pid.toInt(), SIGKILL);
    }
}

void TestDocumentEditing::openKillReopen() {
    const QString header = m_dir.filePath(QStringLiteral("job.hdr"));
    QVERIFY(writeHeader(header, headerNames(), awkwardValues()));
    const QString document = m_dir.filePath(QStringLiteral("U O'Brien, Zoe.docx"));
    QVERIFY(mergeNativeDocument(
                {QStringLiteral(SHIPPED_TEMPLATES "/Discharge Summary.docx"), header, document, {}},
                QDateTime::currentDateTimeUtc(), {})
                .ok());
    const QByteArray written = bytesOf(document);

    Settings settings;
    QStringList log;
    LibreOfficeWriter writer(
        settings, [&](const QString& line) { log.append(line); },
        m_dir.filePath(QStringLiteral("office")));
    QSignalSpy opened(&writer, &WordProcessor::documentOpened);
    QSignalSpy closed(&writer, &WordProcessor::documentClosed);
    const DocumentOutcome started = writer.openForEditing(document);
    QVERIFY2(started.ok(), qPrintable(started.error));
    QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, 120000);
    QCOMPARE(opened.first().first().toString(), document);
    QVERIFY(writer.isOpenForEditing(document));
    QCOMPARE(closed.count(), 0);

    killEditors();
    QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 20000);
    QVERIFY2(QFile::exists(officeLockPath(document)),
             "the killed editor's lock is expected to stay");
    QVERIFY(!writer.isOpenForEditing(document));
    QCOMPARE(bytesOf(document), written);

    QVERIFY(writer.openForEditing(document).ok());
    QVERIFY(log.join(u'\n').contains(QLatin1String("Stale editing lock")));
    QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 2, 120000);
    QVERIFY(writer.isOpenForEditing(document));
}

void TestDocumentEditing::missingWordProcessor() {
    Settings settings;
    settings.WordProcessor = m_dir.filePath(QStringLiteral("nowhere"));
    LibreOfficeWriter writer(settings, {}, m_dir.filePath(QStringLiteral("office")));
    const DocumentOutcome started =
        writer.openForEditing(m_dir.filePath(QStringLiteral("any.docx")));
    QVERIFY(started.error.contains(QLatin1String("Debian package libreoffice-writer")));
}

QTEST_GUILESS_MAIN(TestDocumentEditing)
#include "test_document_editing.moc"
