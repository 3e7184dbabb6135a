// What OK does in the new-document dialog, against real files and the real merge: the header and
// the document in create mode (with the job's speech-recognition text), the checks that keep the
// dialog open, the names when they are taken or hold characters no file name may hold, and the
// header in properties mode, rewritten only when a value changed.
#include "core/documents/document_naming.h"
#include "core/documents/header_fields.h"
#include "core/documents/libreoffice_writer.h"
#include "core/documents/new_document.h"
#include "core/documents/zip_package.h"
#include "core/settings/data_folder.h"
#include "document_fixture.h"
#include "support/file_mode.h"
#include "support/recording_writer.h"
#include "support/scripted_ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;

namespace {

// Job is the job name every entry carries, Stem is the expected stem of each header and document
// name the dialog creates for it, and Template is the one report type that is available.
const QString Job = QStringLiteral("D~07240015_100210045107.wav");
const QString Stem = QStringLiteral("07240015_100210077707");
const QString Template = QStringLiteral("Discharge Summary.docx");

// A missing or unreadable file reads as "<missing>", so comparisons fail with a readable value.
QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void write(const QString& path, const QByteArray& content) {
    // Parent folders are created first, so a test can write into a folder that doesn't exist yet.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Only document.xml is read, because the tests look for merged and inserted text there.
QByteArray documentText(const QString& path) {
    ZipPackage package(path, ZipPackage::Mode::Read);
    return package.read(QStringLiteral("word/document.xml")).value_or(QByteArray("<unreadable>"));
}

} // namespace

// Every test starts from a fresh data folder holding the local folders and a copy of the shipped
// template. RecordingWriter lists each document opened through it, and m_started lists each
// document passed to the context's callback.
class TestNewDocument : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_data;
    Settings m_settings;
    test::ScriptedUi m_ui;
    std::unique_ptr<test::RecordingWriter> m_writer;
    // This is filled by the callback in context(), once for each document the dialog hands on.
    QStringList m_started;

    QString path(const QString& relative) const { return m_data->filePath(relative); }

    // The last member records every started document in m_started.
    NewDocumentContext context() {
        return {m_data->path(),
                m_settings,
                m_ui,
                m_writer.get(),
                nullptr,
                false,
                {},
                [this](const QString& document) { m_started << document; }};
    }

    NewDocumentEntry entry(bool create, const QStringList& values) {
        NewDocumentEntry entry;
        entry.createDocument = create;
        entry.jobName = Job;
        // Index 0 selects Template, the only entry in reportTypes.
        entry.values = {values, 0};
        // The snapshot equals the values, so in properties mode nothing counts as changed unless a
        // test edits values after this.
        entry.snapshot = entry.values;
        entry.reportTypes = QStringList{Template};
        entry.labels = newDocumentLabels(m_settings, false);
        return entry;
    }

    static QStringList patient(const QString& first, const QString& last) {
        // Fields that aren't set below stay empty strings.
        QStringList values(HeaderFieldTotal);
        values[HdrAccount] = "Harbor Hospital";
        values[HdrPatientFirstName] = first;
        values[HdrPatientLastName] = last;
        values[HdrDictatingPhysician] = "Amadeo Ruvelski";
        values[HdrReportDate] = "05/06/2024";
        values[HdrTransInitials] = "ABC";
        return values;
    }

