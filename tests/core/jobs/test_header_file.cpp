/*
 * Checks the reading and writing of two-line header files: a quoted, comma-separated line of field
 * names followed by one line of values. The commaText rows fix how a single line is split. The
 * read rows feed exact bytes to readHeaderValues and check which file shapes it accepts. The
 * remaining tests write through writeHeaderFile and read the result back, comparing the raw bytes
 * on disk with the values returned. Each file-based test works in its own QTemporaryDir, which is
 * removed with everything in it when the test ends.
 */
#include "core/jobs/header_file.h"
#include "support/file_mode.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;

class TestHeaderFile : public QObject {
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at test-only locations, so no standard location used during
    // the run is a user's real one.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void commaText_data();
    void commaText();
    void read_data();
    void read();
    void writeThenRead();
    void valuesReadBackAsWritten_data();
    void valuesReadBackAsWritten();
    void characterOutsideTheCodePageIsRefused();
    void unwritable();
};

namespace {
// These are the 13 quoted field names of the first line. writeThenRead expects the writer to emit
// exactly these bytes, and the read rows reuse them as a valid first line.
const QByteArray Names =
    "\"Account\",\"ReportType\",\"PatientFirstName\",\"PatientLastName\",\"MedRecNo\","
    "\"PatientNo\",\"DictatingPhysician\",\"AttendingPhysician\",\"VisitDate\",\"ReportDate\","
    "\"MiscField1\",\"MiscField2\",\"TransInitials\"";
} // namespace

