// The settings dialog's OK in the core: field texts to settings or a refusal, the default
// fallbacks and the archive folder check with its questions.

#include "core/settings/archive_check.h"
#include "core/settings/settings_form.h"
#include "file_contents.h"
#include "support/scripted_ui.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;
using pv::test::ScriptedUi;

// Registers the edit-function type with Qt's meta-type system, so data rows can hold a lambda in a
// QTest column and QFETCH can read it back.
Q_DECLARE_METATYPE(std::function<void(SettingsFormFields&)>)

namespace {

using Edit = std::function<void(SettingsFormFields&)>;

// The texts the dialog shows for default Settings with "/data/Archive" as the archive folder.
// Every conversion and refusal row starts from these and changes one field, so these defaults must
// all pass on their own.
SettingsFormFields shownDefaults() {
    return settingsFormFields(Settings(), QStringLiteral("/data/Archive"));
}

} // namespace

// Tests the core of the form: applySettingsForm turns field texts into a std::variant holding
// either Settings or a SettingsFormRefusal with the message and the widget name. The other tests
// cover the helpers used when leaving a field, stale list defaults and the archive folder checks,
// with questions asked through ScriptedUi.
class TestSettingsForm : public QObject {
    Q_OBJECT

private slots:
    // What the dialog shows gives back what it showed: OK without edits changes nothing but
    // the archive folder, which shows as the folder really used.
    void unchangedFieldsGiveTheSameSettings() {
        // Non-default values, so that a round trip through the field texts has to carry them
        // rather than fall back to defaults.
        Settings current;
        current.Location = 7;
        current.WinInet = true;
        current.DefaultVisitDate = -1;
        const auto applied =
            applySettingsForm(settingsFormFields(current, current.ArchiveDir), current);
        const Settings* s = std::get_if<Settings>(&applied);
        QVERIFY(s);
        // Location 7 is shown zero-padded as "07", and the Settings that come back show it the
        // same way again.
        QCOMPARE(settingsFormFields(*s, s->ArchiveDir).location, QStringLiteral("07"));
        QCOMPARE(s->WinInet, true);
        QCOMPARE(s->DefaultVisitDate, -1);
        // Fields left at their defaults come back unchanged as well.
        QCOMPARE(s->TransID, current.TransID);
        QCOMPARE(s->AddlExt1, current.AddlExt1);
    }

