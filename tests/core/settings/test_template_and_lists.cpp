// The Templates folder's operations with their name guard, the merge of a downloaded name list,
// and the data-folder move's preparation.

#include "core/settings/data_folder_change.h"
#include "core/settings/ini_file.h"
#include "core/settings/name_list_edit.h"
#include "core/settings/template_folder.h"
#include "file_contents.h"
#include "support/file_mode.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;

namespace {

// Uses QDir::Files without QDir::Hidden, so hidden entries such as ".hidden" in templateOperations
// never appear here; the names come back sorted by name.
QStringList listTemplates(const QString& dataFolder) {
    return QDir(templatesFolder(dataFolder)).entryList(QDir::Files, QDir::Name);
}

// A temporary root holding just two entries, the "data" folder and "Master.docx". templateNames
// counts the root's entries to show that nothing else was written beside them.
struct TemplateRig {
    QTemporaryDir root;
    // Members are set up in declaration order, so root already exists when data and master take
    // their paths from it.
    QString data = root.filePath("data");
    QString master = root.filePath("Master.docx");

    // mkpath creates the data folder and its Templates folder in one call, so every test starts
    // with an empty Templates folder.
    TemplateRig() {
        QDir().mkpath(templatesFolder(data));
        writeFile(master, "master");
    }
    // Joins the name with no check, so tests can also build paths for names the code under test
    // would refuse.
    QString path(const QString& name) const { return QDir(templatesFolder(data)).filePath(name); }
};

} // namespace

