/*
 * Checks the tips dialog: how ShowTips sets the check box when the dialog is shown, what Continue
 * stores, and the web site link. Continue passes the final check state once to the write callback,
 * sets settings.ShowTips to "1" or "0", and accepts the dialog. The link sentence and Label7 only
 * exist when MakerWebSite is set, and the link opens through the ScriptedUi, which records each
 * address it is asked to open.
 */
#include "gui/companions/tips_window.h"

#include "gui/companions/link_label.h"
#include "support/gui/screenshot.h"
#include "support/scripted_ui.h"

#include <QCheckBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace pv;

class TestTipsWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Only the first character of ShowTips decides the box: "10" starts it checked and an empty
    // value starts it unchecked; the stored value is always "1" or "0".
    void continueStoresTheCheckBox_data() {
        QTest::addColumn<QString>("showTips");
        QTest::addColumn<bool>("toggle");
        QTest::addColumn<bool>("checkedAtShow");
        QTest::addColumn<QString>("stored");
        QTest::newRow("default, unchecked by the user") << "1" << true << true << "0";
        QTest::newRow("default, left checked") << "1" << false << true << "1";
        QTest::newRow("off, checked by the user") << "0" << true << false << "1";
        QTest::newRow("only the first character counts") << "10" << false << true << "1";
        QTest::newRow("empty means off") << "" << false << false << "0";
    }

    // The toggle click lands 6 pixels in from the left edge, at mid-height, where the box itself
    // sits; exactly one write is expected per Continue.
    void continueStoresTheCheckBox() {
        QFETCH(QString, showTips);
        QFETCH(bool, toggle);
        QFETCH(bool, checkedAtShow);
        QFETCH(QString, stored);
        Settings settings;
        settings.ShowTips = showTips;
        test::ScriptedUi ui;
        QList<bool> writes;
        TfrmTips tips(settings, ui, [&](bool show) { writes << show; });
        tips.show();
        QCOMPARE(tips.chkTips->isChecked(), checkedAtShow);
        if (toggle)
            QTest::mouseClick(tips.chkTips, Qt::LeftButton, {},
                              QPoint(6, tips.chkTips->height() / 2));
        QTest::mouseClick(tips.btnContinue, Qt::LeftButton);
        QCOMPARE(writes, QList<bool>{stored == "1"});
        QCOMPARE(settings.ShowTips, stored);
        QCOMPARE(tips.result(), int(QDialog::Accepted));
        QVERIFY(!tips.isVisible());
    }

    // With no web site, Label7 is never created and no label mentions a web site.
    void noWebSiteNoWebSiteSentence() {
        Settings settings;
        settings.MakerWebSite.clear();
        test::ScriptedUi ui;
        TfrmTips tips(settings, ui, {});
        tips.show();
        QVERIFY(!tips.Label7);
        for (const QLabel* label : tips.findChildren<QLabel*>())
            QVERIFY2(!label->text().contains("web site"), qPrintable(label->text()));
    }

    // Pressing turns the link red without opening anything; only the release opens the address,
    // once, and turns it blue again.
    void linkOpensTheWebSiteOnRelease() {
        Settings settings;
        settings.MakerWebSite = "https://www.corvantek.example";
        test::ScriptedUi ui;
        TfrmTips tips(settings, ui, {});
        tips.show();
        const QPoint middle = tips.Label7->rect().center();
        QTest::mousePress(tips.Label7, Qt::LeftButton, {}, middle);
        QCOMPARE(tips.Label7->palette().color(QPalette::WindowText), QColor(Qt::red));
        QVERIFY(ui.opened.isEmpty());
        QTest::mouseRelease(tips.Label7, Qt::LeftButton, {}, middle);
        QCOMPARE(ui.opened, QStringList{"https://www.corvantek.example"});
        QCOMPARE(tips.Label7->palette().color(QPalette::WindowText), QColor(Qt::blue));

        QVERIFY(test::saveScreenshot(tips, "tips_window.png"));
    }
};

QTEST_MAIN(TestTipsWindow)
#include "test_tips_window.moc"
