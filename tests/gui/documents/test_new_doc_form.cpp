// The new-document dialog on the offscreen platform: what it opens with (defaults, labels,
// lists), the names it offers to add to the lists and where the focus lands after, the checks
// that keep it open, and properties left unchanged.
#include "core/documents/header_fields.h"
#include "core/documents/libreoffice_writer.h"
#include "core/documents/new_document_form.h"
#include "core/jobs/display_format.h"
#include "core/jobs/header_file.h"
#include "core/settings/data_folder.h"
#include "core/settings/name_lists.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"
#include "gui/documents/new_doc_form.h"
#include "support/file_bytes.h"
#include "support/gui/screenshot.h"
#include "support/recording_writer.h"
#include "support/scripted_ui.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;

namespace {

// A label as the eye reads it, without the mark of its Alt+letter.
QString shownText(const QLabel* label) {
    // Every '&' is removed, so "&Account:" reads "Account:"; a doubled "&&" would lose both marks.
    return QString(label->text()).remove(u'&');
}

const QString Template = QStringLiteral("Discharge Summary.docx");

QByteArray read(const QString& path) {
    QFile file(path);
    // A file that cannot be read compares as "<missing>", which fails visibly against any expected
    // content instead of matching an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A record of the permission list: code, name, job type, limit, role.
QString permissionRecord(const QString& code, const QString& name, const QString& role) {
    // Example: "10021" (5 characters), the name padded to 25, "0100" and "01" make 36 characters,
    // then padded to 45; leftJustified does not cut, so a name over 25 characters would push the
    // later fields along.
    return (code + name.leftJustified(25) + QStringLiteral("0100") + role).leftJustified(45);
}

} // namespace

class TestNewDocForm : public QObject {
    Q_OBJECT

    struct Fixture {
        QTemporaryDir data;
        Settings settings;
        // Only the role "01" record reaches the physician lists in the tests below; the "00"
        // record never appears.
        QStringList permissions{permissionRecord("10021", "Dr. Vera Lindqvist", "01"),
                                permissionRecord("00451", "Typist Tom", "00")};
        // Holds a single job row built in the constructor; the dialog reads its columns, and
        // setHeaderColumns overwrites them.
        JobList list{localColumnCaptions()};
        test::ScriptedUi ui;
        std::unique_ptr<test::RecordingWriter> writer;
        std::unique_ptr<TfrmNewDoc> dialog;

        explicit Fixture(const QString& job) {
            createLocalFolders(data.path());
            // The two templates give the report-type list its entries; removing the default one
            // later makes OK fail its template check.
            QFile::copy(SHIPPED_TEMPLATES "/" + Template, data.filePath("Templates/" + Template));
            QFile::copy(SHIPPED_TEMPLATES "/History and Physical.docx",
                        data.filePath("Templates/History and Physical.docx"));
            settings.TransID = "00777";
            settings.DefaultTemplate = Template;
            JobRow row;
            row.texts = QStringList(LocalColumnCount);
            row.texts[ColFileName] = job;
            row.texts[ColType] = "type1";
            row.texts[ColSize] = "120KB";
            row.texts[ColDateModified] = "07/24/2024 9:15:00 AM";
            // The row is marked selected because the dialog takes its job from the selected row.
            row.selected = true;
            list.appendRow(row);
            // The writer records every path it is asked to open, so the tests can check that a
            // document was or was not opened.
            writer = std::make_unique<test::RecordingWriter>(settings, LibreOfficeWriter::Log(),
                                                             data.filePath("office"));
            dialog = std::make_unique<TfrmNewDoc>(NewDocumentServices{
                data.path(), settings, permissions, list, ui, writer.get(), nullptr, {}, {}});
        }

        void setHeaderColumns(const QStringList& values) {
            // Field i goes to column ColAccount + i; value() gives an empty string for a field the
            // list does not reach.
            for (int field = 0; field < HeaderFieldTotal; ++field)
                list.setText(0, ColAccount + field, values.value(field));
        }

        void open(bool create) {
            // The mode must be set before show: true gives the "Create New Word Document" title
            // and defaults, false the "File Properties" form.
            dialog->CreateDocument = create;
            dialog->show();
            // The dialog must be the active window for focus moves and key clicks to reach its
            // fields.
            QApplication::setActiveWindow(dialog.get());
            QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        }
    };