class TestTemplateAndLists : public QObject {
    Q_OBJECT

private slots:
    void templateNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "Discharge Summary.docx" << true;
        QTest::newRow("commas and accents") << "Consult, Dr. Müller.doc" << true;
        // 250 'a' plus ".docx" is 255 ASCII characters, so 255 UTF-8 bytes, which is the longest
        // name accepted; the next row adds one 'a' to reach 256 and is refused.
        QTest::newRow("255 bytes") << QString(250, 'a') + ".docx" << true;
        QTest::newRow("256 bytes") << QString(251, 'a') + ".docx" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("slash") << "../x.docx" << false;
        QTest::newRow("backslash") << "a\\b.docx" << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("hidden") << ".x.docx" << false;
        QTest::newRow("leading dash") << "-x.docx" << false;
        QTest::newRow("NUL") << QString("a") + QChar(0) + "b.docx" << false;
        QTest::newRow("line feed") << "a\nb.docx" << false;
        // One row per forbidden character, named by that character, for example "a:b.docx" in the
        // ":" row.
        for (const char* bad : {":", "*", "?", "\"", "<", ">", "|"})
            QTest::newRow(bad) << QString("a%1b.docx").arg(bad) << false;
    }

    // A refused name writes nothing, anywhere.
    void templateNames() {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        // The name check and addTemplate must agree: a name is refused by both or accepted by
        // both.
        QCOMPARE(templateNameProblem(name).isEmpty(), accepted);
        TemplateRig rig;
        QCOMPARE(addTemplate(rig.data, rig.master, name), accepted);
        // An accepted name leaves exactly one template, and a refused one leaves none.
        QCOMPARE(listTemplates(rig.data).size(), accepted ? 1 : 0);
        QCOMPARE(QDir(rig.root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
                 2);
    }

    void templateOperations() {
        TemplateRig rig;
        QVERIFY(addTemplate(rig.data, rig.master, "A.docx"));
        // 0600 gives read and write to the owner alone.
        QCOMPARE(fileMode(rig.path("A.docx")), 0600);
        writeFile(rig.path("A.docx"), "edited");
        // Adding a name that exists gives a fresh copy of the master.
        QVERIFY(addTemplate(rig.data, rig.master, "A.docx"));
        QCOMPARE(readFile(rig.path("A.docx")), QByteArray("master"));

        QVERIFY(copyTemplate(rig.data, "A.docx", "B.docx"));
        // The rename is refused because B.docx already exists, so A.docx keeps its name for the
        // next step.
        QVERIFY(!renameTemplate(rig.data, "A.docx", "B.docx")); // the name is taken
        QVERIFY(renameTemplate(rig.data, "A.docx", "C.docx"));
        // A target name containing a path is refused like any other bad template name.
        QVERIFY(!renameTemplate(rig.data, "C.docx", "../C.docx"));
        writeFile(rig.path(".hidden"), "x");
        QCOMPARE(listTemplates(rig.data), QStringList({"B.docx", "C.docx"}));
        QVERIFY(deleteTemplate(rig.data, "B.docx"));
        // Deleting a name that is no longer there returns false.
        QVERIFY(!deleteTemplate(rig.data, "B.docx"));

        writeFile(rig.root.filePath("Outside.DOCX"), "outside");
        // The import keeps the source's file name, including the upper-case extension.
        QVERIFY(importTemplate(rig.data, rig.root.filePath("Outside.DOCX")));
        QCOMPARE(readFile(rig.path("Outside.DOCX")), QByteArray("outside"));
        QVERIFY(!importTemplate(rig.data, rig.root.filePath("missing.docx")));
        // With no master file, addTemplate fails and D.docx is not created, as the listing below
        // shows.
        QVERIFY(!addTemplate(rig.data, rig.root.filePath("no master"), "D.docx"));
        QCOMPARE(listTemplates(rig.data), QStringList({"C.docx", "Outside.DOCX"}));
    }

    void typedNames() {
        // Commas and double quotes are allowed in a typed name.
        QVERIFY(listNameProblem("Smith, John \"JJ\"").isEmpty());
        for (const QString& bad :
             {QString("a\rb"), QString("a\nb"), QString("a\tb"), QString(256, 'x')})
            QVERIFY(!listNameProblem(bad).isEmpty());
        // The match ignores case.
        QVERIFY(listHolds({"Ann Lee"}, "ann lee"));
    }

    // Only new names join; nothing is removed; bad lines are skipped, and counted.
    void mergeDownloadedNames() {
        const QStringList local{"Ann Lee", "Bob Roy"};
        // The first line starts with a byte order mark. " Eve Ash " shows that spaces around a
        // name are trimmed, and "bob roy" and the second "Cid Poe" show that duplicates are found
        // without regard to case.
        const QStringList downloaded{QChar(0xfeff) + QString("Cid Poe"),
                                     "bob roy",
                                     "",
                                     "  ",
                                     "Dee\x01Ray",
                                     QString(300, 'z'),
                                     " Eve Ash ",
                                     "Cid Poe",
                                     QString::fromUtf8("Clinic ✓")};
        // Starting at -1 shows that the call writes the count.
        int skipped = -1;
        // Local names stay first, in their own order, and new names follow in download order.
        // Seven downloaded lines add nothing, yet only three of them are counted as skipped.
        QCOMPARE(mergedNames(local, downloaded, &skipped),
                 QStringList({"Ann Lee", "Bob Roy", "Cid Poe", "Eve Ash"}));
        QCOMPARE(skipped, 3);
        QCOMPARE(mergedNames(local, {"Fay Orr"}, &skipped),
                 QStringList({"Ann Lee", "Bob Roy", "Fay Orr"}));
        // The count is overwritten on each call rather than added to the earlier 3.
        QCOMPARE(skipped, 0);
    }

    void dataFolderQuestion() {
        // The question text is compared word for word, so any change to its wording breaks this
        // test.
        QCOMPARE(dataFolderChangeQuestion("/d/"),
                 QStringLiteral("You are about to change the location of the data folder to "
                                "\"/d/\".  All data in the previous location will not be visible "
                                "and some settings will be lost and must be reentered.  The "
                                "application will close and need to be restarted.  Do you with "
                                "to proceed?"));
        // A trailing slash alone is not a change, but a different folder is, and so is the same
        // folder when the fourth argument is true.
        QVERIFY(!dataFolderChanges("/a/b/", false, "/a/b", false));
        QVERIFY(dataFolderChanges("/a/b/", false, "/a/c", false));
        QVERIFY(dataFolderChanges("/a/b/", false, "/a/b", true));
        // When the second argument is true, folder is taken from the third argument and appDataDir
        // from the first, each given a trailing slash.
        const DataFolderTarget install = dataFolderTarget("/a/b", true, "/opt/pv");
        QCOMPARE(install.folder, QStringLiteral("/opt/pv/"));
        QCOMPARE(install.appDataDir, QStringLiteral("/a/b/"));
    }

    // The lists are copied unless the new folder has its own; every key the new ftpb.ini lacks
    // arrives as stored.
    void preparedNewFolder() {
        QTemporaryDir root;
        const QString old = root.filePath("old/");
        // The new folder sits two levels below a folder that does not exist yet, and mkpath
        // creates both levels.
        const QString moved = root.filePath("new/deeper/");
        QVERIFY(QDir().mkpath(old) && QDir().mkpath(moved));
        writeFile(old + "DocList.txt", "Old Doc\r\n");
        writeFile(old + "AcctList.txt", "Old Acct\r\n");
        // The new folder already has its own AcctList.txt, which must survive the move;
        // DocList.txt it lacks, so it must be copied.
        writeFile(moved + "AcctList.txt", "Own Acct\r\n");
        writeFile(old + "ftpb.ini",
                  "[Startup]\nPermFileKey=enc:AAAA\nCAFile=/etc/ca.pem\nHost=old.example\n");
        // The new ftpb.ini has Host but neither PermFileKey nor CAFile, so only those two keys
        // should come over.
        writeFile(moved + "ftpb.ini", "[Startup]\nHost=new.example\n");
        // An empty string means success.
        QCOMPARE(prepareMovedDataFolder(old, moved), QString());
        QCOMPARE(readFile(moved + "DocList.txt"), QByteArray("Old Doc\r\n"));
        QCOMPARE(readFile(moved + "AcctList.txt"), QByteArray("Own Acct\r\n"));
        QCOMPARE(fileMode(moved + "DocList.txt"), 0600);
        const IniFile ini(moved + "ftpb.ini");
        QCOMPARE(ini.readString("Startup", "PermFileKey"), QStringLiteral("enc:AAAA"));
        QCOMPARE(ini.readString("Startup", "CAFile"), QStringLiteral("/etc/ca.pem"));
        QCOMPARE(ini.readString("Startup", "Host"), QStringLiteral("new.example"));

        writeFile(root.filePath("afile"), "x");
        // A folder cannot be created below a regular file, so the preparation fails and returns a
        // non-empty message.
        QVERIFY(!prepareMovedDataFolder(old, root.filePath("afile/sub")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTemplateAndLists)
#include "test_template_and_lists.moc"
