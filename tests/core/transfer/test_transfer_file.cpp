// The temporary transfer file: a private file of its own for each transfer, gone afterwards, and
// the leftovers of a client that stopped mid-transfer removed at the next start.

#include "core/transfer/transfer_file.h"
#include "support/file_bytes.h"
#include "support/file_mode.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using pv::TransferFile;
using pv::test::writeBytes;

class TestTransferFile : public QObject {
    Q_OBJECT

private slots:
    // Two transfer files in the same folder get different paths, both directly in the data folder
    // and readable and writable only by the owner (0600).
    void eachTransferHasAPrivateFileOfItsOwn() {
        QTemporaryDir data;
        QString firstPath;
        {
            const TransferFile first(data.path());
            const TransferFile second(data.path());
            QVERIFY(first.isValid() && second.isValid());
            QVERIFY(first.path() != second.path());
            for (const TransferFile* file : {&first, &second}) {
                QCOMPARE(QFileInfo(file->path()).path(), data.path());
                QCOMPARE(fileMode(file->path()), 0600);
            }
            firstPath = first.path();
        }
        // Leaving the scope destroys both objects and removes their files, hidden ones included.
        QVERIFY(!QFileInfo::exists(firstPath));
        QCOMPARE(QDir(data.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }

    void leftoversOfAStoppedClientAreRemoved() {
        QTemporaryDir data;
        // The bare temporary name, and that name with a further suffix, count as leftovers; names
        // that only look similar are kept.
        const QStringList leftovers{"transfer-a1B2c3.tmp", "transfer-a1B2c3.tmp.Xy9Zq1.part",
                                    "transfer-a1B2c3.tmp.QwErTy"};
        const QStringList others{"x.tmp", "transfer-notes.txt", "log.txt"};
        for (const QString& name : leftovers + others)
            QVERIFY(writeBytes(data.filePath(name), "bytes"));
        QVERIFY(QDir(data.path()).mkdir("Documents"));
        QVERIFY(writeBytes(data.filePath("Documents/transfer-a1B2c3.tmp"), "a document"));

        pv::removeLeftoverTransferFiles(data.path());

        QStringList kept = others;
        kept.sort();
        QCOMPARE(QDir(data.path()).entryList(QDir::Files, QDir::Name), kept);
        // Removal stays in the data folder itself and does not reach a same-named file in
        // Documents.
        QVERIFY(QFileInfo::exists(data.filePath("Documents/transfer-a1B2c3.tmp")));
    }
};

QTEST_GUILESS_MAIN(TestTransferFile)
#include "test_transfer_file.moc"
