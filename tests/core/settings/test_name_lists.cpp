// The physician and account list files: empty while a file is missing, the 8-bit text read and
// written with CR LF, a file that is no list left alone, and the append that creates the file.
#include "core/settings/name_lists.h"
#include "file_contents.h"
#include "support/file_mode.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;

class TestNameLists : public QObject {
    Q_OBJECT

    QString path(const QTemporaryDir& data, const NameListKind& kind) {
        return QDir(data.path()).filePath(kind.fileName);
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // A fresh data folder has empty lists, and reading them writes nothing.
    void missingFilesAreEmptyLists() {
        QTemporaryDir data;
        for (const NameListKind* kind : {&AccountList(), &PhysicianList()}) {
            const NameList list = readNameList(data.path(), *kind);
            QCOMPARE(list.names, QStringList());
            QVERIFY(!list.fromFile);
            QVERIFY(list.problem.isEmpty());
            QVERIFY(!QFile::exists(path(data, *kind)));
        }
    }

    void readsEightBitLinesWithoutBlanks() {
        QTemporaryDir data;
        writeFile(path(data, PhysicianList()), "  M\xfcller, Anna \r\n\r\nBo Ek\nLast");
        const NameList list = readNameList(data.path(), PhysicianList());
        QCOMPARE(list.names, QStringList({QString::fromUtf8("Müller, Anna"), "Bo Ek", "Last"}));
        QVERIFY(list.fromFile);
    }

    // Lists written by other editors: any line end, and UTF-8 after a byte-order mark (code-page
    // text after a mark is still the code page's). The mark never joins the first name.
    void readsListsFromOtherEditors_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("names");
        const QStringList three{"Ann Lee", "Bo Ek", "Cy Poe"};
        const QStringList accented{QString::fromUtf8("Zoë Ortiz"), QString::fromUtf8("Åke Berg")};
        QTest::newRow("CR only") << QByteArray("Ann Lee\rBo Ek\rCy Poe\r") << three;
        QTest::newRow("CR LF") << QByteArray("Ann Lee\r\nBo Ek\r\nCy Poe\r\n") << three;
        QTest::newRow("LF") << QByteArray("Ann Lee\nBo Ek\nCy Poe") << three;
        QTest::newRow("mixed") << QByteArray("Ann Lee\rBo Ek\r\n\r\nCy Poe\n") << three;
        QTest::newRow("mark, code page")
            << QByteArray("\xef\xbb\xbfZo\xeb Ortiz\r\n\xc5ke Berg\r\n") << accented;
        QTest::newRow("mark, UTF-8")
            << QByteArray("\xef\xbb\xbfZo\xc3\xab Ortiz\r\xc3\x85ke Berg\r") << accented;
    }
    void readsListsFromOtherEditors() {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, names);
        QTemporaryDir data;
        writeFile(path(data, AccountList()), content);
        const NameList list = readNameList(data.path(), AccountList());
        QVERIFY(list.problem.isEmpty());
        QCOMPARE(list.names, names);
    }

    // A physician added while there is no file yet creates it, holding that name alone.
    void appendCreatesTheFile() {
        QTemporaryDir data;
        QVERIFY(appendToNameList(data.path(), PhysicianList(), QString::fromUtf8(" Zoë Ortiz ")));
        QCOMPARE(readFile(path(data, PhysicianList())), QByteArray("Zo\xeb Ortiz\r\n"));
        QCOMPARE(fileMode(path(data, PhysicianList())), 0600);

        QVERIFY(appendToNameList(data.path(), PhysicianList(), "Next One"));
        QCOMPARE(readNameList(data.path(), PhysicianList()).names,
                 QStringList({QString::fromUtf8("Zoë Ortiz"), "Next One"}));
    }

    // A file that is no list (UTF-16, binary, far too large, unreadable) is reported, shown as
    // an empty list, and never written over: neither by an append nor by a save of the whole
    // list. Kept under another name, it makes way for a new list and keeps its bytes.
    void fileThatIsNoListIsLeftAlone_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("problem");
        QTest::newRow("UTF-16") << QByteArray("\xff\xfe"
                                              "A\0n\0n\0\r\0\n\0",
                                              12)
                                << false << "UTF-16";
        QTest::newRow("NUL in text")
            << QByteArray("Anna\r\nB\0b\r\n", 11) << false << "not a text file";
        QTest::newRow("binary") << QByteArray("PK\x03\x04\0\0\x14\0name", 12) << false
                                << "not a text file";
        QTest::newRow("too large") << QByteArray(5 << 20, 'a') << false << "too large";
        QTest::newRow("a folder") << QByteArray() << true << "not a file";
    }
    void fileThatIsNoListIsLeftAlone() {
        QFETCH(QByteArray, content);
        QFETCH(bool, folder);
        QFETCH(QString, problem);
        QTemporaryDir data;
        const QString file = path(data, PhysicianList());
        if (folder)
            QVERIFY(QDir(data.path()).mkdir(PhysicianList().fileName));
        else
            writeFile(file, content);
        const NameList list = readNameList(data.path(), PhysicianList());
        QVERIFY(!list.problem.isEmpty());
        QVERIFY2(list.problem.contains(problem), qPrintable(list.problem));
        QCOMPARE(list.names, QStringList());
        QString error;
        QVERIFY(!appendToNameList(data.path(), PhysicianList(), "Someone", &error));
        QVERIFY(!error.isEmpty());
        error.clear();
        QVERIFY(!saveNameList(data.path(), PhysicianList(), {"Someone"}, &error));
        QVERIFY2(error.contains("DocList.txt cannot be read"), qPrintable(error));
        QCOMPARE(readFile(file), content);
        QCOMPARE(QFileInfo(file).isDir(), folder);

        QString keptAs;
        QVERIFY(setAsideNameList(data.path(), PhysicianList(), &keptAs));
        QCOMPARE(keptAs, QString("DocList (unreadable).txt"));
        QCOMPARE(readFile(data.filePath(keptAs)), content);
        QCOMPARE(QFileInfo(data.filePath(keptAs)).isDir(), folder);
        QVERIFY(saveNameList(data.path(), PhysicianList(), {"Someone"}));
        QCOMPARE(readFile(file), QByteArray("Someone\r\n"));
        writeFile(file, content);
        QVERIFY(setAsideNameList(data.path(), PhysicianList(), &keptAs));
        QCOMPARE(keptAs, QString("DocList (unreadable 2).txt"));
    }

    void nameOutsideTheCodePageIsRefused() {
        QTemporaryDir data;
        writeFile(path(data, AccountList()), "Old\r\n");
        QString error;
        QVERIFY(!saveNameList(data.path(), AccountList(), {"New", QString::fromUtf8("Clinic ✓")},
                              &error));
        QVERIFY2(error.contains(QString::fromUtf8("Clinic ✓")), qPrintable(error));
        QCOMPARE(readFile(path(data, AccountList())), QByteArray("Old\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestNameLists)
#include "test_name_lists.moc"
