#pragma once
// The templates dialog: the server's templates, to download or delete one at a time.

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace pv {

struct ConnectionContext;

class TfrmImportTemplate : public QDialog {
    Q_OBJECT
public:
    // `offered` is the list the server's templates folder was listed into.
    TfrmImportTemplate(ConnectionContext& connection, const QStringList& offered,
                       QWidget* parent = nullptr);

    QListWidget* lstTemplates = nullptr;
    QPushButton* btnDownload = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnClose = nullptr;

public slots:
    void btnDownloadClick();
    void btnDeleteClick();

private:
    QString selectedName() const;

    ConnectionContext& m_connection;
};

} // namespace pv
