/*
 * Checks the attachment-state rules for job rows: how a state letter and an attachment count pick
 * an image index, how file masks match names, how a server listing is narrowed to one job's
 * attachments and stays indexed as records come and go, and how local files under a data folder
 * are counted. Each data-driven slot pairs a `_data` table with a slot that fetches the columns
 * and compares the result of one call. The local test builds a fresh temporary folder per row, so
 * rows share no files.
 */
#include "core/jobs/attachment_state.h"
#include "core/jobs/job_file_folder.h"
#include "core/ui/job_list.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;

class TestAttachmentState : public QObject {
    Q_OBJECT

private slots:
    // Test mode sends QStandardPaths locations to test folders, so code under test that resolves
    // paths there does not touch the user's real data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void stateImage_data();
    void stateImage();
    void fileMask_data();
    void fileMask();
    void serverAttachments();
    void serverAttachmentsAtScale();
    void localAttachments_data();
    void localAttachments();
};

namespace {
// The fixtures are built so that attachments for this job share 07240015_10021 and the final 07 of
// its id, while the first two characters and the five characters between are free, as the masks in
// fileMask_data show.
const QString Job = QStringLiteral("D~07240015_100210045107.wav");

// QFile::open does not create folders, so the parent path is made first. A QVERIFY failure here
// returns only from this helper, though the test is still marked failed.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}
} // namespace

// Each ordinary letter gets four rows: no attachments gives NoImage, one non-document file gives
// 0, one document gives 6, and two files give 1.
void TestAttachmentState::stateImage_data() {
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("anyDocument");
    QTest::addColumn<int>("image");
    for (const char* letter : {"A", "C", "D", "L", "N", "S", "T", "U"}) {
        QTest::addRow("%s none", letter) << letter << 0 << false << NoImage;
        QTest::addRow("%s one file", letter) << letter << 1 << false << 0;
        QTest::addRow("%s one document", letter) << letter << 1 << true << 6;
        QTest::addRow("%s two", letter) << letter << 2 << true << 1;
    }
    // Each of these letters has its own image whenever any attachment exists, whether one document
    // or three plain files; only a zero count falls back to NoImage.
    const std::pair<const char*, int> special[] = {
        {"M", 2}, {"Q", 3}, {"R", 4}, {"e", 5}, {"E", 7}};
    for (const auto& [letter, image] : special) {
        QTest::addRow("%s none", letter) << letter << 0 << false << NoImage;
        QTest::addRow("%s one document", letter) << letter << 1 << true << image;
        QTest::addRow("%s three", letter) << letter << 3 << false << image;
    }
    // Lowercase a gets no image while e and E each have one, so the letter check is case sensitive
    // and unknown letters never get an image, even with two files.
    for (const char* letter : {"_", "P", "x", "a"})
        QTest::addRow("%s other", letter) << letter << 2 << false << NoImage;
}

void TestAttachmentState::stateImage() {
    QFETCH(QString, letter);
    QFETCH(int, count);
    QFETCH(bool, anyDocument);
    QFETCH(int, image);
    // Only the first character of the letter column is used.
    QCOMPARE(AttachmentStateImage(letter.at(0), AttachmentCount{count, anyDocument}), image);
}

// The rows show that ? matches exactly one character, * matches any run including none, case is
// ignored, and the mask must cover the whole name rather than a prefix.
void TestAttachmentState::fileMask_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("matches");
    QTest::newRow("header") << "_ 07240015_100210077707 Report.hdr"
                            << "_?07240015_10021?????07*.hdr" << true;
    QTest::newRow("letters without regard to case") << "_ 07240015_100210077707 R.HDR"
                                                    << "_?07240015_10021?????07*.hdr" << true;
    QTest::newRow("other location") << "_ 07240015_100210077708 R.hdr"
                                    << "_?07240015_10021?????07*.hdr" << false;
    // The underscore after .hdr leaves the name ending past the mask, so it fails even though a
    // prefix matches.
    QTest::newRow("header twin is not a header") << "_ 07240015_100210077707.hdr_"
                                                 << "_?07240015_10021?????07*.hdr" << false;
    // "*.*" also accepts a name with no dot at all.
    QTest::newRow("any extension takes no dot too") << "U 07240015_100210077707"
                                                    << "??07240015_10021?????07*.*" << true;
    // The five ? characters use up 00777, and nothing is left for the required 07.
    QTest::newRow("too short for the wildcards") << "U 07240015_1002100777"
                                                 << "??07240015_10021?????07*.*" << false;
    QTest::newRow("bracket is a plain letter") << "U [a].doc"
                                               << "??[a]*.doc" << true;
}

void TestAttachmentState::fileMask() {
    QFETCH(QString, name);
    QFETCH(QString, mask);
    QFETCH(bool, matches);
    QCOMPARE(matchesFileMask(name, mask), matches);
}

