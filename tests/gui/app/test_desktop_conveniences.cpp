// The desktop conveniences of the main window: F1, F5 and Ctrl+Q reach their commands, a status
// text too long for its panel is cut with the whole text in the tooltip, job-list columns fit
// their contents until the user sizes them, cut cells show their whole text as a tooltip, the
// list that had the focus has it again in the next run, and every icon paints.

#include "core/ui/job_columns.h"
#include "gui/app/data_folder_start.h"
#include "gui/app/elided_label.h"
#include "gui/app/main_form.h"
#include "gui/jobs/cell_tool_tips.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenuBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace pv;

namespace {

QAction* menuItem(TfrmMainForm& form, const QString& caption) {
    for (QAction* menu : form.menuBar()->actions())
        for (QAction* item : menu->menu()->actions())
            if (item->text() == caption)
                return item;
    return nullptr;
}

// Closes whatever modal window a command opens (a message about a missing help page).
void closeModalWindowsSoon() {
    QTimer::singleShot(200, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
}

JobRow localRow(const QString& name, const QString& account) {
    QStringList texts(localColumnCaptions().size());
    texts[ColFileName] = name;
    texts[ColAccount] = account;
    return JobRow{texts};
}

} // namespace

class TestDesktopConveniences : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QSettings registry(QSettings::NativeFormat, QSettings::UserScope, "Corvantek",
                           "Parlevox Transcriptionist");
        registry.setValue("Settings/AppDataDir", m_data.path());
        registry.setValue("Settings/UseInstallDir", "0");
    }

    void standardKeys() {
        TfrmMainForm form(enterDataFolder().path);
        form.show();
        QApplication::setActiveWindow(&form); // the busy window of the start-up took it

        QSignalSpy contents(menuItem(form, "&Contents"), &QAction::triggered);
        closeModalWindowsSoon();
        QTest::keyClick(&form, Qt::Key_F1);
        QCOMPARE(contents.count(), 1);
        QApplication::setActiveWindow(&form); // back from the message about the help page

        // F5 refreshes the local list when it has the focus: a full scan shows it as a report.
        QWidget* report = form.localView();
        auto* localStack = qobject_cast<QStackedWidget*>(report->parentWidget());
        QVERIFY(localStack);
        localStack->setCurrentIndex(1);
        localStack->currentWidget()->setFocus();
        QTRY_VERIFY(localStack->currentWidget()->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        QCOMPARE(localStack->currentWidget(), report);

        QApplication::setActiveWindow(&form); // the scan's busy window took it
        QTest::keyClick(&form, Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(!form.isVisible());
    }

    // Icons come from the desktop's theme, else from the program's own drawings: no tool-bar
    // button is blank, and no menu item's icon paints nothing.
    void iconsPaint() {
        TfrmMainForm form(enterDataFolder().path);
        const QList<QToolBar*> bars = form.findChildren<QToolBar*>();
        QVERIFY(bars.size() >= 2); // the main window's and the status summary's
        for (QToolBar* bar : bars)
            for (QAction* action : bar->actions())
                if (!action->isSeparator())
                    QVERIFY2(!action->icon().pixmap(bar->iconSize()).isNull(),
                             qPrintable(action->text()));
        for (QAction* menu : form.menuBar()->actions())
            for (QAction* item : menu->menu()->actions())
                if (!item->icon().isNull())
                    QVERIFY2(!item->icon().pixmap(QSize(16, 16)).isNull(),
                             qPrintable(item->text()));
    }

    void longStatusTextIsElided() {
        TfrmMainForm form(enterDataFolder().path);
        form.show();
        const QString text = QStringLiteral("Status:  Listing folder type12 on the server, "
                                            "%1 files so far")
                                 .arg(123456);
        form.setFtpStatusLine(text);
        ElidedLabel* panel = nullptr;
        for (auto* label : form.findChildren<ElidedLabel*>())
            if (label->text() == text)
                panel = label;
        QVERIFY(panel);
        panel->repaint();
        QVERIFY(panel->shownText() != text);
        QVERIFY(panel->shownText().endsWith(QChar(0x2026)));
        QCOMPARE(panel->toolTip(), text);

        form.setFtpStatusLine(QStringLiteral("Status:  Connected"));
        panel->repaint();
        QCOMPARE(panel->shownText(), QStringLiteral("Status:  Connected"));
        QVERIFY(panel->toolTip().isEmpty());

        // The panels fit the desktop's font, and the last panel of each bar reaches the
        // window's right edge, where a long line has room.
        form.resize(1366, 768);
        const QString connection =
            QStringLiteral("Downloaded:  D_12140004_100220045103.wav from type2 (144KB)");
        form.setConnectionLine(connection);
        form.setStatusPanelText(StatusPanel::Ftp,
                                QStringLiteral("User 00777 validated, permissions set"));
        QTRY_VERIFY(form.width() == 1366);
        int whole = 0;
        for (auto* label : form.findChildren<ElidedLabel*>()) {
            // Lower panels cut off the underscores of job names.
            QVERIFY2(label->contentsRect().height() >= label->fontMetrics().height(),
                     qPrintable(label->text()));
            if (label->text() == "FTP Server Files" || label->text() == connection ||
                label->text().startsWith("User ")) {
                label->repaint();
                QCOMPARE(label->shownText(), label->text());
                ++whole;
            }
        }
        QCOMPARE(whole, 3);
    }

    // In a data folder of its own: no name-column width has been saved there yet, so the
    // name column fits too.
    void columnsFitUntilSizedByHand() {
        QTemporaryDir fresh;
        QSettings registry(QSettings::NativeFormat, QSettings::UserScope, "Corvantek",
                           "Parlevox Transcriptionist");
        registry.setValue("Settings/AppDataDir", fresh.path());
        registry.sync();
        TfrmMainForm form(enterDataFolder().path);
        registry.setValue("Settings/AppDataDir", m_data.path());
        form.resize(1366, 768);
        form.show();
        QHeaderView* header = form.localView()->header();
        const QFontMetrics metrics = form.localView()->fontMetrics();
        for (int column = 1; column < header->count(); ++column)
            QTRY_VERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
                         qPrintable(localColumnCaptions()[column]));

        const QString account = QStringLiteral("Saint Bartholomew's Regional Hospital");
        const QString name = QStringLiteral("N 00010001_100210045107_TR001_Location 07.wav");
        form.localList().appendRow(localRow(name, account));
        QTRY_VERIFY(header->sectionSize(ColAccount) > metrics.horizontalAdvance(account));
        QTRY_VERIFY(header->sectionSize(ColFileName) > metrics.horizontalAdvance(name));

        auto* tips = form.localView()->findChild<CellToolTips*>();
        QVERIFY(tips);
        const auto accountCell = [&] {
            return form.localView()
                ->visualRect(form.localView()->model()->index(0, ColAccount))
                .center();
        };
        QCOMPARE(tips->toolTipAt(accountCell()), QString());

        header->resizeSection(ColAccount, 80);
        form.localList().appendRow(
            localRow(QStringLiteral("N 00010002_TR001.wav"), account + account));
        QTest::qWait(50);
        QCOMPARE(header->sectionSize(ColAccount), 80);

        // The cell cut by the narrower column shows its whole text as a tooltip.
        QCOMPARE(tips->toolTipAt(accountCell()), account);
    }

    void focusedListIsRemembered() {
        {
            TfrmMainForm form(enterDataFolder().path);
            form.show();
            QVERIFY(QTest::qWaitForWindowActive(&form));
            form.serverView()->setFocus();
            QTRY_VERIFY(form.serverView()->hasFocus());
            QVERIFY(form.close());
        }
        TfrmMainForm again(enterDataFolder().path);
        again.show();
        QApplication::setActiveWindow(&again);
        QTRY_VERIFY(again.serverView()->hasFocus());
    }
};

QTEST_MAIN(TestDesktopConveniences)
#include "test_desktop_conveniences.moc"
