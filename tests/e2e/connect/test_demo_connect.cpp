// Connect through the real main window and login dialog to the demo dictation service: portal
// login, hand-over import, logon, permission file, every permitted folder listed; then download
// the new dictations, complete one of them locally and see the server and the status summary
// follow at the next synchronisation. The service listens on a free port, which its data folder
// names as FTPConnectPort, while the connect step keeps its own port rule (port 21: plain FTP).

#include "core/ftp/ftp_facade.h"
#include "core/jobs/job_name.h"
#include "core/settings/ini_file.h"
#include "core/ui/job_columns.h"
#include "gui/app/data_folder_start.h"
#include "gui/app/main_form.h"
#include "gui/companions/login_form.h"
#include "support/demo_service.h"
#include "support/gui/screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <memory>

using namespace pv;

namespace {

const QString DemoPassword = QStringLiteral("demo-pass-42");

// Closes the login dialog once it shows "Login failed", keeping what it showed.
void rejectLoginWhenItFails(QStringList* shown) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, shown] {
        auto* login = qobject_cast<TfrmLogin*>(QApplication::activeModalWidget());
        if (!login || !login->trackLines().contains("Login failed"))
            return;
        *shown = login->trackLines();
        login->reject();
        poll->deleteLater();
    });
    poll->start(50);
}

// Answers every question box with Yes (or OK) while it runs.
QTimer* answerQuestionsWithYes() {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        (yes ? yes : box->button(QMessageBox::Ok))->click();
    });
    poll->start(50);
    return poll;
}

// Each tab of the status summary counts the server rows of each of its groups.
void summaryMatchesServerList(TfrmMainForm& form) {
    const JobList& server = form.serverList();
    const QList<QPair<SummaryTab, int>> tabs = {{SummaryTab::Status, ColStatus},
                                                {SummaryTab::JobType, ColType},
                                                {SummaryTab::Dictator, ColDictator},
                                                {SummaryTab::Transcriptionist, ColTranscriptionist},
                                                {SummaryTab::Location, ColLocation}};
    for (const auto& [tab, column] : tabs) {
        QMap<QString, int> listed;
        for (int row = 0; row < server.count(); ++row)
            ++listed[server.text(row, column)];
        const SummaryTable& table = form.statusSummary().table(tab);
        const int groupColumn = table.hasNameColumn() ? 1 : 0;
        QMap<QString, int> summed;
        for (int row = 0; row < table.count(); ++row)
            summed[table.text(row, groupColumn)] += table.text(row, groupColumn + 1).toInt();
        QCOMPARE(summed, listed);
    }
    QCOMPARE(form.statusSummary().panels().value(0),
             QStringLiteral("Total Records:  %1").arg(server.count()));
}

// Measured as the cell tooltips measure: a cell narrower than its text would cut it.
void firstRowShowsWhole(QTreeView* list) {
    QVERIFY(list->model()->rowCount() > 0);
    for (int column = 0; column < list->model()->columnCount(); ++column) {
        const QModelIndex cell = list->model()->index(0, column);
        QVERIFY2(list->sizeHintForIndex(cell).width() <= list->visualRect(cell).width(),
                 qPrintable(cell.data().toString()));
    }
}

} // namespace

class TestDemoConnect : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    QProcess m_demo;
    QString m_data;

    void setWebPass(const QString& password) {
        QVERIFY(
            IniFile(QDir(m_data).filePath("ftpb.ini")).writeString("Startup", "WebPass", password));
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QString error;
        QVERIFY2(test::startDemoServiceForClient(m_demo, m_work.path(), DemoPassword, error),
                 qPrintable(error));
        m_data = m_work.filePath("data");
    }

    void cleanupTestCase() {
        m_demo.terminate();
        m_demo.waitForFinished(10000);
    }

    void wrongPasswordStaysDisconnected() {
        setWebPass("not-the-password");
        TfrmMainForm form(enterDataFolder().path);
        form.show();
        QStringList shown;
        rejectLoginWhenItFails(&shown);
        form.mnuConnectToFTPClick();
        QVERIFY(shown.contains("Login failed"));
        QCOMPARE(form.serverList().count(), 0);
        QVERIFY(!QFile::exists(QDir(m_data).filePath("settings.ini")));
    }

    void connectListsThePermittedFolders() {
        setWebPass(DemoPassword);
        TfrmMainForm form(enterDataFolder().path);
        form.show();
        form.resize(1366, 768);
        form.mnuConnectToFTPClick();

        QVERIFY(!QFile::exists(QDir(m_data).filePath("settings.ini")));
        QVERIFY(form.serverList().count() > 0);
        QSet<QString> types;
        for (int row = 0; row < form.serverList().count(); ++row) {
            const QString name = form.serverList().caption(row);
            QVERIFY2(name.endsWith(".wav") || name.endsWith(".wa_") || name.endsWith(".ds2_") ||
                         name.endsWith(".dss"),
                     qPrintable(name));
            QVERIFY(form.serverList().row(row).smallImage >= 0);
            types << form.serverList().text(row, ColType);
        }
        QVERIFY(types.size() >= 2);
        const QByteArray ini = [&] {
            QFile file(QDir(m_data).filePath("ftpb.ini"));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        QVERIFY(!ini.contains(DemoPassword.toUtf8()));
        summaryMatchesServerList(form);

        QVERIFY(QTest::qWaitForWindowExposed(&form));
        std::unique_ptr<QTimer> answering(answerQuestionsWithYes());
        form.mnuDnldNewFilesClick();
        answering.reset();
        QVERIFY(form.localList().count() > 0);
        for (int row = 0; row < form.localList().count(); ++row)
            QVERIFY2(form.localList().caption(row).startsWith('D'),
                     qPrintable(form.localList().caption(row)));
        QVERIFY(!QDir(m_data).entryList({"x*.tmp"}, QDir::Files).size());

        // What a new user sees first: every text of the first row of both lists whole.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        firstRowShowsWhole(form.serverView());
        firstRowShowsWhole(form.localView());
        QVERIFY(test::saveScreenshot(form, "main_window_connected.png"));

        // A local status change reaches the server at the next synchronisation, and the
        // summary rebuilt after it shows the new status.
        const QString downloaded = form.localList().caption(0);
        const QString completed = 'C' + downloaded.mid(1);
        QDirIterator found(m_data, {downloaded}, QDir::Files, QDirIterator::Subdirectories);
        QVERIFY(found.hasNext());
        const QString path = found.next();
        QVERIFY(QFile::rename(path, QFileInfo(path).dir().filePath(completed)));
        form.pmnuRefresh1Click();
        form.pmnuRefresh2Click();
        const JobList& server = form.serverList();
        int renamed = -1;
        for (int row = 0; row < server.count(); ++row)
            if (nameWithoutExtension(server.caption(row)) == nameWithoutExtension(completed))
                renamed = row;
        QVERIFY(renamed >= 0);
        QCOMPARE(server.text(renamed, ColStatus), StatusText(completed.left(2)));
        summaryMatchesServerList(form);

        form.mnuConnectToFTPClick(); // disconnect
        QCOMPARE(form.serverList().count(), 0);
    }
};

QTEST_MAIN(TestDemoConnect)
#include "test_demo_connect.moc"
