// The busy, progress and pause windows open centred on the window they belong to, wherever it
// stands, and never reach past the screen's edge: not over its tool bar, not at the screen's
// corner.

#include "core/ui/cancel_flags.h"
#include "gui/companions/busy_window.h"
#include "gui/companions/pause_window.h"
#include "gui/companions/progress_window.h"

#include <QMainWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <functional>
#include <memory>

using namespace pv;

Q_DECLARE_METATYPE(QRect)

class TestCompanionWindowPlaces : public QObject {
    Q_OBJECT

    CancelFlags m_flags;

    // Builds the named window under owner; any name other than "busy" or "progress" gives the
    // pause window.
    std::unique_ptr<QWidget> make(const QString& window, QWidget* owner) {
        if (window == "busy")
            return std::make_unique<TfrmBusy>(m_flags, owner);
        if (window == "progress")
            return std::make_unique<TfrmProgress>(m_flags, owner);
        return std::make_unique<TfrmPause>(owner);
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Each window is tried with its owner at the screen's top-left corner and with the owner away
    // from it.
    void centredOnTheOwner_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QRect>("owner");
        for (const char* window : {"busy", "progress", "pause"}) {
            QTest::addRow("%s, owner at the corner", window) << window << QRect(0, 0, 900, 600);
            QTest::addRow("%s, owner in the middle", window) << window << QRect(200, 150, 700, 500);
        }
    }
    // Both windows are awaited until exposed, so their frame geometry reflects where they were
    // placed.
    void centredOnTheOwner() {
        QFETCH(QString, window);
        QFETCH(QRect, owner);
        QMainWindow main;
        main.setGeometry(owner);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        std::unique_ptr<QWidget> shown = make(window, &main);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));

        // Frame centres are compared, and a total offset of up to 2 pixels across both axes still
        // counts as centred.
        const QPoint offCentre = shown->frameGeometry().center() - main.frameGeometry().center();
        QVERIFY2(offCentre.manhattanLength() <= 2,
                 qPrintable(QString("%1 stands %2,%3 off the centre of its owner")
                                .arg(window)
                                .arg(offCentre.x())
                                .arg(offCentre.y())));
        // The available geometry leaves out the screen's tool bars, so containment keeps the
        // window clear of them as well as of the edges.
        QVERIFY(main.screen()->availableGeometry().contains(shown->frameGeometry()));
    }
};

QTEST_MAIN(TestCompanionWindowPlaces)
#include "test_companion_window_places.moc"
