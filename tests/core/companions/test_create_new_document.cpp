// Create New Document around the dialog, logged on to a real FTP server: what the dialog leaves in
// Documents decides whether the job becomes an Attachment (or Marked for QA) here and on the
// server, and the row shows the header the dialog wrote.

#include "../transfer/job_rig.h"
#include "core/companions/job_document_commands.h"
#include "core/documents/header_fields.h"
#include "core/jobs/header_file.h"
#include "support/file_bytes.h"

#include <QStandardPaths>
#include <QTest>

using namespace pv;
using pv::test::ConnectionRig;
using pv::test::FtpServerFixture;
using pv::test::FtpServerMode;
using pv::test::jobName;
using pv::test::writeBytes;

namespace {

// The user the rig logs on as, which also appears in every job and document name below.
const QString Me = QStringLiteral("TR001");

// The document name derived from the job for this user and the patient "Smith, John". The prefix
// goes in front, for example "~$" to make an editor's lock file.
QString documentOf(const QString& job, const QString& extension, const QString& prefix = {}) {
    return prefix + DerivedDocumentName(job, Me, false, QStringLiteral("Smith, John"), extension);
}

} // namespace

class CreateNewDocumentTest : public QObject {
    Q_OBJECT

    FtpServerFixture m_server;

    // Only the type3 folder on the server is used; it is emptied and made again before each row.
    QString serverFolder() const { return m_server.root() + QStringLiteral("/type3"); }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(m_server.start(FtpServerMode::Plain), qPrintable(m_server.error()));
    }

    void init() {
        QDir(serverFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(serverFolder()));
    }

    // The letter column is the job's status letter afterwards. A or M means a real document was
    // left; D, unchanged, covers a voice file, a lock file or nothing.
    void statusAfterTheDialog_data() {
        QTest::addColumn<QString>("left");
        QTest::addColumn<bool>("markQA");
        QTest::addColumn<QString>("letter");
        const QString job = jobName("D ", 1, Me);
        QTest::newRow("a new document: Attachment") << documentOf(job, ".docx") << false << "A";
        QTest::newRow("MarkQA: Marked for QA") << documentOf(job, ".docx") << true << "M";
        QTest::newRow("only a voice file") << documentOf(job, ".wav") << false << "D";
        QTest::newRow("only a lock file") << documentOf(job, ".docx", "~$") << false << "D";
        QTest::newRow("cancelled") << QString() << false << "D";
    }

    void statusAfterTheDialog() {
        QFETCH(QString, left);
        QFETCH(bool, markQA);
        QFETCH(QString, letter);
        const QString job = jobName("D ", 1, Me);
        QVERIFY(writeBytes(serverFolder() + u'/' + job, "voice"));
        // The rig's setup callback writes the local copy of the voice file under Type3, so the job
        // exists both locally and on the server.
        const auto r = test::loggedOnJobRig(m_server, Me, [&](ConnectionRig& r) {
            QVERIFY(writeBytes(r.dataPath("Type3/" + job), "voice"));
        });
        QVERIFY(r);
        r->settings.MarkQA = markQA;
        // The command acts on the selected local job, so row 0 is selected first.
        r->localList.setSelected(0, true);

        bool shown = false;
        // The callback plays the dialog's part: it writes a header with the last name Smith and,
        // unless the row is "cancelled", leaves the row's file in Documents.
        CreateNewDocument(r->context, [&] {
            shown = true;
            QStringList values(HeaderFieldTotal);
            values[HdrPatientLastName] = QStringLiteral("Smith");
            QVERIFY(writeHeaderFile(
                r->dataPath("Headers/" + DerivedHeaderName(job, Me, QStringLiteral("Smith"))),
                values));
            if (!left.isEmpty())
                QVERIFY(writeBytes(r->dataPath("Documents/" + left), "report"));
        });

        QVERIFY(shown);
        // The new name keeps the job's characters 1 to 15 and 21 onward, puts Me in characters 16
        // to 20 and the letter first. For example, with A, "D ..." becomes "A" + job.mid(1, 15) +
        // "TR001" + job.mid(21).
        const QString after = letter + job.mid(1, 15) + Me + job.mid(21);
        // Exactly one file, hidden files included, is left on each side, and it carries the new
        // name.
        QCOMPARE(test::filesWithHidden(r->dataPath("Type3")), QStringList{after});
        QCOMPARE(test::filesWithHidden(serverFolder()), QStringList{after});
        QCOMPARE(r->localList.caption(0), after);
        QCOMPARE(r->localList.text(0, ColLastName), QStringLiteral("Smith"));
    }

    // Without a selection, the command shows its message and never calls the dialog callback.
    void withoutSelectionNoDialog() {
        const auto r = test::loggedOnJobRig(m_server, Me);
        QVERIFY(r);
        bool shown = false;
        CreateNewDocument(r->context, [&] { shown = true; });
        QVERIFY(!shown);
        QCOMPARE(r->ui.messageTexts(), QStringList{"No file has been selected."});
    }
};

QTEST_GUILESS_MAIN(CreateNewDocumentTest)
#include "test_create_new_document.moc"