    // Each row edits one field of the default form, then names the Settings member to read and the
    // text it should hold; numbers go through QString::number, so booleans read "0" or "1".
    void conversions_data() {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, Edit edit, const char* key, const char* expected) {
            QTest::newRow(name) << edit << QString(key) << QString(expected);
        };
        // A four-digit ID is stored padded with a trailing blank to five characters, while a
        // five-digit one is kept as typed.
        row(
            "4-digit ID keeps its blank", [](auto& f) { f.transId = "1234"; }, "TransID", "1234 ");
        row(
            "5-digit ID", [](auto& f) { f.transId = "12345"; }, "TransID", "12345");
        row(
            "job range trimmed", [](auto& f) { f.userType = " 1,3,5-8 "; }, "UserType", "1,3,5-8");
        row(
            "extension in capitals", [](auto& f) { f.addlExt1 = "AIF"; }, "AddlExt1", ".aif");
        row(
            "empty extension", [](auto& f) { f.addlExt2 = ""; }, "AddlExt2", "");
        // Blank visit-date text becomes -1. In " 3x" the blank and the trailing letter are
        // dropped, giving 3, rather than the field being refused.
        row(
            "blank visit date", [](auto& f) { f.defaultVisitDate = "  "; }, "DefaultVisitDate",
            "-1");
        row(
            "visit date digits", [](auto& f) { f.defaultVisitDate = " 3x"; }, "DefaultVisitDate",
            "3");
        // Non-numeric port, location, time zone and archive days fall back to 21, 0, 0 and 120
        // rather than being refused, unlike the size and purge-days fields in refusals_data.
        row(
            "port not a number", [](auto& f) { f.ftpPort = "x"; }, "FTPPort", "21");
        row(
            "location one digit", [](auto& f) { f.location = "7"; }, "Location", "7");
        row(
            "location letters", [](auto& f) { f.location = "ab"; }, "Location", "0");
        row(
            "time zone not a number", [](auto& f) { f.timeZone = "e"; }, "TimeZone", "0");
        row(
            "archive days not a number", [](auto& f) { f.archiveDays = "?"; }, "ArchiveDays",
            "120");
        // The boundary values -24, 10000 and 65535 are accepted as typed; refusals_data shows that
        // one step past each is refused.
        row(
            "lowest time zone", [](auto& f) { f.timeZone = "-24"; }, "TimeZone", "-24");
        row(
            "highest archive days", [](auto& f) { f.archiveDays = "10000"; }, "ArchiveDays",
            "10000");
        row(
            "highest port", [](auto& f) { f.ftpPort = "65535"; }, "FTPPort", "65535");
        // The SSL box is the inverse of WinInet: ticked stores 0, unticked stores 1.
        row(
            "SSL ticked: engine off", [](auto& f) { f.enableSsl = true; }, "WinInet", "0");
        row(
            "SSL unticked: engine on", [](auto& f) { f.enableSsl = false; }, "WinInet", "1");
    }

    void conversions() {
        QFETCH(Edit, edit);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        SettingsFormFields fields = shownDefaults();
        edit(fields);
        const auto applied = applySettingsForm(fields, Settings());
        const Settings* s = std::get_if<Settings>(&applied);
        // On a refusal the test fails with the refusal's own message, so the failing row shows
        // why.
        if (!s)
            QFAIL(qPrintable(std::get<SettingsFormRefusal>(applied).text));
        const QMap<QString, QString> values{
            {"TransID", s->TransID},
            {"UserType", s->UserType},
            {"AddlExt1", s->AddlExt1},
            {"AddlExt2", s->AddlExt2},
            {"DefaultVisitDate", QString::number(s->DefaultVisitDate)},
            {"FTPPort", QString::number(s->FTPPort)},
            {"Location", QString::number(s->Location)},
            {"TimeZone", QString::number(s->TimeZone)},
            {"ArchiveDays", QString::number(s->ArchiveDays)},
            {"WinInet", QString::number(s->WinInet)}};
        // A key missing from the map would read as an empty string; only the keys the rows use are
        // listed.
        QCOMPARE(values.value(key), expected);
        // Apart from the row's edit: default Settings show Location as "00", the padded form of 0.
        QCOMPARE(settingsFormFields(Settings{}, {}).location, QStringLiteral("00"));
    }

    // Each row breaks one field of an otherwise valid form and expects the exact message and the
    // name of the widget to return to, such as "edtTransID".
    void refusals_data() {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        const QString badId = "Transcription ID must be 4 or 5 numeric digits.";
        const QString badType = "User's Job Type is invalid.  Please enter a valid integer.";
        const auto row = [](const char* name, Edit edit, const QString& text, const char* field) {
            QTest::newRow(name) << edit << text << QString(field);
        };
        row(
            "3-character ID", [](auto& f) { f.transId = "123"; }, badId, "edtTransID");
        row(
            "ID with a letter", [](auto& f) { f.transId = "12a4"; }, badId, "edtTransID");
        row(
            "ID with a slash", [](auto& f) { f.transId = "1/234"; }, badId, "edtTransID");
        // Zero, 100, letters and a blank-only text are all refused with the same job-type message.
        row(
            "job type zero", [](auto& f) { f.userType = "0"; }, badType, "edtUserType");
        row(
            "job type letters", [](auto& f) { f.userType = "abc"; }, badType, "edtUserType");
        row(
            "job type 100", [](auto& f) { f.userType = "100"; }, badType, "edtUserType");
        row(
            "job type empty", [](auto& f) { f.userType = " "; }, badType, "edtUserType");
        // Size and purge days quote the text as typed, so an empty field shows as ''.
        row(
            "size not a number", [](auto& f) { f.mp3Size = "abc"; },
            "'abc' is not a valid integer value.", "edtMp3Size");
        row(
            "purge days empty", [](auto& f) { f.purgeDays = ""; },
            "'' is not a valid integer value.", "edtPurgeDays");
        // What reading would replace at the next start.
        for (const auto& [name, port] : {std::pair{"port 0", "0"}, {"port 65536", "65536"}})
            row(
                name, [value = port](auto& f) { f.ftpPort = value; },
                QStringLiteral("The FTP port must be from 1 to 65535; %1 is outside that range.")
                    .arg(port),
                "edtFtpPort");
        // -25 and 25 are each one step outside the accepted -24 to 24.
        for (const auto& [name, zone] : {std::pair{"time zone -25", "-25"}, {"time zone 25", "25"}})
            row(
                name, [value = zone](auto& f) { f.timeZone = value; },
                QStringLiteral("The server timezone offset (hours) must be from -24 to 24; %1 is "
                               "outside that range.")
                    .arg(zone),
                "edtTimeZone");
        // 6 and 10001 are each one step outside the accepted 7 to 10000, the same range
        // loadSettings applies when reading.
        for (const auto& [name, days] :
             {std::pair{"archive days 6", "6"}, {"archive days 10001", "10001"}})
            row(
                name, [value = days](auto& f) { f.archiveDays = value; },
                QStringLiteral("The number of days after which files are archived must be from 7 "
                               "to 10000; %1 is outside that range.")
                    .arg(days),
                "edtArchiveDays");
        // Each bad extension is also its row's name: a blank, a second dot, a slash, a final
        // underscore and a lone dot. The message quotes it through %1.
        for (const char* extension : {".a b", ".tar.gz", ".a/b", ".wav_", "."})
            row(
                extension, [extension](auto& f) { f.addlExt2 = extension; },
                QStringLiteral("\"%1\" cannot be used as a sound file extension.  Enter a dot and "
                               "the extension, without blanks, further dots, slashes or a final "
                               "\"_\".")
                    .arg(extension),
                "edtAddlExt2");
    }

    // The first bad field is named; nothing of the other fields is taken.
    void refusals() {
        QFETCH(Edit, edit);
        QFETCH(QString, text);
        QFETCH(QString, field);
        SettingsFormFields fields = shownDefaults();
        // Host is changed too, so a valid edit elsewhere does not stop the refusal; a refused
        // result holds no Settings at all.
        fields.host = "changed.example";
        edit(fields);
        const auto applied = applySettingsForm(fields, Settings());
        const SettingsFormRefusal* refusal = std::get_if<SettingsFormRefusal>(&applied);
        QVERIFY(refusal);
        QCOMPARE(refusal->text, text);
        QCOMPARE(refusal->field, field);
    }

    // normalisedExtension lowercases and adds a missing leading dot, and leaves empty text empty.
    void extensionsNormalisedOnLeaving() {
        QCOMPARE(normalisedExtension("AIF"), QStringLiteral(".aif"));
        QCOMPARE(normalisedExtension(".WMA"), QStringLiteral(".wma"));
        QCOMPARE(normalisedExtension(""), QString());
    }

    // listedOrFirst keeps a name still in the list, otherwise gives the list's first entry, or
    // empty text when the list is empty.
    void defaultsNoLongerListed() {
        const QStringList list{"A.docx", "B.docx"};
        QCOMPARE(listedOrFirst("B.docx", list), QStringLiteral("B.docx"));
        QCOMPARE(listedOrFirst("Gone.docx", list), QStringLiteral("A.docx"));
        QCOMPARE(listedOrFirst("Gone.docx", {}), QString());
        // A default account no longer listed is none at all, never another clinic's.
        QCOMPARE(listedOrNone("B Clinic", {"A Clinic", "B Clinic"}), QStringLiteral("B Clinic"));
        QCOMPARE(listedOrNone("Gone Clinic", {"A Clinic", "B Clinic"}), QString());
    }

    // "@" is replaced by the temporary data folder's path. A row is refused when
    // archiveFolderProblem returns any text. An empty folder is refused only while archiving,
    // while the other bad rows are refused either way. "@/Archive" and a missing folder outside
    // the data folder are accepted.
    void archiveFolderProblems_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("doArchive");
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty, archiving") << "" << true << true;
        QTest::newRow("empty, not archiving") << "" << false << false;
        QTest::newRow("relative") << "Archive" << false << true;
        QTest::newRow("legacy default") << "C:\\Archive" << true << true;
        QTest::newRow("the data folder") << "@" << true << true;
        QTest::newRow("inside Type3") << "@/Type3/old" << true << true;
        QTest::newRow("inside type12, any case") << "@/TYPE12" << true << true;
        QTest::newRow("Documents") << "@/Documents" << false << true;
        QTest::newRow("through a dotted path") << "@/Archive/../Headers" << true << true;
        QTest::newRow("a file") << "@/file" << true << true;
        QTest::newRow("the data folder's Archive") << "@/Archive" << true << false;
        QTest::newRow("elsewhere, missing") << "@/../elsewhere/archive" << true << false;
    }

    void archiveFolderProblems() {
        QFETCH(QString, folder);
        QFETCH(bool, doArchive);
        QFETCH(bool, refused);
        QTemporaryDir data;
        // Type3 and "file" must really exist for the "inside Type3" and "a file" rows to hit them.
        QVERIFY(QDir(data.path()).mkdir("Type3"));
        writeFile(data.filePath("file"), "x");
        folder.replace("@", data.path());
        // The data folder is passed with a trailing slash; the test only checks whether problem
        // text is returned, not what it says.
        QCOMPARE(!archiveFolderProblem(folder, data.path() + "/", doArchive).isEmpty(), refused);
    }

    // A missing folder is made only on Yes (No is the default); No or a folder that cannot be
    // made gives the invalid-folder message and stops OK.
    void missingArchiveFolder_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("creatable");
        QTest::addColumn<bool>("accepted");
        // The answer is stored as an int and turned back into a MessageButton when the test queues
        // it.
        QTest::newRow("yes") << int(Yes) << true << true;
        QTest::newRow("no") << int(No) << true << false;
        QTest::newRow("yes, cannot be made") << int(Yes) << false << false;
    }

    void missingArchiveFolder() {
        QFETCH(int, answer);
        QFETCH(bool, creatable);
        QFETCH(bool, accepted);
        QTemporaryDir root;
        const QString data = root.filePath("data");
        QVERIFY(QDir().mkpath(data));
        // "blocker" is a plain file, so "blocker/archive" cannot be made, while "a/b/archive"
        // needs its missing parent folders made as well.
        writeFile(root.filePath("blocker"), "file");
        const QString archive =
            creatable ? root.filePath("a/b/archive") : root.filePath("blocker/archive");
        ScriptedUi ui;
        // The one queued answer is given to the create question.
        ui.answers.push_back(MessageButton(answer));
        QCOMPARE(confirmArchiveFolder(ui, archive, data, true), accepted);
        // The folder must exist exactly when the check accepted it.
        QCOMPARE(QFileInfo(archive).isDir(), accepted);
        QCOMPARE(ui.messages.first().text,
                 QStringLiteral("The archive folder does not exist.  Do you wish to create "
                                "folder \"%1\"?")
                     .arg(archive));
        QCOMPARE(ui.messages.first().buttons, MessageButtons(Yes | No));
        // On a refusal a second message follows the question.
        if (!accepted)
            QCOMPARE(ui.messages.last().text,
                     QStringLiteral("Archive folder is invalid.  Please enter a valid archive "
                                    "folder."));
        // With archiving off (last argument false), a missing folder is accepted without any
        // message.
        ScriptedUi quiet;
        QVERIFY(confirmArchiveFolder(quiet, root.filePath("never"), data, false));
        QVERIFY(quiet.messages.isEmpty());
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestSettingsForm)
#include "test_settings_form.moc"
