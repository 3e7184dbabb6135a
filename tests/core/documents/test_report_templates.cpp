// The report-type list: templates whose extension does not match their content are renamed to
// match, unless the new name is taken; names beginning with "." are left out; the list is
// sorted without regard to case.
#include "core/documents/report_templates.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;

namespace {

// Sample template contents: rows with Compound content expect a .doc name, rows with Package
// content a .docx name.
const QByteArray Compound("\xD0\xCF\x11\xE0 old document", 16);
const QByteArray Package("PK\x03\x04 zip package", 17);

// QVERIFY in this void helper returns from the helper only, not from the calling test.
void write(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray read(const QString& path) {
    QFile file(path);
    // A missing file reads as "<missing>", which differs from every expected content, the empty
    // one included.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestReportTemplates : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void fixDocExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("alreadyThere");
        QTest::addColumn<QString>("fixed");
        QTest::newRow("old document named .docx") << "A.docx" << Compound << ""
                                                  << "A.doc";
        QTest::newRow("package named .doc") << "B.doc" << Package << ""
                                            << "B.docx";
        QTest::newRow("upper-case extension") << "C.DOCX" << Compound << ""
                                              << "C.doc";
        QTest::newRow("matching package") << "D.docx" << Package << ""
                                          << "D.docx";
        QTest::newRow("matching old document") << "E.doc" << Compound << ""
                                               << "E.doc";
        // When the corrected name is already taken, the template keeps its name and both files
        // stay unchanged.
        QTest::newRow("new name taken") << "F.docx" << Compound << "F.doc"
                                        << "F.docx";
        // Content this short, or empty, is recognised as neither kind, so the name stays as it is.
        QTest::newRow("one byte") << "G.doc" << QByteArray("P") << ""
                                  << "G.doc";
        QTest::newRow("empty") << "H.docx" << QByteArray() << ""
                               << "H.docx";
    }
    void fixDocExtension() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, alreadyThere);
        QFETCH(QString, fixed);
        QTemporaryDir folder;
        write(folder.filePath(name), content);
        if (!alreadyThere.isEmpty())
            write(folder.filePath(alreadyThere), "other template");
        // FixDocExtension returns the name the template has afterwards.
        QCOMPARE(FixDocExtension(folder.path(), name), fixed);
        QCOMPARE(read(folder.filePath(fixed)), content);
        if (!alreadyThere.isEmpty())
            QCOMPARE(read(folder.filePath(alreadyThere)), QByteArray("other template"));
        // The file count shows the template was renamed, not copied.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), alreadyThere.isEmpty() ? 1 : 2);
    }

    void listIsSortedAndFixed() {
        QTemporaryDir data;
        QVERIFY(QDir(data.path()).mkdir("Templates"));
        const QDir templates(templatesFolder(data.path()));
        write(templates.filePath("discharge Summary.docx"), Package);
        write(templates.filePath("Consult.docx"), Compound);
        write(templates.filePath("History.odt"), Package);
        // Names beginning with "." are left out, as is the Old subfolder made below.
        write(templates.filePath(".~lock.Consult.docx#"), "lock");
        write(templates.filePath(".hidden.docx"), Package);
        QVERIFY(templates.mkdir("Old"));
        // The order ignores case, putting "discharge" between "Consult" and "History"; only
        // Consult's .docx extension is changed, and History.odt keeps its name though its content
        // is a package.
        QCOMPARE(listReportTemplates(data.path()),
                 QStringList({"Consult.doc", "discharge Summary.docx", "History.odt"}));
        QVERIFY(templates.exists("Consult.doc"));
    }

    // With no Templates folder the list is simply empty.
    void missingFolderGivesNoTemplates() {
        QTemporaryDir data;
        QVERIFY(listReportTemplates(data.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestReportTemplates)
#include "test_report_templates.moc"