    static QString today(int daysBack) {
        // Formats the date daysBack days before today the way the dialog shows dates, so the
        // expected visit dates follow the calendar.
        return formatShortDate(QDate::currentDate().addDays(-daysBack));
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void createModeDefaults_data() {
        QTest::addColumn<QString>("job");
        QTest::addColumn<int>("defaultVisitDate");
        QTest::addColumn<QString>("visitDate");
        QTest::addColumn<QString>("dictator");
        // Job names that carry a known dictator's code show that dictator's name; -1 leaves the
        // visit date blank, while 0 and 3 give today and three days back.
        QTest::newRow("known dictator, three days back")
            << "D~07240015_100210045107.wav" << 3 << today(3) << "Dr. Vera Lindqvist";
        QTest::newRow("unknown numeric dictator, no visit date")
            << "D~07240015_999990045107.wav" << -1 << ""
            << "";
        // A code that is no number is shown as it stands; the name "D~0724.wav" is too short to
        // carry one, so the dictator stays empty.
        QTest::newRow("unknown dictator code that is no number")
            << "D~07240015_ABCDE0045107.wav" << 0 << today(0) << "ABCDE";
        QTest::newRow("job name too short for a dictator") << "D~0724.wav" << 1 << today(1) << "";
    }
    void createModeDefaults() {
        QFETCH(QString, job);
        QFETCH(int, defaultVisitDate);
        QFETCH(QString, visitDate);
        QFETCH(QString, dictator);
        Fixture f(job);
        f.settings.DefaultVisitDate = defaultVisitDate;
        f.settings.TransInitials = "QRS";
        f.open(true);
        TfrmNewDoc& d = *f.dialog;
        QCOMPARE(d.windowTitle(), QString("Create New Word Document"));
        QCOMPARE(d.txtVisitDate->text(), visitDate);
        QCOMPARE(d.cboDictatingPhysician->currentText(), dictator);
        // A fresh data folder: no account chosen or listed.
        QCOMPARE(d.cboAccount->currentText(), QString());
        QCOMPARE(d.cboAccount->count(), 0);
        QCOMPARE(d.cboReportType->currentText(), Template);
        QCOMPARE(d.lblReportDate->text(), today(0));
        QCOMPARE(d.txtTransInitials->text(), QString("QRS"));
        QCOMPARE(d.lblVoiceFile->text(), job);
        QCOMPARE(d.lblVoiceSize->text(), QString("120KB"));
        // No physician list yet: the physicians' records alone.
        QCOMPARE(d.cboAttendingPhysician->count(), 1);
        // With no physician list file, the role-01 record's name is the single entry.
        QCOMPARE(d.cboAttendingPhysician->itemText(0), QString("Dr. Vera Lindqvist"));
    }

    // The physicians' records follow the list's own names; one already listed is not repeated.
    void physiciansListedThenFromTheRecords() {
        Fixture f("D~07240015_100210045107.wav");
        QVERIFY(
            test::writeBytes(f.data.filePath("DocList.txt"), "Dr. Vera Lindqvist\r\nAnn Lee\r\n"));
        // A third physician record is added after DocList.txt is written, so the expected order is
        // the file's names first, then record names not yet listed.
        f.permissions.append(permissionRecord("10022", "Dr. Tomas Quill", "01"));
        f.open(true);
        for (QComboBox* list : {f.dialog->cboDictatingPhysician, f.dialog->cboAttendingPhysician}) {
            QStringList shown;
            for (int i = 0; i < list->count(); ++i)
                shown << list->itemText(i);
            // The first record's name is already in the file, so it appears only once, in the
            // file's position.
            QCOMPARE(shown, QStringList({"Dr. Vera Lindqvist", "Ann Lee", "Dr. Tomas Quill"}));
        }
    }

    // With a header the row's values stand and only blanks take defaults.
    void createModeWithHeader() {
        Fixture f("D~07240015_100210045107.wav");
        // The header file is created empty; the dialog's values come from the row's columns filled
        // below.
        QFile header(f.data.filePath("Headers/_ 07240015_100210077707 Smith, John.hdr"));
        QVERIFY(header.open(QIODevice::WriteOnly));
        QStringList values(HeaderFieldTotal);
        values[HdrReportType] = "History and Physical";
        values[HdrPatientFirstName] = "John";
        values[HdrPatientLastName] = "Smith";
        values[HdrVisitDate] = "01/02/2024";
        f.setHeaderColumns(values);
        f.settings.DefaultAccount = "Beta Clinic";
        f.open(true);
        // The header's report type shows with ".docx" added, matching the template's file name.
        QCOMPARE(f.dialog->cboReportType->currentText(), QString("History and Physical.docx"));
        QCOMPARE(f.dialog->txtPatientLastName->text(), QString("Smith"));
        QCOMPARE(f.dialog->txtVisitDate->text(), QString("01/02/2024"));
        // The account is blank in the row, so the default account fills it while the row's visit
        // date stands.
        QCOMPARE(f.dialog->cboAccount->currentText(), QString("Beta Clinic"));
        QVERIFY(test::saveScreenshot(*f.dialog, "new_document_dialog.png"));
    }

    void labels() {
        Fixture f("D~07240015_100210045107.wav");
        // With FMS on, the patient-number label reads "Consultant ID:"; the MiscField1 setting
        // becomes its label, and an empty MiscField2 keeps the stock caption.
        f.settings.FMS = true;
        f.settings.MiscField1 = "Ward";
        f.settings.MiscField2 = "";
        f.open(false);
        TfrmNewDoc& d = *f.dialog;
        QCOMPARE(d.windowTitle(), QString("File Properties"));
        QCOMPARE(shownText(d.fieldLabel(HdrPatientNo)), QString("Consultant ID:"));
        QCOMPARE(shownText(d.fieldLabel(HdrMiscField1)), QString("Ward:"));
        QCOMPARE(shownText(d.fieldLabel(HdrMiscField2)), QString("Misc Field 2:"));
        QCOMPARE(shownText(d.fieldLabel(HdrAccount)), QString("Account:"));
        d.hide();

        // The customer's relabelled form, kept for the program's life once entered.
        f.settings.FMS = false;
        // The dialog is opened once with this WebUser value and then with another; the relabelled
        // captions checked below must still be shown after the switch.
        f.settings.WebUser = "kv417";
        f.open(true);
        d.hide();
        f.settings.WebUser = "someone";
        f.open(true);
        QStringList shown;
        for (int field = 0; field < HeaderFieldTotal; ++field)
            shown << shownText(d.fieldLabel(field));
        // One caption per header field, in field order, 13 in all.
        QCOMPARE(shown,
                 QStringList({"Vantorel:", "Report Type:", "Patient First Name:",
                              "Patient Last Name:", "Provider Reference#:", "WCB Claim Number:",
                              "Dictating Physician:", "Dictating Assessor:", "Assessment Date:",
                              "Report Date:", "Ward:", "Misc Field 2:", "Trans Initials:"}));
    }

    // A name typed into a list that lacks it is offered; the focus then lands on the field that
    // follows the one left.
    void namesOfferedForTheLists_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("landing");
        // Each row pairs the list left with the field that should then have focus; declining must
        // still move the focus on.
        QTest::newRow("dictating physician")
            << "cboDictatingPhysician" << int(Yes) << "cboAttendingPhysician";
        QTest::newRow("attending physician")
            << "cboAttendingPhysician" << int(Yes) << "txtVisitDate";
        QTest::newRow("account") << "cboAccount" << int(Yes) << "cboReportType";
        QTest::newRow("physician declined")
            << "cboDictatingPhysician" << int(No) << "cboAttendingPhysician";
    }
    void namesOfferedForTheLists() {
        QFETCH(QString, list);
        QFETCH(int, answer);
        QFETCH(QString, landing);
        Fixture f("D~07240015_100210045107.wav");
        f.open(true);
        TfrmNewDoc& d = *f.dialog;
        QHash<QString, QWidget*> widgets{{"cboDictatingPhysician", d.cboDictatingPhysician},
                                         {"cboAttendingPhysician", d.cboAttendingPhysician},
                                         {"cboAccount", d.cboAccount},
                                         {"cboReportType", d.cboReportType},
                                         {"txtVisitDate", d.txtVisitDate}};
        auto* combo = static_cast<QComboBox*>(widgets[list]);
        // Both physician boxes share one list file, and the account box uses another; kind
        // supplies that file's name and the title used in the question.
        const bool physician = combo != d.cboAccount;
        const NameListKind& kind = physician ? PhysicianList() : AccountList();
        // The box must hold focus first, so the Tab that leaves it starts the check.
        combo->setFocus(Qt::TabFocusReason);
        combo->setEditText("Zoe Ortiz");
        // The answer is queued before the Tab, because the question is asked while the key is
        // being handled.
        f.ui.answers.push_back(MessageButton(answer));
        QTest::keyClick(combo, Qt::Key_Tab);
        // QTRY waits in case the question is posted to the event loop rather than asked at once.
        QTRY_COMPARE(f.ui.messages.size(), 1);
        QCOMPARE(
            f.ui.messages[0].text,
            QString("\"Zoe Ortiz\" is not in the %1.  Do you wish to add it?").arg(kind.title));
        QTRY_COMPARE(QApplication::focusWidget(), widgets[landing]);
        const QString file = f.data.filePath(kind.fileName);
        // A declined name is not added to any box and no list file is created.
        if (answer == No) {
            QCOMPARE(d.cboAttendingPhysician->findText("Zoe Ortiz"), -1);
            QVERIFY(!QFile::exists(file));
            return;
        }
        // An accepted name is written as one CRLF-terminated line and shows in both physician
        // boxes, or only in the account box, depending on the list.
        QCOMPARE(read(file), QByteArray("Zoe Ortiz\r\n"));
        for (QComboBox* shown : {d.cboDictatingPhysician, d.cboAttendingPhysician})
            QCOMPARE(shown->findText("Zoe Ortiz") >= 0, physician);
        QCOMPARE(d.cboAccount->findText("Zoe Ortiz") >= 0, !physician);

        // Leaving again with a name now listed asks nothing.
        combo->setFocus(Qt::TabFocusReason);
        // The name is now in the list, so leaving the box again must ask nothing, and the message
        // count stays at 1.
        QTest::keyClick(combo, Qt::Key_Tab);
        QTest::qWait(50);
        QCOMPARE(f.ui.messages.size(), 1);
    }