// The second field of each record is compared with the number in the type argument, and the
// mixed-case Type3 still finds records with 3.
void TestAttachmentState::serverAttachments() {
    ServerAttachmentList list;
    list.append({"U 07240015_100210077707 Report.doc_", 3});
    list.append({"_ 07240015_100210077707 Report.hdr_", 3});
    list.append({"U 07240015_100210077707 Other.doc", 4});
    list.append({"U 07240015_100210077708 Report.doc", 3});
    list.append({"U 07240015_100210077707 Notes.txt", 3});
    // Two matches come back in listing order: the enciphered .doc_ and Notes.txt. The header is
    // left out, Other.doc has field 4, and the ...077708 report belongs to another job.
    const auto found = list.jobAttachments(Job, "Type3", "ftp.example.net");
    QCOMPARE(found.size(), size_t(2));
    QCOMPARE(found[0].fileName, "U 07240015_100210077707 Report.doc_");
    QCOMPARE(found[1].fileName, "U 07240015_100210077707 Notes.txt");

    Settings settings;
    // Lowercase type3 finds the same two records; because one of them is a document, D maps to
    // image 1, as in the first table.
    const AttachmentCount two = CountServerAttachments(Job, "type3", list, settings);
    QCOMPARE(two.count, 2);
    QCOMPARE(AttachmentStateImage(u'D', two), 1);
    // Type 4 has only Other.doc, which is a single document.
    QVERIFY(CountServerAttachments(Job, "type4", list, settings).oneDocument());
    QCOMPARE(CountServerAttachments(Job, "type5", list, settings).count, 0);

    // Removing a record keeps the lookups of the records after it right, for every job.
    QCOMPARE(list.sameIdentity(Job), (std::vector<int>{0, 1, 2, 3, 4}));
    // Removing index 0 shifts the later records down. All five records, including the ...077708
    // one, are in Job's identity group, and the lookup must return the renumbered indices 0 to 3.
    list.remove(0);
    QCOMPARE(list.records().size(), size_t(4));
    QCOMPARE(list.sameIdentity(Job), (std::vector<int>{0, 1, 2, 3}));
    QCOMPARE(list.jobAttachments(Job, "type3", {}).front().fileName,
             "U 07240015_100210077707 Notes.txt");
    // After the first removal, index 2 is the ...077708 report, so that job is left with nothing
    // while Job keeps Notes.txt.
    list.remove(2);
    QCOMPARE(list.jobAttachments("N 07240015_100210077708.wav", "type3", {}).size(), size_t(0));
    QCOMPARE(list.jobAttachments(Job, "type3", {}).size(), size_t(1));
    // An appended record must join the existing index at the end of listing order.
    list.append({"U 07240015_100210077707 Report.doc", 3});
    QCOMPARE(list.jobAttachments(Job, "type3", {}).back().fileName,
             "U 07240015_100210077707 Report.doc");

    // After clear no record remains, so no stale index entry can be counted.
    list.clear();
    QCOMPARE(CountServerAttachments(Job, "type3", list, settings).count, 0);
}

void TestAttachmentState::serverAttachmentsAtScale() {
    // Every row's lookup must touch only its own job's records.
    ServerAttachmentList list;
    // Zero padding to eight digits, as in 00000042, gives 10,000 distinct identities with one
    // record each. Each of the 10,000 lookups must return exactly its own record.
    for (int i = 0; i < 10000; ++i)
        list.append({QStringLiteral("U %1_100210077707 Report.doc").arg(i, 8, 10, QChar(u'0')), 1});
    for (int i = 0; i < 10000; ++i) {
        const QString row = QStringLiteral("N %1_100210045107.wav").arg(i, 8, 10, QChar(u'0'));
        QCOMPARE(list.jobAttachments(row, "type1", {}).size(), size_t(1));
    }
}

void TestAttachmentState::localAttachments_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("oneDocument");
    QTest::newRow("none") << QStringList{} << 0 << false;
    // The name starting with ~ is not counted, so the single .doc gives a count of one that is a
    // document.
    QTest::newRow("one document, one temporary file")
        << QStringList{"Documents/U 07240015_100210077707 R.doc",
                       "Documents/~U 07240015_100210077707 R.doc"}
        << 1 << true;
    QTest::newRow("one non-document")
        << QStringList{"Documents/U 07240015_100210077707 R.txt"} << 1 << false;
    // A file under Documents/Done counts too. Two files make oneDocument false even though both
    // are .doc.
    QTest::newRow("finished documents count too")
        << QStringList{"Documents/U 07240015_100210077707 R.doc",
                       "Documents/Done/S 07240015_100210077707 R.doc"}
        << 2 << false;
    // Only files under Documents that belong to this job count; the other job's document and the
    // header under Headers are skipped.
    QTest::newRow("other job and header ignored")
        << QStringList{"Documents/U 07240015_100210077708 R.doc",
                       "Headers/_ 07240015_100210077707 R.hdr"}
        << 0 << false;
}

void TestAttachmentState::localAttachments() {
    QFETCH(QStringList, files);
    QFETCH(int, count);
    QFETCH(bool, oneDocument);
    QTemporaryDir data;
    QVERIFY(data.isValid());
    // Documents is always created, so the "none" row still has an existing, empty folder.
    QDir(data.path()).mkpath("Documents");
    for (const QString& file : files)
        touch(data.filePath(file));
    const AttachmentCount found = CountLocalAttachments(Job, data.path(), Settings{});
    QCOMPARE(found.count, count);
    QCOMPARE(found.oneDocument(), oneDocument);
}

QTEST_GUILESS_MAIN(TestAttachmentState)
#include "test_attachment_state.moc"
