// The Transcribe decision: by the job's status, its attachments (Documents and Documents/Done,
// without "~" files) and a speech-recognition text among them, what is played and which window
// opens, in order, through recording hooks.
#include "core/companions/transcribe.h"
#include "local_job_fixture.h"
#include "support/scripted_ui.h"

#include <QStandardPaths>
#include <QTest>

using namespace pv;

namespace {

// Key is the job's name without its status prefix; the document names share its part before the
// underscore, while the "another job's document" row changes that part and is ignored.
const QString Key = QStringLiteral("07240015_100210045107");
const QString Document = QStringLiteral("Documents/U 07240015_100210077707 Smith, John.docx");
const QString WavText = QStringLiteral("Documents/U 07240015_100210077707 Smith_wav.txt");

} // namespace

// Each row builds a fresh job folder and records which hooks Transcribe calls, in order.
class TestTranscribe : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The status is the two-character prefix of the job file name, and calls lists the hooks
    // expected in call order.
    void decision_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("createNewDoc");
        QTest::addColumn<QStringList>("calls");
        const QStringList none;
        const QStringList playAndCreate{"play", "create"};
        QTest::newRow("downloaded") << "D_" << none << true << playAndCreate;
        QTest::newRow("downloaded, no new documents")
            << "D_" << none << false << QStringList{"play"};
        QTest::newRow("stat downloaded") << "D~" << none << true << playAndCreate;
        // With CreateNewDoc set, a speech-recognition text leads to play then create, even beside
        // a document; without CreateNewDoc the same text opens the attachments.
        QTest::newRow("downloaded with a text")
            << "D_" << QStringList{Document, WavText} << true << playAndCreate;
        QTest::newRow("downloaded with a text, no new documents")
            << "D_" << QStringList{WavText} << false << QStringList{"play", "attachments"};
        QTest::newRow("downloaded with a document")
            << "D_" << QStringList{Document} << true << QStringList{"play", "attachments"};
        // Uploaded and electronically signed jobs only open properties, while pending-signature
        // and new jobs only play.
        QTest::newRow("uploaded") << "U_" << none << true << QStringList{"properties"};
        QTest::newRow("signed electronically") << "E_" << none << true << QStringList{"properties"};
        QTest::newRow("signature pending") << "e_" << none << true << QStringList{"play"};
        QTest::newRow("new") << "N_" << none << true << QStringList{"play"};
        QTest::newRow("attachment")
            << "A_" << QStringList{Document} << true << QStringList{"attachments"};
        QTest::newRow("uploaded, document done")
            << "U_" << QStringList{"Documents/Done/U 07240015_100210077707 Smith.docx"} << true
            << QStringList{"attachments"};
        // A "~$" file is not counted as an attachment, so this row behaves like a job with no
        // documents.
        QTest::newRow("only a word-processor temporary file")
            << "D_" << QStringList{"Documents/~$07240015_100210077707 Smith.docx"} << true
            << playAndCreate;
        QTest::newRow("another job's document")
            << "D_" << QStringList{"Documents/U 07240016_100210077707 Other.docx"} << true
            << playAndCreate;
    }
    // Documents/Done is created up front because some rows place a file there.
    void decision() {
        QFETCH(QString, status);
        QFETCH(QStringList, files);
        QFETCH(bool, createNewDoc);
        QFETCH(QStringList, calls);
        test::LocalJobFixture job;
        QVERIFY(QDir(job.data.path()).mkpath("Documents/Done"));
        job.addJob(status + Key + ".wav");
        for (const QString& file : files)
            job.write(file);
        Settings settings;
        settings.CreateNewDoc = createNewDoc;
        test::ScriptedUi ui;
        QStringList recorded;
        const TranscribeHooks hooks{[&] { recorded << "play"; }, [&] { recorded << "create"; },
                                    [&] { recorded << "attachments"; },
                                    [&] { recorded << "properties"; }};
        // Every row must also finish without showing any message.
        Transcribe(job.data.path(), settings, job.list, ui, hooks);
        QCOMPARE(recorded, calls);
        QVERIFY(ui.messages.isEmpty());
    }

    // The job is added unselected, so Transcribe must show exactly one warning and call none of
    // the four hooks.
    void withoutSelectionNothingRuns() {
        test::LocalJobFixture job;
        job.addJob("D_" + Key + ".wav", false);
        test::ScriptedUi ui;
        bool called = false;
        const auto mark = [&] { called = true; };
        Transcribe(job.data.path(), Settings(), job.list, ui, {mark, mark, mark, mark});
        QVERIFY(!called);
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages[0].title, QString("Parlevox"));
        QCOMPARE(ui.messages[0].text, QString("Please select a file to transcribe."));
        QCOMPARE(ui.messages[0].icon, MessageIcon::Warning);
    }
};

QTEST_GUILESS_MAIN(TestTranscribe)
#include "test_transcribe.moc"