    // A physician list file that is no text: an empty list is shown, the file is kept.
    // Enter is OK with the values shown, from any field, the editable lists included: the job's
    // account is never swapped for another entry of the list.
    void enterAcceptsTheValuesShown_data() {
        QTest::addColumn<QByteArray>("accountList");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("questions");
        const QString notListed =
            "\"Clinic Zeta\" is not in the Account List.  Do you wish to add it?";
        // The header's account is not listed: Enter asks once, the No answer declines, and the
        // dialog still accepts.
        QTest::newRow("account not in the list")
            << QByteArray() << "cboAccount" << QStringList{notListed};
        // With "Clinic Zeta" second in the list, Enter in the account box must keep it rather than
        // another entry, and nothing is asked.
        QTest::newRow("account second in the list")
            << QByteArray("Alpha Clinic\r\nClinic Zeta\r\n") << "cboAccount" << QStringList{};
        QTest::newRow("from a physician list") << QByteArray("Alpha Clinic\r\nClinic Zeta\r\n")
                                               << "cboDictatingPhysician" << QStringList{};
        // Enter from a plain text field still runs the account question.
        QTest::newRow("from a text field")
            << QByteArray() << "txtPatientLastName" << QStringList{notListed};
    }
    void enterAcceptsTheValuesShown() {
        QFETCH(QByteArray, accountList);
        QFETCH(QString, field);
        QFETCH(QStringList, questions);
        Fixture f("D~07240015_100210045107.wav");
        if (!accountList.isEmpty()) {
            QFile accounts(f.data.filePath("AcctList.txt"));
            QVERIFY(accounts.open(QIODevice::WriteOnly));
            accounts.write(accountList);
        }
        const QString header = f.data.filePath("Headers/_ 07240015_100210077707 Smith, John.hdr");
        QStringList values(HeaderFieldTotal);
        values[HdrAccount] = "Clinic Zeta";
        values[HdrReportType] = "Discharge Summary";
        values[HdrPatientFirstName] = "John";
        values[HdrPatientLastName] = "Smith";
        values[HdrDictatingPhysician] = "Dr. Vera Lindqvist";
        QVERIFY(writeHeaderFile(header, values));
        f.setHeaderColumns(values);
        // The default account goes unused because the header already names an account.
        f.settings.DefaultAccount = "Beta Clinic";
        f.open(true);
        TfrmNewDoc& d = *f.dialog;
        const QHash<QString, QWidget*> fields{{"cboAccount", d.cboAccount},
                                              {"cboDictatingPhysician", d.cboDictatingPhysician},
                                              {"txtPatientLastName", d.txtPatientLastName}};
        fields[field]->setFocus(Qt::OtherFocusReason);
        // One No is queued, enough for the single question any row can raise.
        f.ui.answers.push_back(No);

        // Return goes to whichever widget holds the focus set above.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        QTRY_VERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(f.ui.messageTexts(), questions);
        // A failed read gives an empty list, which fails the comparison; otherwise the stored
        // account must still be "Clinic Zeta".
        QCOMPARE(readHeaderValues(header).value_or(QStringList()).value(HdrAccount),
                 QString("Clinic Zeta"));
        // Accepting in create mode opens one document.
        QCOMPARE(f.writer->opened.size(), 1);
    }

