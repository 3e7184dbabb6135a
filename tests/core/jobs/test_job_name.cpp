/*
 * Tests the helpers that take a dictation file name apart by fixed positions, together with the
 * extension and rate rules that go with them. Positions are one-based, as in the worked example.
 * Position 1 is the status letter and position 2 marks STAT with ~. Positions 3 to 10 hold the job
 * number and 11 a separator. Positions 12 to 16 hold a code that is looked up among permission
 * records, 17 to 21 the transcriptionist field, and 22 and 23 two location digits, with any
 * further text after that. The other tests cover status texts, job identity and search patterns,
 * name lookup, derived names, extension lists, underscore twins and size rates.
 */
#include "core/jobs/extension_rules.h"
#include "core/jobs/job_name.h"
#include "core/ui/job_list.h"

#include <QTest>

using namespace pv;

class TestJobName : public QObject {
    Q_OBJECT

private slots:
    void workedExample();
    void status_data();
    void status();
    void sameJob_data();
    void sameJob();
    void jobFilePattern_data();
    void jobFilePattern();
    void digitsOnly_data();
    void digitsOnly();
    void lookupUserName_data();
    void lookupUserName();
    void derivedNames_data();
    void derivedNames();
    void extensionLists_data();
    void extensionLists();
    void twins_data();
    void twins();
    void sizeRates_data();
    void sizeRates();
};

namespace {
// The worked example; its fields sit at the positions read below.
const QString Example = QStringLiteral("D~07240015_100210045107.wav");

// Builds one permission record: the code padded to five characters, the name padded to 25, then
// filler up to 45. LookupUserName therefore has to cut the name at fixed positions.
QString record(const QString& code, const QString& name) {
    return (code.leftJustified(5, u' ') + name.leftJustified(25, u' ')).leftJustified(45, u'x');
}
} // namespace

void TestJobName::workedExample() {
    const QStringList permissions{record("10021", "  Dr. Amber Quill  ")};
    // mid takes a one-based start and a length, so position 1 is the status letter.
    QCOMPARE(mid(Example, 1, 1), "D");
    QCOMPARE(StatusText(Example.left(2)), "Stat Downloaded");
    QCOMPARE(StatusImage(Example.left(2)), 2);
    QCOMPARE(mid(Example, 3, 8), "07240015");
    // The name comes back without the padding blanks around it in the record.
    QCOMPARE(LookupUserName(mid(Example, 12, 5), permissions), "Dr. Amber Quill");
    QCOMPARE(mid(Example, 17, 5), "00451");
    QCOMPARE(DigitsOnly(mid(Example, 22, 2)), "07");
    // The pattern keeps positions 3 to 16, masks the five transcriptionist characters with ?, and
    // keeps the rest of the name before the extension. For a host containing the special name, in
    // any letter case, that rest is dropped.
    QCOMPARE(JobFilePattern(Example, "ftp.example.net"), "07240015_10021?????07");
    QCOMPARE(JobFilePattern(Example, "ftp.TundraFox.net"), "07240015_10021?????");
    // The header name is "_ ", then positions 3 to 16, the given code, the location digits, a
    // blank, the suffix and .hdr. SameJob accepts it because status, transcriptionist field and
    // extension are not compared.
    QCOMPARE(DerivedHeaderName(Example, "00777", "Report"), "_ 07240015_100210077707 Report.hdr");
    QVERIFY(SameJob(Example, DerivedHeaderName(Example, "00777", "Report"), {}));
}

