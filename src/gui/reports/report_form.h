#pragma once
// The custom report dialog: a report format, search criteria over the local jobs' header
// fields, file name and date, and the statistics options. Create writes report1.txt and opens
// it; the dialog stays open for the next report. Made for one use by the Custom Report command.

#include "core/reports/custom_report_form.h"
#include "core/reports/report_row_loop.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace pv {

class CheckedDatePicker;

class TfrmReport : public QDialog {
    Q_OBJECT
public:
    TfrmReport(const CustomReportContext& context, QWidget* parent = nullptr);

    // What the controls say, for the reports.
    CustomReportForm form() const;

    QComboBox* cboRepFormat = nullptr;
    QComboBox* cboAccount = nullptr;
    QComboBox* cboReportType = nullptr;
    QLineEdit* txtPatientFirstName = nullptr;
    QLineEdit* txtPatientLastName = nullptr;
    QLineEdit* txtMedRecNo = nullptr;
    QLineEdit* txtPatientNo = nullptr;
    QComboBox* cboDictatingPhysician = nullptr;
    QComboBox* cboAttendingPhysician = nullptr;
    QLineEdit* txtMiscField1 = nullptr;
    QLineEdit* txtMiscField2 = nullptr;
    QLineEdit* txtTransInitials = nullptr;
    QLineEdit* txtJobType = nullptr;
    QLineEdit* txtFileName = nullptr;
    CheckedDatePicker* dtPick1 = nullptr;
    CheckedDatePicker* dtPick2 = nullptr;
    QCheckBox* chkWordStats = nullptr;
    QCheckBox* chkIncSpaces = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* bbtnHints = nullptr;

public slots:
    void chkWordStatsClick();
    void cboRepFormatChange();
    void btnSearchClick();
    void btnClearClick();
    void bbtnHintsClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void createControls();
    void layOutControls();
    void FormCreate();
    void FormShow();
    void FormClose();
    QString optionsPath() const;

    CustomReportContext m_context;
    bool m_shown = false;
};

} // namespace pv