    // A click from the account into another list is not swallowed by the question: it comes at
    // OK, and once declined is not asked again.
    void clickingAwayAsksAtOk() {
        Fixture f("D~07240015_100210045107.wav");
        f.open(true);
        TfrmNewDoc& d = *f.dialog;
        // The account is typed and the focus then leaves by mouse, not by Tab.
        d.cboAccount->setEditText("Clinic Zeta");
        d.txtPatientFirstName->setText("John");
        d.txtPatientLastName->setText("Smith");
        QTest::mouseClick(d.txtMedRecNo, Qt::LeftButton);
        QTest::qWait(50);
        QCOMPARE(QApplication::focusWidget(), d.txtMedRecNo);
        // Leaving by click asks nothing, and the focus stays where the click put it.
        QVERIFY(f.ui.messages.isEmpty());

        f.ui.answers.push_back(No);
        // At OK the pending account question is asked once; declining it still closes the dialog
        // and writes no account list.
        d.OKBtn->click();
        QCOMPARE(
            f.ui.messageTexts(),
            QStringList{"\"Clinic Zeta\" is not in the Account List.  Do you wish to add it?"});
        QVERIFY(!d.isVisible());
        QVERIFY(!QFile::exists(f.data.filePath("AcctList.txt")));
    }

    void binaryPhysicianList() {
        Fixture f("D~07240015_100210045107.wav");
        QFile list(f.data.filePath("DocList.txt"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        // The length is given explicitly because the bytes hold NULs, which would end a plain C
        // string early.
        list.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        list.close();
        f.open(true);
        // The unreadable list raises one message naming the file, and the box falls back to the
        // record names alone.
        QCOMPARE(f.ui.messages.size(), 1);
        QVERIFY(f.ui.messages[0].text.contains("DocList.txt"));
        QVERIFY(f.ui.messages[0].text.contains("An empty list is shown instead."));
        QCOMPARE(f.dialog->cboDictatingPhysician->count(), 1);
        QCOMPARE(f.dialog->cboDictatingPhysician->itemText(0), QString("Dr. Vera Lindqvist"));
    }

    void checksKeepItOpenOnTheField() {
        Fixture f("D~07240015_100210045107.wav");
        f.open(true);
        TfrmNewDoc& d = *f.dialog;
        d.txtPatientLastName->setText("Smith");
        f.ui.answers.push_back(No);
        // With the first name empty, the No answer keeps the dialog open and puts the focus back
        // on that field.
        d.OKBtnClick();
        QVERIFY(d.isVisible());
        QCOMPARE(f.ui.messageTexts(),
                 QStringList{"Patient First Name field is empty.  Do you wish to continue?"});
        QCOMPARE(QApplication::focusWidget(), d.txtPatientFirstName);

        // Once the name check passes, the missing default template fails the next check, the focus
        // moves to the report type, and no header is written.
        QVERIFY(QFile::remove(f.data.filePath("Templates/" + Template)));
        d.txtPatientFirstName->setText("John");
        d.OKBtnClick();
        QVERIFY(d.isVisible());
        QVERIFY(f.ui.messages.last().text.startsWith("Template \""));
        QCOMPARE(QApplication::focusWidget(), d.cboReportType);
        QVERIFY(QDir(f.data.filePath("Headers")).isEmpty());
    }

    void okCreatesTheDocument() {
        Fixture f("D~07240015_100210045107.wav");
        f.open(true);
        TfrmNewDoc& d = *f.dialog;
        d.txtPatientFirstName->setText("John");
        d.txtPatientLastName->setText("Smith");
        // With both names filled, OK writes the document under Documents, named after the
        // patient's names, and opens it through the writer.
        d.OKBtnClick();
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(f.writer->opened, QStringList{f.data.filePath(
                                       "Documents/U 07240015_100210077707 Smith, John.docx")});
        QVERIFY(QFile::exists(f.writer->opened[0]));
    }

    // Properties opened and confirmed unchanged write nothing, even beside a document.
    void unchangedPropertiesWriteNothing() {
        // A U job in properties mode, with a header and a document already present beside it.
        Fixture f("U 07240015_100210045107.wav");
        const QString header = f.data.filePath("Headers/_ 07240015_100210077707 Smith, John.hdr");
        QStringList values(HeaderFieldTotal);
        values[HdrReportType] = "Discharge Summary";
        values[HdrPatientFirstName] = "John";
        values[HdrPatientLastName] = "Smith";
        QVERIFY(writeHeaderFile(header, values));
        QFile(f.data.filePath("Documents/U 07240015_100210077707 Smith, John.docx"))
            .open(QIODevice::WriteOnly);
        const QDateTime old(QDate(2020, 1, 2), QTime(3, 4));
        QFile stamped(header);
        QVERIFY(stamped.open(QIODevice::ReadWrite));
        // Setting an old modification time means any rewrite of the header, even with the same
        // bytes, would show in lastModified.
        QVERIFY(stamped.setFileTime(old, QFileDevice::FileModificationTime));
        stamped.close();
        const QByteArray before = read(header);
        f.setHeaderColumns(values);
        f.open(false);
        f.dialog->OKBtnClick();
        QVERIFY(!f.dialog->isVisible());
        // Neither the bytes nor the time may change, and no message may appear.
        QCOMPARE(read(header), before);
        QCOMPARE(QFileInfo(header).lastModified(), old);
        QVERIFY(f.ui.messages.isEmpty());
    }

    void hints() {
        Fixture f("D~07240015_100210045107.wav");
        f.open(true);
        // Hints is one Information message whose text names the Settings menu and how to close
        // LibreOffice Writer.
        f.dialog->bbtnHints->click();
        QCOMPARE(f.ui.messages.size(), 1);
        const QString hints = f.ui.messages[0].text;
        QVERIFY(hints.startsWith("To quickly select an item"));
        // They name this program's menu and the word processor it works with.
        QVERIFY2(hints.contains("select Tools | Settings from the main menu") &&
                     hints.contains("To close LibreOffice Writer, use Alt+F4."),
                 qPrintable(hints));
        QCOMPARE(f.ui.messages[0].icon, MessageIcon::Information);
    }

    // Each Edit List button opens the settings dialog on its tab; the lists are then read afresh
    // and what was typed stays.
    void editListButtons() {
        Fixture f("D~07240015_100210045107.wav");
        using Tab = NewDocumentServices::ListTab;
        QList<Tab> opened;
        // The dialog is replaced with one whose edit-list callback records the tab and writes a
        // one-line account list, so reading the lists afresh can be seen.
        f.dialog = std::make_unique<TfrmNewDoc>(
            NewDocumentServices{f.data.path(),
                                f.settings,
                                f.permissions,
                                f.list,
                                f.ui,
                                f.writer.get(),
                                nullptr,
                                {},
                                {},
                                [&](Tab tab) {
                                    opened << tab;
                                    QFile accounts(f.data.filePath("AcctList.txt"));
                                    QVERIFY(accounts.open(QIODevice::WriteOnly));
                                    accounts.write("New Account\r\n");
                                }});
        f.open(true);
        TfrmNewDoc& d = *f.dialog;
        d.cboDictatingPhysician->setCurrentText("Typed Name");
        for (QPushButton* button :
             {d.bbtnEditAccts, d.bbtnEditTemplates, d.bbtnEditPhys1, d.bbtnEditPhys2})
            button->click();
        // Both physician buttons open the Physicians tab.
        QCOMPARE(opened,
                 (QList<Tab>{Tab::Accounts, Tab::Templates, Tab::Physicians, Tab::Physicians}));
        // After the callbacks the accounts are read again, giving the single new entry, while the
        // typed physician and the chosen report type keep their values.
        QCOMPARE(d.cboAccount->count(), 1);
        QCOMPARE(d.cboAccount->itemText(0), QString("New Account"));
        QCOMPARE(d.cboDictatingPhysician->currentText(), QString("Typed Name"));
        QCOMPARE(d.cboReportType->currentText(), Template);
    }
};

QTEST_MAIN(TestNewDocForm)
#include "test_new_doc_form.moc"