void TestJobName::status_data() {
    QTest::addColumn<QString>("firstTwo");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("image");
    // Each letter has a plain form (second character _) and a STAT form (second character ~), each
    // with its own text and image number.
    struct Row {
        const char* letter;
        const char* plain;
        const char* stat;
        int plainImage;
        int statImage;
    };
    // Letters are matched case by case: lowercase e is a status of its own, while n and x are not.
    // N~ gives just Stat with image 0, the same as S.
    const Row rows[] = {
        {"N", "New", "Stat", 1, 0},
        {"S", "Stat", "Stat", 0, 0},
        {"L", "Locked", "Locked", 4, 4},
        {"D", "Downloaded", "Stat Downloaded", 2, 2},
        {"T", "Transferred", "Stat Transferred", 2, 2},
        {"A", "Attachment", "Stat Attachment", 3, 3},
        {"M", "Marked for QA", "Stat Marked for QA", 3, 3},
        {"Q", "Sent for QA", "Stat Sent for QA", 3, 3},
        {"R", "Being Reviewed", "Stat Being Review", 3, 3},
        {"U", "Uploaded", "Stat Uploaded", 3, 3},
        {"C", "Completed", "Stat Completed", 3, 3},
        {"e", "Signature Pending", "Stat Signature Pending", 3, 3},
        {"E", "Signed Electronically", "Stat Signed Electronically", 3, 3},
        {"_", "Other", "Other", NoImage, NoImage},
        {"P", "Other", "Other", NoImage, NoImage},
        {"x", "Other", "Other", NoImage, NoImage},
        {"n", "Other", "Other", NoImage, NoImage},
    };
    for (const Row& r : rows) {
        const QString letter = QString::fromLatin1(r.letter);
        QTest::addRow("%s_", r.letter) << letter + "_" << r.plain << r.plainImage;
        QTest::addRow("%s~", r.letter) << letter + "~" << r.stat << r.statImage;
    }
    // A lone letter is read in its plain form.
    QTest::newRow("single letter") << "D"
                                   << "Downloaded" << 2;
    QTest::newRow("empty") << ""
                           << "Other" << NoImage;
}

void TestJobName::status() {
    QFETCH(QString, firstTwo);
    QFETCH(QString, text);
    QFETCH(int, image);
    QCOMPARE(StatusText(firstTwo), text);
    QCOMPARE(StatusImage(firstTwo), image);
}

void TestJobName::sameJob_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("same");
    const QString h = "ftp.example.net";
    const QString fox = "FTP.TUNDRAFOX.COM";
    // Identity rests on positions 3 to 16 and the text from position 22 on. The status, the STAT
    // mark, the transcriptionist field and the extension may all differ.
    QTest::newRow("status, stat, transcriptionist, extension differ")
        << "D~07240015_100210045107.wav"
        << "U 07240015_100219999907.doc" << h << true;
    QTest::newRow("position 11 differs") << "D~07240015_100210045107.wav"
                                         << "D~07240015x100210045107.wav" << h << false;
    QTest::newRow("job number differs") << "D~07240015_100210045107.wav"
                                        << "D~07240016_100210045107.wav" << h << false;
    QTest::newRow("location differs") << "D~07240015_100210045107.wav"
                                      << "D~07240015_100210045108.wav" << h << false;
    QTest::newRow("remainder differs") << "D~07240015_10021004510712.wav"
                                       << "D~07240015_10021004510799.wav" << h << false;
    QTest::newRow("remainder differs, special host")
        << "D~07240015_10021004510712.wav"
        << "D~07240015_10021004510799.wav" << fox << true;
    QTest::newRow("position 16 differs, special host")
        << "D~07240015_100210045107.wav"
        << "D~07240015_100220045107.wav" << fox << false;
    // The first name stops at position 18, so 00 and xx both fall inside the ignored
    // transcriptionist field.
    QTest::newRow("short first name") << "D~07240015_1002100.wav"
                                      << "U 07240015_10021xx.doc" << h << true;
    // Only as many characters from position 22 as the first name has are compared, so the longer
    // tail of b after 07 is never looked at.
    QTest::newRow("b longer than a, remainder of a's length")
        << "D~07240015_100210045107.wav"
        << "U 07240015_10021777770712 Report.doc" << h << true;
    // Names too short to reach position 11 are still compared on what they hold, and here the job
    // digits differ.
    QTest::newRow("both short, identity differs") << "D~0724"
                                                  << "D~0725" << h << false;
}

void TestJobName::sameJob() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, host);
    QFETCH(bool, same);
    QCOMPARE(SameJob(a, b, host), same);
}

void TestJobName::jobFilePattern_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("key");
    QTest::newRow("remainder") << "N 07240015_10021004510712.vox"
                               << "h"
                               << "07240015_10021?????0712";
    QTest::newRow("remainder, special host") << "N 07240015_10021004510712.vox"
                                             << "tundrafox"
                                             << "07240015_10021?????";
    // A base of exactly 21 characters ends with the transcriptionist field, so no ? mask is added.
    // From 22 characters on, the mask appears.
    QTest::newRow("base of 21 characters") << "N 07240015_1002100451.vox"
                                           << "h"
                                           << "07240015_10021";
    QTest::newRow("base of 22 characters") << "N 07240015_10021004510.vox"
                                           << "h"
                                           << "07240015_10021?????0";
    // With no room for the fields, positions 3 to 16 run into the extension and are taken as they
    // are.
    QTest::newRow("short name keeps what positions 3-16 hold") << "N 0724.vox"
                                                               << "h"
                                                               << "0724.vox";
    // Without an extension, everything after position 21 counts as the remainder.
    QTest::newRow("no extension") << "N 07240015_100210045107"
                                  << "h"
                                  << "07240015_10021?????07";
}

