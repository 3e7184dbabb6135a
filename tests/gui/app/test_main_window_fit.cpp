// The main window's first size (no size saved yet) shows its whole tool bar, nothing under the
// overflow button, and about twelve rows in each list; its status line shows its whole text where
// there is room.

#include "core/settings/registry.h"
#include "gui/app/data_folder_start.h"
#include "gui/app/elided_label.h"
#include "gui/app/main_form.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

using namespace pv;

namespace {

// About twelve: the test screen (800 by 600) leaves a row less than a desktop's.
constexpr int RowsShown = 11;

int rowsShown(const QTreeView* list, int rowHeight) {
    return list->viewport()->height() / rowHeight;
}

} // namespace

class TestMainWindowFit : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(registry::writeAppDataDir(m_data.path()));
        QVERIFY(registry::writeUseInstallDir(false));
        QVERIFY(QDir(m_data.path()).mkpath("Type1"));
        for (int job = 1; job <= 30; ++job)
            QVERIFY(test::writeBytes(
                m_data.filePath(
                    QString("Type1/D_0724%1_100210045101.wav").arg(job, 4, 10, QChar('0'))),
                QByteArray(1024, 'x')));
    }

    void firstSizeShowsTheWholeToolBarAndTwelveRows() {
        TfrmMainForm form(enterDataFolder().path);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* toolBar = form.findChild<QToolBar*>("ToolBar1");
        QVERIFY(toolBar);
        QStringList hidden;
        for (QAction* action : toolBar->actions())
            if (!action->isSeparator() && action->isVisible() &&
                !toolBar->widgetForAction(action)->isVisible())
                hidden << action->text();
        QVERIFY2(hidden.isEmpty(), qPrintable("under the overflow button: " + hidden.join(", ")));

        const int rowHeight = form.localView()->sizeHintForRow(0);
        QVERIFY(rowHeight > 0);
        QVERIFY2(rowsShown(form.localView(), rowHeight) >= RowsShown,
                 qPrintable(QString("the local list shows %1 rows")
                                .arg(rowsShown(form.localView(), rowHeight))));
        QVERIFY2(rowsShown(form.serverView(), rowHeight) >= RowsShown,
                 qPrintable(QString("the server list shows %1 rows")
                                .arg(rowsShown(form.serverView(), rowHeight))));
    }

    // The status line shows its whole text where the window has the room for it, and ends in
    // "…" only in a narrow window.
    void statusLineShowsItsWholeTextWhenThereIsRoom() {
        TfrmMainForm form(enterDataFolder().path);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QString line = "Admin granted access to folders:   01, 02, 03, 04, 05, 06, 07";
        form.setFtpStatusLine(line);
        ElidedLabel* panel = nullptr;
        for (ElidedLabel* label : form.findChildren<ElidedLabel*>())
            if (label->text() == line)
                panel = label;
        QVERIFY(panel);
        form.resize(780, form.height());
        QTRY_COMPARE(panel->shownText(), line);
        form.resize(400, form.height());
        QTRY_VERIFY(panel->shownText() != line);
    }
};

QTEST_MAIN(TestMainWindowFit)
#include "test_main_window_fit.moc"
