#pragma once
// The web portal login dialog (caption "Netferry Login"): takes the portal user name and
// password, logs in at once with remembered ones, and leaves the portal's answer in
// settings.ini for the connect step. The request runs while the dialog's messages keep
// flowing, so closing the dialog (by hand or by its 30-second limit) stops it.

#include "core/settings/secret_store.h"
#include "core/settings/settings.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTimer;

namespace pv {

class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    // `settings` are the main window's in-memory settings: the login updates WebUser, WebPass
    // and Host in them as in ftpb.ini.
    TfrmLogin(Settings& settings, const QString& dataFolder, const SecretStore& secrets,
              QWidget* owner = nullptr);

    QStringList trackLines() const;
    QString panelText(int panel) const;

    QLineEdit* edtUser = nullptr;
    QLineEdit* edtPass = nullptr;
    QPushButton* btnRun = nullptr;
    QPlainTextEdit* memoTrack = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QTimer* Timer1 = nullptr;

public slots:
    void btnRunClick();
    void Timer1Timer();
    void done(int result) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void FormPaint();
    void FormClose();
    void growToShowTrack();
    void setPanels(const QString& first, const QString& second);

    Settings& m_settings;
    QString m_dataFolder;
    const SecretStore& m_secrets;
    QLabel* m_panels[2] = {};
    bool m_painted = false;
    bool m_running = false;
    bool m_closing = false;
};

} // namespace pv