void TestJobName::jobFilePattern() {
    QFETCH(QString, name);
    QFETCH(QString, host);
    QFETCH(QString, key);
    QCOMPARE(JobFilePattern(name, host), key);
}

void TestJobName::digitsOnly_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digits");
    // Only text made entirely of ASCII digits is returned. A letter, a blank, or a digit from
    // another script gives an empty result.
    QTest::newRow("letter") << "0A"
                            << "";
    QTest::newRow("two digits") << "07"
                                << "07";
    QTest::newRow("one digit") << "7"
                               << "7";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blank") << "0 "
                           << "";
    QTest::newRow("non-ASCII digit") << QString::fromUtf8("٣7") << "";
}

void TestJobName::digitsOnly() {
    QFETCH(QString, text);
    QFETCH(QString, digits);
    QCOMPARE(DigitsOnly(text), digits);
}

void TestJobName::lookupUserName_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    // The first record whose code starts with the given code wins, so both the duplicate 10021
    // record and a shorter code return the first name.
    QTest::newRow("first of two matches") << "10021"
                                          << "Amber Quill";
    // Without a match, the code itself is returned.
    QTest::newRow("no record") << "99999"
                               << "99999";
    QTest::newRow("shorter code matches the first record starting with it") << "100"
                                                                            << "Amber Quill";
    QTest::newRow("blank padded code") << "0000 "
                                       << "Transcriber Zero";
    // An empty code gives an empty name rather than the first record.
    QTest::newRow("empty code") << ""
                                << "";
}

void TestJobName::lookupUserName() {
    QFETCH(QString, code);
    QFETCH(QString, name);
    const QStringList permissions{record("10021", "Amber Quill"), record("10021", "Second"),
                                  record("0000 ", "Transcriber Zero")};
    QCOMPARE(LookupUserName(code, permissions), name);
}

void TestJobName::derivedNames_data() {
    QTest::addColumn<QString>("voice");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("header");
    // This character lies beyond the 16-bit range and takes two UTF-16 units in a QString.
    const QString outside = QString::fromUcs4(U"\U0009B309");
    QTest::newRow("job name") << Example << "U 07240015_100210077707 Report.docx"
                              << "_ 07240015_100210077707 x.hdr";
    // The blank before the extension is not carried into the derived names.
    QTest::newRow("STAT job") << "S 07240015_100210045107 .wav"
                              << "U 07240015_100210077707 Report.docx"
                              << "_ 07240015_100210077707 x.hdr";
    // A character outside the 16-bit range is one character, never half of one.
    QTest::newRow("second character outside 16 bits") << "Q" + outside << "U  Report.docx"
                                                      << "_  x.hdr";
    // Counting that character as one position keeps the job, code and transcriptionist fields in
    // place. The name has nothing after position 21, so no location digits follow the given code.
    QTest::newRow("such a character before the code")
        << "N " + outside + "7240015_1002100451.wav"
        << "U " + outside + "7240015_10021" + "00777 Report.docx"
        << "_ " + outside + "7240015_10021" + "00777 x.hdr";
}

void TestJobName::derivedNames() {
    QFETCH(QString, voice);
    QFETCH(QString, document);
    QFETCH(QString, header);
    // The document name is U and a blank, then positions 3 to 16, the given code, the location
    // digits, a blank, the suffix and the extension. Passing true swaps the leading U for P.
    QCOMPARE(DerivedDocumentName(voice, "00777", false, "Report", ".docx"), document);
    QCOMPARE(DerivedHeaderName(voice, "00777", "x"), header);
    QString pending = document;
    QCOMPARE(DerivedDocumentName(voice, "00777", true, "Report", ".docx"),
             pending.replace(0, 1, u'P'));
}

