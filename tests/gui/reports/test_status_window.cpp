// The status summary window and the report commands in the real main window, connected to the
// demo dictation service: the window from the Tools menu, its tabs against the listed rows, a
// header clicked twice, a Transcriptionist row double-clicked for its detail report, one model
// reset per tab per rebuild, the Detail Report button while disconnected, and Find / Find Next
// by their keys, the quick report and the file reports of the pop-ups. Screenshots go to the
// build folder for review.

#include "core/ftp/ftp_facade.h"
#include "core/settings/ini_file.h"
#include "core/ui/job_columns.h"
#include "gui/app/data_folder_start.h"
#include "gui/app/main_form.h"
#include "gui/reports/status_window.h"
#include "support/demo_service.h"
#include "support/desktop_launcher_stand_in.h"
#include "support/gui/screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <deque>

using namespace pv;

namespace {

const QString DemoPassword = QStringLiteral("demo-pass-42");

// Answers the modal boxes as they come: input boxes with the next queued word, message boxes
// with the next queued button (OK or Yes when none is queued). Keeps what each box said.
class ModalAnswerer : public QObject {
public:
    std::deque<QString> words;
    std::deque<QMessageBox::StandardButton> buttons;
    QStringList seen; // "title: text"

    ModalAnswerer() {
        connect(&m_poll, &QTimer::timeout, this, &ModalAnswerer::answer);
        m_poll.start(30);
    }

private:
    void answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            seen << input->windowTitle() + ": " + input->labelText();
            input->setTextValue(words.empty() ? QString() : words.front());
            if (!words.empty())
                words.pop_front();
            input->accept();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen << box->windowTitle() + ": " + box->text();
            QAbstractButton* button = nullptr;
            if (!buttons.empty()) {
                button = box->button(buttons.front());
                buttons.pop_front();
            }
            if (!button)
                button = box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes)
                                                       : box->button(QMessageBox::Ok);
            button->click();
        }
    }

    QTimer m_poll;
};

// Catches what the program asks the desktop to open.
QStringList column(const QAbstractItemModel& model, int column) {
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data().toString();
    return texts;
}

int total(const QStringList& numbers) {
    int sum = 0;
    for (const QString& number : numbers)
        sum += number.toInt();
    return sum;
}

void clickHeader(QTreeView* view, int column) {
    QHeaderView* header = view->header();
    const int x = header->sectionViewportPosition(column) + 5;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
}

QAction* actionNamed(QWidget& window, const QString& text) {
    for (QAction* action : window.findChildren<QAction*>())
        if (action->text() == text)
            return action;
    return nullptr;
}

QAction* menuAction(QMenuBar* bar, const QString& menu, const QString& item) {
    for (QAction* top : bar->actions()) {
        if (top->text() != menu || !top->menu())
            continue;
        for (QAction* action : top->menu()->actions())
            if (action->text() == item)
                return action;
    }
    return nullptr;
}

} // namespace

