/*
 * Offers the server template names the caller passes in, for download or deletion one at a time
 * through the given connection. The list is filled once, in the constructor. The only later change
 * is removing an entry after the server reports a successful delete.
 */
#include "gui/settings/import_template_form.h"

#include "core/transfer/template_exchange.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace pv {

TfrmImportTemplate::TfrmImportTemplate(ConnectionContext& connection, const QStringList& offered,
                                       QWidget* parent)
    : QDialog(parent), m_connection(connection) {
    setObjectName(QStringLiteral("frmImportTemplate"));
    setWindowTitle(tr("Templates"));
    lstTemplates = new QListWidget(this);
    lstTemplates->setObjectName(QStringLiteral("lstTemplates"));
    lstTemplates->addItems(offered);
    btnDownload = new QPushButton(tr("Download"), this);
    btnDownload->setObjectName(QStringLiteral("btnDownload"));
    btnDelete = new QPushButton(tr("Delete"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnClose = new QPushButton(tr("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnDownload, &QPushButton::clicked, this, &TfrmImportTemplate::btnDownloadClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmImportTemplate::btnDeleteClick);
    // Close accepts rather than rejects the dialog.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("Highlight the template file you wish to download or delete. "), this));
    layout->addWidget(lstTemplates);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnDownload);
    buttons->addWidget(btnDelete);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    resize(360, 300);
}

// A current item that is not selected counts as no choice, giving an empty name, which is passed
// on to the server calls as it is.
QString TfrmImportTemplate::selectedName() const {
    const QListWidgetItem* item = lstTemplates->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void TfrmImportTemplate::btnDownloadClick() {
    downloadServerTemplate(m_connection, selectedName());
}

void TfrmImportTemplate::btnDeleteClick() {
    // The entry leaves the list only when the server delete succeeds, so a failed delete leaves it
    // shown.
    if (deleteServerTemplate(m_connection, selectedName()))
        delete lstTemplates->currentItem();
}

} // namespace pv
