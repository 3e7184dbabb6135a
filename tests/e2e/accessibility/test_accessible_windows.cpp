// What a screen reader finds in each window, read through the accessibility bus while the
// window shows: the main window connected to the demo dictation service with its jobs
// downloaded, the login dialog, and every dialog and window the commands open. Every control a
// user reaches has a role and a name, each list reports its rows, columns and selection as the
// window holds them, and the rows' status and attachment pictures have a text. The walk itself
// is walk_accessible_tree.py (pyatspi), run while the test's event loop answers its questions.
// The connected main window is also pictured for the help page, at its first size and maximised
// by the window manager.

#include "core/settings/ini_file.h"
#include "gui/app/data_folder_start.h"
#include "gui/app/main_form.h"
#include "gui/companions/busy_window.h"
#include "gui/companions/login_form.h"
#include "gui/companions/progress_window.h"
#include "support/demo_service.h"
#include "support/gui/screenshot.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <memory>
#include <vector>

using namespace pv;

namespace {

const QString DemoPassword = QStringLiteral("demo-pass-42");
constexpr int WalkTimeoutMs = 60000;

// A list as the bus reports it.
struct ListSeen {
    QString name;
    int rows = 0;
    int columns = 0;
    QList<int> selected;
    // Rows whose first cell, where the pictures are, has no text.
    QList<int> undescribed;
};

struct TreeWalk {
    QStringList problems;
    QList<ListSeen> lists;
};

QList<int> numbers(const QString& commaSeparated) {
    QList<int> found;
    for (const QString& number : commaSeparated.split(',', Qt::SkipEmptyParts))
        found << number.toInt();
    return found;
}

// Runs the walk over the window of that title while the event loop keeps answering the bus.
TreeWalk walkAccessibleTree(const QString& title) {
    QProcess walker;
    walker.setProcessChannelMode(QProcess::MergedChannels);
    walker.start(QStringLiteral("/usr/bin/python3"),
                 {qEnvironmentVariable("PARLEVOX_SOURCE_DIR") +
                      QStringLiteral("/tests/e2e/accessibility/walk_accessible_tree.py"),
                  QString::number(QCoreApplication::applicationPid()), title});
    QDeadlineTimer deadline(WalkTimeoutMs);
    while (walker.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(20);
    TreeWalk walk;
    if (walker.state() != QProcess::NotRunning) {
        walker.kill();
        walker.waitForFinished();
        walk.problems << QStringLiteral("the walk over \"%1\" took longer than %2 s")
                             .arg(title)
                             .arg(WalkTimeoutMs / 1000);
    }
    static const QRegularExpression listLine(
        QStringLiteral("^list (.*) rows=(\\d+) columns=(\\d+) selected=([\\d,]*) "
                       "undescribed=([\\d,]*)$"));
    for (const QString& line :
         QString::fromUtf8(walker.readAll()).split('\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch list = listLine.match(line);
        if (list.hasMatch())
            walk.lists << ListSeen{list.captured(1), list.captured(2).toInt(),
                                   list.captured(3).toInt(), numbers(list.captured(4)),
                                   numbers(list.captured(5))};
        else
            walk.problems << line;
    }
    if (walker.exitCode() != 0 && walk.problems.isEmpty())
        walk.problems << QStringLiteral("the walk over \"%1\" ended with status %2")
                             .arg(title)
                             .arg(walker.exitCode());
    return walk;
}

QList<int> selectedRows(const QAbstractItemView& view) {
    QList<int> rows;
    for (const QModelIndex& index : view.selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// What a shown list holds against what the bus reported of it: its rows, its columns (a
// table's), its selection, and a text for each picture in the rows looked at.
QStringList compareList(const QAbstractItemView& view, const QList<ListSeen>& lists) {
    const QString name = view.accessibleName();
    const auto seen = std::find_if(lists.begin(), lists.end(),
                                   [&](const ListSeen& list) { return list.name == name; });
    if (name.isEmpty() || seen == lists.end())
        return {QStringLiteral("the list %1 (%2) is not on the bus by its name")
                    .arg(view.objectName(), name)};
    QStringList differences;
    const QAbstractItemModel& model = *view.model();
    if (seen->rows != model.rowCount())
        differences << QStringLiteral("%1: %2 rows on the bus, %3 in the list")
                           .arg(name)
                           .arg(seen->rows)
                           .arg(model.rowCount());
    if (qobject_cast<const QTreeView*>(&view) && seen->columns != model.columnCount())
        differences << QStringLiteral("%1: %2 columns on the bus, %3 in the list")
                           .arg(name)
                           .arg(seen->columns)
                           .arg(model.columnCount());
    if (seen->selected != selectedRows(view))
        differences << QStringLiteral("%1: another selection on the bus").arg(name);
    for (int row : seen->undescribed)
        if (!model.index(row, 0).data(Qt::DecorationRole).isNull())
            differences
                << QStringLiteral("%1: the picture of row %2 has no text").arg(name).arg(row);
    return differences;
}

// Everything a walk over the window found wrong.
QStringList walkWindow(QWidget& window) {
    if (!QTest::qWaitForWindowExposed(&window))
        return {QStringLiteral("\"%1\" did not show").arg(window.windowTitle())};
    const TreeWalk walk = walkAccessibleTree(window.windowTitle());
    QStringList problems = walk.problems;
    for (const QAbstractItemView* view : window.findChildren<QAbstractItemView*>())
        if (view->isVisible() && view->window() == &window &&
            !qobject_cast<const QHeaderView*>(view))
            problems << compareList(*view, walk.lists);
    return problems;
}

// Runs the command, walks the first window of that class it shows (modal or not), and closes
// that window again. Empty when the window showed and nothing was wrong in it.
// Names each problem on its own line (a failure message is cut short); true when there is none.
bool noProblems(const QStringList& problems) {
    for (const QString& problem : problems)
        qWarning("%s", qPrintable(problem));
    return problems.isEmpty();
}

QStringList walkWindowOpenedBy(const char* className, const std::function<void()>& command) {
    QStringList problems;
    bool walked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (walked || !window->isVisible() || !window->inherits(className))
                continue;
            walked = true;
            poll.stop();
            problems = walkWindow(*window);
            if (auto* dialog = qobject_cast<QDialog*>(window))
                dialog->reject();
            else
                window->close();
        }
    });
    poll.start(50);
    command();
    QDeadlineTimer deadline(WalkTimeoutMs);
    while (!walked && !deadline.hasExpired())
        QTest::qWait(20);
    if (!walked)
        problems << QStringLiteral("no %1 showed").arg(QLatin1String(className));
    return problems;
}

// A picture's name, marked with the scale where the screen is scaled ("…-scale-2.png").
QString pictureName(const QString& name) {
    const qreal scale = qApp->devicePixelRatio();
    return scale == 1.0 ? name + QStringLiteral(".png")
                        : QStringLiteral("%1-scale-%2.png").arg(name).arg(scale);
}

// Answers every question box with Yes (or OK) while it lives.
std::unique_ptr<QTimer> answerQuestionsWithYes() {
    auto poll = std::make_unique<QTimer>();
    QObject::connect(poll.get(), &QTimer::timeout, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        (yes ? yes : box->button(QMessageBox::Ok))->click();
    });
    poll->start(50);
    return poll;
}

// Each window a command of the main window opens, by its class.
struct CommandWindow {
    const char* className;
    std::function<void(TfrmMainForm&)> open;
};
const std::vector<CommandWindow> commandWindows = {
    {"pv::TfrmSettings", [](TfrmMainForm& form) { form.mnuSettingsClick(); }},
    {"pv::TfrmNewDoc", [](TfrmMainForm& form) { form.mnuPropertiesClick(); }},
    {"pv::TfrmAttachments", [](TfrmMainForm& form) { form.mnuEditWordDocClick(); }},
    {"pv::TfrmReport", [](TfrmMainForm& form) { form.mnuCustomReportClick(); }},
    {"QInputDialog", [](TfrmMainForm& form) { form.mnuFindClick(); }},
    {"pv::TfrmStatus", [](TfrmMainForm& form) { form.mnuStatusSummaryClick(); }},
    {"pv::TfrmProgress",
     [](TfrmMainForm& form) { form.findChild<TfrmProgress*>()->ShowProgress(); }},
    {"pv::TfrmBusy", [](TfrmMainForm& form) { form.findChild<TfrmBusy*>()->show(); }},
};

} // namespace