class TestStatusWindow : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    QProcess m_demo;
    QString m_data;
    test::DesktopLauncherStandIn m_opened;

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_opened.isReady());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PARLEVOX_DEMO_PASSWORD", DemoPassword);
        m_demo.setProcessEnvironment(env);
        QString error;
        QVERIFY2(test::startDemoService(m_demo, m_work.path(), error), qPrintable(error));
        m_data = m_work.filePath("data");
        QSettings registry(QSettings::NativeFormat, QSettings::UserScope, "Corvantek",
                           "Parlevox Transcriptionist");
        registry.setValue("Settings/AppDataDir", m_data);
        registry.setValue("Settings/UseInstallDir", "0");
        QVERIFY(IniFile(QDir(m_data).filePath("ftpb.ini"))
                    .writeString("Startup", "WebPass", DemoPassword));
        // Local jobs of their own, not on the server, for the search.
        QVERIFY(QDir(m_data).mkpath("Type1"));
        for (const char* name : {"C_99000001_1002100451 07.wav", "C_99000002_1002200451 07.wav",
                                 "D_99000003_1002100452 03.wav"}) {
            QFile voice(QDir(m_data).filePath(QStringLiteral("Type1/") + name));
            QVERIFY(voice.open(QIODevice::WriteOnly));
            voice.write(QByteArray(61440, 'v'));
        }
    }

    void cleanupTestCase() {
        m_demo.terminate();
        m_demo.waitForFinished(10000);
    }

    void statusSummaryOfTheListedJobs() {
        TfrmMainForm form(enterDataFolder().path);
        form.show();
        form.resize(1000, 640);
        form.mnuConnectToFTPClick();
        const JobList& server = form.serverList();
        QVERIFY(server.count() > 0);

        QAction* command = menuAction(form.menuBar(), "&Tools", "S&tatus Summary");
        QVERIFY(command);
        command->trigger();
        TfrmStatus* window = form.statusWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowTitle(), QString("Status Summary"));
        QCOMPARE(window->PageControl1->count(), 5);
        const QStringList panels = [&] {
            QStringList texts;
            for (QLabel* label : window->statusBar()->findChildren<QLabel*>())
                texts << label->text();
            return texts;
        }();
        QCOMPARE(panels.value(0), QStringLiteral("Total Records:  %1").arg(server.count()));
        QVERIFY(panels.value(1).endsWith("KB"));

        // Every tab counts every listed job once; the Status tab has one row per status text.
        QSet<QString> statuses;
        for (int row = 0; row < server.count(); ++row)
            statuses << server.text(row, ColStatus);
        for (QTreeView* list : window->ListViews) {
            const int jobsColumn = list->model()->columnCount() == 5 ? 2 : 1;
            QCOMPARE(total(column(*list->model(), jobsColumn)), server.count());
        }
        QCOMPARE(window->ListViews[0]->model()->rowCount(), statuses.size());

        // A header clicked twice reverses that list and moves its arrow, and no other list.
        QTreeView* dictators = window->ListViews[size_t(SummaryTab::Dictator)];
        window->PageControl1->setCurrentIndex(int(SummaryTab::Dictator));
        const QStringList statusOrder = column(*window->ListViews[0]->model(), 0);
        clickHeader(dictators, 1);
        const QStringList once = column(*dictators->model(), 1);
        clickHeader(dictators, 1);
        QStringList twice = column(*dictators->model(), 1);
        std::reverse(twice.begin(), twice.end());
        QCOMPARE(twice, once);
        QVERIFY(!dictators->model()->headerData(1, Qt::Horizontal, Qt::DecorationRole).isNull());
        QVERIFY(dictators->model()->headerData(0, Qt::Horizontal, Qt::DecorationRole).isNull());
        QCOMPARE(column(*window->ListViews[0]->model(), 0), statusOrder);
        QVERIFY(test::saveScreenshot(*window, "status_summary_dictators.png"));

        // A Transcriptionist row double-clicked: that group's server jobs, reported and opened.
        QTreeView* transcriptionists = window->ListViews[size_t(SummaryTab::Transcriptionist)];
        window->PageControl1->setCurrentIndex(int(SummaryTab::Transcriptionist));
        const QString group = transcriptionists->model()->index(0, 1).data().toString();
        const int jobs = transcriptionists->model()->index(0, 2).data().toInt();
        const QRect first = transcriptionists->visualRect(transcriptionists->model()->index(0, 1));
        m_opened.clear();
        QTest::mouseClick(transcriptionists->viewport(), Qt::LeftButton, {}, first.center());
        QTest::mouseDClick(transcriptionists->viewport(), Qt::LeftButton, {}, first.center());
        QTRY_COMPARE(m_opened.urls(),
                     QList<QUrl>{QUrl::fromLocalFile(QDir(m_data).filePath("report3.txt"))});
        QFile report(QDir(m_data).filePath("report3.txt"));
        QVERIFY(report.open(QIODevice::ReadOnly));
        QVERIFY(report.readAll().contains(QStringLiteral("Jobs:  %1 ").arg(jobs).toUtf8()));
        for (int row = 0; row < server.count(); ++row)
            QCOMPARE(server.isSelected(row), server.text(row, ColTranscriptionist) == group);
        QVERIFY(test::saveScreenshot(*window, "status_summary_transcriptionists.png"));

        // A rebuild resets each tab's model once.
        std::vector<std::unique_ptr<QSignalSpy>> resets;
        for (QTreeView* list : window->ListViews)
            resets.push_back(
                std::make_unique<QSignalSpy>(list->model(), &QAbstractItemModel::modelReset));
        form.pmnuRefresh2Click();
        for (const auto& spy : resets)
            QCOMPARE(spy->count(), 1);

        // Without a connection the Detail Report button only warns.
        form.mnuConnectToFTPClick();
        QVERIFY(!form.statusWindow()->isHidden());
        ModalAnswerer answerer;
        window->btnDetailReport->trigger();
        QCOMPARE(answerer.seen,
                 QStringList{"Parlevox: You must be connected to the FTP site in order to create "
                             "the detail report."});
        window->btnClose->trigger();
        QVERIFY(window->isHidden());
    }

    // Ctrl+F asks for the word and each match; F3 goes on below the selected row.
    void findByKeys() {
        TfrmMainForm form(enterDataFolder().path);
        form.show();
        // Start-up shows and hides the busy window, which takes the activation with it.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &form);
        const JobList& local = form.localList();
        QCOMPARE(local.count(), 3);
        QList<int> matches;
        for (int row = 0; row < local.count(); ++row)
            if (local.caption(row).contains("10021"))
                matches << row;
        QCOMPARE(matches.size(), 2);

        ModalAnswerer answerer;
        answerer.words = {"10021"};
        form.localView()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), form.localView());
        QTest::keyClick(form.localView(), Qt::Key_F, Qt::ControlModifier);
        QTRY_COMPARE(answerer.seen.size(), 4);
        QCOMPARE(answerer.seen[0], QString("Search Criteria: &Enter search word."));
        QCOMPARE(answerer.seen[1], "Parlevox: Item \"" + local.caption(matches[0]) +
                                       "\" found.  Do you wish to continue search?");
        QCOMPARE(answerer.seen[3], QString("Parlevox: 2 records found."));
        QCOMPARE(local.selectedRows(), std::vector<int>{matches[1]});

        answerer.seen.clear();
        // The offscreen platform gives the activation back to no window when a box closes.
        form.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &form);
        const QRect firstRow = form.localView()->visualRect(form.localView()->model()->index(0, 1));
        QTest::mouseClick(form.localView()->viewport(), Qt::LeftButton, {}, firstRow.center());
        QCOMPARE(local.selectedRows(), std::vector<int>{0});
        QTest::keyClick(form.localView(), Qt::Key_F3);
        const int next = matches[0] > 0 ? matches[0] : matches[1];
        QTRY_COMPARE(local.selectedRows(), std::vector<int>{next});
        QVERIFY(answerer.seen.isEmpty());
        QVERIFY(test::saveScreenshot(form, "main_window_found.png"));
    }

    // The quick report from the File menu and the file reports of both pop-ups; the pop-up
    // item used chooses the list.
    void reportsFromMenusAndPopups() {
        TfrmMainForm form(enterDataFolder().path);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTreeView* localView = form.localView();
        const QRect firstRow = localView->visualRect(localView->model()->index(0, 1));
        QTest::mouseClick(localView->viewport(), Qt::LeftButton, {}, firstRow.center());
        const QString selected = form.localList().caption(0);

        m_opened.clear();
        QAction* quickReport = menuAction(form.menuBar(), "&File", "&Quick Report");
        QVERIFY(quickReport);
        quickReport->trigger();
        QTRY_COMPARE(m_opened.urls(),
                     QList<QUrl>{QUrl::fromLocalFile(QDir(m_data).filePath("summary.txt"))});
        QFile summary(m_opened.urls().value(0).toLocalFile());
        QVERIFY(summary.open(QIODevice::ReadOnly));
        QVERIFY(summary.readAll().contains(selected.left(25).toUtf8()));

        m_opened.clear();
        actionNamed(form, "&Report of Local Files")->trigger();
        QTRY_COMPARE(m_opened.urls(),
                     QList<QUrl>{QUrl::fromLocalFile(QDir(m_data).filePath("report3.txt"))});
        QFile report(m_opened.urls().value(0).toLocalFile());
        QVERIFY(report.open(QIODevice::ReadOnly));
        QVERIFY(report.readAll().contains(form.localList().text(0, ColJob).toUtf8()));

        ModalAnswerer answerer;
        actionNamed(form, "&Report of FTP Files")->trigger();
        QCOMPARE(answerer.seen, QStringList{"Parlevox: No jobs have been selected."});

        // While a transfer's progress window shows, Find only brings it to the front.
        form.ui().showProgress();
        actionNamed(form, "&Find")->trigger();
        actionNamed(form, "F&ind Next")->trigger();
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(form.localList().selectedRows(), std::vector<int>{0});
        form.ui().hideProgress();
    }
};

QTEST_MAIN(TestStatusWindow)
#include "test_status_window.moc"
