// The main window while the word processor shows the document Transcribe opened: minimised once
// the word processor reports it open, and restored and active again once it reports it closed,
// so that a desktop without a task bar is never left with nothing on screen.

#include "core/settings/settings.h"
#include "gui/app/window_while_editing.h"
#include "support/recording_writer.h"

#include <QApplication>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;

class TestWindowWhileEditing : public QObject {
    Q_OBJECT

private slots:
    void restoredWhenTheDocumentCloses_data() {
        QTest::addColumn<bool>("maximised");
        QTest::newRow("normal") << false;
        QTest::newRow("maximised") << true;
    }

    // Only the document asked for counts: another document opening or closing leaves the window
    // where it is. Once back, a maximised window is maximised again.
    void restoredWhenTheDocumentCloses() {
        QFETCH(bool, maximised);
        QTemporaryDir work;
        Settings settings;
        test::RecordingWriter writer(settings, LibreOfficeWriter::Log(), work.filePath("office"));
        const QString document = work.filePath("Documents/AA0000000120240724TR001.doc");
        const QString other = work.filePath("Documents/AA0000000220240724TR001.doc");
        QMainWindow window;
        maximised ? window.showMaximized() : window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        minimiseWhileEditing(window, writer, document);
        emit writer.documentOpened(other);
        QVERIFY(!window.isMinimized());
        emit writer.documentOpened(document);
        QVERIFY(window.isMinimized());
        emit writer.documentClosed(other);
        QVERIFY(window.isMinimized());

        emit writer.documentClosed(document);
        QVERIFY(!window.isMinimized());
        QVERIFY(window.isVisible());
        QCOMPARE(window.isMaximized(), maximised);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::activeWindow(), &window);
    }
};

QTEST_MAIN(TestWindowWhileEditing)
#include "test_window_while_editing.moc"
