// Running LibreOffice in the background: the setting names it by full path, folder or name on
// the PATH; its exit code means nothing, a run that hangs or is cancelled is killed with
// everything it started, and parallel runs each get their own profile.
#include "core/documents/document_merge.h"
#include "core/documents/office_conversion.h"
#include "core/documents/office_installation.h"
#include "core/documents/office_runner.h"
#include "core/documents/word_processor_texts.h"
#include "document_fixture.h"
#include "support/scripted_ui.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

using namespace pv;
using namespace pv::test;

class TestOfficeRunner : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void settingNamesTheProgram_data();
    void settingNamesTheProgram();
    void missingWordProcessorNamesThePackage();
    void programThatCannotStartIsNamedAndLogged();
    void unloadableFileFailsThoughTheOfficeExitsNormally();
    void twoConversionsAtOnce();
    void hangingRunIsKilledWithItsChildren();
    void cancelLeavesNoDocumentAndTheNextRunWorks();

private:
    QString writeScript(const QString& name, const QByteArray& text);
    QString smallDocument(const QString& name);

    // Temporary folder for the scripts, documents and per-test work folders of every test
    // function; it and its contents are removed when the test case ends.
    QTemporaryDir m_dir;
    // Work folder under the home folder, set in initTestCase and passed to every runner that
    // drives the real word processor, including both runners of twoConversionsAtOnce.
    QString m_work;
};

namespace {

// True when /proc has no entry for the pid, or when the third space-separated field of its stat
// line, the process state, is "Z"; a line with fewer fields gives an empty value and counts as
// still running.
bool processGone(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // A killed child of a parent that went too waits as a zombie until someone reaps it.
    return stat.readAll().split(' ').value(2) == "Z";
}

} // namespace

// Stops the whole test case with the returned message when any listed program is missing, since
// most tests here start the real word processor.
void TestOfficeRunner::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    const QString missing = missingPrograms({{"soffice", "libreoffice-writer"}});
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    m_work = QDir::home().filePath(QStringLiteral("office"));
}

// Returns an empty path when the file cannot be opened or is written short, so the callers'
// isEmpty checks catch it; owner-only execute permission is enough for the runner to start it.
QString TestOfficeRunner::writeScript(const QString& name, const QByteArray& text) {
    const QString path = m_dir.filePath(name);
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly) || script.write(text) != text.size())
        return {};
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// The text includes the file's own name, so a converted output can be matched to the input it came
// from.
QString TestOfficeRunner::smallDocument(const QString& name) {
    const QString path = m_dir.filePath(name);
    DocxContent docx;
    docx.body = paragraph(textRun(QStringLiteral("Converted text of ") + name));
    return writeDocx(path, docx) ? path : QString();
}

void TestOfficeRunner::settingNamesTheProgram_data() {
    // Rows cover the three accepted forms of the setting and a name that is on no folder of the
    // PATH.
    QTest::addColumn<QString>("setting"); // BIN stands for a folder of the PATH
    QTest::addColumn<bool>("found");
    QTest::newRow("name on the PATH") << "soffice" << true;
    QTest::newRow("full path") << "BIN/soffice" << true;
    QTest::newRow("folder holding it") << "BIN" << true;
    QTest::newRow("name on no folder of the PATH") << "sofficex" << false;
}

void TestOfficeRunner::settingNamesTheProgram() {
    QFETCH(QString, setting);
    QFETCH(bool, found);
    const QString bin = m_dir.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    // The script only has to exist and be executable; findOffice never runs it here.
    QVERIFY(!writeScript(QStringLiteral("bin/soffice"), "#!/bin/sh\n").isEmpty());
    const QByteArray path = qgetenv("PATH");
    // The PATH holds only the bin folder, so a bare "soffice" can resolve to nothing but the
    // script; the old value is put back before the comparison, so a failing check leaves the PATH
    // as it was.
    qputenv("PATH", QFile::encodeName(bin));
    // replace changes the fetched copy in place, e.g. "BIN/soffice" becomes m_dir's "bin/soffice".
    const std::optional<OfficeInstallation> office = findOffice(setting.replace("BIN", bin));
    qputenv("PATH", path);
    // In every found row the program is the script's full path, so a folder setting resolves to
    // the soffice inside it.
    QCOMPARE(office ? office->program : QString(), found ? bin + "/soffice" : QString());
}