void TestHeaderFile::commaText_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("values");
    // A blank ends an unquoted value just as a comma does, so "ab cd,e" gives three values, while
    // a blank inside quotes is kept. Text right after a closing quote starts a new value rather
    // than joining the quoted one.
    QTest::newRow("quoted") << R"("a","b c","d,e")" << QStringList{"a", "b c", "d,e"};
    QTest::newRow("doubled quote") << R"("say ""hi""",x)" << QStringList{"say \"hi\"", "x"};
    QTest::newRow("blank ends an unquoted value") << "ab cd,e" << QStringList{"ab", "cd", "e"};
    QTest::newRow("empty between commas") << R"("a",,"b")" << QStringList{"a", "", "b"};
    QTest::newRow("empty quoted") << R"("","b")" << QStringList{"", "b"};
    QTest::newRow("trailing comma") << "a," << QStringList{"a", ""};
    QTest::newRow("blanks around commas") << R"( "a" , "b" )" << QStringList{"a", "b"};
    QTest::newRow("unclosed quote takes the rest") << R"("a,b)" << QStringList{"a,b"};
    QTest::newRow("text after closing quote") << R"("ab"cd,e)" << QStringList{"ab", "cd", "e"};
    // An empty line yields no values at all, whereas "a," yields two, the second one empty.
    QTest::newRow("empty line") << "" << QStringList{};
}

void TestHeaderFile::commaText() {
    QFETCH(QString, line);
    QFETCH(QStringList, values);
    QCOMPARE(splitCommaText(line), values);
}

// Each row is the whole byte content of a file. A valid file must come back with exactly
// HeaderFieldCount values, whose first and last are given here.
void TestHeaderFile::read_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("transInitials");
    const QByteArray values13 =
        R"("Acme, Inc.","R","F","L","1","2","D","A","V","RD","M1","M2","XYZ")";
    QTest::newRow("valid") << Names + "\r\n" + values13 + "\r\n"
                           << true << "Acme, Inc."
                           << "XYZ";
    QTest::newRow("no final line end") << Names + "\r\n" + values13 << true << "Acme, Inc."
                                       << "XYZ";
    QTest::newRow("LF only") << Names + "\n" + values13 + "\n"
                             << true << "Acme, Inc."
                             << "XYZ";
    // Only two values are present, so the reader pads with empty strings up to HeaderFieldCount
    // and the last one reads empty. Values beyond the count are dropped.
    QTest::newRow("missing values") << Names + "\r\n\"Acme\",\"R\"\r\n"
                                    << true << "Acme"
                                    << "";
    QTest::newRow("extra values ignored") << Names + "\r\n" + values13 + ",\"14\"\r\n"
                                          << true << "Acme, Inc."
                                          << "XYZ";
    // Exactly two lines are accepted. A third line makes the file invalid, even an empty one left
    // by a doubled line end, and so does a first line that does not start with a quote.
    QTest::newRow("three lines") << Names + "\r\n" + values13 + "\r\nmore\r\n"
                                 << false << ""
                                 << "";
    QTest::newRow("empty third line") << Names + "\r\n" + values13 + "\r\n\r\n"
                                      << false << ""
                                      << "";
    QTest::newRow("no leading quote") << "Account,ReportType\r\n" + values13 + "\r\n"
                                      << false << ""
                                      << "";
    QTest::newRow("one line") << Names + "\r\n"
                              << false << ""
                              << "";
    QTest::newRow("empty file") << QByteArray() << false << ""
                                << "";
    // Each byte is decoded as one code-page character, so the byte 0x80 reads as the euro sign and
    // 0xfc as ü.
    QTest::newRow("code-page text") << Names + "\r\n\"M\xfcller \x80\"\r\n"
                                    << true << QString::fromUtf8("Müller €") << "";
    // Bytes that happen to form UTF-8 are still code-page characters.
    QTest::newRow("UTF-8 lookalike") << Names + "\r\n\"M\xc3\xbcller\"\r\n"
                                     << true << QString::fromUtf8("MÃ¼ller") << "";
}

void TestHeaderFile::read() {
    QFETCH(QByteArray, content);
    QFETCH(bool, valid);
    QFETCH(QString, account);
    QFETCH(QString, transInitials);
    QTemporaryDir dir;
    QFile file(dir.filePath("h.hdr"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    // The content was written raw, so line ends and bytes reach the reader exactly as the row
    // lists them.
    const auto values = readHeaderValues(file.fileName());
    QCOMPARE(values.has_value(), valid);
    if (valid) {
        QCOMPARE(values->size(), HeaderFieldCount);
        QCOMPARE(values->first(), account);
        QCOMPARE(values->last(), transInitials);
    }
}

void TestHeaderFile::writeThenRead() {
    QTemporaryDir dir;
    // The file name contains blanks, in the same shape as the job names, so the writer cannot rely
    // on a plain file name.
    const QString path = dir.filePath("_ 07240015_100210077707 R.hdr");
    QStringList values{"  Acme, Inc. ", "Say \"Hi\"", "Zoë", "two\r\nlines"};
    QVERIFY(writeHeaderFile(path, values));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // In the expected bytes, the first value has lost its leading and trailing blanks and the
    // inner quotes are doubled. ë is stored as the single byte 0xeb. The CR LF inside the fourth
    // value has become two blanks, so the value line has no break of its own.
    QVERIFY(content.startsWith(
        Names + "\r\n\"Acme, Inc.\",\"Say \"\"Hi\"\"\",\"Zo\xeb\",\"two  lines\",\"\","));
    // Only four values were given, so the remaining fields are written as empty quoted values up
    // to the field count. Two CR LF in all means each line ends with one and no other line break
    // exists.
    QVERIFY(content.endsWith(",\"\"\r\n"));
    QCOMPARE(content.count("\r\n"), 2);
    const auto read = readHeaderValues(path);
    QVERIFY(read);
    // The trimmed, blank-joined forms are what come back, not the strings originally passed in.
    QCOMPARE(read->mid(0, 4), (QStringList{"Acme, Inc.", "Say \"Hi\"", "Zoë", "two  lines"}));
}

// Each row gives a value to write, the value expected back, and the bytes expected on disk. A
// character the code page holds takes one byte, and a control character becomes a blank.
void TestHeaderFile::valuesReadBackAsWritten_data() {
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QByteArray>("bytes");
    // Every character of this text is in the code page, so it is stored byte for byte and is not
    // re-read as UTF-8. The round trip returns it unchanged.
    QTest::newRow("mojibake stays") << QString::fromUtf8("MÃ¼ller") << QString::fromUtf8("MÃ¼ller")
                                    << QByteArray("M\xc3\xbcller");
    QTest::newRow("euro") << QString::fromUtf8("5 €") << QString::fromUtf8("5 €")
                          << QByteArray("5 \x80");
    // NUL, tab and DEL each become one blank, both on disk and when read back.
    QTest::newRow("NUL") << QString("ab") + QChar(0) + "cd"
                         << "ab cd" << QByteArray("ab cd");
    QTest::newRow("tab and DEL") << "a\tb\x7f"
                                 << "a b" << QByteArray("a b");
}

void TestHeaderFile::valuesReadBackAsWritten() {
    QFETCH(QString, written);
    QFETCH(QString, read);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("h.hdr");
    QVERIFY(writeHeaderFile(path, {written, "next"}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The value must open the second line and be followed by "next" and a further comma, because
    // padding fields come after it.
    QVERIFY(file.readAll().contains("\r\n\"" + bytes + "\",\"next\","));
    const auto values = readHeaderValues(path);
    QVERIFY(values);
    QCOMPARE(values->value(0), read);
    QCOMPARE(values->value(1), QString("next"));
    // The written file gets read and write permission for its owner only.
    QCOMPARE(fileMode(path), 0600);
}

void TestHeaderFile::characterOutsideTheCodePageIsRefused() {
    QTemporaryDir dir;
    const QString path = dir.filePath("h.hdr");
    QString error;
    // A character the code page cannot hold makes the write fail with a message, and no file is
    // left behind, not even a partial one.
    QVERIFY(!writeHeaderFile(path, {QString::fromUtf8("Łukasz")}, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(path));
}

void TestHeaderFile::unwritable() {
    QTemporaryDir dir;
    QString error;
    // A missing parent folder is not created; the write fails and reports a message.
    QVERIFY(!writeHeaderFile(dir.filePath("missing/h.hdr"), {"a"}, &error));
    QVERIFY(!error.isEmpty());
    // Reading a folder instead of a file yields no values.
    QVERIFY(!readHeaderValues(dir.path()));
}

QTEST_GUILESS_MAIN(TestHeaderFile)
#include "test_header_file.moc"