    QString header(const QString& suffix) {
        // For example, header("Smith, John") is "Headers/_ <Stem> Smith, John.hdr" and
        // document("Smith, John") is "Documents/U <Stem> Smith, John.docx".
        return path("Headers/_ " + Stem + " " + suffix + ".hdr");
    }
    QString document(const QString& suffix) {
        return path("Documents/U " + Stem + " " + suffix + ".docx");
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() {
        m_data = std::make_unique<QTemporaryDir>();
        QVERIFY(createLocalFolders(m_data->path()));
        QVERIFY(QFile::copy(SHIPPED_TEMPLATES "/" + Template, path("Templates/" + Template)));
        m_settings = Settings();
        // Settings are reset for each test, and only TransID is set.
        m_settings.TransID = "00777";
        m_ui = test::ScriptedUi();
        m_writer = std::make_unique<test::RecordingWriter>(m_settings, LibreOfficeWriter::Log(),
                                                           path("office"));
        m_started.clear();
    }

    void createsHeaderAndDocument() {
        // The speech-recognition text is 8-bit, with \xe9 written as one byte, and it must reach
        // the document as "café".
        write(path("Documents/U " + Stem + " Smith_wav.txt"),
              "Patient seen for caf\xe9 au lait spots.\r\nSecond line.");
        const NewDocumentOutcome outcome =
            NewDocumentOk(context(), entry(true, patient(" John ", "Smith ")));
        QVERIFY(outcome.close);
        QVERIFY2(m_ui.messages.isEmpty(), qPrintable(m_ui.messageTexts().join('\n')));
        QCOMPARE(
            read(header("Smith, John")).split('\n').value(1),
            QByteArray("\"Harbor Hospital\",\"Discharge Summary\",\"John\",\"Smith\",\"\",\"\","
                       "\"Amadeo Ruvelski\",\"\",\"\",\"05/06/2024\",\"\",\"\",\"ABC\"\r"));
        // The header may be read and written only by its owner.
        QCOMPARE(fileMode(header("Smith, John")), 0600);
        const QString created = document("Smith, John");
        QCOMPARE(m_writer->opened, QStringList{created});
        QCOMPARE(m_started, QStringList{created});
        const QByteArray text = documentText(created);
        QVERIFY(text.contains("Harbor Hospital"));
        QVERIFY(text.contains(QString::fromUtf8("café au lait spots.").toUtf8()));
        QVERIFY(text.contains("Second line."));

        // The same patient again: the header is the job's own, the document gets a number.
        QVERIFY(NewDocumentOk(context(), entry(true, patient("John", "Smith"))).close);
        // The header name stays the same, while the document name gets " (2)" because the first
        // one is taken.
        QCOMPARE(m_writer->opened.last(), path("Documents/U " + Stem + " Smith, John (2).docx"));
        QVERIFY(QFile::exists(m_writer->opened.last()));
    }

    // Checks that keep the dialog open leave everything as it was.
    void checksKeepTheDialogOpen_data() {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("templates");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("focus");
        QTest::addColumn<QString>("message");
        // With no Templates folder, the check fails before any question is asked and moves focus
        // to the report type.
        QTest::newRow("no templates folder")
            << patient("John", "Smith") << false << QList<int>() << int(HdrReportType)
            << "Template \"%1\" does not exist.  Please select a valid Report Type.";
        QTest::newRow("empty first name")
            << patient("", "Smith") << true << QList<int>{No} << int(HdrPatientFirstName)
            << "Patient First Name field is empty.  Do you wish to continue?";
        // A single blank counts as empty once it is trimmed.
        QTest::newRow("empty last name")
            << patient("John", " ") << true << QList<int>{No} << int(HdrPatientLastName)
            << "Patient Last Name field is empty.  Do you wish to continue?";
        QStringList outside = patient("John", "Smith");
        outside[HdrMedRecNo] = QString::fromUtf8("MR ✓ 1");
        QTest::newRow("outside the code page")
            << outside << true << QList<int>() << int(HdrMedRecNo)
            << QString::fromUtf8("The Med Rec No. field holds the character \"✓\", which the "
                                 "job's header cannot store.  Please remove or replace it.");
        // This character lies outside 16 bits, so it is stored as a surrogate pair and must be
        // reported as one character.
        outside[HdrMedRecNo] = QString::fromUtf8("MR 😀 1");
        QTest::newRow("outside 16 bits")
            << outside << true << QList<int>() << int(HdrMedRecNo)
            << QString::fromUtf8("The Med Rec No. field holds the character \"😀\", which the "
                                 "job's header cannot store.  Please remove or replace it.");
    }
    void checksKeepTheDialogOpen() {
        QFETCH(QStringList, values);
        QFETCH(bool, templates);
        QFETCH(QList<int>, answers);
        QFETCH(int, focus);
        QFETCH(QString, message);
        if (!templates)
            QVERIFY(QDir(path("Templates")).removeRecursively());
        for (int answer : answers)
            m_ui.answers.push_back(MessageButton(answer));
        const NewDocumentOutcome outcome = NewDocumentOk(context(), entry(true, values));
        QVERIFY(!outcome.close);
        QCOMPARE(outcome.focusField, focus);
        if (message.contains("%1"))
            message = message.arg(QDir::toNativeSeparators(path("Templates/" + Template)));
        QCOMPARE(m_ui.messageTexts().value(0), message);
        // A check that keeps the dialog open has written no header and no document, and has opened
        // nothing.
        QVERIFY(QDir(path("Headers")).isEmpty());
        QVERIFY(QDir(path("Documents")).isEmpty());
        QVERIFY(m_writer->opened.isEmpty());
    }

    void emptyNamesMayBeAccepted() {
        // One Yes for each empty name. The document is then named ", ", with a comma and nothing
        // on either side.
        m_ui.answers = {Yes, Yes};
        QVERIFY(NewDocumentOk(context(), entry(true, patient("", ""))).close);
        QCOMPARE(m_ui.messages.size(), 2);
        QVERIFY(QFile::exists(document(", ")));
    }

    // Values keep what was typed; the file names replace what no file name may hold.
    void unsafeCharactersInNames() {
        const QStringList values = patient("Jo\"hn", "O'Brien/Smith: <Jr>|*?");
        QVERIFY(NewDocumentOk(context(), entry(true, values)).close);
        // "/", ":", "<", ">", "|", "*" and "?" each become "_", while the blank and the apostrophe
        // stay, which gives "O'Brien_Smith_ _Jr____" and "Jo_hn".
        const QString suffix = "O'Brien_Smith_ _Jr____, Jo_hn";
        // In the header, the quote is doubled as CSV requires and the other characters stay as
        // typed.
        QVERIFY(read(header(suffix)).contains("\"Jo\"\"hn\",\"O'Brien/Smith: <Jr>|*?\""));
        QCOMPARE(m_writer->opened, QStringList{document(suffix)});
    }

    void allNumberedNamesTaken() {
        // The unnumbered name and names (2) through (99) are all taken, 99 files in total.
        write(document("Smith, John"), "first");
        for (int n = 2; n <= 99; ++n)
            write(path(QString("Documents/U %1 Smith, John (%2).docx").arg(Stem).arg(n)), "taken");
        QVERIFY(NewDocumentOk(context(), entry(true, patient("John", "Smith"))).close);
        const QString last = path(QString("Documents/U %1 Smith, John (99).docx").arg(Stem));
        QCOMPARE(m_ui.messages.size(), 1);
        // The one message names the last candidate, (99). That file stays untouched and nothing is
        // opened, but the header is still written.
        QVERIFY2(m_ui.messages[0].text.contains(QDir::toNativeSeparators(last)),
                 qPrintable(m_ui.messages[0].text));
        QCOMPARE(read(last), QByteArray("taken"));
        QVERIFY(m_writer->opened.isEmpty());
        QVERIFY(QFile::exists(header("Smith, John")));
    }

    // A Documents folder nobody may write to: the word processor's message, the header as
    // written, no document and nothing half-written.
    void readOnlyDocuments() {
        QVERIFY(test::makeReadOnly(path("Documents")));
        const NewDocumentOutcome outcome =
            NewDocumentOk(context(), entry(true, patient("John", "Smith")));
        // Write permission is restored before any check can return early.
        test::makeWritable(path("Documents"));
        QVERIFY(outcome.close);
        QCOMPARE(m_ui.messages.size(), 1);
        QVERIFY(!m_ui.messages[0].text.isEmpty());
        QVERIFY(QFile::exists(header("Smith, John")));
        QVERIFY(QDir(path("Documents")).isEmpty());
        QVERIFY(m_writer->opened.isEmpty());
    }

    // Several megabytes of 8-bit text go into the document whole.
    void largeSpeechText() {
        QByteArray text;
        qsizetype line = 0;
        while (text.size() < 6 * 1024 * 1024)
            text += "Stra\xdf"
                    "e line " +
                    QByteArray::number(++line) + " \x80 ok.\r\n";
        write(path("Documents/U " + Stem + " Smith_wav.txt"), text);
        QVERIFY(NewDocumentOk(context(), entry(true, patient("John", "Smith"))).close);
        QVERIFY2(m_ui.messages.isEmpty(), qPrintable(m_ui.messageTexts().join('\n')));
        const QByteArray body = documentText(document("Smith, John"));
        for (qsizetype n : {qsizetype(1), line})
            QVERIFY(body.contains(QString::fromUtf8("Straße line %1 € ok.").arg(n).toUtf8()));
    }

    void propertiesWriteOnlyWhatChanged() {
        const QString existing = path("Headers/_ " + Stem + " Old.hdr");
        // This header is deliberately small, so any rewrite would change both its content and its
        // modification time.
        write(existing, "\"Account\"\r\n\"x\"\r\n");
        write(document("Old"), "document");
        QFile stamped(existing);
        QVERIFY(stamped.open(QIODevice::ReadWrite));
        QVERIFY(stamped.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4)),
                                    QFileDevice::FileModificationTime));
        stamped.close();
        NewDocumentEntry unchanged = entry(false, patient("John", "Smith"));
        // Trailing blanks compare equal once trimmed, so nothing counts as changed and the file
        // keeps its old time.
        unchanged.values.values[HdrPatientLastName] = "Smith  ";
        QVERIFY(NewDocumentOk(context(), unchanged).close);
        QCOMPARE(read(existing), QByteArray("\"Account\"\r\n\"x\"\r\n"));
        QCOMPARE(QFileInfo(existing).lastModified(), QDateTime(QDate(2020, 1, 2), QTime(3, 4)));
        QVERIFY(m_ui.messages.isEmpty());

        // A report type that matches no template keeps its stored value.
        NewDocumentEntry changed = entry(false, patient("John", "Smith"));
        changed.values.values[HdrReportType] = "Retired Report";
        // Index -1 means the stored report type matches no template, and it is kept as "Retired
        // Report".
        changed.values.reportTypeIndex = -1;
        changed.snapshot = changed.values;
        // This edit comes after the snapshot, so the visit date is the only changed value.
        changed.values.values[HdrVisitDate] = "05/05/2024";
        QVERIFY(NewDocumentOk(context(), changed).close);
        QCOMPARE(m_ui.messageTexts(),
                 QStringList{"Modified fields are not automatically updated in the attached Word "
                             "document.  Patient information in the Word document must be edited "
                             "separately."});
        QVERIFY(read(existing).contains("\"Harbor Hospital\",\"Retired Report\",\"John\""));
        QVERIFY(read(existing).contains("\"05/05/2024\""));
        // Properties mode creates no document; the "Old" one is still the only file.
        QVERIFY(QDir(path("Documents")).entryList(QDir::Files).size() == 1);
        QVERIFY(m_writer->opened.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestNewDocument)
#include "test_new_document.moc"