void TestOfficeRunner::missingWordProcessorNamesThePackage() {
    QStringList log;
    // The setting names a file in a folder that does not exist.
    const QString setting = m_dir.filePath(QStringLiteral("nowhere/soffice"));
    OfficeRunner runner([&] { return setting; }, m_work,
                        [&](const QString& line) { log.append(line); });
    const OfficeRunResult run = runner.run({QStringLiteral("--version")}, {}, {});
    QCOMPARE(run.outcome.error, wordProcessorMissingText(setting));
    QVERIFY2(run.outcome.error.contains("The word processor \"" + setting +
                                        "\" set in the settings was not found"),
             qPrintable(run.outcome.error));
    QVERIFY(run.outcome.error.contains(QLatin1String("libreoffice-writer")));
    // The failure is logged exactly once.
    QCOMPARE(log.size(), 1);
}

void TestOfficeRunner::programThatCannotStartIsNamedAndLogged() {
    const QString program =
        writeScript(QStringLiteral("broken-soffice"), "#!/nonexistent/interpreter\n");
    QStringList log;
    OfficeRunner runner([&] { return program; }, m_dir.filePath(QStringLiteral("broken-work")),
                        [&](const QString& line) { log.append(line); });
    const OfficeRunResult run = runner.run({QStringLiteral("--version")}, {}, {});
    QVERIFY2(run.outcome.error.contains(program), qPrintable(run.outcome.error));
    QCOMPARE(log.size(), 1);
    QVERIFY(log.first().contains(program));
}

