// Names of a job's header and new documents: the derived name with the user's code, the patient
// suffix in its three forms, characters no file name may hold, and the numbering of a document
// whose name is taken.
#include "core/documents/document_naming.h"
#include "core/documents/header_fields.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;

namespace {

// Checks the naming functions against fixed strings. documentNameSuffix builds the patient part of
// a name from header values. NewJobDocumentPath joins a prefix, the job's number and that suffix
// under Headers or Documents of the data folder, and numbers names already taken. initTestCase
// makes both folders and sets TransID to 00777, so each expected number below holds 00777 where
// Job holds 00451.
const QString Job = QStringLiteral("D~07240015_100210045107.wav");

QStringList values(const QString& first, const QString& last, const QString& medRec = {},
                   const QString& patientNo = {}, const QString& misc2 = {}) {
    // The list is sized to HeaderFieldTotal so every header index is valid; fields not set here
    // stay empty.
    QStringList v(HeaderFieldTotal);
    v[HdrPatientFirstName] = first;
    v[HdrPatientLastName] = last;
    v[HdrMedRecNo] = medRec;
    v[HdrPatientNo] = patientNo;
    v[HdrMiscField2] = misc2;
    return v;
}

void touch(const QString& path) {
    QFile file(path);
    // Opening for writing creates an empty file, which is enough for the name to count as taken.
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class TestDocumentNaming : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    Settings m_settings;

    // Paths are compared relative to the data folder, so the expected values don't depend on where
    // QTemporaryDir puts it.
    QString relative(const QString& path) { return QDir(m_data.path()).relativeFilePath(path); }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(QDir(m_data.path()).mkpath("Documents"));
        QVERIFY(QDir(m_data.path()).mkpath("Headers"));
        m_settings.TransID = "00777";
    }

    void suffix_data() {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<bool>("fms");
        QTest::addColumn<bool>("customerMode");
        QTest::addColumn<QString>("suffix");
        // Every value has blanks around it, so the rows show which forms trim them.
        const QStringList header = values(" John ", " Smith ", " MR9 ", " P7 ", " WCB1 ");
        QTest::newRow("patient") << header << false << false << "Smith, John";
        // With FMS set, the untrimmed patient number comes first, then "_ ", then the trimmed last
        // and first names.
        QTest::newRow("consultant first, as typed")
            << header << true << false << " P7 _ Smith, John";
        // Customer mode puts the trimmed MiscField2 and medical record number before the names,
        // each followed by a blank.
        QTest::newRow("customer mode") << header << false << true << "WCB1 MR9 Smith, John";
        // When both flags are set, FMS wins.
        QTest::newRow("FMS before customer mode") << header << true << true << " P7 _ Smith, John";
        // Empty names still leave the comma and the blank between them.
        QTest::newRow("no names") << values({}, {}) << false << false << ", ";
    }
    void suffix() {
        QFETCH(QStringList, header);
        QFETCH(bool, fms);
        QFETCH(bool, customerMode);
        QFETCH(QString, suffix);
        QCOMPARE(documentNameSuffix(header, fms, customerMode), suffix);
    }

    void paths_data() {
        QTest::addColumn<QString>("job");
        QTest::addColumn<bool>("markQA");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("path");
        // A header gets the prefix _ and goes under Headers; a document gets U, or P when MarkQA
        // is set, and goes under Documents.
        QTest::newRow("header") << Job << false << "Smith, John"
                                << ".hdr"
                                << "Headers/_ 07240015_100210077707 Smith, John.hdr";
        QTest::newRow("document") << Job << false << "Smith, John"
                                  << ".docx"
                                  << "Documents/U 07240015_100210077707 Smith, John.docx";
        QTest::newRow("marked for QA") << Job << true << "Smith, John"
                                       << ".doc"
                                       << "Documents/P 07240015_100210077707 Smith, John.doc";
        QTest::newRow("unsafe characters")
            << Job << false << "O/Brien: \"A\" <b>|*?\\\t"
            << ".docx"
            << "Documents/U 07240015_100210077707 O_Brien_ _A_ _b______.docx";
        // A short job number comes through unchanged, and no 00777 appears in it.
        QTest::newRow("short job name") << "D~12.wav" << false << "Smith, John"
                                        << ".docx"
                                        << "Documents/U 12 Smith, John.docx";
        // The blank before .wav is dropped from the number, leaving "_ 1 X".
        QTest::newRow("name ending in a blank") << "N~1 .wav" << false << "X"
                                                << ".hdr"
                                                << "Headers/_ 1 X.hdr";
    }
    void paths() {
        QFETCH(QString, job);
        QFETCH(bool, markQA);
        QFETCH(QString, suffix);
        QFETCH(QString, extension);
        QFETCH(QString, path);
        // This is a copy, so one row's MarkQA doesn't carry into the next row.
        Settings settings = m_settings;
        settings.MarkQA = markQA;
        QCOMPARE(relative(NewJobDocumentPath(m_data.path(), settings, job, suffix, extension)),
                 path);
    }

    // A taken name gets " (2)", then " (3)" ... up to " (99)", which is given even when taken.
    void takenNamesAreNumbered() {
        const QString first = "Documents/U 07240015_100210077707 Doe, Jane.docx";
        auto next = [&] {
            return relative(
                NewJobDocumentPath(m_data.path(), m_settings, Job, "Doe, Jane", ".docx"));
        };
        QCOMPARE(next(), first);
        // Each touch makes the previous answer taken, so the next call moves on to the following
        // number.
        touch(m_data.filePath(first));
        QCOMPARE(next(), QString("Documents/U 07240015_100210077707 Doe, Jane (2).docx"));
        touch(m_data.filePath(next()));
        QCOMPARE(next(), QString("Documents/U 07240015_100210077707 Doe, Jane (3).docx"));
        // This fills (3) through (99), so every numbered name is taken.
        for (int n = 3; n <= 99; ++n)
            touch(m_data.filePath(
                QString("Documents/U 07240015_100210077707 Doe, Jane (%1).docx").arg(n)));
        QCOMPARE(next(), QString("Documents/U 07240015_100210077707 Doe, Jane (99).docx"));
    }
};

QTEST_GUILESS_MAIN(TestDocumentNaming)
#include "test_document_naming.moc"