class TestAccessibleWindows : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    QProcess m_demo;
    QString m_data;
    std::unique_ptr<TfrmMainForm> m_form;

    void setWebPass(const QString& password) {
        QVERIFY(
            IniFile(QDir(m_data).filePath("ftpb.ini")).writeString("Startup", "WebPass", password));
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(QGuiApplication::platformName() == "xcb",
                 "run through tests/support/run_on_accessible_desktop: the walk needs a display");
        QString error;
        QVERIFY2(test::startDemoServiceForClient(m_demo, m_work.path(), DemoPassword, error),
                 qPrintable(error));
        m_data = m_work.filePath("data");
    }

    void cleanupTestCase() {
        m_form.reset();
        m_demo.terminate();
        m_demo.waitForFinished(10000);
    }

    // Walked once it says the login failed, the one state in which it stays open.
    void loginDialog() {
        setWebPass("not-the-password");
        TfrmMainForm form(enterDataFolder().path);
        form.show();
        QStringList problems;
        bool walked = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            auto* login = qobject_cast<TfrmLogin*>(QApplication::activeModalWidget());
            if (walked || !login || !login->trackLines().contains("Login failed"))
                return;
            walked = true;
            problems = walkWindow(*login);
            login->reject();
        });
        poll.start(50);
        form.mnuConnectToFTPClick();
        QVERIFY(walked);
        QVERIFY2(noProblems(problems), "the problems are named above");
    }

    // With jobs in both lists and one of them selected.
    void connectedMainWindow() {
        setWebPass(DemoPassword);
        m_form = std::make_unique<TfrmMainForm>(enterDataFolder().path);
        TfrmMainForm& form = *m_form;
        form.show();
        form.mnuConnectToFTPClick();
        QVERIFY(form.serverList().count() > 0);
        {
            const std::unique_ptr<QTimer> answering = answerQuestionsWithYes();
            form.mnuDnldNewFilesClick();
        }
        QVERIFY(form.localList().count() > 1);
        QTreeView& local = *form.localView();
        local.selectionModel()->select(local.model()->index(1, 0),
                                       QItemSelectionModel::ClearAndSelect |
                                           QItemSelectionModel::Rows);
        QVERIFY2(noProblems(walkWindow(form)), "the problems are named above");
        QVERIFY(test::saveScreenshot(form, pictureName("main_window_first_size")));

        // Maximised by the window manager, as a user does it.
        const QSize firstSize = form.size();
        form.showMaximized();
        QTRY_VERIFY_WITH_TIMEOUT(form.isMaximized() && form.width() > firstSize.width(), 10000);
        QTest::qWait(200);
        QVERIFY(test::saveScreenshot(form, pictureName("main_window_maximised")));
        form.showNormal();
        QTRY_COMPARE_WITH_TIMEOUT(form.size(), firstSize, 10000);
    }

    void windowOfEachCommand_data() {
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("command");
        for (int command = 0; command < int(commandWindows.size()); ++command)
            QTest::newRow(commandWindows[command].className)
                << QString::fromLatin1(commandWindows[command].className) << command;
    }

    // Opened as the command opens it, over the connected main window.
    void windowOfEachCommand() {
        QFETCH(QString, className);
        QFETCH(int, command);
        QVERIFY2(m_form, "the connected main window did not start");
        TfrmMainForm& form = *m_form;
        const QStringList problems =
            walkWindowOpenedBy(className.toLatin1(), [&] { commandWindows[command].open(form); });
        QVERIFY2(noProblems(problems), "the problems are named above");
    }
};

QTEST_MAIN(TestAccessibleWindows)
#include "test_accessible_windows.moc"