void TestJobName::extensionLists_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("localVoice");
    QTest::addColumn<bool>("serverVoice");
    QTest::addColumn<bool>("document");
    QTest::addColumn<bool>("header");
    // Local voice names take only plain extensions, in any letter case, including the additional
    // aif. The server list also takes their twins, formed by putting _ in place of the last letter
    // or after the extension.
    QTest::newRow("wav upper case") << "N 1.WAV" << true << true << false << false;
    QTest::newRow("additional aif") << "N 1.aif" << true << true << false << false;
    QTest::newRow("twin of aif") << "N 1.ai_" << false << true << false << false;
    QTest::newRow("twin m4a") << "N 1.m4a_" << false << true << false << false;
    QTest::newRow("twin of wma by its last letter") << "N 1.wm_" << false << true << false << false;
    // .do counts as a document, yet .od does not count as odt, and neither .hd nor .h counts as a
    // header.
    QTest::newRow("substring of a list") << "N 1.do" << false << false << true << false;
    QTest::newRow("document twin") << "U 1.docx_" << false << false << true << false;
    QTest::newRow("own odt, not listed") << "U 1.odt" << false << false << true << false;
    QTest::newRow("own odt twin, upper case") << "U 1.ODT_" << false << false << true << false;
    QTest::newRow("part of odt") << "U 1.od" << false << false << false << false;
    QTest::newRow("header twin") << "_ 1.hdr_" << false << false << false << true;
    QTest::newRow("header, upper case") << "_ 1.HDR" << false << false << false << true;
    QTest::newRow("part of the header extension") << "_ 1.hd" << false << false << false << false;
    QTest::newRow("one letter of it") << "_ 1.h" << false << false << false << false;
    QTest::newRow("no extension") << "N 1" << false << false << false << false;
    QTest::newRow("unknown extension") << "N 1.txt" << false << false << false << false;
}

void TestJobName::extensionLists() {
    QFETCH(QString, name);
    QFETCH(bool, localVoice);
    QFETCH(bool, serverVoice);
    QFETCH(bool, document);
    QFETCH(bool, header);
    // Default settings supply the voice and document extension lists; isHeader takes no settings.
    const Settings settings;
    QCOMPARE(isVoiceFile(name, settings), localVoice);
    QCOMPARE(isServerVoiceFile(name, settings), serverVoice);
    QCOMPARE(isDocument(name, settings), document);
    QCOMPARE(isHeader(name), header);
}

void TestJobName::twins_data() {
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("twin");
    // The three-letter wav and the additional aif get their last letter replaced by _. ds2, m4a,
    // wma, documents, headers and names without an extension get _ appended.
    QTest::newRow("wav") << "N 1.wav"
                         << "N 1.wa_";
    QTest::newRow("ds2") << "N 1.ds2"
                         << "N 1.ds2_";
    QTest::newRow("m4a") << "N 1.m4a"
                         << "N 1.m4a_";
    QTest::newRow("wma from the table") << "N 1.wma"
                                        << "N 1.wma_";
    QTest::newRow("additional aif") << "N 1.aif"
                                    << "N 1.ai_";
    QTest::newRow("document") << "U 1 Report.doc"
                              << "U 1 Report.doc_";
    QTest::newRow("header") << "_ 1 Report.hdr"
                            << "_ 1 Report.hdr_";
    QTest::newRow("no extension") << "N 1"
                                  << "N 1_";
}

void TestJobName::twins() {
    QFETCH(QString, plain);
    QFETCH(QString, twin);
    const Settings settings;
    // plainFileName undoes twinFileName and leaves an already plain name unchanged.
    QCOMPARE(twinFileName(plain, settings), twin);
    QCOMPARE(plainFileName(twin, settings), plain);
    QCOMPARE(plainFileName(plain, settings), plain);
}

void TestJobName::sizeRates_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("rate");
    // Wave extensions, including their twins and any letter case, take the rate set in WavSize,
    // here 61 KB a minute. Unlisted extensions and an empty one fall back to 180.
    for (const char* e : {".wav", ".wa_", ".WAV"})
        QTest::newRow(e) << e << 61;
    for (const char* e : {".dss", ".ds_", ".ds2", ".ds2_"})
        QTest::newRow(e) << e << 102;
    for (const char* e : {".mp3", ".mp_"})
        QTest::newRow(e) << e << 350;
    for (const char* e : {".vox", ".m4a", ".aif", ""})
        QTest::newRow(e) << e << 180;
}

void TestJobName::sizeRates() {
    QFETCH(QString, extension);
    QFETCH(int, rate);
    Settings settings;
    settings.WavSize = 61;
    QCOMPARE(sizeRateKbPerMinute(extension, settings), rate);
    // rate × 1024 × 3 bytes at rate KB a minute makes exactly three minutes, so dictationMinutes
    // divides the bytes by 1024 and then by the rate.
    QCOMPARE(dictationMinutes(qint64(rate) * 1024 * 3, rate), 3.0);
}

QTEST_GUILESS_MAIN(TestJobName)
#include "test_job_name.moc"
