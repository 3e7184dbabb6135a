// Finding programs by full path or by name on the PATH, where relative PATH entries ("." and
// empty ones, which mean the working folder) are never searched although the working folder
// holds a program of the name.
#include "core/ui/program_lookup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;

// Builds a tree of small programs in a temporary folder, then sets PATH per row and checks what
// findProgram returns. Because initTestCase makes "work" the working folder, and "work" holds a
// runnable player, any search of a relative PATH entry would find a program there.
class TestProgramLookup : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    // PATH as it stood before the test, put back by cleanupTestCase so later tests see it
    // unchanged.
    QByteArray m_path;
    // Working folder at start, restored at the end because initTestCase moves it into "work".
    QString m_workingFolder;

    // Absolute path under the temporary root; "bin/player" becomes the root folder followed by
    // "/bin/player".
    QString place(const QString& relative) const { return m_root.filePath(relative); }

    // Creates the file's folders, writes a one-line shell script and gives the owner only read and
    // write, plus execute when executable. A failing QVERIFY returns from this helper, not from
    // its caller.
    void writeProgram(const QString& relative, bool executable = true) {
        QVERIFY(QDir().mkpath(QFileInfo(place(relative)).path()));
        QFile program(place(relative));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        program.close();
        QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            mode |= QFile::ExeOwner;
        QVERIFY(program.setPermissions(mode));
    }

private slots:
    void initTestCase() {
        m_path = qgetenv("PATH");
        m_workingFolder = QDir::currentPath();
        writeProgram("bin/player");
        writeProgram("elsewhere/player");
        // Lacks the execute permission, so the full-path row for it fails as not runnable rather
        // than as missing.
        writeProgram("plain/player", false);
        writeProgram("work/player");
        // Exists, so the "sub/player" row can only fail because a name with a folder is neither a
        // full path nor a bare name.
        writeProgram("work/sub/player");
        // Stays empty, so a PATH entry pointing here never finds a player.
        QVERIFY(QDir().mkpath(place("other")));
        // From here on "." and empty PATH entries would mean "work", which holds a runnable
        // player.
        QVERIFY(QDir::setCurrent(place("work")));
    }

    void cleanupTestCase() {
        qputenv("PATH", m_path);
        QDir::setCurrent(m_workingFolder);
    }

    void lookup_data() {
        QTest::addColumn<QString>("path"); // BIN and OTHER stand for absolute folders
        QTest::addColumn<QString>("name"); // ROOT stands for the test's folder
        QTest::addColumn<QString>("found");
        QTest::addColumn<QString>("reason"); // when nothing is found
        QTest::newRow("bare name on the PATH") << "OTHER:BIN"
                                               << "player"
                                               << "bin/player"
                                               << "";
        QTest::newRow("full path") << "OTHER"
                                   << "ROOT/elsewhere/player"
                                   << "elsewhere/player"
                                   << "";
        QTest::newRow("full path of a file that cannot run") << "BIN"
                                                             << "ROOT/plain/player"
                                                             << ""
                                                             << "it is not a program that can run";
        QTest::newRow("full path of nothing") << "BIN"
                                              << "ROOT/nowhere/player"
                                              << ""
                                              << "there is no such file";
        QTest::newRow("dot entry skipped") << ".:OTHER"
                                           << "player"
                                           << ""
                                           << "no folder of the PATH holds";
        // Both an empty first entry and an empty last entry stand for the working folder.
        QTest::newRow("empty entries skipped") << ":OTHER:"
                                               << "player"
                                               << ""
                                               << "no folder of the PATH holds";
        // A dot followed by two empty entries, so no absolute folder is left to search.
        QTest::newRow("only relative entries") << ".::"
                                               << "player"
                                               << ""
                                               << "no folder of the PATH holds";
        QTest::newRow("relative entries before an absolute one") << ".::BIN"
                                                                 << "player"
                                                                 << "bin/player"
                                                                 << "";
        QTest::newRow("relative path with a folder")
            << "BIN"
            << "sub/player"
            << ""
            << "by its full path or by a name found on the PATH";
        QTest::newRow("name on no folder of the PATH") << "BIN"
                                                       << "mpvx"
                                                       << ""
                                                       << "no folder of the PATH holds";
    }

    void lookup() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, found);
        QFETCH(QString, reason);
        // Turns placeholders into absolute folders; ".::BIN" becomes ".::" followed by the root's
        // "bin" folder.
        path.replace("BIN", place("bin")).replace("OTHER", place("other"));
        name.replace("ROOT", m_root.path());
        // PATH is set as bytes in the local file-name encoding, as the process environment holds
        // it.
        qputenv("PATH", QFile::encodeName(path));
        // A null QString stands for "not found"; otherwise the expected value is the absolute path
        // of the program.
        QCOMPARE(findProgram(name), found.isEmpty() ? QString() : place(found));
        if (found.isEmpty()) {
            // The message must begin by naming the setting and the name as given, and must contain
            // the row's reason; on failure the whole text is printed.
            const QString text = settingProgramNotFoundText("voice player", name);
            const QString named = "The voice player \"" + name + "\" set in the settings";
            QVERIFY2(text.startsWith(named) && text.contains(reason), qPrintable(text));
        }
    }
};

// Runs the slots with a non-GUI application, since lookup needs no display.
QTEST_GUILESS_MAIN(TestProgramLookup)
#include "test_program_lookup.moc"
