// Editing in the user's own LibreOffice under a virtual display: open and closed come from the
// lock file, an editor killed with SIGKILL loses nothing of the document and leaves a stale lock
// that reads as closed, and the document opens again afterwards.
#include "core/documents/document_merge.h"
#include "core/documents/libreoffice_writer.h"
#include "core/jobs/office_lock.h"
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

using namespace pv;
using namespace pv::test;

// Drives a LibreOfficeWriter through a real editing session. initTestCase checks for soffice and
// Xvfb, starts the virtual display, and points HOME and XDG_CONFIG_HOME at a home inside the
// temporary directory, so the editor's profile lives there. openKillReopen merges the shipped
// template into a document and opens it, then kills the editors through killEditors. It then
// expects documentClosed, a lock left behind and unchanged bytes, and opens the document a second
// time. missingWordProcessor needs no display and checks only the error text. cleanupTestCase
// kills any editor still running and stops the display, waiting up to ten seconds.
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
    // A file that cannot be opened reads as this marker text, which then shows in a failing
    // QCOMPARE instead of an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

void TestDocumentEditing::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    const QString missing = missingPrograms({{"soffice", "libreoffice-writer"}, {"Xvfb", "xvfb"}});
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    QVERIFY2(startVirtualDisplay(m_display), "Xvfb did not start");
    // The editor runs on the user's own profile: here a home of the test's own.
    m_home = m_dir.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(m_home));
    // These are set after the display starts and before any writer is made, so every editor these
    // tests start sees this home.
    qputenv("HOME", m_home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (m_home + QStringLiteral("/.config")).toLocal8Bit());
}

void TestDocumentEditing::cleanupTestCase() {
    killEditors();
    m_display.terminate();
    m_display.waitForFinished(10000);
}

void TestDocumentEditing::killEditors() {
    killOfficeProcesses(m_home);
}

void TestDocumentEditing::openKillReopen() {
    const QString header = m_dir.filePath(QStringLiteral("job.hdr"));
    QVERIFY(writeHeader(header, headerNames(), awkwardValues()));
    const QString document = m_dir.filePath(QStringLiteral("U O'Brien, Zoe.docx"));
    QVERIFY(mergeNativeDocument(
                {QStringLiteral(SHIPPED_TEMPLATES "/Discharge Summary.docx"), header, document, {}},
                QDateTime::currentDateTimeUtc(), {})
                .ok());
    // These are the bytes as merged; they are compared after the kill to show that the editor
    // wrote nothing back.
    const QByteArray written = bytesOf(document);

    Settings settings;
    QStringList log;
    LibreOfficeWriter writer(
        settings, [&](const QString& line) { log.append(line); },
        m_dir.filePath(QStringLiteral("office")));
    // The spies are attached before openForEditing, so a signal sent early is still counted.
    QSignalSpy opened(&writer, &WordProcessor::documentOpened);
    QSignalSpy closed(&writer, &WordProcessor::documentClosed);
    const DocumentOutcome started = writer.openForEditing(document);
    QVERIFY2(started.ok(), qPrintable(started.error));
    // Starting LibreOffice under Xvfb can be slow, hence the two-minute wait.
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

    // The reopen must succeed despite the lock the killed editor left, and the writer must log
    // that lock as stale.
    QVERIFY(writer.openForEditing(document).ok());
    QVERIFY(log.join(u'\n').contains(QLatin1String("Stale editing lock")));
    QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 2, 120000);
    QVERIFY(writer.isOpenForEditing(document));
}

void TestDocumentEditing::missingWordProcessor() {
    Settings settings;
    // No program exists at this path, so the error must name the Debian package to install.
    settings.WordProcessor = m_dir.filePath(QStringLiteral("nowhere"));
    LibreOfficeWriter writer(settings, {}, m_dir.filePath(QStringLiteral("office")));
    const DocumentOutcome started =
        writer.openForEditing(m_dir.filePath(QStringLiteral("any.docx")));
    QVERIFY(started.error.contains(QLatin1String("Debian package libreoffice-writer")));
}

QTEST_GUILESS_MAIN(TestDocumentEditing)
#include "test_document_editing.moc"
