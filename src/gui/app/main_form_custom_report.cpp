// The main window's Custom Report command: the custom report dialog, made for one use.

#include "gui/app/main_form.h"
#include "gui/reports/report_form.h"
#include "gui/ui/qt_user_interface.h"

namespace pv {

void TfrmMainForm::createCustomReportActions() {
    mnuCustomReport = addCommand(tr("&Custom Report"), &TfrmMainForm::mnuCustomReportClick,
                                 QKeySequence(Qt::CTRL | Qt::Key_C));
    btnCustomReport = addCommand(tr("Custom Report"), &TfrmMainForm::mnuCustomReportClick);
}

void TfrmMainForm::mnuCustomReportClick() {
    TfrmReport dialog(CustomReportContext{reportContext(), m_localList, m_cancelFlags.busyCancel,
                                          wordProcessor()},
                      this);
    dialog.exec();
}

} // namespace pv
