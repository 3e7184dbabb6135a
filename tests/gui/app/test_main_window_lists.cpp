// The two job lists in the real main window: a sample local store scanned at start-up, sorting by
// header clicks, the selection summary, and a screenshot for review.

#include "core/ui/job_columns.h"
#include "gui/app/main_form.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace pv;

namespace {

const QStringList Letters = {"N", "S", "D", "D~", "A", "M", "Q", "U", "C", "e", "E", "T", "L"};

void writeFile(const QString& path, qint64 bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
}

// Thirty jobs in mixed states over three job types, some with headers and documents.
void makeSampleStore(const QString& data) {
    for (int i = 0; i < 30; ++i) {
        QString letter = Letters[i % Letters.size()];
        if (letter.size() == 1)
            letter += '_';
        const QString number = QStringLiteral("0724%1").arg(i, 4, 10, QChar('0'));
        const QString base = letter + number + "_10021004510" + QString::number(i % 3 + 1);
        const QString type = QStringLiteral("Type%1").arg(i % 3 + 1);
        QVERIFY(QDir(data).mkpath(type));
        writeFile(QDir(data).filePath(type + "/" + base + ".wav"), (i + 1) * 61440);
        if (i % 2 == 0) {
            QVERIFY(QDir(data).mkpath("Headers"));
            QFile header(QDir(data).filePath("Headers/_ " + number + "_10021007770" +
                                             QString::number(i % 3 + 1) + " Report.hdr"));
            QVERIFY(header.open(QIODevice::WriteOnly));
            header.write("\"Account\",\"Report Type\",\"First\",\"Last\",\"MRN\",\"PatNo\","
                         "\"Dictating\",\"Attending\",\"Visit\",\"Report\",\"Misc1\",\"Misc2\","
                         "\"Initials\"\r\n\"General Hospital\",\"Discharge Summary\",\"Ann\","
                         "\"Lee\",\"M123\",\"P9\",\"Dr Roe\",\"Dr Poe\",\"07/01/2026\","
                         "\"07/02/2026\",\"\",\"\",\"ABC\"\r\n");
        }
    }
}

QStringList statusTexts(TfrmMainForm& form) {
    QStringList texts;
    for (QLabel* panel : form.statusBar()->findChildren<QLabel*>())
        texts << panel->text();
    return texts;
}

} // namespace

class TestMainWindowLists : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QSettings reg(QSettings::NativeFormat, QSettings::UserScope, "Corvantek",
                      "Parlevox Transcriptionist");
        reg.setValue("Settings/AppDataDir", m_data.path());
        reg.setValue("Settings/UseInstallDir", "0");
        reg.sync();
        QFile ini(m_data.filePath("ftpb.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Startup]\r\nFilterDays=3650\r\n");
        ini.close();
        makeSampleStore(m_data.path());
    }

    void startUpScansTheLocalStore() {
        TfrmMainForm form;
        form.show();
        QCOMPARE(form.localList().count(), 30);
        QCOMPARE(statusTexts(form).value(0), QString("30 jobs"));
    }

    void headerClicksSortAscendingThenDescending() {
        TfrmMainForm form;
        form.show();
        QHeaderView* header = form.localView()->header();
        const auto clickHeader = [&](int column) {
            const int x = header->sectionViewportPosition(column) + 5;
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
        };
        clickHeader(ColFileName);
        const bool first = form.localList().sortAscending();
        QCOMPARE(form.localList().sortColumn(), int(ColFileName));
        QStringList names;
        for (int row = 0; row < form.localList().count(); ++row)
            names << form.localList().caption(row);
        clickHeader(ColFileName);
        QCOMPARE(form.localList().sortAscending(), !first);
        QStringList reversed;
        for (int row = form.localList().count() - 1; row >= 0; --row)
            reversed << form.localList().caption(row);
        QCOMPARE(reversed, names);
        QVERIFY(
            !header->model()->headerData(ColFileName, Qt::Horizontal, Qt::DecorationRole).isNull());
        QVERIFY(
            header->model()->headerData(ColStatus, Qt::Horizontal, Qt::DecorationRole).isNull());
    }

    void clickShowsTheSelectionSummary() {
        TfrmMainForm form;
        form.show();
        QTreeView* view = form.localView();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, view->height() - 5));
        view->clearSelection();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          view->visualRect(view->model()->index(0, 0)).center());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          view->visualRect(view->model()->index(1, 0)).center());
        QCOMPARE(statusTexts(form).value(0), QString("2 job(s) selected (30 Total)"));
        QVERIFY(statusTexts(form).value(1).startsWith("File Size:  "));
        QVERIFY(statusTexts(form).value(2).startsWith("Job Time:  "));
    }

    void screenshot() {
        TfrmMainForm form;
        form.show();
        form.resize(1000, 640);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QString folder =
            QDir(qEnvironmentVariable("PARLEVOX_BINARY_DIR")).filePath("screenshots");
        QDir().mkpath(folder);
        QVERIFY(form.grab().save(QDir(folder).filePath("main_window_local_jobs.png")));
    }
};

QTEST_MAIN(TestMainWindowLists)
#include "test_main_window_lists.moc"
