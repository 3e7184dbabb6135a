// The rate and time-left line of the progress window, and the window working it out from the
// byte counts a transfer reports.

#include "core/ui/cancel_flags.h"
#include "gui/companions/progress_window.h"
#include "gui/companions/transfer_rate.h"

#include <QLabel>
#include <QTest>

using namespace pv;

class TestTransferRate : public QObject {
    Q_OBJECT
private slots:
    // Worked rows: 1 MB in 1 s is 1.0 MB/s with 1 MB left, so 0:01; 100 kB in 2 s is 50.0 kB/s,
    // with 10140 kB left that is 202.8 s, shown as 3:23; 3600 MB left at 1 MB/s gives 1:00:00.
    // Under 0.1 s or with no bytes yet the line is empty, and a finished transfer shows no time
    // left.
    void line_data() {
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("line");
        constexpr qint64 MB = 1024 * 1024;
        QTest::newRow("too soon to judge") << MB << 2 * MB << 0.1 << QString();
        QTest::newRow("nothing yet") << qint64(0) << 2 * MB << 3.0 << QString();
        QTest::newRow("half way") << MB << 2 * MB << 1.0
                                  << QStringLiteral("Rate: 1.0 MB/s   Time left: 0:01");
        QTest::newRow("minutes") << 100 * qint64(1024) << 10 * MB << 2.0
                                 << QStringLiteral("Rate: 50.0 kB/s   Time left: 3:23");
        QTest::newRow("hours") << MB << 3601 * MB << 1.0
                               << QStringLiteral("Rate: 1.0 MB/s   Time left: 1:00:00");
        QTest::newRow("finished") << 2 * MB << 2 * MB << 1.0 << QStringLiteral("Rate: 2.0 MB/s");
    }
    void line() {
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        QFETCH(double, seconds);
        QFETCH(QString, line);
        QCOMPARE(transferRateLine(done, total, seconds), line);
    }

    // The window reads the counts from the text the transfer reports and starts over with
    // each file; the byte count keeps its own words.
    void windowLine() {
        // Dropping the first sample leaves the rate line empty; the wait lets time pass before the
        // second sample, so a rate can be worked out.
        CancelFlags flags;
        QWidget main;
        TfrmProgress progress(flags, &main);
        progress.ShowProgress();
        progress.showBytes(QStringLiteral("Bytes Transferred:  0 of 4000000"));
        QVERIFY(progress.lblRate->text().isEmpty());
        QTest::qWait(300);
        progress.showBytes(QStringLiteral("Bytes Transferred:  1000000 of 4000000"));
        QCOMPARE(progress.lblProgress->text(),
                 QStringLiteral("Bytes Transferred:  1000000 of 4000000"));
        QVERIFY2(progress.lblRate->text().startsWith(QStringLiteral("Rate: ")) &&
                     progress.lblRate->text().contains(QStringLiteral("Time left: 0:")),
                 qPrintable(progress.lblRate->text()));

        // A new total means a new file, so the rate starts over empty; a line with no "of" total
        // gives no rate at all.
        progress.showBytes(QStringLiteral("Bytes Transferred:  0 of 500"));
        QVERIFY(progress.lblRate->text().isEmpty());
        progress.showBytes(QStringLiteral("Bytes Transferred: 4,096"));
        QVERIFY(progress.lblRate->text().isEmpty());
    }
};

QTEST_MAIN(TestTransferRate)
#include "test_transfer_rate.moc"
