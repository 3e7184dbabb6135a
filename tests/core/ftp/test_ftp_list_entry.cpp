/*
 * Table-driven Qt tests for four parsers: FTP LIST lines in Unix and DOS style, MLSD fact lines,
 * LIST date text converted to UTC against a given "now", and remote paths resolved against a
 * current folder. Each `_data` method builds the rows and its partner fetches them and compares. A
 * rejected line skips the field checks, so the placeholder values in such rows are never read.
 */
#include "core/ftp/ftp_list_entry.h"
#include "core/ftp/remote_path.h"

#include <QTest>

using namespace pv;

class FtpListEntryTest : public QObject {
    Q_OBJECT
private slots:
    void listLine_data();
    void listLine();
    void mlsdLine_data();
    void mlsdLine();
    void listDate_data();
    void listDate();
    void remotePath_data();
    void remotePath();
};

// Expected dateText has runs of spaces collapsed to one, while the name keeps its own inner spaces
// exactly.
void FtpListEntryTest::listLine_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("isEntry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("dateText");
    QTest::addColumn<bool>("isDirectory");

    QTest::newRow("unix file")
        << QByteArray("-rw-r--r--   1 root     root         1234 Dec 13 20:15 a.txt") << true
        << "a.txt" << 1234LL << "Dec 13 20:15" << false;
    // "Jan  2  2025" comes back as "Jan 2 2025", but "my  file.wav" keeps its double space and the
    // tilde survives.
    QTest::newRow("unix year, spaces and tilde")
        << QByteArray("-rw-r--r--   1 u g 7 Jan  2  2025 N~00001234 my  file.wav") << true
        << "N~00001234 my  file.wav" << 7LL << "Jan 2 2025" << false;
    QTest::newRow("unix folder") << QByteArray("drwxr-xr-x   2 root root 4096 Dec 13 20:16 sub dir")
                                 << true << "sub dir" << 4096LL << "Dec 13 20:16" << true;
    // With only one owner column before the size, 12 is still read as the size, so no fixed count
    // of owner and group columns is assumed.
    QTest::newRow("no group column") << QByteArray("-rw-r--r-- 1 ftp 12 Mar 10 09:05 x.hdr") << true
                                     << "x.hdr" << 12LL << "Mar 10 09:05" << false;
    QTest::newRow("numeric owner") << QByteArray("-rw-r--r-- 1 1000 1000 99 Mar 10 09:05 x.doc")
                                   << true << "x.doc" << 99LL << "Mar 10 09:05" << false;
    // 5000000000 does not fit in 32 bits, so the size has to be parsed and held as a 64-bit value.
    QTest::newRow("beyond 4 GiB") << QByteArray("-rw-r--r-- 1 a b 5000000000 Mar 10 09:05 big.wav")
                                  << true << "big.wav" << 5000000000LL << "Mar 10 09:05" << false;
    // A link's name stops before " -> target", and the leading "l" does not mark it as a
    // directory.
    QTest::newRow("symbolic link") << QByteArray("lrwxrwxrwx 1 a b 4 Mar 10 09:05 ln -> target")
                                   << true << "ln" << 4LL << "Mar 10 09:05" << false;
    // Unsafe names are delivered as the server wrote them; the listing's user judges them.
    QTest::newRow("dot-dot name") << QByteArray("-rw-r--r-- 1 a b 1 Mar 10 09:05 ../../etc/passwd")
                                  << true << "../../etc/passwd" << 1LL << "Mar 10 09:05" << false;
    // In DOS style the name is everything after the size, spaces included, and the two-space gap
    // in the date becomes one space.
    QTest::newRow("dos file") << QByteArray("12-13-26  08:15PM                 1234 report 1.doc")
                              << true << "report 1.doc" << 1234LL << "12-13-26 08:15PM" << false;
    // A "<DIR>" column stands in for the size, giving size 0 and isDirectory true.
    QTest::newRow("dos folder") << QByteArray("01-02-25  11:00AM       <DIR>          type3")
                                << true << "type3" << 0LL << "01-02-25 11:00AM" << true;
    // Summary lines such as "total 12" carry no name and are rejected, as is binary noise.
    QTest::newRow("total line") << QByteArray("total 12") << false << "" << 0LL << "" << false;
    QTest::newRow("garbage") << QByteArray("\x01\x02 nonsense \xff") << false << "" << 0LL << ""
                             << false;
}

void FtpListEntryTest::listLine() {
    QFETCH(QByteArray, line);
    QFETCH(bool, isEntry);
    const auto entry = parseListLine(line);
    QCOMPARE(entry.has_value(), isEntry);
    if (!entry)
        return;
    QTEST(entry->name, "name");
    QTEST(entry->size, "size");
    QTEST(entry->dateText, "dateText");
    QTEST(entry->isDirectory, "isDirectory");
}

