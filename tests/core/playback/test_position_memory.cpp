// Remembered positions: kept by job name across runs, the newest kept when pruned, written
// privately; a damaged, unreadable or unwritable state file is logged and never stops playing.
#include "core/playback/position_memory.h"
#include "support/file_mode.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;

class TestPositionMemory : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_state;
    // The state file sits in a "parlevox" folder inside the temporary directory, which starts
    // empty, so that folder has to be made first or deliberately blocked.
    QString statePath() const { return m_state->filePath("parlevox/player-positions.json"); }

    // The JSON in the tables is written with ' for ".
    void writeState(QByteArray content) {
        // QVERIFY returns early from this void helper when a step fails, so a failed mkpath or
        // open stops the write.
        QVERIFY(QDir().mkpath(QFileInfo(statePath()).path()));
        QFile file(statePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Every ' becomes ", so the table rows need no escaped quotes; bytes without ' pass
        // through unchanged.
        file.write(content.replace('\'', '"'));
    }

private slots:
    // init runs before each test function and each data row, and replacing the pointer deletes the
    // previous directory, so every case starts without a state file.
    void init() { m_state = std::make_unique<QTemporaryDir>(); }

    void positionsAreKeptByJobName() {
        const QString job = QStringLiteral("D~07240015_Dr Müller 100210045107.wav");
        // Each call uses a fresh PositionMemory, so the reads further down can only come from what
        // earlier instances saved to the file.
        PositionMemory(statePath()).remember(job, 83.25);
        PositionMemory(statePath()).remember("T~07240016_100210045107.dss", 12);
        // Remembering the same job again overwrites it: 95.5 replaces 83.25.
        PositionMemory(statePath()).remember(job, 95.5);
        const PositionMemory later(statePath());
        QCOMPARE(later.position(job), 95.5);
        QCOMPARE(later.position("T~07240016_100210045107.dss"), 12.0);
        QCOMPARE(later.position("N~07240017_100210045107.wav"), std::nullopt);
        // 0600 means read and write for the owner only.
        QCOMPARE(fileMode(statePath()), 0600);
    }

    // The least recently played go first; playing one again makes it the newest.
    void oldestAreDropped() {
        // Capacity 3. After a, b and c, replaying a leaves the order b, c, a; adding d then drops
        // b, the least recently played.
        PositionMemory memory(statePath(), 3);
        for (const char* job : {"a.wav", "b.wav", "c.wav"})
            memory.remember(job, 1);
        memory.remember("a.wav", 2);
        memory.remember("d.wav", 3);
        QCOMPARE(memory.position("b.wav"), std::nullopt);
        QCOMPARE(memory.position("a.wav"), 2.0);
        QCOMPARE(memory.position("c.wav"), 1.0);
        QCOMPARE(memory.position("d.wav"), 3.0);
    }

    void damagedStateIsLoggedAndReplaced_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QStringList>("kept");
        const QString damaged = "are damaged";
        // The explicit length keeps the leading NUL byte, which the C-string constructor would
        // stop at.
        QTest::newRow("not JSON") << QByteArray("\x00\xff garbage", 10) << damaged << QStringList();
        QTest::newRow("cut off") << QByteArray("{'positions':[{'job':'a.wav','sec") << damaged
                                 << QStringList();
        QTest::newRow("empty file") << QByteArray() << damaged << QStringList();
        QTest::newRow("a list, not an object") << QByteArray("[1,2]") << damaged << QStringList();
        // Only objects with a string job and non-negative numeric seconds survive: a.wav and
        // e.wav. Rows with a numeric job, text seconds, negative seconds, or a bare string are
        // dropped without any warning.
        QTest::newRow("bad rows among good ones")
            << QByteArray("{'positions':[{'job':'a.wav','seconds':4},{'job':7,'seconds':1},"
                          "{'job':'b.wav','seconds':'x'},{'job':'c.wav','seconds':-3},'d.wav',"
                          "{'job':'e.wav','seconds':9}]}")
            << QString() << QStringList{"a.wav", "e.wav"};
    }

    void damagedStateIsLoggedAndReplaced() {
        QFETCH(QByteArray, content);
        QFETCH(QString, logged);
        QFETCH(QStringList, kept);
        writeState(content);
        if (!logged.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(
                                                   statePath() + " " + logged)));
        // Any other warning fails the test, so the expected warning must be exactly the one
        // ignored.
        QTest::failOnWarning(QRegularExpression("."));
        PositionMemory memory(statePath());
        for (const char* job : {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"})
            QCOMPARE(memory.position(job).has_value(), kept.contains(job));
        // The next save replaces the damage.
        memory.remember("f.wav", 5);
        // A fresh instance reads the file, so this shows the save wrote readable state over the
        // damage.
        QCOMPARE(PositionMemory(statePath()).position("f.wav"), 5.0);
    }

    void unusableStateFileIsLogged_data() {
        QTest::addColumn<bool>("folderAtTheFile");
        QTest::addColumn<QStringList>("logged");
        QTest::newRow("a file where the state folder goes")
            << false << QStringList{"position cannot be remembered in"};
        QTest::newRow("a folder where the file goes")
            << true
            << QStringList{"positions cannot be read from", "position cannot be remembered in"};
    }

    // The player goes on with what it remembers in this run; nothing is saved.
    void unusableStateFileIsLogged() {
        QFETCH(bool, folderAtTheFile);
        QFETCH(QStringList, logged);
        if (folderAtTheFile) {
            QVERIFY(QDir().mkpath(statePath()));
        } else {
            QFile blocker(m_state->filePath("parlevox"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        for (const QString& message : logged)
            QTest::ignoreMessage(
                QtWarningMsg,
                QRegularExpression(message + " " + QRegularExpression::escape(statePath())));
        QTest::failOnWarning(QRegularExpression("."));
        PositionMemory memory(statePath());
        memory.remember("a.wav", 5);
        // The position is still held in memory although it could not be saved.
        QCOMPARE(memory.position("a.wav"), 5.0);
    }
};

QTEST_GUILESS_MAIN(TestPositionMemory)
#include "test_position_memory.moc"
