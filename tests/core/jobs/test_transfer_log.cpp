/*
 * Checks TransferLog against a log file in a temporary folder and a ScriptedUi that records
 * messages, busy lines, answers, opened files and launched programs. The fixture is shared by
 * every slot: init resets the screen and deletes log.txt and log.tmp, so each test starts with no
 * log. The tests cover line layout, appending, the permission-file exception, trimming by size and
 * by line count, clearing after a question, and opening a viewer. They also cover what happens
 * when a folder or a symbolic link sits where the log or its trim file goes.
 */
#include "core/jobs/transfer_log.h"
#include "support/scripted_ui.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;
using pv::test::RecordedMessage;

namespace {

// Zero-pads each number to width digits and ends it with CR LF, so every line is width + 2 bytes:
// 12 by default, 100 with width 98.
QByteArray numberedLines(int first, int count, int width = 10) {
    QByteArray text;
    for (int i = first; i < first + count; ++i)
        text += QByteArray::number(i).rightJustified(width, '0') + "\r\n";
    return text;
}

} // namespace

class TestTransferLog : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    test::ScriptedUi m_ui;
    // Built from m_dir's path, so it must stay declared after m_dir.
    TransferLog m_log{m_dir.path(), m_ui};

    QString path(const QString& name) const { return m_dir.filePath(name); }
    void writeLogFile(const QByteArray& content) {
        QFile file(m_log.logPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(content), content.size());
    }
    // 0 writes a line, 1 clears the log, 2 trims it.
    void runOperation(int operation) {
        if (operation == 0)
            m_log.WriteLog("Logged out.");
        else if (operation == 1)
            m_log.ClearLog({});
        else
            m_log.TrimLog();
    }
    // A missing log reads as empty, which the no-log trimming case relies on.
    QByteArray logContent() const {
        QFile file(m_log.logPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase() {
        // Qt's test mode points standard locations at test folders, so nothing touches the user's
        // real ones.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
    }
    void init() {
        // Assigned in place, so the object m_log was built with stays the same while its records
        // start empty.
        m_ui = test::ScriptedUi();
        // QFile::remove does not delete folders, so the log.txt folder test removes its own
        // folder.
        QFile::remove(m_log.logPath());
        QFile::remove(path("log.tmp"));
    }

    void lineLayout_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("line");
        // Month/day/year with a 12-hour clock and no leading zero on the hour, then a colon and a
        // space.
        const QString stamp = QStringLiteral("12/13/2026 8:05:09 PM: ");
        QTest::newRow("short") << "Logged into ftp.example" << stamp + "Logged into ftp.example";
        QTest::newRow("110 kept") << QString(110, u'a') << stamp + QString(110, u'a');
        // Only the message is cut, to 110 characters; the stamp stays whole.
        QTest::newRow("150 cut to 110") << QString(150, u'b') << stamp + QString(110, u'b');
    }
    void lineLayout() {
        QFETCH(QString, message);
        QFETCH(QString, line);
        QCOMPARE(logLine(QDateTime(QDate(2026, 12, 13), QTime(20, 5, 9)), message), line);
    }

    void writeLogAppendsLinesAndShowsThem() {
        m_log.WriteLog("Downloaded: type01\\job.wav");
        m_log.WriteLog("Logged out.");
        // Lines end in CR LF, so splitting on LF leaves a CR on each line and an empty piece after
        // the last.
        const QList<QByteArray> lines = logContent().split('\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].endsWith(": Downloaded: type01\\job.wav\r"));
        QVERIFY(lines[1].endsWith(": Logged out.\r"));
        QVERIFY(lines[2].isEmpty());
        // Each message is also shown on the connection lines, without its stamp.
        QCOMPARE(m_ui.connectionLines, QStringList({"Downloaded: type01\\job.wav", "Logged out."}));
    }

    void permissionFileIsNeverMentioned() {
        // A message naming enc.prm writes nothing, not even an empty log file, and shows nothing.
        m_log.WriteLog("Downloaded: enc.prm");
        QVERIFY(!QFileInfo::exists(m_log.logPath()));
        QVERIFY(m_ui.connectionLines.isEmpty());
    }

    // A folder in the log's place cannot be opened as a file by any of the operations.
    void logThatCannotBeOpened_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("busyLine");
        QTest::newRow("write") << 0 << "FTP Error"
                               << "";
        QTest::newRow("clear") << 1 << "Error"
                               << "";
        QTest::newRow("trim") << 2 << ""
                              << "Unable to open log.txt";
    }
    void logThatCannotBeOpened() {
        QFETCH(int, operation);
        QFETCH(QString, title);
        QFETCH(QString, busyLine);
        // A folder named log.txt makes every attempt to open the log fail.
        QVERIFY(QDir(m_dir.path()).mkdir("log.txt"));
        runOperation(operation);
        QVERIFY(QFileInfo(m_log.logPath()).isDir());
        // Removed before the checks so that a failing check cannot leave the folder behind for
        // later tests.
        QVERIFY(QDir(m_dir.path()).rmdir("log.txt"));
        // With no message at all, value(-1) returns an empty record, which is what the trim case
        // expects, since it reports only through the busy line.
        const RecordedMessage last = m_ui.messages.value(m_ui.messages.size() - 1);
        QCOMPARE(last.title, title);
        QCOMPARE(last.text, title.isEmpty() ? QString() : QStringLiteral("Error opening file"));
        // The failure text is the second busy line; the write and clear cases have none, so value
        // gives an empty string.
        QCOMPARE(m_ui.busyLines.value(1), busyLine);
        QVERIFY(m_ui.opened.isEmpty());
    }

    // A link planted in the log's place (or the trim file's) is replaced by the log; the file it
    // pointed to keeps its content and mode.
    void logWritesNeverFollowALink_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("linkName");
        QTest::newRow("write") << 0 << "log.txt";
        QTest::newRow("clear") << 1 << "log.txt";
        QTest::newRow("trim") << 2 << "log.txt";
        QTest::newRow("trim file") << 2 << "log.tmp";
    }
    void logWritesNeverFollowALink() {
        QFETCH(int, operation);
        QFETCH(QString, linkName);
        QTemporaryDir outside;
        // The target lives in a separate temporary folder, and its content and permission bits are
        // checked afterwards.
        const QString target = outside.filePath("elsewhere.txt");
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not the log\n");
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        // Gives trimming work to do: 30001 lines of 12 bytes are 360012 bytes, over both the line
        // and the byte limits the trimming cases show.
        if (linkName == "log.tmp")
            writeLogFile(numberedLines(1, 30001));
        QVERIFY(QFile::link(target, path(linkName)));
        // Answers Yes to the clear question so that the clear case goes ahead.
        m_ui.answers.push_back(Yes);
        runOperation(operation);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("not the log\n"));
        QCOMPARE(file.permissions() & (QFile::ReadOther | QFile::ReadOwner),
                 QFile::ReadOther | QFile::ReadOwner);
        QVERIFY(!QFileInfo(m_log.logPath()).isSymLink());
        QVERIFY(QFileInfo(m_log.logPath()).isFile());
        QFile::remove(path(linkName));
    }

    void trimming_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("trimmed");
        // 3000 lines of 100 bytes are exactly 300000 bytes.
        const QByteArray full = numberedLines(1, 3000, 98);
        QTest::newRow("300000 bytes: whole") << full << full;
        QTest::newRow("300001 bytes: from the line after the first cut")
            << "y" + full << numberedLines(2, 2999, 98);
        // 6000 lines of 12 bytes are far under the byte limit and exactly at the line limit, so
        // nothing goes.
        QTest::newRow("6000 lines: whole") << numberedLines(1, 6000) << numberedLines(1, 6000);
        QTest::newRow("6001 lines: last 2000")
            << numberedLines(1, 6001) << numberedLines(4002, 2000);
        // Empty lines go, a line of spaces stays, a bare LF becomes CR LF, and the unterminated
        // last line gets a CR LF.
        QTest::newRow("empty lines removed, bare LF ends made CR LF")
            << QByteArray("a\r\n\r\n\nb\n  \r\nc") << QByteArray("a\r\nb\r\n  \r\nc\r\n");
        QTest::newRow("no log: empty log") << QByteArray() << QByteArray();
    }
    void trimming() {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, trimmed);
        // The no-log case writes no file at all.
        if (!content.isEmpty())
            writeLogFile(content);
        m_log.TrimLog();
        QCOMPARE(logContent(), trimmed);
        // Trimming shows one busy line, hides the busy screen when done, and leaves no trim file.
        QCOMPARE(m_ui.busyLines, QStringList{"Cleaning up log.txt"});
        QVERIFY(!m_ui.busyVisible);
        QVERIFY(!QFileInfo::exists(path("log.tmp")));
    }

    void leftoverTrimFileDoesNotReplaceTheLog() {
        // A stale log.tmp from before is neither taken as the log nor left behind.
        QFile leftover(path("log.tmp"));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.write("old line\r\n");
        leftover.close();
        writeLogFile("current\r\n");
        m_log.TrimLog();
        QCOMPARE(logContent(), QByteArray("current\r\n"));
        QVERIFY(!QFileInfo::exists(path("log.tmp")));
    }

    void viewLogOpensTheConfiguredViewer_data() {
        QTest::addColumn<QString>("textEditor");
        QTest::addColumn<bool>("desktop");
        QTest::newRow("not configured") << "" << true;
        // The Windows default editor name also opens through the desktop rather than being
        // launched.
        QTest::newRow("the Windows default") << "Notepad.exe" << true;
        QTest::newRow("a program") << "mousepad" << false;
    }
    void viewLogOpensTheConfiguredViewer() {
        QFETCH(QString, textEditor);
        QFETCH(bool, desktop);
        m_log.ViewLog(textEditor);
        QCOMPARE(m_ui.opened, desktop ? QStringList{m_log.logPath()} : QStringList());
        QCOMPARE(m_ui.launches.size(), desktop ? 0 : 1);
        if (!desktop) {
            // Any other program is launched with the log path as its only argument.
            QCOMPARE(m_ui.launches[0].program, textEditor);
            QCOMPARE(m_ui.launches[0].arguments, QStringList{m_log.logPath()});
        }
    }

    void clearLog_data() {
        QTest::addColumn<MessageButton>("answer");
        QTest::newRow("yes") << Yes;
        QTest::newRow("no") << No;
    }
    void clearLog() {
        QFETCH(MessageButton, answer);
        writeLogFile("kept?\r\n");
        m_ui.answers.push_back(answer);
        m_log.ClearLog({});
        QCOMPARE(m_ui.messages.size(), 1);
        QCOMPARE(m_ui.messages[0].title, QStringLiteral("FTP Log"));
        QCOMPARE(m_ui.messages[0].text, QStringLiteral("Do you wish to clear the log?"));
        QCOMPARE(m_ui.messages[0].icon, MessageIcon::Question);
        // Yes empties the log and opens it once; No leaves the content and opens nothing.
        QCOMPARE(logContent(), answer == Yes ? QByteArray() : QByteArray("kept?\r\n"));
        QCOMPARE(m_ui.opened.size(), answer == Yes ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(TestTransferLog)
#include "test_transfer_log.moc"