void FtpListEntryTest::mlsdLine_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("isEntry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QDateTime>("lastWrite");
    QTest::addColumn<bool>("isDirectory");

    // Facts are "key=value;" pairs and the name follows a single space, so "a b~.txt" keeps its
    // space; modify is read as yyyyMMddhhmmss in UTC.
    QTest::newRow("file") << QByteArray("type=file;size=6;modify=20261213201502;perm=r; a b~.txt")
                          << true << "a b~.txt" << 6LL
                          << QDateTime(QDate(2026, 12, 13), QTime(20, 15, 2), Qt::UTC) << false;
    // Fact keys match without case ("Type", "Modify"), and a missing size fact gives 0.
    QTest::newRow("folder") << QByteArray("Type=dir;Modify=20250102030405; type3") << true
                            << "type3" << 0LL
                            << QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC) << true;
    // cdir and pdir entries are rejected, so the folder itself and its parent never appear as
    // children.
    QTest::newRow("itself") << QByteArray("type=cdir;modify=20250102030405; .") << false << ""
                            << 0LL << QDateTime() << false;
    QTest::newRow("parent") << QByteArray("type=pdir;modify=20250102030405; ..") << false << ""
                            << 0LL << QDateTime() << false;
    // Without a space after the facts there is no name, so the line is rejected.
    QTest::newRow("no name") << QByteArray("type=file;size=1;") << false << "" << 0LL << QDateTime()
                             << false;
}

void FtpListEntryTest::mlsdLine() {
    QFETCH(QByteArray, line);
    QFETCH(bool, isEntry);
    const auto entry = parseMlsdLine(line);
    QCOMPARE(entry.has_value(), isEntry);
    if (!entry)
        return;
    QTEST(entry->name, "name");
    QTEST(entry->size, "size");
    QTEST(entry->lastWrite, "lastWrite");
    QTEST(entry->isDirectory, "isDirectory");
}

// LIST dates without a year are placed relative to `now` (15 June 2026 here). A date that would
// fall in a later month belongs to the previous year, while one day ahead still counts as this
// year.
void FtpListEntryTest::listDate_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("expected");
    const QDateTime midYear(QDate(2026, 6, 15), QTime(12, 0), Qt::UTC);
    QTest::newRow("this year") << "Mar 10 09:05" << midYear
                               << QDateTime(QDate(2026, 3, 10), QTime(9, 5), Qt::UTC);
    // "Dec 13" would lie six months after 2026-06-15, so it resolves to 2025-12-13.
    QTest::newRow("later month is last year")
        << "Dec 13 20:15" << midYear << QDateTime(QDate(2025, 12, 13), QTime(20, 15), Qt::UTC);
    QTest::newRow("tomorrow stays this year")
        << "Jun 16 08:00" << midYear << QDateTime(QDate(2026, 6, 16), QTime(8, 0), Qt::UTC);
    QTest::newRow("with year") << "Jan 2 2025" << midYear
                               << QDateTime(QDate(2025, 1, 2), QTime(0, 0), Qt::UTC);
    // DOS two-digit years split by century: 26 gives 2026 and 99 gives 1999. 08:15PM gives 20:15,
    // and 12:30PM stays 12:30.
    QTest::newRow("dos pm") << "12-13-26 08:15PM" << midYear
                            << QDateTime(QDate(2026, 12, 13), QTime(20, 15), Qt::UTC);
    QTest::newRow("dos noon") << "01-02-99 12:30PM" << midYear
                              << QDateTime(QDate(1999, 1, 2), QTime(12, 30), Qt::UTC);
    // Text that matches no known form yields an invalid QDateTime.
    QTest::newRow("unknown") << "yesterday" << midYear << QDateTime();
}

void FtpListEntryTest::listDate() {
    QFETCH(QString, text);
    QFETCH(QDateTime, now);
    QTEST(listDateToUtc(text, now), "expected");
}

// A relative path is joined to the current folder and an absolute one replaces it. "." is dropped,
// ".." removes one segment, and "//" collapses, so /a/b plus ./../c//d gives /a/c/d. ".." at the
// root stays at the root, and an empty path gives the current folder.
void FtpListEntryTest::remotePath_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("relative") << "/"
                              << "type3/a b.wav"
                              << "/type3/a b.wav";
    QTest::newRow("nested current") << "/home/x"
                                    << "type3"
                                    << "/home/x/type3";
    QTest::newRow("absolute") << "/home/x"
                              << "/templates/t.doc"
                              << "/templates/t.doc";
    QTest::newRow("dot and parent") << "/a/b"
                                    << "./../c//d"
                                    << "/a/c/d";
    QTest::newRow("parent above root") << "/"
                                       << "../../x"
                                       << "/x";
    QTest::newRow("current folder") << "/a"
                                    << ""
                                    << "/a";
}

void FtpListEntryTest::remotePath() {
    QFETCH(QString, current);
    QFETCH(QString, path);
    QTEST(resolveRemotePath(current, path), "expected");
}

QTEST_GUILESS_MAIN(FtpListEntryTest)
#include "test_ftp_list_entry.moc"
