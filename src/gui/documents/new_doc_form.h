#pragma once
// The new-document dialog (TfrmNewDoc): the patient, physician and account data of the job
// selected in the local list. In create mode OK writes the job's header and creates the job's
// document from the chosen template; in properties mode it rewrites the header only when a value
// changed. The main window keeps one for the program's life.

#include "core/documents/new_document.h"
#include "core/documents/new_document_form.h"

#include <QDialog>
#include <QList>
#include <QSet>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pv {

class JobList;

struct NewDocumentServices {
    QString dataFolder; // absolute
    const Settings& settings;
    const QStringList& permissionList;
    const JobList& localList;
    UserInterface& ui;
    WordProcessor* wordProcessor = nullptr;
    const bool* busyCancel = nullptr;
    std::function<void(const QString&)> log;
    std::function<void(const QString& document)> documentStarted;
    // The settings dialog on the tab of one list; the lists are read afresh afterwards.
    enum class ListTab { Accounts, Templates, Physicians };
    std::function<void(ListTab)> editList;
};

class TfrmNewDoc : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNewDoc(NewDocumentServices services, QWidget* parent = nullptr);

    // Create mode when set, properties mode otherwise; chosen before each showing.
    bool CreateDocument = true;

    QLabel* lblVoiceFile = nullptr;
    QLabel* lblVoiceSize = nullptr;
    QLabel* lblDateDict = nullptr;
    QComboBox* cboAccount = nullptr;
    QComboBox* cboReportType = nullptr;
    QLineEdit* txtPatientFirstName = nullptr;
    QLineEdit* txtPatientLastName = nullptr;
    QLineEdit* txtMedRecNo = nullptr;
    QLineEdit* txtPatientNo = nullptr;
    QComboBox* cboDictatingPhysician = nullptr;
    QComboBox* cboAttendingPhysician = nullptr;
    QLineEdit* txtVisitDate = nullptr;
    QLabel* lblReportDate = nullptr;
    QLineEdit* txtMiscField1 = nullptr;
    QLineEdit* txtMiscField2 = nullptr;
    QLineEdit* txtTransInitials = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* bbtnHints = nullptr;
    QPushButton* bbtnEditAccts = nullptr;
    QPushButton* bbtnEditTemplates = nullptr;
    QPushButton* bbtnEditPhys1 = nullptr;
    QPushButton* bbtnEditPhys2 = nullptr;

    // The caption beside each field, in header order.
    QLabel* fieldLabel(int field) const { return m_labels.value(field); }

public slots:
    void OKBtnClick();
    void bbtnHintsClick();
    // bbtnEditAcctsClick, bbtnEditTemplatesClick and bbtnEditPhys1Click (both physician lists).
    void bbtnEditListClick(NewDocumentServices::ListTab tab);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void FormShow();
    void fillLists();
    void applyLabels();
    void showValues(const NewDocumentValues& shown);
    NewDocumentValues currentValues() const;
    NewDocumentContext context() const;
    // cboAttendingPhysicianExit (both physician lists) and cboAccountExit; `moveOn` then goes on
    // to the field that follows the list, as the keyboard would.
    void offerToAddName(QComboBox* list, bool moveOn);
    QWidget* landingAfter(QComboBox* list) const;
    void sendShiftTab(QWidget* target);

    NewDocumentServices m_services;
    NewDocumentLists m_lists;
    NewDocumentValues m_snapshot;
    QString m_jobName;
    QString m_storedReportType;  // as the row held it
    bool m_customerMode = false; // once entered, kept until the program ends
    bool m_movingFocus = false;
    QSet<QString> m_declinedNames; // names the user chose not to add, not asked about again
    QList<QLabel*> m_labels;
    QList<QWidget*> m_fields; // the widget of each header field, in header order
};

} // namespace pv
