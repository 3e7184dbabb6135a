// Writes into the data folder never go through a symbolic link planted there: the link is
// replaced by the file, the file it pointed to keeps its content and mode.
#include "core/settings/private_files.h"
#include "file_contents.h"
#include "support/file_mode.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace pv;

namespace {

using Write = std::function<bool(const QString& path)>;

// Writes the way the save-file row names, through QSaveFile: openPrivate must open it, all seven
// bytes of "written" must go out, and commitWhole must succeed; the first false stops the rest.
bool writeThroughSaveFile(const QString& path) {
    QSaveFile file(path);
    return openPrivate(file) && file.write("written") == 7 && commitWhole(file);
}

// One helper serves both the append and the truncate rows, opening a plain QFile with the given
// mode through openPrivateFile; 7 is the length of "written".
bool writeWithMode(const QString& path, QIODevice::OpenMode mode) {
    QFile file(path);
    return openPrivateFile(file, mode) && file.write("written") == 7;
}

} // namespace

class TestPrivateFiles : public QObject {
    Q_OBJECT

    QTemporaryDir m_outside;
    // Made afresh by each init(), so every row starts in an empty data folder with no link left
    // from the row before.
    std::optional<QTemporaryDir> m_data;

    QString outsideFile() const { return m_outside.filePath("elsewhere.txt"); }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_outside.isValid());
    }
    // The outside file is rewritten and set to 0644 before each case, so finding 0644 afterwards
    // shows that no write or chmod went through the link.
    void init() {
        m_data.emplace();
        writeFile(outsideFile(), "someone else's file\n");
        QVERIFY(QFile::setPermissions(outsideFile(), QFile::ReadOwner | QFile::WriteOwner |
                                                         QFile::ReadGroup | QFile::ReadOther));
    }

    // Each row is one way the program writes into the data folder; every one must end with the
    // link replaced by an owner-only file that holds "written".
    void writeReplacesALinkAndLeavesItsTarget_data() {
        QTest::addColumn<Write>("write");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("whole file (settings, lists, templates)")
            << Write([](const QString& path) { return savePrivateFile(path, "written"); })
            << QByteArray("written");
        QTest::newRow("save file (downloads, deciphered files, reports)")
            << Write(writeThroughSaveFile) << QByteArray("written");
        QTest::newRow("append (log)") << Write([](const QString& path) {
            return writeWithMode(path, QIODevice::WriteOnly | QIODevice::Append);
        }) << QByteArray("written");
        QTest::newRow("truncate (cleared log)") << Write([](const QString& path) {
            return writeWithMode(path, QIODevice::WriteOnly | QIODevice::Truncate);
        }) << QByteArray("written");
    }
    void writeReplacesALinkAndLeavesItsTarget() {
        QFETCH(Write, write);
        QFETCH(QByteArray, written);
        const QString path = m_data->filePath("ftpb.ini");
        // ftpb.ini in the data folder is planted as a link to the file outside before anything
        // writes to it.
        QVERIFY(QFile::link(outsideFile(), path));
        QVERIFY(write(path));
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(readFile(path), written);
        QCOMPARE(fileMode(path), 0600);
        QCOMPARE(readFile(outsideFile()), QByteArray("someone else's file\n"));
        QCOMPARE(fileMode(outsideFile()), 0644);
    }

    // makeFilePrivate must refuse a link rather than follow it to its target, yet on the user's
    // own regular file it succeeds.
    void modeIsNeverChangedThroughALink() {
        const QString path = m_data->filePath("report.doc");
        QVERIFY(QFile::link(outsideFile(), path));
        QVERIFY(!makeFilePrivate(path));
        QCOMPARE(fileMode(outsideFile()), 0644);

        const QString own = m_data->filePath("own.doc");
        writeFile(own, "mine");
        // Write-only for the owner (0200) becomes 0600, so read is added back and not only the
        // other users' bits taken away.
        QVERIFY(QFile::setPermissions(own, QFile::WriteOwner));
        QVERIFY(makeFilePrivate(own));
        QCOMPARE(fileMode(own), 0600);
    }
};

QTEST_GUILESS_MAIN(TestPrivateFiles)
#include "test_private_files.moc"