void TestOfficeRunner::unloadableFileFailsThoughTheOfficeExitsNormally() {
    const QString broken = m_dir.filePath(QStringLiteral("broken.docx"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file begins like a zip package but cannot be loaded as a document.
    file.write("PK\x03\x04 this is not a document");
    file.close();
    const QString good = smallDocument(QStringLiteral("good.docx"));
    // The setting callback returns an empty string, unlike the scripted tests, and no log callback
    // is given.
    OfficeRunner runner([] { return QString(); }, m_work);
    QTemporaryDir scratch;
    const ConversionResult converted =
        convertDocuments(runner, {broken, good}, DocumentFormat::Pdf, scratch.path(), {});
    // The conversion as a whole succeeds though one file failed; a failed file shows as an empty
    // entry at its own index in outputs.
    QVERIFY2(converted.outcome.ok(), qPrintable(converted.outcome.error));
    QVERIFY(converted.outputs[0].isEmpty());
    QVERIFY(!converted.outputs[1].isEmpty());
    QCOMPARE(pdfPageCount(converted.outputs[1]), 1);
}

void TestOfficeRunner::twoConversionsAtOnce() {
    const QString first = smallDocument(QStringLiteral("first.docx"));
    const QString second = smallDocument(QStringLiteral("second.docx"));
    QTemporaryDir scratchA;
    QTemporaryDir scratchB;
    // Written by the threads and read only after both joins.
    ConversionResult a;
    ConversionResult b;
    // Two runners on one work folder, as two windows of the program would have.
    std::thread one([&] {
        OfficeRunner runner([] { return QString(); }, m_work);
        a = convertDocuments(runner, {first}, DocumentFormat::Text, scratchA.path(), {});
    });
    std::thread two([&] {
        OfficeRunner runner([] { return QString(); }, m_work);
        b = convertDocuments(runner, {second}, DocumentFormat::Text, scratchB.path(), {});
    });
    one.join();
    two.join();
    QVERIFY2(a.outcome.ok() && b.outcome.ok(), qPrintable(a.outcome.error + b.outcome.error));
    QVERIFY(!a.outputs[0].isEmpty() && !b.outputs[0].isEmpty());
    // Each output must hold its own document's text, which shows the two runs did not mix up their
    // files.
    for (const auto& [output, name] :
         {std::pair{a.outputs[0], "first.docx"}, {b.outputs[0], "second.docx"}}) {
        QFile text(output);
        QVERIFY(text.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(text.readAll())
                    .contains(QLatin1String("Converted text of ") + QLatin1String(name)));
    }
}

void TestOfficeRunner::hangingRunIsKilledWithItsChildren() {
    const QString pids = m_dir.filePath(QStringLiteral("pids"));
    const QString program =
        writeScript(QStringLiteral("hanging-soffice"),
                    "#!/bin/sh\nsleep 600 &\necho $$ $! > '" + pids.toUtf8() + "'\nwait\n");
    QStringList log;
    OfficeRunner runner([&] { return program; }, m_dir.filePath(QStringLiteral("hanging-work")),
                        [&](const QString& line) { log.append(line); });
    // The run is stopped after 1.5 seconds without activity; the 15-second bound below leaves a
    // wide margin for a slow machine.
    runner.setIdleTimeout(std::chrono::milliseconds(1500));
    QElapsedTimer clock;
    clock.start();
    const OfficeRunResult run =
        runner.run({QStringLiteral("--convert-to"), QStringLiteral("pdf")}, {}, {});
    QVERIFY2(clock.elapsed() < 15000, "the time-out did not end the run");
    QVERIFY2(run.outcome.error.contains(QLatin1String("stopped responding")),
             qPrintable(run.outcome.error));
    QCOMPARE(log.size(), 1);
    QFile started(pids);
    QVERIFY(started.open(QIODevice::ReadOnly));
    const QList<QByteArray> ids = started.readAll().trimmed().split(' ');
    QCOMPARE(ids.size(), 2);
    // QTRY_VERIFY polls until both processes are gone or its time-out passes, since the kill and
    // the reaping may take a moment after run returns.
    QTRY_VERIFY(processGone(ids[0].toLongLong()) && processGone(ids[1].toLongLong()));
}

void TestOfficeRunner::cancelLeavesNoDocumentAndTheNextRunWorks() {
    // A .doc template needs the word processor twice; Cancel comes while it converts.
    const QString docx = m_dir.filePath(QStringLiteral("letter.docx"));
    DocxContent content;
    content.body =
        paragraph(textRun("Dear ") + simpleField(" MERGEFIELD PatientLastName ", "\u00abL\u00bb"));
    QVERIFY(writeDocx(docx, content));
    OfficeRunner runner([] { return QString(); }, m_work);
    QTemporaryDir scratch;
    // Converting the .docx to .doc builds a template that needs the word processor at merge time.
    const ConversionResult doc =
        convertDocuments(runner, {docx}, DocumentFormat::Doc, scratch.path(), {});
    QVERIFY(!doc.outputs.value(0).isEmpty());
    const QString templatePath = m_dir.filePath(QStringLiteral("letter.doc"));
    QVERIFY(QFile::rename(doc.outputs[0], templatePath));
    const QString header = m_dir.filePath(QStringLiteral("letter.hdr"));
    QVERIFY(writeHeader(header, headerNames(), awkwardValues()));
    const QString documents = m_dir.filePath(QStringLiteral("Documents"));
    QVERIFY(QDir().mkpath(documents));
    const MergeRequest request{
        templatePath, header, documents + QStringLiteral("/U letter.doc"), {}};

    ScriptedUi ui;
    bool cancel = false;
    bool lineShown = false;
    // The pump that shows the busy line comes before the conversion starts; every later one
    // comes from waiting on the running conversion, so Cancel lands while it runs.
    ui.onProcessEvents = [&] {
        if (lineShown)
            cancel = true;
        // cancel reaches the merge through the pointer passed with the ui below.
        lineShown = ui.busyLines.join(u'\n').contains(QLatin1String("Converting the template"));
    };
    const DocumentOutcome cancelled =
        mergeDocumentFromTemplate(request, runner, {&ui, &cancel}, {});
    QVERIFY(cancelled.cancelled);
    QVERIFY(!ui.busyVisible);
    QVERIFY2(ui.busyLines.join(u'\n').contains(QLatin1String("Converting the template letter.doc")),
             qPrintable(ui.busyLines.join(u'\n')));
    // The folder must be empty, hidden entries included, so neither a partial document nor a
    // temporary file is left.
    QCOMPARE(QDir(documents).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());

    // Resetting the flag and removing the hook lets the same runner and request be used again,
    // showing the cancelled run left nothing behind that breaks the next one.
    cancel = false;
    ui.onProcessEvents = {};
    const DocumentOutcome merged = mergeDocumentFromTemplate(request, runner, {&ui, &cancel}, {});
    QVERIFY2(merged.ok(), qPrintable(merged.error));
    // Checks that the result written under the .doc name is an old-style compound document.
    QVERIFY(isCompoundDocument(request.documentPath));
    QCOMPARE(QDir(documents).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("U letter.doc")});
    // Reading the result back through the runner shows the merged last name after "Dear".
    QVERIFY(readBackAsText(runner, {request.documentPath})
                .first()
                .contains(QLatin1String("Dear O'Brien")));
}

QTEST_GUILESS_MAIN(TestOfficeRunner)
#include "test_office_runner.moc"
