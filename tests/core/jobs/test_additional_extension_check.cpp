// The additional sound-file extensions against the extensions of a job's documents and headers:
// one that claims such an extension by the lists' substring test is refused, naming its field.

#include "core/jobs/additional_extension_check.h"

#include <QTest>

using namespace pv;

class TestAdditionalExtensionCheck : public QObject {
    Q_OBJECT

private slots:
    void claimedExtensionsAreRefused_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("field");   // empty: both kept
        QTest::addColumn<QString>("claimed"); // the job's extension the refusal names
        const auto row = [](const char* name, const char* first, const char* second,
                            const char* field, const char* claimed) {
            QTest::newRow(name) << QString(first) << QString(second) << QString(field)
                                << QString(claimed);
        };
        row("defaults", ".aif", ".wma", "", "");
        row("none", "", "", "", "");
        row("a document's", ".docx", ".wma", "edtAddlExt1", ".docx");
        row("begins with a document's", ".aif", ".docq", "edtAddlExt2", ".doc");
        row("another document's", ".wpd", "", "edtAddlExt1", ".wpd");
        row("the program's own document's", ".odt", "", "edtAddlExt1", ".odt");
        row("a header's", ".hdr", "", "edtAddlExt1", ".hdr");
        row("begins with a header's", "", ".hdrx", "edtAddlExt2", ".hdr");
        // Only the start of a document extension: no job's file ends so.
        row("start of a document's", ".do", ".wp", "", "");
        row("same first letter", ".dct", ".webm", "", "");
        row("start of a header's", ".hd", "", "", "");
    }
    void claimedExtensionsAreRefused() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, field);
        QFETCH(QString, claimed);
        Settings settings;
        settings.AddlExt1 = first;
        settings.AddlExt2 = second;
        const std::optional<SettingsFormRefusal> refusal = additionalExtensionRefusal(settings);
        QCOMPARE(refusal.has_value(), !field.isEmpty());
        if (!refusal)
            return;
        QCOMPARE(refusal->field, field);
        const QString extension = field == "edtAddlExt1" ? first : second;
        QCOMPARE(refusal->text,
                 QStringLiteral("\"%1\" cannot be an additional sound file extension: a job's %2 "
                                "files would be taken for sound files and would no longer be "
                                "uploaded with the job.")
                     .arg(extension, claimed));
    }

    // The document list is the setting's: an extension it gains is guarded too.
    void documentListFromTheSettings() {
        Settings settings;
        settings.AddlExt1 = ".rtf";
        QVERIFY(!additionalExtensionRefusal(settings));
        settings.DocExts += ".rtf";
        QCOMPARE(additionalExtensionRefusal(settings).value_or(SettingsFormRefusal{}).field,
                 QStringLiteral("edtAddlExt1"));
    }
};

QTEST_GUILESS_MAIN(TestAdditionalExtensionCheck)
#include "test_additional_extension_check.moc"
