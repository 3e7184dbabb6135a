// The physician and account list files: built-ins while a file is missing, the 8-bit text read
// and written with CR LF, a file that is no list left alone, and the append that creates the
// file from the built-ins.
#include "core/settings/name_lists.h"
#include "file_contents.h"
#include "support/file_mode.h"

#include <QDir>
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

    void missingFilesGiveTheBuiltIns() {
        QTemporaryDir data;
        const NameList accounts = readNameList(data.path(), AccountList());
        QCOMPARE(accounts.names,
                 QStringList({"Rodoziz Erazuve Zarodo", "RIR Arudeveriz", "Raridedavu Vizadade"}));
        QVERIFY(!accounts.fromFile);
        const NameList physicians = readNameList(data.path(), PhysicianList());
        QCOMPARE(physicians.names.size(), 9);
        QVERIFY(physicians.problem.isEmpty());
        QVERIFY(!QFile::exists(path(data, PhysicianList())));
    }

    void readsEightBitLinesWithoutBlanks() {
        QTemporaryDir data;
        writeFile(path(data, PhysicianList()), "  M\xfcller, Anna \r\n\r\nBo Ek\nLast");
        const NameList list = readNameList(data.path(), PhysicianList());
        QCOMPARE(list.names, QStringList({QString::fromUtf8("Müller, Anna"), "Bo Ek", "Last"}));
        QVERIFY(list.fromFile);
    }

    // A physician added while there is no file yet creates it: the built-ins, then the name.
    void appendCreatesTheFileFromTheBuiltIns() {
        QTemporaryDir data;
        QVERIFY(appendToNameList(data.path(), PhysicianList(), QString::fromUtf8(" Zoë Ortiz ")));
        const QByteArray written = readFile(path(data, PhysicianList()));
        QVERIFY(written.startsWith(PhysicianList().builtIns.first().toLatin1() + "\r\n"));
        QVERIFY(written.endsWith("\r\nZo\xeb Ortiz\r\n"));
        QCOMPARE(fileMode(path(data, PhysicianList())), 0600);
        QCOMPARE(readNameList(data.path(), PhysicianList()).names.size(), 10);

        QVERIFY(appendToNameList(data.path(), PhysicianList(), "Next One"));
        QCOMPARE(readNameList(data.path(), PhysicianList()).names.last(), QString("Next One"));
    }

    // A file that is no list (binary, or far too large) is reported, shown as the built-ins, and
    // never written over by an append.
    void fileThatIsNoListIsLeftAlone_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("binary") << QByteArray("PK\x03\x04\0\0\x14\0name", 12);
        QTest::newRow("too large") << QByteArray(5 << 20, 'a');
    }
    void fileThatIsNoListIsLeftAlone() {
        QFETCH(QByteArray, content);
        QTemporaryDir data;
        writeFile(path(data, PhysicianList()), content);
        const NameList list = readNameList(data.path(), PhysicianList());
        QVERIFY(!list.problem.isEmpty());
        QCOMPARE(list.names, PhysicianList().builtIns);
        QString error;
        QVERIFY(!appendToNameList(data.path(), PhysicianList(), "Someone", &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(readFile(path(data, PhysicianList())), content);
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
