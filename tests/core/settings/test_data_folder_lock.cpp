// The data folder's lock: a second holder is refused with the holder named, a lock left by a
// client of this computer that no longer runs is taken over, and one of another computer or of
// a client still running stands however old it is.

#include "core/settings/data_folder_lock.h"
#include "support/file_mode.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;

namespace {

// The id of a process that has ended.
qint64 endedProcessId() {
    // The pid is read before waiting, because once the process has finished processId() gives 0.
    QProcess process;
    process.start(QStringLiteral("true"), {});
    // -1 makes the caller's pid > 0 check fail when "true" cannot start.
    if (!process.waitForStarted())
        return -1;
    const qint64 pid = process.processId();
    process.waitForFinished();
    return pid;
}

// Leaves a lock file as a client with this pid on this host left it.
bool leaveLock(const QString& folder, qint64 pid, const QString& host, int ageHours) {
    const QString path = dataFolderLockPath(folder);
    QByteArray content;
    {
        // A real QLockFile writes the file in its own format; it is read while held, and leaving
        // the scope unlocks and removes it, so the edited content below is written as a new file.
        QLockFile model(path);
        if (!model.tryLock(0))
            return false;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        content = file.readAll();
    }
    // pid, program, host name, machine id, boot id
    QList<QByteArray> lines = content.split('\n');
    if (lines.size() < 5)
        return false;
    // The first line is the holder's pid; pointing it at a live or ended process decides whether
    // the lock looks stale.
    lines[0] = QByteArray::number(pid);
    // With a host given, the host name, machine id and boot id are replaced so the lock reads as
    // another computer's; otherwise they stay as the model wrote them for this one.
    if (!host.isEmpty()) {
        lines[2] = host.toUtf8();
        lines[3] = "0123456789abcdef0123456789abcdef";
        lines[4] = "01234567-89ab-cdef-0123-456789abcdef";
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(lines.join('\n')) < 0)
        return false;
    file.close();
    // The age is counted back from now: 5 gives five hours ago, 0 the present.
    const QDateTime written = QDateTime::currentDateTime().addSecs(-3600 * ageHours);
    // The time is set after the write is closed, so the write cannot move it again; setFileTime
    // needs an open file.
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(written, QFileDevice::FileModificationTime);
}

} // namespace

class TestDataFolderLock : public QObject {
    Q_OBJECT

private slots:
    void secondHolderIsRefusedUntilTheFirstLetsGo() {
        QTemporaryDir folder;
        const QString shownFolder = QDir::toNativeSeparators(folder.path());
        // Held in a unique_ptr so that the first lock can be released at a chosen point with
        // reset().
        auto first = std::make_unique<DataFolderLock>(folder.path());
        QVERIFY(first->acquire());
        QVERIFY(QFileInfo::exists(dataFolderLockPath(folder.path())));
        // The lock file is readable and writable by its owner only.
        QCOMPARE(fileMode(dataFolderLockPath(folder.path())), 0600);

        DataFolderLock second(folder.path());
        QVERIFY(!second.acquire());
        // The owner of /proc/self is the user running this process, the name the refusal shows.
        const QString me = QFileInfo(QStringLiteral("/proc/self")).owner();
        // The holder is this same process, so the message names this computer and this pid.
        QCOMPARE(second.refusal(),
                 QStringLiteral("The data folder %1 is in use by Parlevox Transcriptionist of the "
                                "user %2 on this computer (process %3).  Only one Parlevox "
                                "Transcriptionist can work in a data folder at a time.")
                     .arg(shownFolder, me)
                     .arg(QCoreApplication::applicationPid()));

        // Destroying the first lock releases it, and the same second object can then acquire.
        first.reset();
        QVERIFY(second.acquire());
        QVERIFY(second.refusal().isEmpty());
    }

    void lockLeftInTheFolder_data() {
        QTest::addColumn<bool>("holderRuns");
        QTest::addColumn<QString>("host"); // empty: this computer
        QTest::addColumn<int>("ageHours");
        QTest::addColumn<bool>("takenOver");
        QTest::newRow("a client of this computer that no longer runs")
            << false << QString() << 0 << true;
        QTest::newRow("an hours-old lock of a client still running")
            << true << QString() << 5 << false;
        QTest::newRow("another computer's, whose process cannot be checked")
            << false << "other-machine" << 5 << false;
    }

    void lockLeftInTheFolder() {
        QFETCH(bool, holderRuns);
        QFETCH(QString, host);
        QFETCH(int, ageHours);
        QFETCH(bool, takenOver);
        QTemporaryDir folder;
        const qint64 pid = holderRuns ? QCoreApplication::applicationPid() : endedProcessId();
        QVERIFY(pid > 0);
        QVERIFY(leaveLock(folder.path(), pid, host, ageHours));

        DataFolderLock lock(folder.path());

        QCOMPARE(lock.acquire(), takenOver);
        // Only another computer's lock has its refusal checked; it names the lock file to delete.
        if (!host.isEmpty())
            QCOMPARE(lock.refusal(),
                     QStringLiteral("The data folder %1 is in use by Parlevox Transcriptionist on "
                                    "the computer other-machine (process %2).  Only one Parlevox "
                                    "Transcriptionist can work in a data folder at a time.  If it "
                                    "no longer runs there, delete %3 and start again.")
                         .arg(QDir::toNativeSeparators(folder.path()))
                         .arg(pid)
                         .arg(QDir::toNativeSeparators(dataFolderLockPath(folder.path()))));
    }
};

QTEST_GUILESS_MAIN(TestDataFolderLock)
#include "test_data_folder_lock.moc"
